// The Sod shock tube of the examples through the whole engine (run file,
// dialogs, builder, driver, step controller, table refresh; no files) to the
// example's end time: per accepted step and per cell-pass, with the refused
// attempts and every pass counted; and the picture of the graphs written
// after an interval.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "example_run.h"
#include "materials/eos/eos_dialog.h"
#include "run/driver.h"
#include "run/graphs.h"
#include "run/session.h"
#include "run/visc_dialog.h"
#include "setup/init_dialog.h"
#include "view/picture_files.h"

namespace tessmar {
namespace {

void Fill(DialogModel& m, std::initializer_list<std::pair<const char*, FieldValue>> keys) {
  for (const auto& [name, value] : keys) m.At(name).Set(value);
}

// Build the tube with n cells; returns false when a dialog refused.
void BuildTube(TSession& s, int n) {
  for (RunTable& t : s.Tables()) {
    if (t.Key == "eos" || t.Key == "eos_left") {
      if (t.Before) t.Before();
      Fill(*t.Model, {{"EqType", std::string("Ideal gas")}, {"gamma", 1.4L}, {"AtomMass", 1.0L}});
      t.Action();
    }
  }
  s.Ctx.NoConduct = s.Ctx.NoThermo = true;
  for (RunTable& t : s.Tables()) {
    if (t.Key == "init") {
      t.Before();
      Fill(*t.Model, {{"DspcEdit", 0LL},
                      {"Len", 1.0L},
                      {"Dimension", static_cast<long long>(n)},
                      {"Rho0", 0.125L},
                      {"RadioGroup1", std::string("Press")},
                      {"Pini", 0.1L},
                      {"xf", 1.0L},
                      {"Pout", 0.1L},
                      {"MoveType", std::string("v0 = 0")},
                      {"InitProfile", std::string("1T")},
                      {"xShiftDiv", static_cast<long long>(n / 2)},
                      {"rho0l", 1.0L},
                      {"T0l", 1.0L}});
      t.Action();
    } else if (t.Key == "viscosity") {
      t.Before();
      Fill(*t.Model, {{"ViscType", std::string("Loc")}, {"ViscMult", 4.0L}});
      t.Action();
    }
  }
}

// examples/shock-tube.toml to t = 0.2 as shipped (1000 cells), with the
// step growth of the iteration rule (grow 2.7) and capped at 1.05 (as the
// example); lean:0 runs the parts of each pass apart, for the ratio.
void BM_ShockTube(benchmark::State& st) {
  const std::string cells = "init.Dimension=" + std::to_string(st.range(0));
  const std::string glass = "init.xShiftDiv=" + std::to_string(st.range(0) / 2);
  const std::string grow = "run.dtGrow=" + std::to_string(st.range(1) / 100.0);
  bench::RunExample(st, "shock-tube.toml", {cells, glass, grow}, st.range(2) == 0);
}
BENCHMARK(BM_ShockTube)
    ->ArgNames({"cells", "grow100", "lean"})
    ->Args({1000, 270, 1})
    ->Args({1000, 270, 0})
    ->Args({1000, 105, 1})
    ->Args({1000, 105, 0})
    ->Args({4000, 105, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tessmar

namespace tessmar {
namespace {

// The picture written after every output interval: the four graphs of an
// n-cell tube drawn from the state, composed and written as JPEG.
void BM_IntervalPicture(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  ScriptedQuestionPort port;
  for (int i = 0; i < 2; ++i) port.QueueAnswer(Button::No);
  TSession s(&port);
  BuildTube(s, n);
  const std::string path = "/tmp/tessmar-bench-picture.jpg";
  for (auto _ : st) {
    DrawGraphs(s.Form);
    WriteJpeg(path, ComposePicture(s.Form, "0000 ,050"));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_IntervalPicture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessmar
