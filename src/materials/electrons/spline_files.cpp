/*
 * Turns the text of the spline control, Ce and Ge files into parsed data, and fetches a file's
 * text from disk within a size limit. A LineCursor hands out lines in order. Numbers splits one
 * line into finite numbers, and NumberAt, WholeNumber, RowCount and ReadTable build on it, so each
 * parser must call them in the file's own line order. Every refusal is a SplineFileError raised
 * through Fail: its code gives the kind of problem, and its reason carries the line or row number.
 * Table and model values per volume are scaled to per gram by PerGram's factor before they are
 * stored.
 */
#include "materials/electrons/spline_files.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "format/num_string_format.h"

namespace tessmar {

namespace {

namespace fs = std::filesystem;

// Walks the lines one after the other (Lines[] would search from the start
// for every row).
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line; nullopt at the end of the text.
  std::optional<std::string_view> Next() {
    // Stops once pos_ has passed the end. That happens after a last line with no newline (pos_
    // becomes size()+1), or when pos_ sits at the end right after a newline, so "a\n" gives one
    // line and not an empty second one. An empty text still yields one empty line, because the
    // pos_ > 0 test fails.
    if (pos_ > text_.size() || (pos_ == text_.size() && pos_ > 0 && text_[pos_ - 1] == '\n'))
      return std::nullopt;
    const std::size_t nl = text_.find('\n', pos_);
    std::string_view line =
        text_.substr(pos_, nl == std::string_view::npos ? std::string_view::npos : nl - pos_);
    // With no newline the cursor jumps past the end so that the next call stops; otherwise it
    // moves just past the newline.
    pos_ = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
    // Drops a carriage return so that CRLF files read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counts the lines handed out, so Number() is the 1-based number of the last line returned.
    ++number_;
    return line;
  }
  [[nodiscard]] int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// Also sizes the copy buffer below, with one more byte for the terminating zero.
constexpr std::size_t kMaxNumberChars = 64;

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\v' || c == '\f';
}

// The first `count` numbers of a line; fewer when the line has fewer, and
// reading stops at the first word that is not a finite number.
std::vector<Real> Numbers(std::string_view line, std::size_t count) {
  std::vector<Real> out;
  std::size_t i = 0;
  while (out.size() < count) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !IsSeparator(line[j])) ++j;
    std::string_view word = line.substr(i, j - i);
    // from_chars refuses a leading '+', so one is dropped. "+-1" keeps its plus, fails to parse
    // and ends the line's numbers.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
    // The library's reader of long doubles may look past the end of the
    // text it is given for a terminating zero: a copy ends in one. A word
    // longer than any number is no number.
    char buf[kMaxNumberChars + 1];
    // A word longer than 64 characters ends reading, just as a bad word does.
    if (word.empty() || word.size() > kMaxNumberChars) break;
    word.copy(buf, word.size());
    buf[word.size()] = '\0';
    Real v = 0;
    const auto [end, ec] = std::from_chars(buf, buf + word.size(), v);
    // The whole word must parse: "1.5x" stops short of the word's end and ends reading. "inf" and
    // "nan" parse but are refused as not finite.
    if (ec != std::errc() || end != buf + word.size() || !std::isfinite(v)) break;
    out.push_back(v);
    i = j;
  }
  return out;
}

[[noreturn]] void Fail(SplineReadCode code, std::string message, const std::string& reason) {
  throw SplineFileError(code, std::move(message), reason);
}

[[noreturn]] void FailFormat(const std::string& reason) {
  Fail(SplineReadCode::kFormat, "", reason);
}

// The first number of a line that must be there.
Real NumberAt(LineCursor& lines, const char* what) {
  const auto line = lines.Next();
  // The cursor did not advance, so the line it expected is Number()+1.
  if (!line)
    FailFormat("the file ends before line " + std::to_string(lines.Number() + 1) + " (" + what +
               ")");
  const auto v = Numbers(*line, 1);
  if (v.empty())
    FailFormat("line " + std::to_string(lines.Number()) + ": " + what + " is not a number");
  return v[0];
}

// A whole number within +-1e9 (counts and model numbers).
int WholeNumber(Real v, int line, const char* what) {
  // The negated comparison also refuses NaN, and the bound keeps the cast to int in range: 3.0
  // gives 3, while 3.5 and 2e9 fail.
  if (!(std::fabs(v) <= 1e9L) || v != std::trunc(v))
    FailFormat("line " + std::to_string(line) + ": " + what + " must be a whole number");
  return static_cast<int>(v);
}

// 1e-6/a: J/m3 (or W/m3) per kg/m3 into kJ/g; a must be a positive density.
Real PerGram(Real a, const char* file) {
  // The negated test refuses 0, negative densities and NaN.
  if (!(a > 0)) FailFormat(std::string(file) + ": the density (line 2) must be greater than 0");
  // For example, a = 19300 kg/m3 gives f of about 5.18e-11. An extreme a can push f to infinity or
  // to 0, and both are refused below.
  const Real f = 1e-6L / a;
  if (!std::isfinite(f) || !(f > 0))
    FailFormat(std::string(file) + ": the density (line 2) is out of range");
  return f;
}

