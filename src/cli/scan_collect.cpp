#include "cli/scan_collect.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "base/color.h"
#include "cli/scan_command.h"
#include "cli/scan_grid.h"
#include "runfile/run_file.h"
#include "view/canvas.h"
#include "view/image_frame.h"
#include "view/picture_files.h"

namespace tessmar::cli {

namespace {

namespace fs = std::filesystem;

// Limits of what is read: a manifest of 100000 points, a history of some
// million rows, a marker of a few lines.
constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxHistoryBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxMarkerBytes = 4096;
constexpr std::size_t kMaxColumns = 1000;

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t b = 0;
  while (true) {
    const auto t = line.find('\t', b);
    cells.push_back(line.substr(b, t == std::string_view::npos ? std::string_view::npos : t - b));
    if (t == std::string_view::npos) break;
    b = t + 1;
  }
  return cells;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t b = 0;
  while (b < text.size()) {
    auto e = text.find('\n', b);
    if (e == std::string_view::npos) e = text.size();
    std::string_view l = text.substr(b, e - b);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    b = e + 1;
  }
  return lines;
}

double Number(std::string_view cell) {
  const std::string_view t = TrimView(cell);
  if (t.empty() || t.size() > 64) return NAN;
  const std::string s(t);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v) ? v : NAN;
}

// A file's text up to `limit` bytes; nullopt when it is not a regular file
// or is larger.
std::optional<std::string> ReadLimited(const fs::path& path, std::size_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto n = static_cast<std::size_t>(in.gcount());
  if (n > limit) return std::nullopt;
  text.resize(n);
  return text;
}

struct Marker {
  std::string status = "not run";
  double wall = NAN;
};

Marker ReadMarker(const fs::path& folder) {
  Marker m;
  const bool done = fs::exists(folder / kDoneMarker);
  const auto text = ReadLimited(folder / (done ? kDoneMarker : kFailedMarker), kMaxMarkerBytes);
  if (!text) return m;
  m.status = done ? "done" : "failed";
  for (const auto line : Lines(*text)) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (TrimView(line.substr(0, eq)) == "wall") m.wall = Number(line.substr(eq + 1));
  }
  return m;
}

