// The laser-heated metal films of the examples through the whole engine
// (run file, dialogs, builder, driver, table refresh; no files): the
// aluminium film on a fixed mesh and on a moving mesh, the gold film.
// Reported per accepted step and per cell-pass, with the steps, refused
// attempts and passes counted where they happen (SimContext::Count). Each
// film also runs with four times its cells (init.Dimension): the cost per
// cell-pass should not change with the cell count.
#include <benchmark/benchmark.h>

#include "example_run.h"

namespace tessmar {
namespace {

using bench::RunExample;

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

// gold-film-2t.toml (the "Noble Metall" electrons) from -0.5 ps to 10 ps,
// and with four times its cells.
void BM_GoldFilm2T(benchmark::State& st) {
  RunExample(st, "gold-film-2t.toml", {"run.EndTmLV=0.33333333333333333"});
}
BENCHMARK(BM_GoldFilm2T)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_GoldFilm2T_4x(benchmark::State& st) {
  RunExample(st, "gold-film-2t.toml", {"run.EndTmLV=0.33333333333333333", "init.Dimension=240"});
}
BENCHMARK(BM_GoldFilm2T_4x)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tessmar
