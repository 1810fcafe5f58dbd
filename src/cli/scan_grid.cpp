#include "cli/scan_grid.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"

namespace tessmar::cli {

namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A range bound: the whole text must be a finite number.
double Bound(const std::string& text, const std::string& where, const char* what) {
  const std::string t = Trim(text);
  char* end = nullptr;
  const double v = t.empty() ? NAN : std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v))
    throw RunError(where, "", "", std::string(what) + " \"" + t + "\" is not a number");
  return v;
}

// A grid value with 12 significant digits: enough for any scan, short in
// folder names.
std::string GridNumber(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  std::string s = buf;
  // "1e+20" reads as a TOML float only with a fraction or a signless exponent
  // it accepts; TOML takes "1e+20", so nothing to do beyond the C text.
  return s;
}

// A value as TOML: its own text when it reads as a TOML value, else a string.
std::string TomlValueText(const std::string& text) {
  const std::string doc = "v = " + text;
  try {
    const toml::table t = toml::parse(std::string_view(doc));
    if (t.size() == 1 && t.get("v") && !t.get("v")->is_table() && !t.get("v")->is_array())
      return text;
  } catch (const toml::parse_error&) {
  }
  return TomlString(text);
}

// The line number in a "FILE:LINE" place, 0 if there is none.
int LineOf(const std::string& where) {
  const auto colon = where.rfind(':');
  if (colon == std::string::npos) return 0;
  const std::string n = where.substr(colon + 1);
  if (n.empty() || n.size() > 9 ||
      !std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit((unsigned char)c); }))
    return 0;
  return std::atoi(n.c_str());
}

struct KeyPath {
  std::string table, key;
  int index = 0;  // element of a repeated table, 1-based; 0: a single table
};

KeyPath SplitKey(const std::string& full) {
  KeyPath p;
  const auto dot = full.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= full.size())
    throw RunError("--vary " + full, "", "", "expects table.key=values");
  p.table = full.substr(0, dot);
  std::string rest = full.substr(dot + 1);
  const auto dot2 = rest.find('.');
  if (dot2 != std::string::npos && dot2 > 0 && dot2 <= 6 &&
      std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot2),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    p.index = std::atoi(rest.substr(0, dot2).c_str());
    if (p.index < 1) throw RunError("--vary " + full, p.table, "", "elements are counted from 1");
    rest = rest.substr(dot2 + 1);
  }
  if (rest.empty() || rest.find('.') != std::string::npos)
    throw RunError("--vary " + full, p.table, rest,
                   "a scan varies keys of a table or of one [[table]] element, not of a "
                   "sub-table");
  p.key = rest;
  return p;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t b = 0;
  while (b < text.size()) {
    auto e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  return lines;
}

}  // namespace

