#pragma once
// The grid of a parameter scan: the --vary options read into axes of values,
// their Cartesian product as numbered points, each point's folder name and its
// run file (the base run file with the point's values written in).
//
// A --vary names a key as `--set` does (`table.key`, `table.N.key` for the
// N-th [[table]]) and gives either a list `V1,V2,...` or a range
// `FROM:TO:COUNT[:log]` (COUNT values from FROM to TO, evenly or
// geometrically spaced). The first axis varies slowest.

#include <string>
#include <vector>

namespace tessmar::cli {

struct ScanAxis {
  std::string key;                  // as given: "source.AEdit", "layer.2.Len"
  std::vector<std::string> values;  // value texts as written into the run file
};

struct ScanPoint {
  int index = 0;
  std::vector<std::string> values;  // one per axis
  std::string folder;               // "<index>-<key=value,...>"
};

// Read one --vary option. Throws RunError (exit status 2) for a missing key or
// '=', an empty list or an empty value, a range whose COUNT is not a whole
// number of at least 2, a bound that is not a finite number, a log range with
// a bound <= 0.
ScanAxis ParseVary(const std::string& arg);

// The Cartesian product, the first axis varying slowest.
std::vector<ScanPoint> ExpandGrid(const std::vector<ScanAxis>& axes);

// A folder name safe on every file system: characters other than letters,
// digits and ".+-=,_" become '_'.
std::string SafeFolderName(const std::string& text);

// The base run file's text with each axis's key set to the point's value: the
// key's line is rewritten where the table writes it, added at the end of its
// table where it does not, and a table the file lacks is added at the end.
// `name` names the base file in messages. Throws RunError (status 2) for a
// key that names a repeated table without an element, an element the file
// lacks, or a sub-table.
// The run file's text with every string value that names an existing file or
// folder relative to `baseDir` (a table set, a spline control file) rewritten
// as an absolute name, so that the file still finds them when it is moved
// into a point's folder. Other lines stay as written.
std::string AnchorFileNames(const std::string& text, const std::string& name,
                            const std::string& baseDir);

std::string PointRunText(const std::string& baseText, const std::string& name,
                         const std::vector<ScanAxis>& axes, const ScanPoint& point);

}  // namespace tessmar::cli
