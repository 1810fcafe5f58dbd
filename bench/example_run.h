#pragma once
// A bundled example through the whole engine (run file, dialogs, builder,
// driver, step controller, table refresh; no files written), timed around
// Calculate. The steps, refused attempts and passes are those counted where
// they happen (SimContext::Count), so every pass of a refused attempt counts.
// The per-cell-pass figure is given by the wall clock and by the thread's
// processor time; the latter is the steadier one on a shared machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"

namespace tessmar::bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// separatePasses runs the parts of each pass apart instead of the lean pass:
// the same numbers, the former cost, for a ratio measured in one run.
inline void RunExample(benchmark::State& st, const char* file, std::vector<std::string> sets,
                       bool separatePasses = false) {
  long long steps = 0, refused = 0, passes = 0;
  double seconds = 0, cpuSeconds = 0;
  int cells = 0;
  // A file an example writes beside its profiles without an output folder
  // (the gold film's RP.DAT) goes into a scratch folder, not where the
  // benchmark was started.
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  std::string scratch = (fs::temp_directory_path() / "tessmar-bench-XXXXXX").string();
  if (::mkdtemp(scratch.data()) != nullptr) fs::current_path(scratch);
  for (auto _ : st) {
    st.PauseTiming();
    std::ostringstream log;
    cli::RunFile rf = cli::LoadRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/" + file, sets);
    cli::BatchQuestionPort port(log, rf.answers);
    TSession s(&port);
    s.Form.TimeInTitle = false;
    auto tables = s.Tables();
    cli::ApplyOptions o;
    o.deferActions = {"run"};
    cli::ApplyRunFile(rf, tables, o);
    cells = s.Ctx.State->CellCount();
    s.Ctx.SeparatePasses = separatePasses;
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
  fs::current_path(home);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  const auto n = static_cast<double>(st.iterations());
  st.counters["cells"] = cells;
  st.counters["steps"] = static_cast<double>(steps) / n;
  st.counters["refused"] = static_cast<double>(refused) / n;
  st.counters["refused_per_step"] = static_cast<double>(refused) / static_cast<double>(steps);
  st.counters["passes_per_step"] = static_cast<double>(passes) / static_cast<double>(steps);
  st.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(steps);
  st.counters["ns_per_cell_pass"] = seconds * 1e9 / (static_cast<double>(passes) * cells);
  st.counters["cpu_ns_per_cell_pass"] = cpuSeconds * 1e9 / (static_cast<double>(passes) * cells);
  st.counters["cpu_s"] = cpuSeconds / n;
}

}  // namespace tessmar::bench