ScanAxis ParseVary(const std::string& arg) {
  const auto eq = arg.find('=');
  const std::string where = "--vary " + arg;
  if (eq == std::string::npos) throw RunError(where, "", "", "expects table.key=values");
  ScanAxis axis;
  axis.key = Trim(arg.substr(0, eq));
  SplitKey(axis.key);  // the form of the key; whether it exists is checked on the run file
  const std::string rhs = Trim(arg.substr(eq + 1));
  if (rhs.empty()) throw RunError(where, "", "", "the list of values is empty");
  if (std::any_of(rhs.begin(), rhs.end(), [](char c) { return (unsigned char)c < 0x20; }))
    throw RunError(where, "", "", "a value holds a control character");

  // A range FROM:TO:COUNT[:log]; a list otherwise (a value holding ':' in a
  // list is taken as a range only when it has three or four parts).
  std::vector<std::string> parts;
  {
    std::size_t b = 0;
    while (true) {
      const auto c = rhs.find(':', b);
      parts.push_back(Trim(rhs.substr(b, c == std::string::npos ? std::string::npos : c - b)));
      if (c == std::string::npos) break;
      b = c + 1;
    }
  }
  if (rhs.find(',') == std::string::npos && (parts.size() == 3 || parts.size() == 4)) {
    const bool log = parts.size() == 4;
    if (log && parts[3] != "log")
      throw RunError(where, "", "", "a range is FROM:TO:COUNT or FROM:TO:COUNT:log");
    const double from = Bound(parts[0], where, "FROM");
    const double to = Bound(parts[1], where, "TO");
    const std::string& n = parts[2];
    if (n.empty() || n.size() > 6 ||
        !std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit((unsigned char)c); }))
      throw RunError(where, "", "", "COUNT \"" + n + "\" is not a whole number");
    const int count = std::atoi(n.c_str());
    if (count < 2) throw RunError(where, "", "", "a range needs COUNT >= 2");
    if (log && (from <= 0 || to <= 0))
      throw RunError(where, "", "", "a log range needs FROM and TO > 0");
    for (int i = 0; i < count; ++i) {
      const double f = static_cast<double>(i) / (count - 1);
      double v = log ? std::exp(std::log(from) + f * (std::log(to) - std::log(from)))
                     : from + f * (to - from);
      if (i == count - 1) v = to;  // the end as written, not as rounded
      if (i == 0) v = from;
      axis.values.push_back(GridNumber(v));
    }
    return axis;
  }
  std::size_t b = 0;
  while (true) {
    const auto c = rhs.find(',', b);
    const std::string v = Trim(rhs.substr(b, c == std::string::npos ? std::string::npos : c - b));
    if (v.empty()) throw RunError(where, "", "", "an empty value in the list");
    axis.values.push_back(v);
    if (c == std::string::npos) break;
    b = c + 1;
  }
  return axis;
}

std::vector<ScanPoint> ExpandGrid(const std::vector<ScanAxis>& axes) {
  std::vector<ScanPoint> points;
  if (axes.empty()) return points;
  std::size_t total = 1;
  for (const auto& a : axes) total *= a.values.size();
  for (std::size_t i = 0; i < total; ++i) {
    ScanPoint p;
    p.index = static_cast<int>(i);
    p.values.resize(axes.size());
    std::size_t rest = i;
    for (std::size_t a = axes.size(); a-- > 0;) {
      p.values[a] = axes[a].values[rest % axes[a].values.size()];
      rest /= axes[a].values.size();
    }
    std::string name = std::to_string(i) + "-";
    for (std::size_t a = 0; a < axes.size(); ++a)
      name += (a ? "," : "") + axes[a].key + "=" + p.values[a];
    p.folder = SafeFolderName(name);
    points.push_back(std::move(p));
  }
  return points;
}

std::string SafeFolderName(const std::string& text) {
  std::string out;
  for (const char c : text)
    out += std::isalnum(static_cast<unsigned char>(c)) ||
                   std::string_view(".+-=,_").find(c) != std::string_view::npos
               ? c
               : '_';
  // Folders of up to ~200 bytes: the limit of a name is 255 on common systems.
  if (out.size() > 200) out.resize(200);
  return out;
}

