// The profile reader: a data file (.DAT) and its side file (.TXT) read,
// checked against each other and against the limits of what a file may ask
// for, and only then made the loaded state.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "run/profile_files.h"
#include "run/table.h"
#include "setup/init_dialog.h"

namespace tessmar {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool StartsWith(const std::string& s, const char* p) {
  return s.rfind(p, 0) == 0;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

bool FileExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What a profile file may ask of the reader. A data file of kMaxCells rows
// with every column of the richest table is about 4 MB; the limits leave room
// for hand-made files and keep a bad file from taking the memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
constexpr std::size_t kMaxLineLength = std::size_t{64} << 10;
constexpr std::size_t kMaxLines = 2 * static_cast<std::size_t>(kMaxCells) + 100;

// The lines of a text file without their line ends, and whether the last one
// had its line end (a file cut short ends inside its last line).
struct TextLines {
  std::vector<std::string> lines;
  bool lastEnded = true;
};

enum class ReadStatus { kOk, kCannotOpen, kTooLarge, kLineTooLong, kTooManyLines };

// Reads a regular file within the limits above; `where` receives the 1-based
// number of the line that broke a limit.
ReadStatus ReadLines(const std::string& path, TextLines& text, std::size_t& where) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::kCannotOpen;
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) return ReadStatus::kTooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadStatus::kCannotOpen;
  std::uintmax_t bytes = 0;
  std::string line;
  while (std::getline(in, line)) {
    text.lastEnded = !in.eof();
    bytes += line.size() + 1;
    if (bytes > kMaxFileBytes + 1) return ReadStatus::kTooLarge;  // grew while read
    if (!line.empty() && line.back() == '\r') line.pop_back();
    where = text.lines.size() + 1;
    if (line.size() > kMaxLineLength) return ReadStatus::kLineTooLong;
    if (text.lines.size() == kMaxLines) return ReadStatus::kTooManyLines;
    text.lines.push_back(std::move(line));
  }
  return ReadStatus::kOk;
}

// The message of a limit broken by a file.
std::string LimitMessage(ReadStatus status, const std::string& path, std::size_t where) {
  switch (status) {
    case ReadStatus::kTooLarge:
      return path + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
             " MiB, more than a profile of " + std::to_string(kMaxCells) + " cells holds";
    case ReadStatus::kLineTooLong:
      return path + ":" + std::to_string(where) + ": a line longer than " +
             std::to_string(kMaxLineLength) + " characters";
    case ReadStatus::kTooManyLines:
      return path + ":" + std::to_string(where) + ": more than " + std::to_string(kMaxLines) +
             " lines, more than a profile of " + std::to_string(kMaxCells) + " cells has";
    default: return "Cannot open file " + path;
  }
}

bool Close(Real a, Real b, Real rel) {
  return std::fabs(a - b) <= rel * (std::fabs(a) + std::fabs(b));
}

}  // namespace

namespace {

enum class Dist { None, Inward, Outward };

struct Header {
  bool known = false;  // the third word gave model information
  bool noMove = false, twoT = false, noMetal = false, elastic = false;
  bool hasE = true, hasT = true, tBeforeE = false;
  bool plane = true;
  bool nm = false;  // physical length titles ("[nm]")
  Dist dist = Dist::None;
};

// Values of one data row.
struct Row {
  Real x = 0, rho = 0, v = 0, P = 0, E = 0, T = 0, Te = 0, Ei = 0, Ee = 0, Pi = 0, Pe = 0, Z = 0,
       Sxx = 0;
};

// A line that breaks a rule of the reader: the text of the message, without
// its place (the loop that reads the line adds file and line).
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "NAN", "INF" and "-INF" as the writer writes values that are not finite,
// when `token` is one of them.
bool NonFinite(std::string_view token, Real& value) {
  std::string u(token);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u == "NAN") {
    value = std::numeric_limits<Real>::quiet_NaN();
  } else if (u == "INF" || u == "+INF") {
    value = std::numeric_limits<Real>::infinity();
  } else if (u == "-INF") {
    value = -std::numeric_limits<Real>::infinity();
  } else {
    return false;
  }
  return true;
}

// The first blank-separated word of `rest` that is a number or a value that
// is not finite, without taking it; npos when there is none.
bool NothingLeft(const TNumStringFormat& fmt, const std::string& rest) {
  std::string m;
  fmt.ExtractReal(rest, m, false, 0);
  if (!m.empty()) return false;
  std::istringstream words(rest);
  Real v = 0;
  for (std::string w; words >> w;)
    if (NonFinite(w, v)) return false;
  return true;
}

