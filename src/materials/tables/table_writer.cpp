// Saving a table set: the description text, the grid files and the sheets,
// each file under a temporary name renamed into place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/ascii.h"
#include "base/posix_file.h"
#include "materials/tables/table_files.h"

namespace tessmar {

namespace fs = std::filesystem;

namespace {

// The path to write `name` to in `dir`: an existing file of that name in any
// letter case is replaced rather than joined by a second one, which a reader
// matching names without regard to case could not tell apart.
std::string TargetPath(const std::string& dir, const std::string& name) {
  const fs::path d = dir.empty() ? fs::path(".") : fs::path(dir);
  std::error_code ec;
  const std::string low = AsciiLower(name);
  std::string best;
  for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (AsciiLower(n) == low && (best.empty() || n < best)) best = n;
  }
  return (d / (best.empty() ? name : best)).string();
}

// Write the whole file under a temporary name and rename it into place; ""
// or the reason it failed.
std::string WriteAtomic(const std::string& path, const std::string& text) {
  if (const int err = WriteFileReplacing(path, text)) return std::strerror(err);
  return {};
}

const TNumStringFormat& FullFormat() {
  static const TNumStringFormat fmt = [] {
    TNumStringFormat f;
    f.SetPressigion(18);
    f.SetWidth(15);
    return f;
  }();
  return fmt;
}

// One value in a field of `width` characters, with at least one blank before
// it so that a value as wide as the field does not run into the one before.
void Cell(std::string& out, const std::string& text, std::size_t width) {
  if (text.size() < width) {
    out.append(width - text.size(), ' ');
  } else if (text.empty() || text.front() != ' ') {
    out += ' ';
  }
  out += text;
}

// Values `perLine` to a line; a row longer than that goes on in the next lines.
template <class Text>
void Row(std::string& out, int n, int perLine, std::size_t width, Text&& text) {
  for (int j = 0; j < n; ++j) {
    Cell(out, text(j), width);
    if ((j + 1) % perLine == 0 || j + 1 == n) out += "\r\n";
  }
}

// The grid divided by its scale factor, in the sheets' format; with all the
// digits of the numbers when 8 digits would make two points one (or change
// their order), which no reader could take as a grid.
std::string GridText(const TTableGrid& g, Real scale) {
  for (const TNumStringFormat* fmt : {&SheetFormat(), &FullFormat()}) {
    std::string out;
    std::vector<Real> back;
    Row(out, g.Size(), 5, 15, [&](int i) {
      const std::string t = fmt->ToText(g[i] / scale);
      Real v = 0;
      std::string trimmed = t.substr(std::min(t.find_first_not_of(' '), t.size()));
      back.push_back(ParseTableNumber(trimmed, v) ? v * scale : 0);
      return t;
    });
    if (fmt == &FullFormat() || GridProblem(back).empty()) return out;
  }
  return {};
}

std::string SheetText(const TStatEqTables& set, const TTableSheet* s) {
  std::string out;
  const int rows = set.Rows(), cols = set.Cols();
  if (s)
    for (const auto& h : s->Header) out += h + "\r\n";
  const bool phase = !s || s->Kind == SheetKind::kPhase;
  for (int i = 0; i < rows; ++i) {
    if (phase) {
      // Phase codes as numbers, 2 characters and 30 values to a line.
      Row(out, cols, 30, 2, [&](int j) {
        if (!s) return std::string("0");
        const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                                 static_cast<std::size_t>(j);
        if (const std::string* t = s->TextAt(cell)) return *t;
        return std::to_string(static_cast<long long>(s->Values[cell]));
      });
    } else {
      Row(out, cols, 5, 15, [&](int j) {
        const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                                 static_cast<std::size_t>(j);
        if (const std::string* t = s->TextAt(cell)) return *t;
        return SheetFormat().ToText(s->Values[cell]);
      });
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SaveTableSet(TStatEqTables& set, const std::string& path,
                                      QuestionPort& port) {
  std::vector<std::string> saved;
  const std::string dir = fs::path(path).parent_path().string();
  auto write = [&](const std::string& file, const std::string& text) {
    const std::string target = file.empty() ? path : TargetPath(dir, file);
    const std::string err = WriteAtomic(target, text);
    if (!err.empty()) {
      port.Inform("Cannot write file " + target + ": " + err, MessageKind::Error);
      return false;
    }
    return true;
  };
  // The grid files skip zeros when they are read (they pad the last line),
  // so a grid point 0 could not be read back: nothing is written.
  for (const TTableGrid* g : {&set.TGrid, &set.VGrid})
    for (Real x : g->Nodes())
      if (x == 0) {
        port.Inform(std::string("Cannot save the tables: the ") +
                        (g == &set.TGrid ? "temperature" : "volume") +
                        " grid holds 0, which the grid files cannot keep",
                    MessageKind::Error);
        return saved;
      }
  if (!write("", set.DescriptionText)) return saved;
  if (!write("temper.in", GridText(set.TGrid, set.TScale))) return saved;
  saved.emplace_back("temper");
  if (!write("volume.in", GridText(set.VGrid, set.VScale))) return saved;
  saved.emplace_back("volume");
  const TTableSheet* p = set.Sheet(SheetKind::kPressure);
  const TTableSheet* e = set.Sheet(SheetKind::kEnergy);
  if (p) {
    if (!write("pressu.tab", SheetText(set, p))) return saved;
    saved.emplace_back("pressu");
  }
  if (e) {
    if (!write("energy.tab", SheetText(set, e))) return saved;
    saved.emplace_back("energy");
  }
  if (!write("physid.tab", SheetText(set, set.Sheet(SheetKind::kPhase)))) return saved;
  saved.emplace_back("physid");
  struct Optional {
    SheetKind kind;
    const char* question;
    const char* file;
  };
  const Optional optional[] = {{SheetKind::kMixture, "Save PhaseMix?", "PhsMix"},
                               {SheetKind::kHeatCap, "Save heat capacity?", "hcapav"},
                               {SheetKind::kSound, "Save sound velocity?", "sndvls"},
                               {SheetKind::kEntropy, "Save entropy?", "entrop"}};
  auto ask = [&](const std::string& question, const TTableSheet& s, const std::string& file) {
    const Button b = port.Ask(question, {Button::Yes, Button::No, Button::Cancel});
    if (b == Button::Cancel) return false;
    if (b == Button::Yes) {
      if (!write(file + ".tab", SheetText(set, &s))) return false;
      saved.push_back(file);
    }
    return true;
  };
  bool going = true;
  for (const auto& o : optional)
    if (going)
      if (const TTableSheet* s = set.Sheet(o.kind)) going = ask(o.question, *s, o.file);
  for (const auto& s : set.Sheets) {
    if (!going) break;
    if (s.Kind != SheetKind::kOther) continue;
    going = ask("Save " + s.Name + "?", s, s.Name);
  }
  std::string list = "Saved:";
  for (std::size_t k = 0; k < saved.size(); ++k) list += (k == 0 ? " " : ", ") + saved[k];
  port.Inform(list);
  // The set now lives where it was saved.
  set.DescriptionFile = path;
  set.Directory = dir;
  return saved;
}

}  // namespace tessmar
