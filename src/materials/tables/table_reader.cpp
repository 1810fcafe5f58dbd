// Reading a table set: the description file, the grid files and the sheets.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "base/ascii.h"
#include "dialog/dialog_model.h"
#include "materials/eos/phase.h"
#include "materials/tables/table_files.h"

namespace tessmar {

namespace fs = std::filesystem;

namespace {

// Builds the "file:line: " prefix that every positioned message in this file starts with.
std::string At(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

// The whole of a text file, after the checks every table file gets.
std::string ReadTextFile(const std::string& path) {
  // The status is read with an error code, so a missing or unreadable path becomes a
  // TableFileError rather than a filesystem exception. The size limit is checked before anything
  // is allocated or read.
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) throw TableFileError(path + ": cannot open the file");
  if (fs::is_directory(st)) throw TableFileError(path + ": is a directory, not a table file");
  if (!fs::is_regular_file(st)) throw TableFileError(path + ": is not a regular file");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw TableFileError(path + ": cannot open the file");
  if (size > kMaxTableFileBytes)
    throw TableFileError(path + ": larger than " + std::to_string(kMaxTableFileBytes >> 20) +
                         " MiB: not a table file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableFileError(path + ": cannot open the file");
  // The buffer is sized from file_size and then cut to what read actually delivered, so a file
  // that shrank after the size check yields only the bytes read.
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A NUL byte, or a line beyond the limit: not a text file.
  int line = 1;
  std::size_t start = 0;
  // Line lengths count the characters before each '\n', including any '\r'. Lines are numbered
  // from 1 so that messages match an editor's numbering.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') throw TableFileError(At(path, line) + "a NUL byte: not a text file");
    if (text[i] == '\n') {
      if (i - start > kMaxTableLineChars)
        throw TableFileError(At(path, line) + "a line longer than " +
                             std::to_string(kMaxTableLineChars) + " characters");
      ++line;
      start = i + 1;
    }
  }
  // The last line has no '\n' after it when the file does not end in one, so it is measured
  // separately here.
  if (text.size() - start > kMaxTableLineChars)
    throw TableFileError(At(path, line) + "a line longer than " +
                         std::to_string(kMaxTableLineChars) + " characters");
  return text;
}

// Splits at '\n' and strips one trailing '\r' per line. The empty piece after a final newline is
// dropped: "a\r\nb\n" gives {"a", "b"}. Empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    if (end == text.size()) break;
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() == '\n')
    lines.pop_back();
  return lines;
}

// Blanks, tabs and commas all separate tokens, so "1,2" and "1 2" read alike. '\n' is absent
// because tokens are taken per line.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\f' || c == '\v';
}

// The tokens of one line of a table file.
void Tokens(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t b = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > b) out.push_back(line.substr(b, i - b));
  }
}

// The numbers of a free-text line of the description file, at most `max`.
std::vector<Real> NumbersOf(const std::string& line, std::size_t max, const std::string& file,
                            int lineNo) {
  // The format is only used to find and convert numbers, so one shared instance serves every call.
  // Scanning stops at the first text that holds no further number, or after `max` numbers. A
  // conversion error is rethrown with the file and line.
  static const TNumStringFormat fmt;
  std::vector<Real> out;
  std::string rest = line;
  try {
    while (out.size() < max) {
      std::string match;
      (void)fmt.ExtractReal(rest, match);
      if (match.empty()) break;
      out.push_back(fmt.TakeReal(rest));
    }
  } catch (const ConvertError& e) {
    throw TableFileError(At(file, lineNo) + e.what());
  }
  for (Real v : out)
    if (!std::isfinite(v)) throw TableFileError(At(file, lineNo) + "a number that is not finite");
  return out;
}