// The next value of a row: a value that is not finite when the next word is
// one, else the next number ("-0" reads as 0).
Real Take(const TNumStringFormat& fmt, std::string& rest) {
  const auto b = rest.find_first_not_of(" \t");
  if (b != std::string::npos) {
    const auto e = std::min(rest.find_first_of(" \t", b), rest.size());
    Real special = 0;
    if (NonFinite(std::string_view(rest).substr(b, e - b), special)) {
      rest.erase(0, e);
      return special;
    }
  }
  const Real v = fmt.TakeReal(rest, 0);
  return v == 0 ? 0 : v;
}

// A count read from a file: a whole number from lo to hi, else a LineError
// naming `what`.
int CheckedCount(Real v, int lo, int hi, const std::string& what) {
  if (!(v >= lo - 0.5L && v < hi + 0.5L))
    throw LineError(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(std::lround(static_cast<double>(v)));
}
int CheckedCount(long long v, int lo, int hi, const std::string& what) {
  if (v < lo || v > hi)
    throw LineError(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(v);
}

// The number following `key` in `line` (case-insensitive), if any.
bool NumberAfter(const TNumStringFormat& fmt, const std::string& line, const char* key, Real& out) {
  const auto pos = Upper(line).find(Upper(key));
  if (pos == std::string::npos) return false;
  std::string rest = line.substr(pos + std::strlen(key));
  std::string m;
  const Real v = fmt.ExtractReal(rest, m, false, 0);
  if (m.empty()) return false;
  out = v;
  return true;
}

// Solver choice for a new state; false on Cancel.
bool ChooseClass(TMainForm& f, const Header& h, bool layers, SolverClass& cls) {
  QuestionPort& port = f.Ctx().Port();
  const ButtonSet ync{Button::Yes, Button::No, Button::Cancel};
  auto twoTHydro = [&]() -> bool {
    cls = SolverClass::Hydro2T;
    if (h.elastic) {
      const Button b = port.Ask("Elast/plast", ync);
      if (b == Button::Cancel) return false;
      if (b == Button::Yes) cls = SolverClass::Hydro2Telast;
    }
    return true;
  };
  if (h.twoT) {
    if (layers) return twoTHydro();
    if (h.noMetal) {
      cls = SolverClass::NoMet;
      return true;
    }
    const Button b = port.Ask("2 Temp", ync);
    if (b == Button::Cancel) return false;
    if (b == Button::Yes) return twoTHydro();
    bool hydro = false;
    if (!h.noMove) {
      const Button b2 = port.Ask("With Hydrodyn", ync);
      if (b2 == Button::Cancel) return false;
      hydro = b2 == Button::Yes;
    }
    cls = hydro ? SolverClass::Caldrith : SolverClass::ThermState;
    return true;
  }
  if (h.noMove) {
    cls = SolverClass::Caldrith;
    return true;
  }
  const Button b = port.Ask("With Thermocond", ync);
  if (b == Button::Cancel) return false;
  cls = b == Button::Yes ? SolverClass::Caldrith : SolverClass::HydrStat;
  return true;
}

// "Gl  - mat, rho0 = d, I=a+b, x from to to" / "Lk model: mat, rho0 = d, I=a+b, x from to to"
bool ParseLayerLine(const TNumStringFormat& fmt, const std::string& line, TReadLayer& L) {
  const auto rhoPos = line.find("rho0 =");
  const auto iPos = line.find("I=");
  const auto xPos = line.find(", x");
  if (rhoPos == std::string::npos || iPos == std::string::npos) return false;
  const std::string head = line.substr(0, rhoPos);
  if (const auto colon = head.find(':'); colon != std::string::npos) {
    const auto sp = head.find(' ');
    L.Model = Trim(head.substr(sp == std::string::npos ? 0 : sp + 1,
                               colon - (sp == std::string::npos ? 0 : sp + 1)));
    L.Material = Trim(head.substr(colon + 1));
  } else if (const auto dash = head.find(" - "); dash != std::string::npos) {
    L.Material = Trim(head.substr(dash + 3));
  }
  if (!L.Material.empty() && L.Material.back() == ',') L.Material.pop_back();
  std::string r = line.substr(rhoPos + 6, iPos - rhoPos - 6);
  L.Rho0 = fmt.ReadReal(r, 0);
  std::string ids =
      line.substr(iPos + 2, xPos == std::string::npos ? std::string::npos : xPos - iPos - 2);
  L.FirstCell = CheckedCount(fmt.TakeInt(ids, 0), 0, kMaxCells, "the first cell after \"I=\"");
  L.CellCount = CheckedCount(fmt.TakeInt(ids, 0), 0, kMaxCells, "the cell count after \"+\"");
  if (xPos != std::string::npos) {
    std::string xs = line.substr(xPos + 3);
    L.xFrom = Take(fmt, xs);
    if (const auto to = xs.find("to"); to != std::string::npos) xs = xs.substr(to + 2);
    L.xTo = Take(fmt, xs);
  }
  return true;
}

}  // namespace

bool ReadProfile(TMainForm& f, const std::string& name, bool quiet) {
  SimContext& ctx = f.Ctx();
  QuestionPort& port = ctx.Port();
  TInitional* init = f.Init;
  const TNumStringFormat& fmt = f.NumStr;
  auto refuse = [&](const std::string& msg) {
    port.Inform(msg, MessageKind::Error);
    return false;
  };
  // The place of a line in a file, for the messages of the rules below.
  auto at = [](const std::string& file, std::size_t index) {
    return file + ":" + std::to_string(index + 1) + ": ";
  };

  // Nothing in the context changes until the whole file is read and checked
  // (only the answers to the questions act at once): a refused file leaves
  // the state as it was.
  TextLines data;
  std::size_t limitLine = 0;
  if (const ReadStatus st = ReadLines(name, data, limitLine); st != ReadStatus::kOk) {
    if (st == ReadStatus::kCannotOpen) {
      if (!quiet) port.Inform("Cannot open file " + name, MessageKind::Error);
      return false;
    }
    return refuse(LimitMessage(st, name, limitLine));
  }
  const std::vector<std::string>& lines = data.lines;
  // ---- header recognition
  Header h;
  const std::string head = lines.empty() ? std::string() : Trim(Upper(lines[0]));
  const auto w = Words(head);
  if (w.size() < 2 || w[0][0] != 'N' || (w[1][0] != 'X' && w[1][0] != 'R') ||
      (w[1].size() > 1 && w[1][1] != '('))
    return refuse("Unexpected file format");
  h.plane = w[1][0] == 'X';
  h.nm = head.find("[NM]") != std::string::npos;
  const bool hadState = ctx.State && ctx.State->CellCount() > 0;
  if (hadState && (h.plane ? ctx.Dspc > 1 : ctx.Dspc <= 1)) return refuse("1D data");
  int dspc = h.plane && ctx.Dspc > 1 ? 1 : ctx.Dspc;
  h.noMove = ctx.NoMove;
  h.twoT = f.TwoTemperature;
  h.noMetal = ctx.NoMetal;
  h.elastic = f.Elastic;
  if (w.size() >= 3) {
    const std::string& w2 = w[2];
    if (w2[0] == 'T') {
      h.known = true;
      h.noMove = true;
      h.twoT = StartsWith(w2, "TI");
      h.noMetal = head.find('Z') != std::string::npos;
      h.elastic = false;
    } else if (StartsWith(w2, "RHO")) {
      if (w.size() < 5 || w[3][0] != 'V' || w[4][0] != 'P') return refuse("Unexpected file format");
      h.known = true;
      h.noMove = false;
      h.hasE = h.hasT = false;
      h.twoT = h.noMetal = h.elastic = false;
      if (w.size() > 5 && w[5][0] == 'E') {
        h.hasE = true;
        if (w.size() > 6 && w[6][0] == 'T') {
          h.hasT = true;
          h.twoT = StartsWith(w[6], "TI");
          h.noMetal = head.find('Z') != std::string::npos;
          h.elastic = head.find("SXX") != std::string::npos;
        }
      } else if (w.size() > 5 && w[5][0] == 'T') {
        h.hasT = true;
        h.tBeforeE = true;
        h.hasE = w.size() > 6 && w[6][0] == 'E';
      }
    }
  }
  {
    const std::string& lw = w.back();
    if (StartsWith(lw, "L-X") || StartsWith(lw, "XGR0-X"))
      h.dist = Dist::Inward;
    else if (lw[0] == 'X' && lw.find("-L") != std::string::npos)
      h.dist = Dist::Outward;
  }

  // ---- side file
  const std::string base = StripExtension(name);
  std::string side = base + ".TXT";
  if (!FileExists(side) && FileExists(base + ".txt")) side = base + ".txt";
  TextLines sideText;
  const ReadStatus sideStatus = ReadLines(side, sideText, limitLine);
  if (sideStatus != ReadStatus::kOk && sideStatus != ReadStatus::kCannotOpen)
    return refuse(LimitMessage(sideStatus, side, limitLine));
  const std::vector<std::string>& sl = sideText.lines;
  const bool haveSide = sideStatus == ReadStatus::kOk;
  int layerCount = 0;
  bool glass = false;
  std::vector<TReadLayer> readLayers;
  std::vector<std::size_t> layerLines;  // the side-file line of each read layer
  Real len = f.Len, x1 = f.x1Edit;
  int dimension = f.Dimension;
  int shiftDiv = 0;
  std::size_t l0Line = 0;
  Real x0shift = 0;
  bool haveL0 = false;
  Real h0 = ctx.h0, rho0 = ctx.rho0, rho0l = ctx.rho0l;
  Real rho0lField = init ? init->rho0l : ctx.rho0l;  // the dialog's glass density
  int rho0div = 0;                                   // the "/k" divisor shown, 0: none
  Real ipdt = f.Integr.Ipdt;
  Real glassK = 0;  // the "/k" after the glass density: rho0l over the glass EOS density
  bool refract = false;
  Real refractIm = 0;
  if (!haveSide) {
    if (dspc > 1) return refuse("Cannot find " + base + ".TXT");
  } else {
    std::size_t k = 0;
    int expectLayer = 1;
    int prevEnd = -1;
    Real prevX = 0;
    bool havePrevX = false;
    bool seenInt = false;
    try {
      if (!sl.empty()) {
        const std::string l0 = Trim(sl[0]);
        if (l0.size() >= 2 && std::isdigit(static_cast<unsigned char>(l0[0])) && l0[1] == 'D') {
          const int d = l0[0] - '0';
          if (const auto lp = l0.find("layers"); lp != std::string::npos) {
            std::size_t e = lp;
            while (e > 0 && l0[e - 1] == ' ') --e;
            std::size_t b = e;
            while (b > 0 && std::isdigit(static_cast<unsigned char>(l0[b - 1]))) --b;
            if (b < e) {
              // At most as many layers as cells; longer digit strings are
              // beyond that whatever they say.
              const std::string digits = l0.substr(b, e - b);
              layerCount = digits.size() > 6 ? kMaxCells + 1 : std::stoi(digits);
              CheckedCount(static_cast<long long>(layerCount), 0, kMaxCells, "the layer count");
            }
          }
          glass = l0.find("Gl") != std::string::npos;
          if (d > 3) throw LineError("the geometry " + l0.substr(0, 2) + " is none of 0D to 3D");
          if (hadState) {
            if (d != ctx.Dspc) return refuse("Dimension mismatch");
            if (layerCount != static_cast<int>(ctx.Layers.size()) ||
                (layerCount > 0 && glass != (ctx.ShiftDiv != 0)))
              return refuse("Layers mismatch");
          } else {
            dspc = d;
          }
          k = 1;
        }
      }
      for (; k < sl.size(); ++k) {
        const std::string line = sl[k];
        const std::string t = Trim(line);
        if (!seenInt && StartsWith(t, "L0 =")) {
          std::string rest = t.substr(4);
          len = fmt.TakeReal(rest, 0);
          if (!(len > 0) || !std::isfinite(len))
            throw LineError("the length after \"L0 =\" must be a positive number");
          const std::string r2 = Trim(rest);
          x1 = 1;
          if (!r2.empty() && (r2[0] == 'x' || r2[0] == 'X')) x1 = fmt.TakeReal(rest, 0);
          if (x1 == 0 || !std::isfinite(x1))
            throw LineError("the length unit after \"x\" must be a number other than 0");
          dimension = CheckedCount(fmt.TakeReal(rest, 0), 1, kMaxCells, "the cell count (Div)");
          const auto xs = rest.find("x0shift");
          const auto ig = rest.find("InGlass");
          shiftDiv = 0;
          x0shift = 0;
          if (xs != std::string::npos || ig != std::string::npos) {
            std::string r3 = rest.substr((xs != std::string::npos ? xs : ig) + 7);
            x0shift = -fmt.TakeReal(r3, 0);
            if (!std::isfinite(x0shift))
              throw LineError("the length of the glass must be a finite number");
            Real dv = 0;
            if (!NumberAfter(fmt, r3, " div ", dv))
              dv = std::round(dimension * std::fabs(x0shift) / len);
            shiftDiv = CheckedCount(dv, -kMaxCells, kMaxCells, "the cell count of the glass (div)");
            // The glass lies inside the target; the main material keeps a cell.
            if (std::abs(shiftDiv) >= dimension)
              throw LineError("the glass has " + std::to_string(std::abs(shiftDiv)) +
                              " cells (div), not fewer than the " + std::to_string(dimension) +
                              " cells of the target (Div)");
          }
          if (hadState && shiftDiv != ctx.ShiftDiv)
            return refuse("Glass layer mismatch " + std::to_string(shiftDiv) + " - " +
                          std::to_string(ctx.ShiftDiv));
          haveL0 = true;
          l0Line = k;
          h0 = len * x1 / dimension;
          glass = glass || shiftDiv != 0;
          prevEnd = shiftDiv > 0 ? shiftDiv : 0;
        } else if (!seenInt && StartsWith(t, "rho0 =")) {
          std::string rest = t.substr(6);
          const Real r = fmt.TakeReal(rest, 0);
          if (!(r > 0) || !std::isfinite(r))
            throw LineError("the density after \"rho0 =\" must be a positive number");
          if (!Close(r, rho0, 1e-4L)) rho0 = r;
          const auto gp = rest.find(", glass");
          if (gp != std::string::npos) {
            std::string g = rest.substr(gp + 7);
            const Real rl = fmt.TakeReal(g, 0);
            if (!(rl > 0) || !std::isfinite(rl))
              throw LineError("the glass density after \", glass\" must be a positive number");
            if (init) {
              if (!Close(rl, rho0lField, 1e-4L)) rho0lField = rl;
              rho0l = rho0lField;
            } else {
              rho0l = rl;
            }
            if (const auto sp = g.find('/'); sp != std::string::npos) {
              std::string kd = g.substr(sp + 1);
              const Real kv = fmt.TakeReal(kd, 0);
              if (kv != 0) {
                if (!(kv > 0) || kv > kMaxCells)
                  throw LineError("the divisor after the glass density must be from 0 to " +
                                  std::to_string(kMaxCells));
                glassK = kv;
                rho0div = static_cast<int>(std::lround(static_cast<double>(kv)));
              }
            }
            if (f.EosDensity) {
              const Real eos = f.EosDensity(true);
              if (eos == 0 || std::fabs(eos / rl - 1) > 0.01L) {
                if (eos == 0 || port.Ask("Set init (EOS) glass denity to " + fmt.ToText(rl) + "?",
                                         {Button::Ok, Button::No}) == Button::Ok) {
                  if (f.SetEosDensity) f.SetEosDensity(true, rl);
                }
              }
            }
          } else if (glass && dspc > 1) {
            return refuse("Glass layer mismatch");
          }
        } else if (!seenInt && StartsWith(t, "Gl")) {
          TReadLayer L;
          if (!ParseLayerLine(fmt, t, L)) continue;
          L.Number = 0;
          if (!Close(L.Rho0, rho0l, 1e-5L)) return refuse("Glass density mismatch");
          const int first = shiftDiv > 0 ? 0 : dimension + shiftDiv;
          if (L.CellCount != std::abs(shiftDiv) || L.FirstCell != first)
            return refuse("Glass length Id mismatch");
          if (shiftDiv > 0) {
            prevX = L.xTo;
            havePrevX = true;
          }
          readLayers.push_back(L);
          layerLines.push_back(k);
        } else if (!seenInt && t.size() > 1 && t[0] == 'L' &&
                   std::isdigit(static_cast<unsigned char>(t[1]))) {
          TReadLayer L;
          std::string num = t.substr(1);
          L.Number = CheckedCount(fmt.TakeInt(num, 0), 1, kMaxCells, "the layer number");
          if (!ParseLayerLine(fmt, t, L)) continue;
          if (L.Number != expectLayer || (prevEnd >= 0 && L.FirstCell != prevEnd))
            return refuse("Layers Id mismatch");
          if (havePrevX && !Close(L.xFrom, prevX, 1e-12L)) return refuse("Layers length mismatch");
          prevEnd = L.FirstCell + L.CellCount;
          prevX = L.xTo;
          havePrevX = true;
          ++expectLayer;
          readLayers.push_back(L);
          layerLines.push_back(k);
        } else if (StartsWith(t, "Int P dt =")) {
          std::string rest = t.substr(10);
          ipdt = fmt.TakeReal(rest, 0);
          seenInt = true;
          break;
        }
      }
      // The refraction value "Refract = R +_i* P" follows the integral
      // values; a fixed mesh writes no "Int P dt" line before it, so the
      // whole file is searched.
      if (!quiet) {
        for (const std::string& line : sl) {
          if (!StartsWith(Trim(line), "Refract")) continue;
          Real im = 0;
          if (NumberAfter(fmt, line, "+_i*", im)) {
            refract = true;
            refractIm = im;
          }
          break;
        }
      }
    } catch (const LineError& e) {
      return refuse(at(side, k) + e.what());
    } catch (const ConvertError& e) {
      return refuse(at(side, k) + e.what());
    }
    if (!haveL0) return refuse("Unexpected file format");
  }

  // ---- solver choice (no state yet)
  SolverClass cls = ctx.State ? ctx.State->Class() : SolverClass::HydrStat;
  if (!ctx.State && !ChooseClass(f, h, layerCount > 0, cls)) return false;

  // ---- table rows
  std::vector<Row> rows;
  Row bnd;
  bool haveBoundary = false;
  bool gammaSeen = false;
  Real gammaValue = 0;
  std::size_t li = 1;
  try {
    for (; li < lines.size(); ++li) {
      const std::string& line = lines[li];
      if (Trim(line).empty()) continue;
      const int expect = static_cast<int>(rows.size());
      std::string rest = line;
      std::string m;
      const long long idx = fmt.ExtractInt(rest, m, 0);
      if (m.empty() || idx != expect) {
        if (!quiet)
          port.Inform("Unexpected file format on line " + std::to_string(expect + 2) + "\r" +
                          line.substr(0, 30) + "...",
                      MessageKind::Error);
        break;
      }
      // The writer ends every row with its line end: a last line without one
      // is a row cut short (a file truncated while it was copied).
      if (li + 1 == lines.size() && !data.lastEnded) {
        port.Inform(at(name, li) + "the file ends inside row " + std::to_string(expect) +
                        "; the table ends before it",
                    MessageKind::Error);
        break;
      }
      fmt.TakeInt(rest, 0);
      Row r;
      r.x = Take(fmt, rest);
      if (h.noMove) {
        r.T = Take(fmt, rest);
        if (h.twoT) {
          r.Te = Take(fmt, rest);
          r.Ei = Take(fmt, rest);
          r.Ee = Take(fmt, rest);
        }
        r.E = Take(fmt, rest);
        if (h.noMetal) r.Z = Take(fmt, rest);
      } else {
        r.rho = Take(fmt, rest);
        r.v = Take(fmt, rest);
        if (NothingLeft(fmt, rest)) {  // short boundary row: x, v, P
          bnd.x = r.x;
          bnd.v = r.rho;
          bnd.P = r.v;
          haveBoundary = true;
          ++li;
          break;
        }
        r.P = Take(fmt, rest);
        if (NothingLeft(fmt, rest)) {  // boundary row as written: x, 0, v, P
          bnd.x = r.x;
          bnd.v = r.v;
          bnd.P = r.P;
          haveBoundary = true;
          ++li;
          break;
        }
        if (h.tBeforeE) {
          if (h.hasT) r.T = Take(fmt, rest);
          if (h.hasE) r.E = Take(fmt, rest);
        } else {
          if (h.hasE) r.E = Take(fmt, rest);
          if (h.hasT) r.T = Take(fmt, rest);
        }
        if (h.twoT) {
          r.Te = Take(fmt, rest);
          r.Ei = Take(fmt, rest);
          r.Ee = Take(fmt, rest);
          r.Pi = Take(fmt, rest);
          r.Pe = Take(fmt, rest);
          if (r.Pi != 0 && r.P == r.Pe) r.Pi = 0;
          if (h.noMetal) {
            r.Z = Take(fmt, rest);
          } else if (h.elastic) {
            Take(fmt, rest);
            r.Sxx = Take(fmt, rest);
          }
        }
      }
      // The nodes of the mesh are placed from the coordinates.
      if (!std::isfinite(r.x)) throw LineError("the coordinate is not a finite number");
      if (rows.size() == static_cast<std::size_t>(kMaxCells))
        throw LineError("more than " + std::to_string(kMaxCells) + " rows: a target has at most " +
                        std::to_string(kMaxCells) + " cells");
      rows.push_back(r);
    }
    if (haveBoundary && !std::isfinite(bnd.x)) {
      --li;
      throw LineError("the coordinate is not a finite number");
    }
  } catch (const LineError& e) {
    return refuse(at(name, li) + e.what());
  } catch (const ConvertError& e) {
    return refuse(at(name, li) + e.what());
  }
  if (haveBoundary) {
    for (; li < lines.size(); ++li) {
      const std::string u = Upper(lines[li]);
      Real v = 0;
      try {
        if (u.find("GAMMA") != std::string::npos && NumberAfter(fmt, u, "GAMMA", v)) {
          gammaSeen = true;
          gammaValue = v;
        } else if (u.find("INT PDT") != std::string::npos && NumberAfter(fmt, u, "INT PDT", v)) {
          ipdt = v;
        }
      } catch (const ConvertError& e) {
        return refuse(at(name, li) + e.what());
      }
    }
  }
  const int N = static_cast<int>(rows.size());
  if (N < 3) {
    if (!quiet) port.Inform("Unexpected format of file " + name, MessageKind::Error);
    return false;
  }

  // ---- missing side file: plane geometry inferred from the coordinates
  if (!haveSide) {
    if (h.nm) x1 = 1e-7L;
    const Real span = rows[N - 1].x - rows[0].x;
    const Real spacing = N > 1 ? span / (N - 1) : 0;
    len = spacing * N;
    dimension = N;
    shiftDiv = 0;
    x0shift = 0;
    h0 = len * x1 / N;
    if (!h.noMove) {
      Real massSum = 0;
      for (int i = 0; i + 1 < N; ++i) massSum += rows[i].rho * (rows[i + 1].x - rows[i].x) * x1;
      if (haveBoundary) massSum += rows[N - 1].rho * (bnd.x - rows[N - 1].x) * x1;
      const int cells = haveBoundary ? N : N - 1;
      if (massSum > 0 && h0 > 0) rho0 = massSum / cells / h0;
    }
  }

  // ---- checks after the table
  if (haveSide && N != dimension) {
    if (port.Ask("Data dimension " + std::to_string(N) + " not equal " + std::to_string(dimension),
                 {Button::Ok, Button::Cancel}) != Button::Ok)
      return false;
    // The rows read are the target: its cells keep their width, the length
    // follows their count.
    len = len / dimension * N;
    dimension = N;
  }
  // What the side file says about cells must fit the rows read.
  if (std::abs(shiftDiv) >= N)
    return refuse(at(side, l0Line) + "the glass has " + std::to_string(std::abs(shiftDiv)) +
                  " cells (div), not fewer than the " + std::to_string(N) + " rows read");
  for (std::size_t j = 0; j < readLayers.size(); ++j) {
    const TReadLayer& L = readLayers[j];
    if (L.FirstCell + L.CellCount > N)
      return refuse(at(side, layerLines[j]) + "cells " + std::to_string(L.FirstCell) + " to " +
                    std::to_string(L.FirstCell + L.CellCount - 1) + " lie beyond the " +
                    std::to_string(N) + " rows read");
  }
  if (haveSide && f.EosDensity) {
    const Real eos = f.EosDensity(false);
    if (eos != 0 && !Close(eos, rho0, 1e-4L)) {
      const Button b = port.Ask("Set init (EOS) denity to " + fmt.ToText(rho0) + "?",
                                {Button::Yes, Button::No, Button::Cancel});
      if (b == Button::Cancel) return false;
      if (b == Button::Yes && f.SetEosDensity) f.SetEosDensity(false, rho0);
    }
  }
  if (hadState) {
    for (const TReadLayer& L : readLayers) {
      if (L.Number == 0) {
        if (!Close(L.Rho0, rho0l, 1e-5L)) {
          if (port.Ask("Glass density mismatch " + fmt.ToText(L.Rho0) + " to " + fmt.ToText(rho0l) +
                           " (No-shift)",
                       {Button::Ok, Button::No, Button::Cancel}) == Button::Cancel)
            return false;
        }
      } else if (L.Number - 1 < static_cast<int>(ctx.Layers.size())) {
        LayerRecord& cur = ctx.Layers[static_cast<std::size_t>(L.Number - 1)];
        if (!Close(L.Rho0, cur.Rho0, 1e-5L)) {
          const Button b =
              port.Ask("Layer " + std::to_string(L.Number) + " density mismatch " +
                           fmt.ToText(L.Rho0) + " to " + fmt.ToText(cur.Rho0) + " (No-shift)",
                       {Button::Ok, Button::No, Button::Cancel});
          if (b == Button::Cancel) return false;
          if (b == Button::Ok) cur.Rho0 = L.Rho0;
        }
      }
    }
  }
  if (dspc > 1 && rows[0].x != 0) return refuse("Incorrect data");

  // ---- the mesh scalars
  if (dspc != ctx.Dspc) ctx.SetGeometry(dspc);
  ctx.L = len * x1;
  ctx.h0 = h0;
  ctx.ShiftDiv = shiftDiv;
  ctx.rho0 = rho0;
  ctx.rho0l = rho0l;
  ctx.dm = ctx.h0 * ctx.rho0;
  if (init) {
    init->rho0l = rho0lField;
    if (rho0div != 0) {
      init->Rho0div = rho0div;
      init->At("Rho0div").SetVisible(true);
    }
  }

  // ---- the state
  if (ctx.State && ctx.State->CellCount() != N)
    CreateOrResizeAll(ctx, ctx.State->Class(), N);
  else if (!ctx.State)
    CreateOrResizeAll(ctx, cls, N);
  ctx.h0 = h0;  // sizing takes h0 from the length; the cells keep the width read
  THydrStat& s = *ctx.State;
  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  auto* el = dynamic_cast<THydro2Telast*>(&s);
  auto* nmz = dynamic_cast<TNoMet*>(&s);
  const Real pout = haveBoundary ? bnd.P : ctx.Pout;
  for (int i = 0; i < N; ++i) {
    const Row& r = rows[static_cast<std::size_t>(i)];
    s.x[i] = r.x;
    s.v[i] = h.noMove ? 0 : r.v;
    s.P[i] = h.noMove ? 0 : r.P;
    s.T[i] = r.T;
    s.E[i] = r.E;
    if (th) {
      th->Te[i] = h.twoT ? r.Te : r.T;
      th->Ei[i] = h.twoT ? r.Ei : r.E;
      th->Ee[i] = h.twoT ? r.Ee : 0;
    }
    if (h2) {
      h2->Pi[i] = h.twoT ? r.Pi : s.P[i];
      h2->Pe[i] = h.twoT ? r.Pe : 0;
    }
    if (el) el->Sxx[i] = r.Sxx;
    if (nmz) nmz->Z[i] = r.Z;
  }
  // The stress is read, its stress-free measure is not: taken anew.
  if (el) el->RefStrainSet = 0;
  if (haveBoundary && !h.noMove) {
    s.x[N] = bnd.x;
    s.v[N] = bnd.v;
  } else {
    s.x[N] = 2 * s.x[N - 1] - s.x[N - 2];
    s.v[N] = h.noMove ? 0 : s.v[N - 1];
  }
  s.P[N] = pout;
  ctx.Pout = pout;
  f.Pout = pout;
  if (init) init->Pout = pout;
  f.ReadRho.clear();
  if (!h.noMove)
    for (const Row& r : rows) f.ReadRho.push_back(r.rho);

  // ---- model flags and fields
  ctx.NoMove = h.noMove;
  ctx.NoMetal = h.noMetal;
  f.TwoTemperature = h.twoT && th != nullptr;
  f.Elastic = h.elastic && el != nullptr;
  if (!th) f.TwoTemperature = false;
  if (s.Class() == SolverClass::ThermState) ctx.NoMove = true;
  f.Len = len;
  f.x1Edit = x1;
  f.Dimension = dimension;
  f.Rho0 = ctx.rho0;
  f.X0Shift = x0shift;
  f.Integr.Ipdt = ipdt;
  f.ReadLayers = readLayers;
  f.ReadRefract = refract;
  f.ReadRefractIm = refractIm;
  // The "Refract" line gives the imaginary part of the refraction field.
  if (refract) f.Integr.ShowRefr(cplx::Make(f.Integr.RefrValue.Re, refractIm));
  f.MainThickness = (dimension - std::abs(ctx.ShiftDiv)) * ctx.h0;
  // The glass reference positions follow the glass density over its EOS
  // density: from the EOS when known, else from the "/k" of the side file.
  const Real modelEos = f.EosDensity ? f.EosDensity(true) : 0;
  const Real glassEos = modelEos > 0 ? modelEos : (glassK != 0 ? ctx.rho0l / glassK : ctx.rho0l);
  SetReferencePositions(ctx, init ? init->rho0l : ctx.rho0l, glassEos);
  f.LastReadDir = WithDirSeparator(DirectoryOf(name));
  // The tension record belongs to the state just read: the one saved beside
  // this profile, or none, never an earlier state's.
  ctx.Tneg.clear();
  if (ctx.SpallOn) {
    // Read within the profile files' limits (a regular file, bounded size and
    // lines); a record that breaks them is no record.
    TextLines tn;
    std::size_t where = 0;
    if (ReadLines(f.LastReadDir + "Tneg.dat", tn, where) == ReadStatus::kOk) {
      std::string text;
      for (const std::string& l : tn.lines) text += l + '\n';
      if (!ReadTensionRecord(ctx, text, s.CellCount())) ctx.Tneg.clear();
    }
  }
  if (gammaSeen && f.Eos) {
    TEosDialog& eos = *f.Eos;
    eos.EqType = ctx.UnitScale == 1 ? eq_type::kIdealGas : eq_type::kIdealGasOf;
    eos.gamma = gammaValue;
    eos.UpdateControls();
    if (eos.AcceptEOS() == EosDialogResult::kOk) f.StatEqLabel = eos.Description.first;
  }
  int layersIn = 0, lastFirst = 0;
  for (const TReadLayer& L : readLayers)
    if (L.Number > 0) {
      ++layersIn;
      lastFirst = L.FirstCell;
    }
  if (init) {
    init->x1Edit = x1;
    init->Len = len;
    init->Dimension = dimension;
    init->Rho0 = ctx.rho0;
    init->FileHadEnergy = h.noMove || h.hasE;
    init->FileHadTemp = h.noMove || h.hasT;
    init->FileLayerCount = layersIn;
    init->FileLastLayerFirst = lastFirst;
    init->FromFile = true;
    init->NewInit = false;
  }

  // ---- Init/Shift with the load as its cause
  if (f.InitShiftAfterLoad) return f.InitShiftAfterLoad();
  for (int i = 0; i <= N; ++i) {
    s.x[i] *= x1;
    s.v[i] *= ctx.UnitScale;
  }
  if (init) init->FromFile = false;
  BuildMassArrays(ctx, N, 0, ctx.ShiftDiv, ctx.h0, ctx.rho0, ctx.rho0l);
  SetupTable(f);
  RefreshTable(f, true);
  return true;
}

}  // namespace tessmar
