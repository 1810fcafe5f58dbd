// Cost of one call of each analytic EOS model through the context's slots:
// E(T, rho), P(T, rho), Cv(T, rho), T(E, rho) and T(P, rho), per call, on a
// few points of each model's range (a call of the solver's energy pass or of
// the builder); the two-phase models per phase region. Names:
// eos/<model>/<function>, eos/<model>/<region>/<function>.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "core/sim_context.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"

namespace tessmar {
namespace {

struct Model {
  const char* name;
  int type;
  std::function<void(SimContext&)> setup;
  std::vector<Real> T, rho;
};

void UseMieGrunPreset(SimContext& ctx, int i) {
  const MieGrunPreset& s = kMieGrunPresets[static_cast<std::size_t>(i)];
  MieGrunParams& p = EosParamsOf(ctx).MieGrun;
  p.Mat = s.Mat;
  p.Rho0 = s.Rho0;
  p.A0 = s.A0;
  p.a = s.a;
  p.b = s.b;
  if (s.Gr1) p.Gr1 = *s.Gr1;
  if (s.Gr2) p.Gr2 = *s.Gr2;
  p.al11 = s.al11;
  p.al21 = s.al21;
  p.Extended = s.Extended;
  p.a0t = s.a0t;
  p.a1t = s.a1t;
  p.a2t = s.a2t;
  p.en = s.en;
  p.ConstGr = s.ConstGr;
  p.Gr = s.Gr;
  p.Derive();
}

const std::vector<Model>& Models() {
  static const std::vector<Model> models = {
      {"IdealGas",
       eq_type::kIdealGas,
       [](SimContext& c) { SetReducedIdealGas(c.IdealGas, 1.4L, 1); },
       {0.5L, 1, 2},
       {0.5L, 1}},
      {"LJRee",
       eq_type::kLJRee,
       [](SimContext& c) { SetLJRee(EosParamsOf(c).LJRee, 5.0L / 3.0L, 1); },
       {0.8L, 1.5L, 4},
       {0.3L, 0.8L}},
      {"Solid",
       eq_type::kSolid,
       [](SimContext& c) { SetSolid(EosParamsOf(c).Solid, 4.0L / 3.0L, 1); },
       {0.1L, 0.5L},
       {0.95L, 1.1L}},
      {"CombLS",
       eq_type::kCombLS,
       [](SimContext& c) {
         SetCombLS(EosParamsOf(c).CombLS, 5.0L / 3.0L, 1, -4.87773L, 6.09091L, 0.5L);
       },
       {0.5L, 1.2L, 3},
       {0.9L, 1}},
      {"MieGrunMo",
       eq_type::kMieGrun,
       [](SimContext& c) { UseMieGrunPreset(c, 0); },
       {300, 3000, 2e4L},
       {9.5L, 10.3L, 12}},
      {"MieGrunSn",
       eq_type::kMieGrun,
       [](SimContext& c) { UseMieGrunPreset(c, 3); },
       {300, 3000, 2e4L},
       {6.8L, 7.2L, 8}},
      {"Rose",
       eq_type::kRose,
       [](SimContext& c) {
         RoseParams& p = EosParamsOf(c).Rose;
         const RosePreset& s = kRosePresets[0];
         p = {s.Cv, s.Rho0, s.B, s.eta, s.beta, s.Gr, 0};
         p.Derive();
       },
       {300, 3000},
       {2.5L, 2.8L, 3.2L}},
      {"SilGlass", eq_type::kSilGlass, [](SimContext&) {}, {300, 3000}, {2.1L, 2.3L, 2.8L}},
      {"PGlass", eq_type::kPGlass, [](SimContext&) {}, {300, 3000}, {2.1L, 2.3L, 2.8L}},
      {"WaterA", eq_type::kWaterA, [](SimContext&) {}, {300, 600}, {0.95L, 1.1L}},
      {"Ti", eq_type::kTi, [](SimContext&) {}, {300, 3000}, {4.3L, 4.6L, 5}},
      {"LinEOS",
       eq_type::kLinEOS,
       [](SimContext& c) {
         EosParamsOf(c).LinEOS = {50, 2.7L, 2, 9e-4L, 293};
       },
       {300, 3000},
       {2.6L, 2.8L}},
      // The two-phase models per phase region: in the mixtures the binodals
      // (or the phase curves) enter every call and the inverses search.
      {"Water2MG/liquid",
       eq_type::kWater2MG,
       [](SimContext&) {},
       {300, 400, 500},
       {1.0L, 1.05L, 1.2L}},
      {"Water2MG/mixture",
       eq_type::kWater2MG,
       [](SimContext&) {},
       {300, 450, 600},
       {0.05L, 0.5L, 0.9L}},
      {"Water2MG/gas", eq_type::kWater2MG, [](SimContext&) {}, {400, 500, 600}, {1e-5L, 1e-4L}},
      {"Water2MG/supercritical",
       eq_type::kWater2MG,
       [](SimContext&) {},
       {700, 2000, 1e4L},
       {0.01L, 0.5L, 1.2L}},
      {"LiF/solid", eq_type::kLiF, [](SimContext&) {}, {300, 600, 800}, {2.64L, 3.0L, 4.0L}},
      {"LiF/mixture", eq_type::kLiF, [](SimContext&) {}, {300, 1000, 1200}, {2.0L, 2.3L, 2.5L}},
      {"LiF/liquid", eq_type::kLiF, [](SimContext&) {}, {2000, 4000}, {1.0L, 1.5L, 2.64L}},
  };
  return models;
}

enum Fn { kE, kP, kCv, kTofE, kTofP };
constexpr const char* kFnNames[] = {"E", "P", "Cv", "TofE", "TofP"};

void BM_Eos(benchmark::State& st, const Model& m, Fn fn) {
  SimContext ctx;
  m.setup(ctx);
  SelectEOS(ctx, m.type, 0, false, false);
  // The arguments: (T, rho), or the E or P of those states for the inverses.
  std::vector<std::pair<Real, Real>> args;
  for (Real T : m.T)
    for (Real rho : m.rho) {
      Real x = T;
      if (fn == kTofE) x = ctx.EosE(T, rho);
      if (fn == kTofP) x = ctx.EosP(T, rho);
      args.emplace_back(x, rho);
    }
  const RealFn* slot = nullptr;
  switch (fn) {
    case kE: slot = &ctx.EosE; break;
    case kP: slot = &ctx.EosP; break;
    case kCv: slot = &ctx.EosCv; break;
    case kTofE: slot = &ctx.EosTofE; break;
    case kTofP: slot = &ctx.EosTofP; break;
  }
  if (!*slot) {
    st.SkipWithError("not provided by this model");
    return;
  }
  std::size_t i = 0;
  for (auto _ : st) {
    const auto& [x, rho] = args[i];
    benchmark::DoNotOptimize((*slot)(x, rho));
    if (++i == args.size()) i = 0;
  }
}

const bool kRegistered = [] {
  for (const Model& m : Models())
    for (Fn fn : {kE, kP, kCv, kTofE, kTofP}) {
      const bool inverse = fn == kTofE || fn == kTofP;
      if (inverse && (m.type == eq_type::kPGlass || m.type == eq_type::kWaterA)) continue;
      const std::string name = std::string("eos/") + m.name + "/" + kFnNames[fn];
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&m, fn](benchmark::State& st) { BM_Eos(st, m, fn); });
    }
  return true;
}();

}  // namespace
}  // namespace tessmar
