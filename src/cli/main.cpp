// tessmar: the command-line face of the engine.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/keys.h"
#include "cli/picture_command.h"
#include "cli/run_command.h"
#include "cli/scan_collect.h"
#include "cli/scan_command.h"
#include "runfile/run_file.h"
#include "version.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Tessmar: one-dimensional numerical experiments on condensed targets heated by an "
      "ultrashort laser pulse (Lagrangian hydrodynamics, one- and two-temperature heat "
      "conduction, equations of state, profiles and time histories).",
      "tessmar"};
  app.set_version_flag("--version", std::string("Tessmar ") + TESSMAR_VERSION);
  app.require_subcommand(0, 1);

  tessmar::cli::RunOptions run;
  auto* runCmd = app.add_subcommand(
      "run", "Run a calculation from a run file (TOML, one table per dialog); see `tessmar keys`");
  runCmd->add_option("file", run.file, "the run file")->required();
  runCmd->add_option("-o,--output", run.outDir, "save directory of the run (created at the start)")
      ->capture_default_str();
  runCmd
      ->add_option("--set", run.sets,
                   "table.key=value: set a key as if written at the end of its table "
                   "(table.N.key for the N-th [[table]]); may be repeated")
      ->allow_extra_args(false);
  runCmd->add_flag("--quiet", run.quiet,
                   "no progress line and no summary (questions are still logged)");
  runCmd->add_flag("--trace", run.trace, "trace the iterations into DIR/Trace.txt");
  runCmd->add_option("--from", run.from,
                     "continue from a saved profile (.DAT): the run file's [eos], [eos_left], "
                     "[thermal] and the fields of [init] are applied, the profile replaces the "
                     "built state");

  tessmar::cli::PictureOptions pic;
  auto* picCmd = app.add_subcommand(
      "picture",
      "Draw the graphs of a saved profile (.DAT) into a picture (.jpg, .bmp, .png, .eps)");
  picCmd->add_option("profile", pic.profile, "the profile (.DAT, with its side file)")->required();
  picCmd->add_option("-o,--output", pic.output,
                     "picture file; the type follows the extension (default: the profile's name "
                     "with .jpg; .eps writes one file per graph)");
  picCmd
      ->add_option("--screen-width", pic.screenWidth,
                   "screen width in pixels that the PostScript scale refers to (1 to 100000)")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  picCmd->add_flag("--verbose", pic.verbose, "log the reader's questions and the files written");

  tessmar::cli::ScanOptions scan;
  auto* scanCmd = app.add_subcommand(
      "scan",
      "Run a run file over a grid of values: each point in its own folder "
      "DIR/<index>-<key=value,...> "
      "with its run file, output and log; locally as parallel `tessmar run` processes, or as a "
      "Slurm job array");
  scanCmd->add_option("file", scan.file, "the base run file")->required();
  scanCmd
      ->add_option("--vary", scan.vary,
                   "table.key=V1,V2,... or table.key=FROM:TO:COUNT[:log] (table.N.key for the N-th "
                   "[[table]]); repeat for a grid (the Cartesian product, the first --vary "
                   "slowest)")
      ->required()
      ->allow_extra_args(false);
  scanCmd->add_option("-o,--output", scan.outDir, "the scan folder")->required();
  scanCmd->add_option("--jobs", scan.jobs, "points run at a time (default: one per core)")
      ->check(CLI::Range(1, 1024));
  scanCmd->add_flag("--slurm", scan.slurm,
                    "write DIR/scan.sbatch, a Slurm job array with one task per point, instead of "
                    "running the points");
  scanCmd->add_option("--partition", scan.partition, "Slurm partition of the job array");
  scanCmd->add_option("--time", scan.time, "Slurm time limit of each task (HH:MM:SS)");
  scanCmd->add_flag("--submit", scan.submit, "hand DIR/scan.sbatch to sbatch and print the job id");

  tessmar::cli::CollectOptions collect;
  auto* collectCmd = app.add_subcommand(
      "collect",
      "One CSV row per point of a scan folder: the varied values, the status, the wall time and "
      "the last, smallest and largest value of the Surf.dat columns asked for");
  collectCmd->add_option("dir", collect.dir, "the scan folder")->required();
  collectCmd
      ->add_option("--column", collect.columns,
                   "a Surf.dat column by its title, e.g. \"Lx0-x_g[nm]\"; may be repeated")
      ->allow_extra_args(false);
  collectCmd->add_option("-o,--output", collect.output, "CSV file (default: standard output)");
  collectCmd->add_option("--plot", collect.plot,
                         "picture (.png, .jpg, .bmp) of one table column against the first "
                         "varied key, one curve per value of the second");
  collectCmd->add_option("--plot-value", collect.plotValue,
                         "the table column drawn (default: \"<first --column> last\")");

  auto* keys = app.add_subcommand("keys", "List every run-file table and key with its default");
  app.footer(
      "Run files: `tessmar keys` lists every table and key; docs/batch.md describes the run "
      "file, the [answers] table and the default answers. Exit status: 0 done, 2 bad input "
      "(nothing written), 1 the run failed. All physics runs in 80-bit extended precision. "
      "Internal units: cm, s, g/cm3, K, kJ/g, GPa.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : tessmar::cli::kExitBadInput;
  }
  if (keys->parsed()) tessmar::cli::PrintKeys(std::cout);
  if (picCmd->parsed()) return tessmar::cli::PictureCommand(pic, std::cerr);
  if (scanCmd->parsed()) {
    scan.terminal = isatty(STDERR_FILENO) != 0;
    return tessmar::cli::ScanCommand(scan, std::cout, std::cerr);
  }
  if (collectCmd->parsed()) return tessmar::cli::CollectCommand(collect, std::cout, std::cerr);
  if (runCmd->parsed()) {
    run.terminal = isatty(STDERR_FILENO) != 0;
    return tessmar::cli::RunCommand(run, std::cerr);
  }
  return 0;
}