std::string CsvCell(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (const char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvNumber(double v) {
  if (!std::isfinite(v)) return "";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

using namespace colors;
constexpr TColor kCurveColors[] = {kBlue, kDarkRed, kGreen, kFuchsia, kTeal, kPurple, kGrey};

// The chosen value against the first key, one curve per value of the second.
void DrawScan(const std::string& path, const ScanManifest& m,
              const std::vector<std::vector<std::string>>& table,
              const std::vector<std::string>& header, std::size_t column) {
  std::vector<double> xs;
  for (const auto& p : m.points)
    if (const double x = Number(p.values[0]); std::isfinite(x)) xs.push_back(x);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  if (xs.empty()) throw RunError("--plot", "", "", "the first varied key has no numeric values");
  // Curves in the order their values first appear.
  std::vector<std::string> curveKeys;
  for (const auto& p : m.points) {
    const std::string c = m.keys.size() > 1 ? p.values[1] : "";
    if (std::find(curveKeys.begin(), curveKeys.end(), c) == curveKeys.end()) curveKeys.push_back(c);
  }
  TImageFrame frame(640, 440);
  frame.Lines.assign(curveKeys.size() + 1, TGraphLine{});
  frame.Lines[0].Data.assign(xs.begin(), xs.end());
  Real yMin = 0, yMax = 0;
  bool any = false;
  for (std::size_t k = 0; k < curveKeys.size(); ++k)
    frame.Lines[k + 1].Data.assign(xs.size(), std::numeric_limits<Real>::quiet_NaN());
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const auto& p = m.points[i];
    const double x = Number(p.values[0]);
    const double y = Number(table[i][column]);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    const std::string c = m.keys.size() > 1 ? p.values[1] : "";
    const auto k = static_cast<std::size_t>(std::find(curveKeys.begin(), curveKeys.end(), c) -
                                            curveKeys.begin());
    const auto j = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
    frame.Lines[k + 1].Data[j] = y;
    yMin = any ? std::min<Real>(yMin, y) : y;
    yMax = any ? std::max<Real>(yMax, y) : y;
    any = true;
  }
  if (!any) throw RunError("--plot", "", "", "no point has a value of \"" + header[column] + "\"");
  Real xMin = xs.front(), xMax = xs.back();
  if (xMax == xMin) xMax = xMin + 1;
  frame.OrdinateMargin = 4;
  frame.Image->SetFont(frame.Font);
  const std::string yTitle = header[column];
  const int yLeft = std::max(60, frame.Image->TextExtent(yTitle + "-0.00").x + 8);
  frame.SetupAxes(yLeft, 5, yTitle, 5, false, yMax, yMin, 0, m.keys[0], 5, false, xMin, xMax, 0, 5,
                  640 - 150, 420);
  for (std::size_t k = 0; k < curveKeys.size(); ++k) {
    const std::string label = m.keys.size() > 1 ? m.keys[1] + "=" + curveKeys[k] : "";
    frame.SetLine(kCurveColors[k % std::size(kCurveColors)], label, static_cast<int>(k) + 1,
                  static_cast<int>(curveKeys.size()), false);
  }
  frame.Count = static_cast<int>(xs.size()) - 1;
  frame.Redraw();
  const TRgbImage image = frame.Image->Snapshot();
  const std::string ext = fs::path(path).extension().string();
  if (ext == ".bmp" || ext == ".BMP")
    WriteBmp(path, image);
  else if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG")
    WriteJpeg(path, image);
  else
    WritePng(path, image);
}

}  // namespace

HistoryTable ReadHistoryTable(std::string_view text) {
  HistoryTable t;
  const auto lines = Lines(text);
  std::size_t first = 0;
  while (first < lines.size() && TrimView(lines[first]).empty()) ++first;
  if (first == lines.size()) return t;
  // Title cells by position: an empty title (the TAB that ends a line of
  // short titles) has no column.
  const auto titleCells = SplitTabs(lines[first]);
  std::vector<std::size_t> position;
  for (std::size_t c = 0; c < titleCells.size() && t.titles.size() < kMaxColumns; ++c) {
    const auto title = TrimView(titleCells[c]);
    if (title.empty()) continue;
    t.titles.emplace_back(title);
    position.push_back(c);
  }
  for (std::size_t l = first + 1; l < lines.size(); ++l) {
    if (TrimView(lines[l]).empty()) continue;
    const auto cells = SplitTabs(lines[l]);
    // A row narrower than the titles (a line cut short by a crash) is not a row.
    if (position.empty() || cells.size() <= position.back()) continue;
    std::vector<double> row(position.size());
    for (std::size_t c = 0; c < position.size(); ++c) row[c] = Number(cells[position[c]]);
    t.rows.push_back(std::move(row));
  }
  return t;
}

ColumnSummary SummarizeColumn(const HistoryTable& t, const std::string& title) {
  ColumnSummary s;
  const auto it = std::find(t.titles.begin(), t.titles.end(), title);
  if (it == t.titles.end()) return s;
  s.present = true;
  const auto c = static_cast<std::size_t>(it - t.titles.begin());
  for (const auto& row : t.rows) {
    const double v = row[c];
    if (!std::isfinite(v)) continue;
    s.min = s.any ? std::min(s.min, v) : v;
    s.max = s.any ? std::max(s.max, v) : v;
    s.last = v;
    s.any = true;
  }
  return s;
}

ScanManifest ReadManifest(std::string_view text, const std::string& name) {
  ScanManifest m;
  const auto lines = Lines(text);
  if (lines.empty()) throw RunError(name, "", "", "the list of points is empty");
  const auto head = SplitTabs(lines[0]);
  if (head.size() < 3 || head[0] != "index" || head[1] != "folder")
    throw RunError(name + ":1", "", "", "not a list of scan points");
  for (std::size_t c = 2; c < head.size(); ++c) m.keys.emplace_back(head[c]);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    const std::string where = name + ":" + std::to_string(l + 1);
    const auto cells = SplitTabs(lines[l]);
    if (cells.size() != head.size())
      throw RunError(where, "", "", "expects " + std::to_string(head.size()) + " cells");
    ScanManifest::Point p;
    const std::string index(cells[0]);
    if (index.empty() || index.size() > 6 || !std::all_of(index.begin(), index.end(), [](char c) {
          return std::isdigit((unsigned char)c);
        }))
      throw RunError(where, "", "", "the index is not a whole number");
    p.index = std::atoi(index.c_str());
    p.folder = std::string(cells[1]);
    // A point's folder is a plain name inside the scan folder.
    if (p.folder.empty() || p.folder == "." || p.folder == ".." ||
        SafeFolderName(p.folder) != p.folder)
      throw RunError(where, "", "", "\"" + p.folder + "\" is not a point folder");
    for (std::size_t c = 2; c < cells.size(); ++c) p.values.emplace_back(cells[c]);
    m.points.push_back(std::move(p));
  }
  return m;
}