// The text between the first '[' and the next ']', trimmed of blanks and tabs: "T [ kK ]" gives
// "kK". No bracket, no closing bracket or only blanks inside gives an empty string.
std::string Bracketed(const std::string& line) {
  const auto a = line.find('[');
  if (a == std::string::npos) return {};
  const auto b = line.find(']', a + 1);
  if (b == std::string::npos) return {};
  std::string u = line.substr(a + 1, b - a - 1);
  const auto f = u.find_first_not_of(" \t");
  if (f == std::string::npos) return {};
  return u.substr(f, u.find_last_not_of(" \t") - f + 1);
}

// The density unit is the inverse of the volume unit: the two sides of a
// unit with a slash swapped, "1/" in front of any other.
std::string InverseUnit(const std::string& v) {
  // Only the first slash splits: "cm3/g" gives "g/cm3" and "m3" gives "1/m3". An empty unit stays
  // empty.
  if (v.empty()) return {};
  if (v == "-" || v == "V0") return "1/V0";
  const auto slash = v.find('/');
  if (slash != std::string::npos) return v.substr(slash + 1) + "/" + v.substr(0, slash);
  return "1/" + v;
}

// Only the first number on the line counts. "51 points" gives 51, while "2.5", "1" or a missing
// number throw.
int GridCount(const std::string& line, const std::string& file, int lineNo, const char* what) {
  const auto n = NumbersOf(line, 1, file, lineNo);
  if (n.empty())
    throw TableFileError(At(file, lineNo) + "the number of " + what + " points is missing");
  const Real v = n[0];
  if (v != std::floor(v) || v < 2 || v > kMaxGridPoints)
    throw TableFileError(At(file, lineNo) + "the number of " + what +
                         " points must be a whole number from 2 to " +
                         std::to_string(kMaxGridPoints));
  return static_cast<int>(v);
}

// The files of a directory by their lower-case names (regular files only).
std::map<std::string, std::string> ListDirectory(const std::string& dir) {
  // Keys are the lower-cased names, so the lookups in ReadTables ignore case while the loaders
  // still open the name as stored on disk.
  std::map<std::string, std::string> files;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
  if (ec) throw TableFileError(dir + ": cannot read the directory of the tables");
  int seen = 0;
  // An error while advancing ends the listing with the entries gathered so far. The entry cap
  // counts every entry, including directories and other files that are skipped.
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    if (++seen > kMaxDirectoryEntries)
      throw TableFileError(dir + ": more than " + std::to_string(kMaxDirectoryEntries) +
                           " entries in the directory of the tables");
    std::error_code e2;
    // An entry whose type cannot be determined reports false here and is skipped.
    if (!it->is_regular_file(e2)) continue;
    const std::string name = it->path().filename().string();
    // Two names that differ only in case: the first in sorted order wins,
    // so that the choice does not depend on the order of the listing.
    auto [pos, added] = files.emplace(AsciiLower(name), name);
    if (!added && name < pos->second) pos->second = name;
  }
  return files;
}

// An empty directory, as left by a description path without a directory part, means the current
// directory.
std::string JoinPath(const std::string& dir, const std::string& name) {
  return (fs::path(dir.empty() ? "." : dir) / name).string();
}

// The grid in a "temper.in" or "volume.in": every number in order, zeros
// skipped, each times the scale factor.
std::vector<Real> ReadGridFile(const std::string& path, Real scale, bool volume) {
  const std::string text = ReadTextFile(path);
  const auto lines = SplitLines(text);
  std::vector<Real> out;
  std::vector<std::string_view> toks;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    Tokens(lines[l], toks);
    for (auto t : toks) {
      Real v = 0;
      if (!ParseTableNumber(t, v) || v == 0) continue;
      if (static_cast<int>(out.size()) >= kMaxGridPoints)
        throw TableFileError(At(path, static_cast<int>(l) + 1) + "more than " +
                             std::to_string(kMaxGridPoints) + " grid points");
      v *= scale;
      if (!std::isfinite(v))
        throw TableFileError(At(path, static_cast<int>(l) + 1) +
                             "a grid point times the scale factor is not finite");
      if (volume && !(v > 0))
        throw TableFileError(At(path, static_cast<int>(l) + 1) +
                             "a specific volume must be positive");
      out.push_back(v);
    }
  }
  if (const std::string p = GridProblem(out); !p.empty()) throw TableFileError(path + ": " + p);
  return out;
}

}  // namespace

