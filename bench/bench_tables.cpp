// Cost of one call of the tabulated EOS through the context's slots, on the
// bundled table set examples/tables/smooth-al (60 x 60 nodes): E, P, Cv,
// dP/dT, T(E), T(P), the computed sound speed and the phase code. "profile"
// walks the points of a 200-cell film one after another, as a solver pass
// does (the interval search starts where the last call ended); "scattered"
// jumps across the table on every call. Names: tables/<function>/<access>.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/sim_context.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/phase.h"
#include "materials/tables/table_select.h"

namespace tessmar {
namespace {

enum Fn { kE, kP, kCv, kdPdT, kTofE, kTofP, kSound, kPhase };
constexpr const char* kFnNames[] = {"E", "P", "Cv", "dPdT", "TofE", "TofP", "Sound", "Phase"};

std::vector<std::pair<Real, Real>> Points(bool scattered) {
  std::vector<std::pair<Real, Real>> p;
  for (int i = 0; i < 200; ++i) {
    if (scattered) {
      // Spread over the table: T from 300 to 30000 K, rho from 0.2 to 5.
      const int a = (i * 37) % 200, b = (i * 91) % 200;
      p.emplace_back(300 + a * 150.0L, 0.2L + b * 0.024L);
    } else {
      // A heated film: hot and dilute at its surface, cold and dense inside.
      const Real s = i / 199.0L;
      p.emplace_back(300 + 4000 * s * s, 2.7L - 0.4L * s);
    }
  }
  return p;
}

void BM_Table(benchmark::State& st, Fn fn, bool scattered) {
  SimContext ctx;
  LoadTableFile(ctx, TESSMAR_EXAMPLES_DIR "/tables/smooth-al/smooth-al.man", false);
  SelectEOS(ctx, eq_type::kTable, 0, false, false);
  std::vector<std::pair<Real, Real>> args = Points(scattered);
  for (auto& [x, rho] : args) {
    if (fn == kTofE) x = ctx.EosE(x, rho);
    if (fn == kTofP) x = ctx.EosP(x, rho);
  }
  std::size_t i = 0;
  for (auto _ : st) {
    const auto& [x, rho] = args[i];
    switch (fn) {
      case kE: benchmark::DoNotOptimize(ctx.EosE(x, rho)); break;
      case kP: benchmark::DoNotOptimize(ctx.EosP(x, rho)); break;
      case kCv: benchmark::DoNotOptimize(ctx.EosCv(x, rho)); break;
      case kdPdT: benchmark::DoNotOptimize(ctx.ModeldPdT(x, rho)); break;
      case kTofE: benchmark::DoNotOptimize(ctx.EosTofE(x, rho)); break;
      case kTofP: benchmark::DoNotOptimize(ctx.EosTofP(x, rho)); break;
      case kSound: benchmark::DoNotOptimize(ctx.EosSound(x, rho)); break;
      case kPhase: benchmark::DoNotOptimize(PhaseCode(ctx, x, rho)); break;
    }
    if (++i == args.size()) i = 0;
  }
}

const bool kRegistered = [] {
  for (Fn fn : {kE, kP, kCv, kdPdT, kTofE, kTofP, kSound, kPhase})
    for (bool scattered : {false, true}) {
      const std::string name =
          std::string("tables/") + kFnNames[fn] + (scattered ? "/scattered" : "/profile");
      benchmark::RegisterBenchmark(
          name.c_str(), [fn, scattered](benchmark::State& st) { BM_Table(st, fn, scattered); });
    }
  return true;
}();

}  // namespace
}  // namespace tessmar