// Rows "Te value" of a table, the values scaled by f, into a natural spline.
std::shared_ptr<const NaturalSpline> ReadTable(LineCursor& lines, int rows, Real f,
                                               const char* name) {
  std::vector<Real> te, v;
  // Callers pass only counts from 3 up to kSplineMaxRows, so the reservation is bounded.
  te.reserve(static_cast<std::size_t>(rows));
  v.reserve(static_cast<std::size_t>(rows));
  for (int k = 1; k <= rows; ++k) {
    const auto line = lines.Next();
    if (!line)
      FailFormat("the file ends before row " + std::to_string(k) + " of " + std::to_string(rows));
    const auto xy = Numbers(*line, 2);
    if (xy.size() < 2)
      FailFormat("row " + std::to_string(k) + " (line " + std::to_string(lines.Number()) +
                 "): two numbers expected");
    // Te must strictly increase. An equal or smaller value fails with the same text as message and
    // reason, for example "TeCe not increase at k 4".
    if (k > 1 && !(xy[0] > te.back())) {
      std::string text = std::string(name) + " not increase at k " + std::to_string(k);
      Fail(SplineReadCode::kNotIncreasing, text, text);
    }
    te.push_back(xy[0]);
    // Only the value column is scaled to per gram; Te stays in K.
    v.push_back(xy[1] * f);
    // Two finite numbers can still overflow when multiplied.
    if (!std::isfinite(v.back()))
      FailFormat("row " + std::to_string(k) + ": the value is out of range");
  }
  auto spline = std::make_shared<const NaturalSpline>(std::move(te), std::move(v));
  if (!spline->Finite()) FailFormat("the table's spline is out of the range of numbers");
  return spline;
}

// Line 3: the row count; 0 fails, more than the limit overflows.
int RowCount(LineCursor& lines) {
  const int n =
      WholeNumber(NumberAt(lines, "the number of rows"), lines.Number(), "the number of rows");
  // Negative counts pass here; callers treat any count below 3 as a choice of built-in model.
  if (n == 0) FailFormat("line 3: the number of rows is 0");
  // Checked before any row is read or allocated.
  if (n > kSplineMaxRows)
    Fail(SplineReadCode::kRowsOverflow, "Rows num overlow",
         "Rows num overlow: " + std::to_string(n) + " rows, at most " +
             std::to_string(kSplineMaxRows));
  return n;
}