// Built once, at the first call. CellText formats every numeric cell with this width and
// precision.
const TNumStringFormat& SheetFormat() {
  static const TNumStringFormat fmt = [] {
    TNumStringFormat f;
    f.SetPressigion(8);
    f.SetWidth(15);
    return f;
  }();
  return fmt;
}

// The name starts as the directory's name and is replaced below when the material line holds a
// ".eos" word. Both the whole text and the path are kept in the set.
std::unique_ptr<TStatEqTables> ReadDescription(const std::string& path) {
  const std::string text = ReadTextFile(path);
  const auto lines = SplitLines(text);
  auto set = std::make_unique<TStatEqTables>();
  set->DescriptionFile = path;
  set->DescriptionText = text;
  const fs::path dir = fs::path(path).parent_path();
  set->Directory = dir.string();
  std::string dirName =
      fs::absolute(dir.empty() ? fs::path(".") : dir).lexically_normal().filename().string();
  // A directory path with a trailing separator normalises to an empty filename, so the name is
  // taken one level up.
  if (dirName.empty() || dirName == ".")
    dirName = fs::absolute(dir.empty() ? fs::path(".") : dir)
                  .lexically_normal()
                  .parent_path()
                  .filename()
                  .string();
  set->Name = dirName;

  // 1. The line of the material.
  std::size_t k = 0;
  // The search starts at the second line, so a "material" on the first line is never taken, and k
  // staying 0 means no such line.
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::string low = AsciiLower(lines[l]);
    if (low.find("material") != std::string::npos || low.find(".eos") != std::string::npos) {
      k = l;
      break;
    }
  }
  if (k == 0)
    throw TableFileError(path + ": no line with \"material\" or \".eos\": not a table description");
  const int kLine = static_cast<int>(k) + 1;  // 1-based, for messages
  // The eight lines after the material line are read by index below (k+1 to k+8), so all of them
  // must exist.
  if (k + 8 >= lines.size())
    throw TableFileError(
        At(path, static_cast<int>(lines.size())) +
        "the file ends before the grid lines (8 lines after the line of the material, " +
        std::to_string(kLine) + ")");
  const std::string& ml = lines[k];
  {
    // The word ending in ".eos" names the table, with the directory.
    std::vector<std::string_view> toks;
    Tokens(ml, toks);
    // Only a token longer than ".eos" itself counts. The name becomes that token followed by the
    // directory's name.
    for (auto t : toks)
      if (t.size() > 4 && AsciiLower(std::string(t.substr(t.size() - 4))) == ".eos") {
        set->Name = std::string(t) + " " + dirName;
        break;
      }
    // Leading number and the rest of the line.
    const auto b = ml.find_first_not_of(" \t");
    // A leading whole number with magnitude up to 1e6 is the material number, and the rest of the
    // line is the material. Otherwise the whole trimmed line is the material. Example: " 3
    // Aluminium al.eos" gives number 3 and material "Aluminium al.eos".
    std::size_t e = b;
    while (e != std::string::npos && e < ml.size() && !IsSeparator(ml[e])) ++e;
    Real n = 0;
    if (b != std::string::npos && ParseTableNumber(std::string_view(ml).substr(b, e - b), n) &&
        n == std::floor(n) && std::fabs(n) <= 1e6L) {
      set->MaterialNumber = static_cast<int>(n);
      const auto r = ml.find_first_not_of(" \t", e);
      set->Material = r == std::string::npos ? "" : ml.substr(r);
    } else {
      set->Material = b == std::string::npos ? "" : ml.substr(b);
    }
  }

  // 2. Temperatures.
  const auto t1 = NumbersOf(lines[k + 1], 2, path, kLine + 1);
  const auto t2 = NumbersOf(lines[k + 2], 2, path, kLine + 2);
  if (t1.empty()) throw TableFileError(At(path, kLine + 1) + "the first temperature is missing");
  if (t2.empty()) throw TableFileError(At(path, kLine + 2) + "the last temperature is missing");
  Real tScale = 1;
  if (t1.size() > 1 && t1[1] != 0) tScale = t1[1];
  if (t2.size() > 1 && t2[1] != 0) tScale = t2[1];
  const std::string tUnit = Bracketed(lines[k + 2]);
  if (tUnit == "kK") tScale = 1000;
  set->TUnit = "K";
  // 3. Volumes.
  const auto v1 = NumbersOf(lines[k + 3], 2, path, kLine + 3);
  const auto v2 = NumbersOf(lines[k + 4], 2, path, kLine + 4);
  if (v1.empty()) throw TableFileError(At(path, kLine + 3) + "the first volume is missing");
  if (v2.empty()) throw TableFileError(At(path, kLine + 4) + "the last volume is missing");
  Real vScale = 1;
  if (v1.size() > 1 && v1[1] != 0) vScale = v1[1];
  if (v2.size() > 1 && v2[1] != 0) vScale = v2[1];
  std::string vUnit = Bracketed(lines[k + 4]);
  // A "-" unit means volumes relative to V0 and is stored as "V0", whose inverse is "1/V0".
  if (vUnit == "-") vUnit = "V0";
  set->VUnit = vUnit;
  set->RhoUnit = InverseUnit(vUnit);
  set->TScale = tScale;
  set->VScale = vScale;
  // 4. Numbers of points and grid types.
  set->TDiv = GridCount(lines[k + 5], path, kLine + 5, "temperature");
  set->VDiv = GridCount(lines[k + 6], path, kLine + 6, "volume");
  const auto lt = NumbersOf(lines[k + 7], 1, path, kLine + 7);
  const auto lv = NumbersOf(lines[k + 8], 1, path, kLine + 8);
  // A missing number or 0 means a linear grid, and any other number means a logarithmic one.
  set->TLog = !lt.empty() && lt[0] != 0;
  set->VLog = !lv.empty() && lv[0] != 0;
  set->TIni = t1[0] * tScale;
  set->TLast = t2[0] * tScale;
  set->VIni = v1[0] * vScale;
  set->VLast = v2[0] * vScale;
  // A logarithmic grid needs both ends of one sign, since a product that is zero or negative would
  // put 0 on the grid or between its ends.
  auto checkGrid = [&](Real a, Real b, bool lg, int line, const char* what) {
    if (!std::isfinite(a) || !std::isfinite(b))
      throw TableFileError(At(path, line) + "the " + what + " grid times its factor is not finite");
    if (a == b)
      throw TableFileError(At(path, line) + "the first and the last " + what + " are equal");
    if (lg && !(a * b > 0))
      throw TableFileError(At(path, line) + "a logarithmic " + what +
                           " grid needs a first and a last value of one sign, not 0");
  };
  checkGrid(set->TIni, set->TLast, set->TLog, kLine + 7, "temperature");
  checkGrid(set->VIni, set->VLast, set->VLog, kLine + 8, "volume");
  if (!(set->VIni > 0) || !(set->VLast > 0))
    throw TableFileError(At(path, kLine + 4) + "the specific volumes must be positive");
  // The product is taken in long long so that two counts up to kMaxGridPoints cannot overflow int.
  if (static_cast<long long>(set->TDiv) * set->VDiv > kMaxTableNodes)
    throw TableFileError(At(path, kLine + 6) + "a table of " + std::to_string(set->TDiv) + " x " +
                         std::to_string(set->VDiv) + " nodes is larger than " +
                         std::to_string(kMaxTableNodes));

  // 5. "List of materials": line n below it, when it starts with n.
  for (std::size_t l = k + 9; l < lines.size(); ++l) {
    if (lines[l].find("List of materials") == std::string::npos) continue;
    const long long n = set->MaterialNumber;
    if (n > 0 && static_cast<unsigned long long>(n) < lines.size() - l) {
      const std::string& entry = lines[l + static_cast<std::size_t>(n)];
      std::vector<std::string_view> toks;
      Tokens(entry, toks);
      Real first = 0;
      if (!toks.empty() && ParseTableNumber(toks[0], first) && first == static_cast<Real>(n))
        set->Material += " " + entry.substr(entry.find_first_not_of(" \t"));
    }
    break;
  }

  // These grids from the description stand until ReadTables replaces them with "temper.in" or
  // "volume.in". The volumes go through SetVolumes, which returns a problem text or an empty
  // string.
  const auto T = GenerateGrid(set->TIni, set->TLast, set->TDiv, set->TLog);
  if (const std::string p = GridProblem(T); !p.empty())
    throw TableFileError(At(path, kLine + 5) + "the temperatures: " + p);
  set->TGrid.Assign(T);
  std::string p = set->SetVolumes(GenerateGrid(set->VIni, set->VLast, set->VDiv, set->VLog));
  if (p.empty()) p = GridProblem(set->VGrid.Nodes());
  if (!p.empty()) throw TableFileError(At(path, kLine + 6) + "the volumes: " + p);
  return set;
}

