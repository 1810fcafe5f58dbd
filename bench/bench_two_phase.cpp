// Cost of one call of the two-phase models Water2MG and LiF through the
// context's slots, per phase region: E(T, rho), P(T, rho), Cv(T, rho),
// T(E, rho) and T(P, rho), cycling over a few states of the region. The
// mixtures are where the binodals (or the phase curves) enter every call and
// the inverses need the bracketed search. Names: two_phase/<model>/<region>/<function>.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/sim_context.h"
#include "materials/eos/eos_select.h"

namespace tessmar {
namespace {

struct Region {
  const char* model;
  int type;
  const char* name;
  std::vector<Real> T, rho;
};

const std::vector<Region>& Regions() {
  static const std::vector<Region> regions = {
      {"Water2MG", eq_type::kWater2MG, "liquid", {300, 400, 500}, {1.0L, 1.05L, 1.2L}},
      {"Water2MG", eq_type::kWater2MG, "mixture", {300, 450, 600}, {0.05L, 0.5L, 0.9L}},
      {"Water2MG", eq_type::kWater2MG, "gas", {400, 500, 600}, {1e-5L, 1e-4L}},
      {"Water2MG", eq_type::kWater2MG, "supercritical", {700, 2000, 1e4L}, {0.01L, 0.5L, 1.2L}},
      {"LiF", eq_type::kLiF, "solid", {300, 600, 800}, {2.64L, 3.0L, 4.0L}},
      {"LiF", eq_type::kLiF, "mixture", {300, 1000, 1200}, {2.0L, 2.3L, 2.5L}},
      {"LiF", eq_type::kLiF, "liquid", {2000, 4000}, {1.0L, 1.5L, 2.64L}},
  };
  return regions;
}

enum Fn { kE, kP, kCv, kTofE, kTofP };
constexpr const char* kFnNames[] = {"E", "P", "Cv", "TofE", "TofP"};

void BM_TwoPhase(benchmark::State& st, const Region& r, Fn fn) {
  SimContext ctx;
  SelectEOS(ctx, r.type, 0, false, false);
  std::vector<std::pair<Real, Real>> args;
  for (Real T : r.T)
    for (Real rho : r.rho) {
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
  std::size_t i = 0;
  for (auto _ : st) {
    const auto& [x, rho] = args[i];
    benchmark::DoNotOptimize((*slot)(x, rho));
    if (++i == args.size()) i = 0;
  }
}

const bool kRegistered = [] {
  for (const Region& r : Regions())
    for (Fn fn : {kE, kP, kCv, kTofE, kTofP}) {
      const std::string name =
          std::string("two_phase/") + r.model + "/" + r.name + "/" + kFnNames[fn];
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&r, fn](benchmark::State& st) { BM_TwoPhase(st, r, fn); });
    }
  return true;
}();

}  // namespace
}  // namespace tessmar