std::string AnchorFileNames(const std::string& text, const std::string& name,
                            const std::string& baseDir) {
  namespace fs = std::filesystem;
  const RunFile file = ParseRunFile(text, name);
  std::vector<std::string> lines = SplitLines(text);
  std::function<void(const RunTableEntry&)> visit = [&](const RunTableEntry& t) {
    for (const auto& k : t.keys) {
      if (k.value.type != RunValue::Type::String || k.value.text.empty()) continue;
      const fs::path p(k.value.text);
      std::error_code ec;
      if (p.is_absolute() || !fs::exists(fs::path(baseDir) / p, ec)) continue;
      const int at = LineOf(k.where);
      if (at < 1 || static_cast<std::size_t>(at) > lines.size()) continue;
      std::string& line = lines[static_cast<std::size_t>(at) - 1];
      const auto eq = line.find('=');
      // Only a `key = "value"` line (the key perhaps dotted) is rewritten.
      if (eq == std::string::npos) continue;
      const std::string lhs = Trim(line.substr(0, eq));
      if (lhs != k.name && !(lhs.size() > k.name.size() &&
                             lhs.compare(lhs.size() - k.name.size(), k.name.size(), k.name) == 0 &&
                             lhs[lhs.size() - k.name.size() - 1] == '.'))
        continue;
      const fs::path absolute = fs::weakly_canonical(fs::absolute(fs::path(baseDir) / p), ec);
      if (ec) continue;
      line = line.substr(0, eq) + "= " + TomlString(absolute.string());
    }
    for (const auto& sub : t.subTables) visit(sub);
  };
  for (const auto& t : file.tables) visit(t);
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string PointRunText(const std::string& baseText, const std::string& name,
                         const std::vector<ScanAxis>& axes, const ScanPoint& point) {
  const RunFile file = ParseRunFile(baseText, name);
  std::vector<std::string> lines = SplitLines(baseText);
  // Edits by line: a replaced line, or lines added after a line.
  std::map<int, std::string> replace;
  std::map<int, std::vector<std::string>> after;
  std::vector<std::pair<std::string, std::vector<std::string>>> tail;  // new tables
  for (std::size_t a = 0; a < axes.size(); ++a) {
    const KeyPath k = SplitKey(axes[a].key);
    const std::string line = k.key + " = " + TomlValueText(point.values[a]);
    const auto entries = file.Find(k.table);
    const RunTableEntry* entry = nullptr;
    if (!entries.empty()) {
      if (entries.front()->repeated && k.index == 0)
        throw RunError(
            "--vary " + axes[a].key, k.table, k.key,
            "[[" + k.table + "]] is repeated; choose an element: " + k.table + ".1." + k.key);
      if (!entries.front()->repeated && k.index != 0)
        throw RunError("--vary " + axes[a].key, k.table, k.key,
                       "[" + k.table + "] is a single table");
      if (k.index == 0) {
        entry = entries.front();
      } else if (static_cast<std::size_t>(k.index) <= entries.size()) {
        entry = entries[static_cast<std::size_t>(k.index) - 1];
      } else {
        throw RunError(
            "--vary " + axes[a].key, k.table, k.key,
            "the run file has " + std::to_string(entries.size()) + " [[" + k.table + "]] elements");
      }
    } else if (k.index != 0) {
      throw RunError("--vary " + axes[a].key, k.table, k.key,
                     "the run file has no [[" + k.table + "]]");
    }
    if (!entry) {
      auto t =
          std::find_if(tail.begin(), tail.end(), [&](const auto& e) { return e.first == k.table; });
      if (t == tail.end()) t = tail.insert(tail.end(), {k.table, {}});
      t->second.push_back(line);
      continue;
    }
    const RunKey* written = nullptr;
    for (const auto& key : entry->keys)
      if (key.name == k.key) written = &key;
    int at = 0;
    if (written) {
      at = LineOf(written->where);
      const std::string text =
          at >= 1 && static_cast<std::size_t>(at) <= lines.size() ? Trim(lines[at - 1]) : "";
      // Only a plain `key = value` line is rewritten in place.
      if (text.rfind(k.key, 0) != 0 || Trim(text.substr(k.key.size())).rfind('=', 0) != 0)
        throw RunError(written->where, entry->Label(), k.key,
                       "written in a form a scan cannot rewrite; write it as `" + k.key +
                           " = value` on a line of its own");
      replace[at] = line;
      continue;
    }
    at = LineOf(entry->where);
    for (const auto& key : entry->keys) at = std::max(at, LineOf(key.where));
    if (at < 1)
      throw RunError("--vary " + axes[a].key, entry->Label(), k.key,
                     "the scan cannot tell where [" + entry->Label() + "] is written");
    after[at].push_back(line);
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const auto r = replace.find(n);
    out += (r != replace.end() ? r->second : lines[i]) + "\n";
    if (const auto ad = after.find(n); ad != after.end())
      for (const auto& l : ad->second) out += l + "\n";
  }
  for (const auto& [table, added] : tail) {
    out += "\n[" + table + "]\n";
    for (const auto& l : added) out += l + "\n";
  }
  return out;
}

}  // namespace tessmar::cli