// Lines before the first whose first token reads as a value are kept as the header. After that,
// tokens fill the cells in row-major order across lines, so a row may span several lines. Tokens
// left over on a line once a row is full are dropped and reported in `notes`. A text the user
// allows stores 0 in its cell and keeps the text in Texts.
TTableSheet ReadSheetText(const std::string& file, const std::string& text, int rows, int cols,
                          SheetKind kind, QuestionPort& port, std::vector<std::string>& notes) {
  TTableSheet sheet;
  sheet.Kind = kind;
  const std::size_t nCols = static_cast<std::size_t>(cols);
  sheet.Values.assign(static_cast<std::size_t>(rows) * nCols, 0);
  const bool phase = kind == SheetKind::kPhase;
  // Texts allowed in place of numbers, by the column of the line they stand in.
  std::map<std::size_t, std::set<std::string>> allowed;
  std::vector<std::string_view> toks;
  int row = 0;
  std::size_t col = 0;
  bool inHeader = true;
  int extraLines = 0, firstExtraLine = 0;
  int lineNo = 0;
  std::size_t start = 0;
  auto readValue = [&](std::string_view t, Real& v) {
    if (phase) {
      // In a phase sheet the cells are phase codes given as text, so a plain number is accepted
      // only if PhaseCodeOfText takes it.
      int code = 0;
      if (!PhaseCodeOfText(std::string(t), code)) return false;
      v = code;
      return true;
    }
    return ParseTableNumber(t, v);
  };
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNo;
    Tokens(line, toks);
    if (toks.empty()) continue;
    // Once every row is filled, the next nonblank line produces a note and ends the reading.
    if (row >= rows) {
      notes.push_back(At(file, lineNo) + "rows beyond the " + std::to_string(rows) +
                      " temperatures ignored");
      break;
    }
    Real v = 0;
    if (inHeader) {
      if (!readValue(toks[0], v)) {
        std::string h(line);
        // Header lines keep their original spacing and lose only a '\r'.
        if (!h.empty() && h.back() == '\r') h.pop_back();
        sheet.Header.push_back(std::move(h));
        continue;
      }
      inHeader = false;
    }
    for (std::size_t c = 0; c < toks.size(); ++c) {
      // Reached only when the current row filled up before the line ended. Example: with 3
      // columns, "1 2 3 4" fills a row and drops the 4. Each such line counts once.
      if (col == nCols) {
        if (extraLines++ == 0) firstExtraLine = lineNo;
        break;
      }
      const std::size_t cell = static_cast<std::size_t>(row) * nCols + col;
      const std::string_view t = toks[c];
      if (readValue(t, v)) {
        sheet.Values[cell] = v;
      } else {
        const std::string tok(t);
        // The key is the token's position on its line, not the table column. An answer of Yes
        // lasts for this file only.
        auto& ok = allowed[c + 1];
        if (ok.count(tok) == 0) {
          const Button b = port.Ask(
              "Allow " + Quoted(tok) + " in tab " + std::to_string(c + 1) + " of numbers line",
              {Button::Yes, Button::No});
          if (b != Button::Yes)
            throw TableFileError(At(file, lineNo) + "the reading stopped at " + Quoted(tok) +
                                 " (row " + std::to_string(row + 1) + " of " +
                                 std::to_string(rows) + ")");
          ok.insert(tok);
        }
        sheet.Values[cell] = 0;
        sheet.Texts.emplace_back(cell, tok);
      }
      ++col;
    }
    if (col == nCols) {
      ++row;
      col = 0;
    }
  }
  if (extraLines > 0)
    notes.push_back(At(file, firstExtraLine) + "numbers beyond the " + std::to_string(cols) +
                    " volumes of a row ignored (on " + std::to_string(extraLines) + " line" +
                    (extraLines == 1 ? "" : "s") + ")");
  // "No rows" is reported only when not a single cell was read. Otherwise the message gives the
  // row and the cell count reached.
  if (row < rows) {
    if (row == 0 && col == 0)
      throw TableFileError(At(file, std::max(lineNo, 1)) + "no rows of numbers");
    throw TableFileError(At(file, std::max(lineNo, 1)) + "the file ends in row " +
                         std::to_string(row + 1) + " of " + std::to_string(rows) + " (" +
                         std::to_string(col) + " of " + std::to_string(cols) + " numbers)");
  }
  return sheet;
}

