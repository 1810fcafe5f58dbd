#pragma once
// `tessmar collect`: one row per point of a scan folder. The row holds the
// point's varied values, its status ("done", "failed", "not run"), its wall
// time, and for each column of the surface history (Surf.dat) asked for by its
// title the last, the smallest and the largest value. With a picture file the
// chosen value is drawn against the first varied key, one curve per value of
// the second.
//
// Everything read here is outside text (the manifest, the markers, Surf.dat):
// no count or length in it is trusted, files are read up to a size limit,
// rows of the wrong width are skipped, and a folder named in the manifest
// must be a plain name inside the scan folder.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessmar::cli {

// A table of whitespace-padded, TAB-separated titles over TAB-separated
// numbers. Cells that do not read as finite numbers are NaN.
struct HistoryTable {
  std::vector<std::string> titles;        // trimmed; empty titles dropped
  std::vector<std::vector<double>> rows;  // rows[r][c], c as in titles
};
HistoryTable ReadHistoryTable(std::string_view text);

struct ColumnSummary {
  bool present = false;
  double last = 0, min = 0, max = 0;  // over the finite values
  bool any = false;                   // some value was finite
};
ColumnSummary SummarizeColumn(const HistoryTable& t, const std::string& title);

struct ScanManifest {
  std::vector<std::string> keys;
  struct Point {
    int index = 0;
    std::string folder;
    std::vector<std::string> values;
  };
  std::vector<Point> points;
};
// Throws RunError for a malformed manifest.
ScanManifest ReadManifest(std::string_view text, const std::string& name);

struct CollectOptions {
  std::string dir;                   // the scan folder
  std::vector<std::string> columns;  // Surf.dat titles
  std::string output;                // CSV file; empty: standard output
  std::string plot;                  // picture file (.png, .jpg, .bmp); empty: none
  std::string plotValue;  // CSV header of the value drawn; empty: the first column's last value
};

// Exit status: 0 the table (and picture) written; 2 bad input (no manifest, a
// column no point has, a value to draw that the table lacks); 1 a file could
// not be written.
int CollectCommand(const CollectOptions& options, std::ostream& out, std::ostream& log);

}  // namespace tessmar::cli
