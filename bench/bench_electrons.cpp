// Cost of one call of the electron functions of the metal pages through the
// context's slots, on a few (Ti, Te, rho) points of a heated film: the energy,
// heat capacity, pressure and its derivative, the coupling and, above all, the
// conductivity, which every two-temperature step evaluates at every cell.
// Names: electrons/<page>/<function>.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "base/slot.h"
#include "core/sim_context.h"
#include "materials/electrons/thermal_dialog.h"

namespace tessmar {
namespace {

struct Page {
  const char* name;
  int page;
  std::function<void(TThermParamDialog&)> setup;
};

const Page kPages[] = {
    {"Noble", el_page::kNobleMetall, [](auto& d) { d.At("Materials").SetText("Au"); }},
    {"TransMetall", el_page::kTransMetall,
     [](auto& d) {
       d.At("Page").SetText("Simple metall");
       d.At("Metalls").SetText("Ni");
     }},
    {"Simple_Al", el_page::kSimpleMetall,
     [](auto& d) {
       d.At("Page").SetText("Simple metall");
       d.At("Metalls").SetText("Al");
     }},
    {"Met_kab_Al", el_page::kMetKab, [](auto& d) { d.At("Materials").SetText("Al"); }},
    {"Met_kab_Ni", el_page::kMetKab, [](auto& d) { d.At("Materials").SetText("Ni"); }},
};

struct Fixture {
  explicit Fixture(const Page& p) {
    p.setup(dlg);
    dlg.AcceptElParams(p.page);
  }
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
};

// Points of a heated film: Te from 300 K to 3e4 K, Ti from 300 K to 3000 K,
// densities around rho0 (a different one each call, as cells differ).
template <class F>
void Run(benchmark::State& state, const Page& p, F call) {
  Fixture f(p);
  const Real rho0 = f.ctx.ElRho0;
  std::vector<Real> Te, Ti, rho;
  for (int i = 0; i < 64; ++i) {
    Te.push_back(300 + 470 * i);
    Ti.push_back(300 + 40 * i);
    rho.push_back(rho0 * (0.9L + 0.003L * i));
  }
  // A function the page leaves empty ("Simple metall" has no dPe/dTe).
  try {
    call(f.ctx, Ti[0], Te[0], rho[0]);
  } catch (const SlotEmptyError&) {
    state.SkipWithError("not installed by this page");
    return;
  }
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(f.ctx, Ti[k], Te[k], rho[k]));
    k = (k + 1) & 63;
  }
}

void Register() {
  using Fn = Real (*)(SimContext&, Real, Real, Real);
  const struct {
    const char* name;
    Fn fn;
  } fns[] = {
      {"Ee", [](SimContext& c, Real, Real Te, Real r) { return c.ElEe(Te, r); }},
      {"Ce", [](SimContext& c, Real, Real Te, Real r) { return c.ElCe(Te, r); }},
      {"Pe", [](SimContext& c, Real, Real Te, Real r) { return c.ElPe(Te, r); }},
      {"DPeDTe", [](SimContext& c, Real, Real Te, Real r) { return c.ElDPeDTe(Te, r); }},
      {"Alpha", [](SimContext& c, Real, Real Te, Real r) { return c.ElAlpha(Te, r); }},
      {"Kappa", [](SimContext& c, Real Ti, Real Te, Real r) { return c.ElKappa(Ti, Te, r); }},
  };
  for (const Page& p : kPages)
    for (const auto& fn : fns)
      benchmark::RegisterBenchmark((std::string("electrons/") + p.name + "/" + fn.name).c_str(),
                                   [&p, f = fn.fn](benchmark::State& s) { Run(s, p, f); });
}

const int kRegistered = (Register(), 0);

}  // namespace
}  // namespace tessmar