int CollectCommand(const CollectOptions& o, std::ostream& out, std::ostream& log) {
  try {
    const fs::path dir = o.dir;
    const auto text = ReadLimited(dir / kManifest, kMaxManifestBytes);
    if (!text)
      throw RunError(o.dir, "", "", std::string("not a scan folder: no readable ") + kManifest);
    const ScanManifest m = ReadManifest(*text, (dir / kManifest).string());

    std::vector<std::string> header = m.keys;
    header.push_back("status");
    header.push_back("wall[s]");
    for (const auto& c : o.columns)
      for (const char* what : {" last", " min", " max"}) header.push_back(c + what);

    std::vector<bool> seen(o.columns.size(), false);
    std::vector<std::string> titlesSeen;
    std::vector<std::vector<std::string>> table;
    for (const auto& p : m.points) {
      const fs::path folder = dir / p.folder;
      const Marker marker = ReadMarker(folder);
      std::vector<std::string> row = p.values;
      row.push_back(marker.status);
      row.push_back(CsvNumber(marker.wall));
      HistoryTable history;
      if (!o.columns.empty())
        if (const auto h = ReadLimited(folder / kPointOutput / "Surf.dat", kMaxHistoryBytes))
          history = ReadHistoryTable(*h);
      if (titlesSeen.empty()) titlesSeen = history.titles;
      for (std::size_t c = 0; c < o.columns.size(); ++c) {
        const ColumnSummary s = SummarizeColumn(history, o.columns[c]);
        seen[c] = seen[c] || s.present;
        row.push_back(s.any ? CsvNumber(s.last) : "");
        row.push_back(s.any ? CsvNumber(s.min) : "");
        row.push_back(s.any ? CsvNumber(s.max) : "");
      }
      table.push_back(std::move(row));
    }
    // A title no point's history has is a typing error, unless no point has
    // a history yet.
    if (!titlesSeen.empty())
      for (std::size_t c = 0; c < o.columns.size(); ++c)
        if (!seen[c]) {
          std::string known;
          for (const auto& t : titlesSeen) known += (known.empty() ? "" : ", ") + ("\"" + t + "\"");
          throw RunError("--column " + o.columns[c], "", "",
                         "no Surf.dat of the scan has this column; it has " + known);
        }

    std::size_t plotColumn = 0;
    if (!o.plot.empty()) {
      const std::string want = !o.plotValue.empty()
                                   ? o.plotValue
                                   : (o.columns.empty() ? "wall[s]" : o.columns[0] + " last");
      const auto it = std::find(header.begin(), header.end(), want);
      if (it == header.end() || static_cast<std::size_t>(it - header.begin()) < m.keys.size() + 1)
        throw RunError("--plot-value " + want, "", "", "the table has no such column");
      plotColumn = static_cast<std::size_t>(it - header.begin());
    }

    std::ostringstream csv;
    for (std::size_t c = 0; c < header.size(); ++c) csv << (c ? "," : "") << CsvCell(header[c]);
    csv << '\n';
    for (const auto& row : table) {
      for (std::size_t c = 0; c < row.size(); ++c) csv << (c ? "," : "") << CsvCell(row[c]);
      csv << '\n';
    }
    if (o.output.empty()) {
      out << csv.str();
    } else {
      std::ofstream f(o.output, std::ios::binary | std::ios::trunc);
      f << csv.str();
      if (!f) throw RunError("-o " + o.output, "", "", "cannot write the table", kExitRunFailed);
    }
    if (!o.plot.empty()) {
      try {
        DrawScan(o.plot, m, table, header, plotColumn);
      } catch (const RunError&) {
        throw;
      } catch (const std::exception& e) {
        throw RunError("--plot " + o.plot, "", "", e.what(), kExitRunFailed);
      }
    }
    return 0;
  } catch (const RunError& e) {
    log << "tessmar: " << e.what() << '\n';
    return e.Status();
  }
}

}  // namespace tessmar::cli
