// Fuzz target: the readers of `tessmar collect`: the surface history
// (Surf.dat: padded TAB-separated titles over TAB-separated numbers) with the
// summary of every column it names, and the scan's list of points. An input
// holding a line "#points" is split there: the text before it is the
// history, the text after it the list of points.
//
// A malformed list of points is a RunError; any other exception, and any
// summary outside the column's own values, is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/scan_collect.h"
#include "runfile/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find("\n#points\n");
  const std::string_view history = text.substr(0, split);
  const tessmar::cli::HistoryTable t = tessmar::cli::ReadHistoryTable(history);
  for (const auto& row : t.rows)
    if (row.size() != t.titles.size()) std::abort();
  for (const auto& title : t.titles) {
    const auto s = tessmar::cli::SummarizeColumn(t, title);
    if (!s.present) std::abort();
    if (s.any && !(s.min <= s.last && s.last <= s.max)) std::abort();
  }
  if (split != std::string_view::npos) {
    try {
      const auto m = tessmar::cli::ReadManifest(text.substr(split + 9), "points.tsv");
      for (const auto& p : m.points) {
        if (p.values.size() != m.keys.size()) std::abort();
        if (p.folder.find('/') != std::string::npos || p.folder == "..") std::abort();
      }
    } catch (const tessmar::cli::RunError&) {
    }
  }
  return 0;
}