std::string Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The value in front of `key` on a control-file line.
std::string ControlValue(std::optional<std::string_view> line, const char* key) {
  if (!line) return {};
  // rfind takes the last occurrence, so "Cefile.txt = Cefile" gives "Cefile.txt". Any text after
  // the key is ignored.
  const std::size_t at = line->rfind(key);
  if (at == std::string_view::npos) return {};
  std::string v = Trim(line->substr(0, at));
  // One trailing '=' is removed and the rest trimmed again, then one pair of surrounding quotes:
  // "\"my Ce.txt\" = Cefile" gives "my Ce.txt".
  if (!v.empty() && v.back() == '=') v = Trim(std::string_view(v).substr(0, v.size() - 1));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

SplineControl ParseSplineControl(std::string_view text) {
  LineCursor lines(text);
  SplineControl c;
  // The keys must appear in this order on the first three lines. A missing line or an empty value
  // throws kControl naming the key.
  const char* keys[] = {"Cefile", "Gefile", "Amass"};
  std::string* values[] = {&c.ceFile, &c.geFile, &c.amassText};
  for (std::size_t i = 0; i < 3; ++i) {
    *values[i] = ControlValue(lines.Next(), keys[i]);
    if (values[i]->empty()) {
      const std::string msg = std::string("ERROR reading ") + keys[i];
      throw SplineFileError(SplineReadCode::kControl, msg, msg);
    }
  }
  const TNumStringFormat format;
  // The atomic mass is read with TNumStringFormat rather than Numbers, and a result that is not
  // finite is also refused. The reason quotes at most 60 characters.
  if (!format.TryParse(c.amassText, c.amass) || !std::isfinite(c.amass))
    throw SplineFileError(
        SplineReadCode::kControl, "ERROR reading Amass",
        "ERROR reading Amass: \"" + c.amassText.substr(0, 60) + "\" is not a number");
  return c;
}

SplineCeData ParseCeFile(std::string_view text) {
  LineCursor lines(text);
  if (!lines.Next()) FailFormat("the Ce file is empty");
  SplineCeData d;
  d.density = NumberAt(lines, "the density");
  const Real f = PerGram(d.density, "Ce file");
  d.rows = RowCount(lines);
  if (d.rows >= 3) {
    d.model.kind = SplineCeModel::Kind::kTable;
    d.model.table = ReadTable(lines, d.rows, f, "TeCe");
    return d;
  }
  const auto line = lines.Next();
  if (!line) FailFormat("the file ends before line 4 (kCe)");
  // Reads kCe and, for the linear model, gamma from the same line.
  const auto v = Numbers(*line, 2);
  if (v.empty()) FailFormat("line 4: kCe is not a number");
  const int k = WholeNumber(v[0], 4, "kCe");
  switch (k) {
    case 2:
      if (v.size() < 2) FailFormat("line 4: kCe = 2 needs gamma (J/m3/K^2) after it");
      d.model.kind = SplineCeModel::Kind::kLinear;
      d.model.c = v[1] * f;
      if (!std::isfinite(d.model.c)) FailFormat("line 4: gamma is out of range");
      break;
    // 27 and 197 take no parameters from the file.
    case 27: d.model.kind = SplineCeModel::Kind::kAl; break;
    case 197: d.model.kind = SplineCeModel::Kind::kAu; break;
    default:
      Fail(SplineReadCode::kUnknownModel, "INITCe: unknown kCe",
           "INITCe: unknown kCe (" + std::to_string(k) + ")");
  }
  return d;
}

SplineGeData ParseGeFile(std::string_view text) {
  LineCursor lines(text);
  if (!lines.Next()) FailFormat("the Ge file is empty");
  const auto second = lines.Next();
  if (!second) FailFormat("the file ends before line 2 (density, b, c)");
  // Any fourth number on the line is ignored.
  const auto abc = Numbers(*second, 3);
  if (abc.size() < 3) FailFormat("line 2: the density a, b and c are expected");
  SplineGeData d;
  d.density = abc[0];
  const Real f = PerGram(d.density, "Ge file");
  SplineGeModel g;
  g.b = abc[1];
  g.c = abc[2];
  // L(Te) = (1 - c) + c*Te/b needs b when it has a linear term.
  if (g.c != 0 && (g.b == 0 || !std::isfinite(g.c / g.b)))
    FailFormat("line 2: the reference temperature b must not be 0 when c is not 0");
  // b and c are set on g before the model is chosen, so the table and the built-in models all
  // carry them.
  d.rows = RowCount(lines);
  if (d.rows >= 3) {
    g.kind = SplineGeModel::Kind::kTable;
    g.table = ReadTable(lines, d.rows, f, "TeGe");
    d.model = g;
    return d;
  }
  const int k = WholeNumber(NumberAt(lines, "kGe"), lines.Number(), "kGe");
  // Leaves d.model empty, and g with its b and c is dropped.
  if (k <= 0) return d;  // the coupling read before stays
  switch (k) {
    case 2:
      g.kind = SplineGeModel::Kind::kConstant;
      // G0 sits on the line after kGe.
      g.g0 = NumberAt(lines, "G0") * f;
      if (!std::isfinite(g.g0)) FailFormat("line 5: G0 is out of range");
      break;
    case 27: g.kind = SplineGeModel::Kind::kAl; break;
    case 197: g.kind = SplineGeModel::Kind::kAu; break;
    default:
      Fail(SplineReadCode::kUnknownModel, "INITGe: unknown kGe",
           "INITGe: unknown kGe (" + std::to_string(k) + ")");
  }
  d.model = g;
  return d;
}

std::string ReadSplineFile(const std::string& path) {
  std::error_code ec;
  // fs::status follows symbolic links. The error code form reports problems instead of throwing.
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::is_regular_file(st))
    Fail(SplineReadCode::kOpen, "",
         "cannot open " + path + (ec || !fs::exists(st) ? " (no such file)" : " (not a file)"));
  const auto size = fs::file_size(path, ec);
  if (ec) Fail(SplineReadCode::kOpen, "", "cannot open " + path);
  // The size is checked before any buffer is allocated.
  if (size > kSplineMaxFileBytes)
    Fail(SplineReadCode::kOpen, "",
         path + ": larger than " + std::to_string(kSplineMaxFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(SplineReadCode::kOpen, "", "cannot open " + path);
  std::string text;
  text.resize(static_cast<std::size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Shrinks the text to the bytes actually read, in case the file got shorter after its size was
  // taken.
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A short read only sets eof and fail, so just bad() counts as a read error.
  if (in.bad()) Fail(SplineReadCode::kOpen, "", "cannot read " + path);
  return text;
}

std::string ResolveSplineName(const std::string& dir, const std::string& name) {
  const fs::path p(name);
  // For example, dir "/runs" with "Ce.txt" gives "/runs/Ce.txt", while "/data/Ce.txt" is returned
  // unchanged.
  if (dir.empty() || p.is_absolute()) return name;
  return (fs::path(dir) / p).string();
}

}  // namespace tessmar
