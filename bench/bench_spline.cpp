// Cost of one call of each electron function of the "Spline" page through the
// context's slots: Ce, Ee, Pe, dPe/dTe and the coupling, for the example's
// tables of 85 rows, a table of 256 rows and the built-in gold model, on
// temperatures spread over and beyond the table (what a two-temperature
// energy pass asks per cell). Names: spline/<model>/<function>.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/sim_context.h"
#include "materials/electrons/spline_electrons.h"
#include "materials/electrons/spline_files.h"

namespace tessmar {
namespace {

std::shared_ptr<SplineElectronModel> ExampleModel() {
  const std::string dir = std::string(TESSMAR_EXAMPLES_DIR) + "/spline-electrons/";
  auto m = std::make_shared<SplineElectronModel>();
  m->ce = ParseCeFile(ReadSplineFile(dir + "Ce.txt")).model;
  m->ge = ParseGeFile(ReadSplineFile(dir + "Ge.txt")).model;
  return m;
}

std::shared_ptr<SplineElectronModel> FullTableModel() {
  std::vector<Real> te, ce, g;
  for (int k = 0; k < kSplineMaxRows; ++k) {
    const Real t = 50.0L * k * (1 + k / 64.0L);
    te.push_back(t);
    ce.push_back(3.7e-9L * t / std::sqrt(1 + 1e-8L * t * t));
    g.push_back(1.1e6L * (1 + 1e-9L * t * t));
  }
  auto m = std::make_shared<SplineElectronModel>();
  m->ce.kind = SplineCeModel::Kind::kTable;
  m->ce.table = std::make_shared<NaturalSpline>(te, ce);
  SplineGeModel ge;
  ge.kind = SplineGeModel::Kind::kTable;
  ge.table = std::make_shared<NaturalSpline>(te, g);
  m->ge = ge;
  return m;
}

std::shared_ptr<SplineElectronModel> GoldModel() {
  auto m = std::make_shared<SplineElectronModel>();
  m->ce.kind = SplineCeModel::Kind::kAu;
  SplineGeModel ge;
  ge.kind = SplineGeModel::Kind::kAu;
  m->ge = ge;
  return m;
}

enum class Fn { kCe, kEe, kPe, kDPeDTe, kAlpha };

template <class MakeModel>
void Run(benchmark::State& state, MakeModel make, Fn fn) {
  SimContext ctx;
  ctx.ElRho0 = 19.3L;
  InstallSplineElectrons(ctx, {make(), {0.6L, 0.17L, 12, 0.7L, true, true}, true, 0.00318L});
  // 64 temperatures from 300 K to 1e5 K (the last ones beyond the tables).
  std::vector<Real> Te;
  for (int i = 0; i < 64; ++i) Te.push_back(300 * std::pow(1e5L / 300, i / 63.0L));
  const RealFn* slot = fn == Fn::kCe       ? &ctx.ElCe
                       : fn == Fn::kEe     ? &ctx.ElEe
                       : fn == Fn::kPe     ? &ctx.ElPe
                       : fn == Fn::kDPeDTe ? &ctx.ElDPeDTe
                                           : &ctx.ElAlpha;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize((*slot)(Te[i], 18.5L));
    i = (i + 1) & 63;
  }
}

void RegisterAll() {
  const struct {
    const char* name;
    std::shared_ptr<SplineElectronModel> (*make)();
  } models[] = {{"example85", ExampleModel}, {"table256", FullTableModel}, {"gold197", GoldModel}};
  const struct {
    const char* name;
    Fn fn;
  } fns[] = {{"Ce", Fn::kCe},
             {"Ee", Fn::kEe},
             {"Pe", Fn::kPe},
             {"dPedTe", Fn::kDPeDTe},
             {"alpha", Fn::kAlpha}};
  for (const auto& m : models)
    for (const auto& f : fns)
      benchmark::RegisterBenchmark(
          (std::string("spline/") + m.name + "/" + f.name).c_str(),
          [make = m.make, fn = f.fn](benchmark::State& s) { Run(s, make, fn); });
}

const int registered = (RegisterAll(), 0);

}  // namespace
}  // namespace tessmar
