// The laser-heated aluminium film of the examples through the whole engine
// (run file, dialogs, builder, driver, table refresh; no files): the
// two-temperature film on a fixed mesh and the same film on a moving mesh.
// Reported per accepted step and per cell-pass, with the steps, refused
// attempts and passes counted where they happen (SimContext::Count). Each
// film also runs with four times its cells (init.Dimension): the cost per
// cell-pass should not change with the cell count. The per-cell-pass figure is
// given by the wall clock and by the thread's processor time; the latter is
// the steadier one on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <sstream>
#include <string>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"

namespace tessmar {
namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void RunExample(benchmark::State& st, const char* file, std::vector<std::string> sets) {
  long long steps = 0, refused = 0, passes = 0;
  double seconds = 0, cpuSeconds = 0;
  int cells = 0;
  for (auto _ : st) {
    st.PauseTiming();
    std::ostringstream log;
    cli::RunFile rf = cli::LoadRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/" + file, sets);
    cli::BatchQuestionPort port(log, rf.answers);
    TSession s(&port);
    auto tables = s.Tables();
    cli::ApplyOptions o;
    o.deferActions = {"run"};
    cli::ApplyRunFile(rf, tables, o);
    cells = s.Ctx.State->CellCount();
    const auto count0 = s.Ctx.Count;
    st.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadSeconds();
    s.Calculate();
    cpuSeconds += ThreadSeconds() - c0;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    steps += s.Ctx.Count.Attempts - s.Ctx.Count.Refused - (count0.Attempts - count0.Refused);
    refused += s.Ctx.Count.Refused - count0.Refused;
    passes += s.Ctx.Count.Passes - count0.Passes;
  }
  const auto n = static_cast<double>(st.iterations());
  st.counters["cells"] = cells;
  st.counters["steps"] = static_cast<double>(steps) / n;
  st.counters["refused"] = static_cast<double>(refused) / n;
  st.counters["passes_per_step"] = static_cast<double>(passes) / static_cast<double>(steps);
  st.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(steps);
  st.counters["ns_per_cell_pass"] = seconds * 1e9 / (static_cast<double>(passes) * cells);
  st.counters["cpu_ns_per_cell_pass"] = cpuSeconds * 1e9 / (static_cast<double>(passes) * cells);
}

// metal-film-2t.toml from -1 ps to 5 ps: the pulse and the relaxation.
void BM_MetalFilm2T(benchmark::State& st) {
  RunExample(st, "metal-film-2t.toml", {"run.EndTmLV=0.05"});
}
BENCHMARK(BM_MetalFilm2T)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with 800 cells.
void BM_MetalFilm2T_4x(benchmark::State& st) {
  RunExample(st, "metal-film-2t.toml", {"run.EndTmLV=0.05", "init.Dimension=800"});
}
BENCHMARK(BM_MetalFilm2T_4x)->Unit(benchmark::kMillisecond)->Iterations(1);

// metal-film-hydro.toml from -10 ps to 20 ps.
void BM_MetalFilmHydro(benchmark::State& st) {
  RunExample(st, "metal-film-hydro.toml", {"run.EndTmLV=0.2"});
}
BENCHMARK(BM_MetalFilmHydro)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with 800 cells.
void BM_MetalFilmHydro_4x(benchmark::State& st) {
  RunExample(st, "metal-film-hydro.toml", {"run.EndTmLV=0.2", "init.Dimension=800"});
}
BENCHMARK(BM_MetalFilmHydro_4x)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tessmar
