#pragma once
// `tessmar scan`: many runs of one run file over a grid of values.
//
// Every point gets a folder DIR/<index>-<key=value,...> holding its run file
// "run.toml" (the base file with the point's values written in; `tessmar run
// run.toml -o out` in the folder replays it), its output "out/" and its log
// "run.log". A point that ended with status 0 gets the marker "done",
// written last; one that failed gets "failed". Both hold `status = N` and
// `wall = SECONDS`. A scan run again skips the points marked done, so an
// interrupted scan resumes; a point without the marker starts from an empty
// "out/". DIR/points.tsv lists the points (index, folder, the varied values)
// for `tessmar collect`.
//
// Locally the points run as `tessmar run` child processes, at most `jobs` at
// a time, with one progress line for the scan. With `slurm` the scan writes
// DIR/scan.sbatch, a job array whose task i runs point i the same way, and
// with `submit` hands it to `sbatch`.
//
// Exit status: 2 bad input (a bad --vary, a key the run file or the dialogs do
// not know, an output folder that is a file), before any point runs; 1 a point
// failed (or sbatch did); 0 every point done (or the array submitted).

#include <ostream>
#include <string>
#include <vector>

#include "cli/scan_grid.h"

namespace tessmar::cli {

struct ScanOptions {
  std::string file;               // the base run file
  std::vector<std::string> vary;  // --vary table.key=values
  std::string outDir;             // -o: the scan folder
  int jobs = 0;                   // points at a time; 0: one per core
  bool slurm = false;             // write DIR/scan.sbatch instead of running
  bool submit = false;            // and hand it to sbatch
  std::string partition;          // #SBATCH --partition
  std::string time;               // #SBATCH --time (HH:MM:SS)
  bool terminal = false;          // the log is a terminal: rewrite one progress line
  std::string program;            // the tessmar to run; empty: this program
};

int ScanCommand(const ScanOptions& options, std::ostream& out, std::ostream& log);

// The job-array script of a scan: task i runs the point in `folders[i]`
// (absolute paths) with `program run run.toml -o out` and writes its marker.
std::string SbatchScript(const std::string& scanDir, const std::vector<std::string>& folders,
                         const std::string& program, const std::string& partition,
                         const std::string& time);

// A text quoted for a POSIX shell.
std::string ShellQuote(const std::string& text);

// Name of the marker files and the manifest.
inline constexpr const char* kDoneMarker = "done";
inline constexpr const char* kFailedMarker = "failed";
inline constexpr const char* kManifest = "points.tsv";
inline constexpr const char* kPointRunFile = "run.toml";
inline constexpr const char* kPointOutput = "out";
inline constexpr const char* kPointLog = "run.log";

}  // namespace tessmar::cli