// Grid files found in the directory replace the grids from the description, and the table size
// then follows the grids. Sheets load in a fixed order: pressure and energy, then phase and
// mixture without asking, then the offered sheets.
void ReadTables(TStatEqTables& set, QuestionPort& port) {
  const auto files = ListDirectory(set.Directory);
  auto find = [&files](const std::string& name) -> const std::string* {
    auto it = files.find(AsciiLower(name));
    return it == files.end() ? nullptr : &it->second;
  };
  std::vector<std::string> notes;
  // 1. Grids: the files when present, else those of the description.
  if (const std::string* f = find("temper.in"))
    set.TGrid.Assign(ReadGridFile(JoinPath(set.Directory, *f), set.TScale, false));
  if (const std::string* f = find("volume.in")) {
    const std::string path = JoinPath(set.Directory, *f);
    if (const std::string p = set.SetVolumes(ReadGridFile(path, set.VScale, true)); !p.empty())
      throw TableFileError(path + ": " + p);
  }
  const int rows = set.Rows(), cols = set.Cols();
  if (static_cast<long long>(rows) * cols > kMaxTableNodes)
    throw TableFileError(set.Directory + ": a table of " + std::to_string(rows) + " x " +
                         std::to_string(cols) + " nodes is larger than " +
                         std::to_string(kMaxTableNodes));
  set.TDiv = rows;
  set.VDiv = cols;
  set.Sheets.clear();

  // The sheet's name is the file name as stored on disk, minus its four-character ".tab".
  auto load = [&](const std::string& fileName, SheetKind kind) {
    const std::string path = JoinPath(set.Directory, fileName);
    TTableSheet s = ReadSheetText(path, ReadTextFile(path), rows, cols, kind, port, notes);
    s.Name = fileName.substr(0, fileName.size() - 4);
    set.Sheets.push_back(std::move(s));
  };
  // 2. Pressure and energy are required.
  const std::string* p = find("Pressu.tab");
  if (!p) throw TableFileError(JoinPath(set.Directory, "Pressu.tab") + ": No pressure table");
  const std::string* e = find("Energy.tab");
  if (!e) throw TableFileError(JoinPath(set.Directory, "Energy.tab") + ": No energy table");
  load(*p, SheetKind::kPressure);
  load(*e, SheetKind::kEnergy);
  // 3, 4. Phases and mixture when present.
  if (const std::string* f = find("physid.tab")) load(*f, SheetKind::kPhase);
  if (const std::string* f = find("PhsMix.tab")) load(*f, SheetKind::kMixture);
  std::set<std::string> asked = {"pressu.tab", "energy.tab", "physid.tab", "phsmix.tab"};

  // 5 to 7. The optional sheets, each after its question; Cancel ends them.
  bool cancelled = false;
  auto offer = [&](const std::string& name, const std::string& question, SheetKind kind) {
    if (cancelled) return;
    const std::string* f = find(name + ".tab");
    // A name is marked as asked even when its file is absent, so the loop below never offers it a
    // second time.
    asked.insert(AsciiLower(name + ".tab"));
    if (!f) return;
    if (static_cast<int>(set.Sheets.size()) >= kMaxSheets) {
      notes.push_back(JoinPath(set.Directory, *f) + ": not offered: a set holds at most " +
                      std::to_string(kMaxSheets) + " sheets");
      return;
    }
    const Button b = port.Ask(question, {Button::Yes, Button::No, Button::Cancel});
    if (b == Button::Cancel) {
      cancelled = true;
      return;
    }
    // No skips the sheet and goes on to the next question, whereas Cancel ends every question
    // after it.
    if (b == Button::Yes) load(*f, kind);
  };
  offer("hcapav", "Load isochoric heat capacity table?", SheetKind::kHeatCap);
  offer("sndvls", "Load adiabatic sound velocity table?", SheetKind::kSound);
  offer("Entrop", "Load entropy table?", SheetKind::kEntropy);
  offer("SndVlT", "Load Isothermal sound velocity table?", SheetKind::kOther);
  offer("HcapaP", "Load Isobaric heat capacity table?", SheetKind::kOther);
  offer("Enthal", "Load Specific enthalpy table?", SheetKind::kOther);
  offer("Frener", "Load Gibbs free energy table?", SheetKind::kOther);
  // The map is ordered by lower-cased name, so the remaining ".tab" files are offered
  // alphabetically after the named ones.
  for (const auto& [low, name] : files) {
    if (cancelled) break;
    if (low.size() <= 4 || low.compare(low.size() - 4, 4, ".tab") != 0) continue;
    if (asked.count(low)) continue;
    const std::string base = name.substr(0, name.size() - 4);
    offer(base, "Load " + base + " table?", SheetKind::kOther);
  }
  set.Notes = std::move(notes);
  set.IndexSheets();
}

// A throw from either step discards the partly built set, so the caller receives a complete set or
// nothing.
std::shared_ptr<TStatEqTables> LoadTableSet(const std::string& path, QuestionPort& port) {
  std::shared_ptr<TStatEqTables> set = ReadDescription(path);
  ReadTables(*set, port);
  return set;
}

// Cells are row-major with Cols() per row, as ReadSheetText fills them. A kept text wins over the
// stored 0, and phase codes show their label. Numbers lose the leading blanks of the fixed width.
std::string CellText(const TStatEqTables& set, const TTableSheet& sheet, int i, int j) {
  const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(set.Cols()) +
                           static_cast<std::size_t>(j);
  if (const std::string* t = sheet.TextAt(cell)) return *t;
  const Real v = sheet.Values[cell];
  if (sheet.Kind == SheetKind::kPhase) return PhaseLabel(static_cast<int>(v));
  std::string s = SheetFormat().ToText(v);
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? s : s.substr(b);
}

}  // namespace tessmar
