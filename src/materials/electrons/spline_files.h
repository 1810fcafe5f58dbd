#pragma once
// The files of the "Spline" electrons: a control file (default "In.txt") that
// names a Ce file and a Ge file and gives the atomic mass, and the two data
// files. The readers take the text, so that they can be tested and fuzzed
// without disk; ReadSplineFile fetches a file's text with the limits below.
//
// Control file, three lines, each "<value> [=] <key>" (the value is the text
// in front of the key, trimmed, a trailing "=" removed, double quotes
// removed):
//     Ce.txt = Cefile
//     Ge.txt = Gefile
//     196.97 = Amass
//
// Ce file (Ce in J/m3/K, Te in K):
//     line 1  any text (skipped)
//     line 2  density a in kg/m3
//     line 3  n, the number of rows (at most 256)
//     n >= 3: n lines "Te Ce", Te strictly increasing
//     n < 3:  line 4 "kCe [gamma]": 2 with gamma in J/m3/K^2 (Ce = gamma*Te),
//             27 (aluminium) or 197 (gold), the built-in models
// Ge file (G in W/m3/K):
//     line 2  a (kg/m3), b (K), c and an unused fourth number; the coupling is
//             multiplied by L(Te) = (1 - c) + c*Te/b
//     line 3  m, the number of rows (at most 256)
//     m >= 3: m lines "Te G", Te strictly increasing
//     m < 3:  line 4 kGe: 2 (line 5: G0 in W/m3/K), 27 or 197; kGe <= 0
//             keeps the coupling read before
// Per-volume data are turned into per-gram values with f = 1e-6/a.
// Numbers are separated by blanks, tabs, commas or semicolons; text after the
// numbers a line needs is ignored.
//
// Nothing in a file is trusted: counts are checked against the row limit
// before anything is allocated, every number must be finite, a file must be
// a regular file of at most kSplineMaxFileBytes, and the spline built from a
// table must come out finite.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/real.h"
#include "materials/electrons/spline_electrons.h"

namespace tessmar {

// Why a spline file was refused.
enum class SplineReadCode {
  kFormat = 1,         // a zero density or count, a missing or bad number
  kRowsOverflow = 2,   // "Rows num overlow"
  kNotIncreasing = 3,  // "TeCe not increase at k ..." / "TeGe not increase at k ..."
  kUnknownModel = 4,   // "INITCe: unknown kCe" / "INITGe: unknown kGe"
  kOpen = 5,           // the file cannot be opened or read
  kControl = 6,        // "ERROR reading <key>" of the control file
};

// A refused file. Message() is the text the page shows in a message box
// (empty for the failures that show none); what() always says what is wrong.
class SplineFileError : public std::runtime_error {
 public:
  SplineFileError(SplineReadCode code, std::string message, const std::string& reason)
      : std::runtime_error(reason), code_(code), message_(std::move(message)) {}
  [[nodiscard]] SplineReadCode Code() const { return code_; }
  [[nodiscard]] const std::string& Message() const { return message_; }

 private:
  SplineReadCode code_;
  std::string message_;
};

// The largest spline file read (1 MiB): 256 rows of two numbers and a title.
inline constexpr std::size_t kSplineMaxFileBytes = std::size_t{1} << 20;

struct SplineControl {
  std::string ceFile;  // as written (relative names are taken from the control file's directory)
  std::string geFile;
  std::string amassText;  // the atomic mass as written, g/mol
  Real amass = 0;
};

// The three lines of a control file. Throws SplineFileError (kControl,
// message "ERROR reading " + key) for an empty value or an atomic mass that
// is not a number.
SplineControl ParseSplineControl(std::string_view text);

struct SplineCeData {
  Real density = 0;  // a, kg/m3
  int rows = 0;      // n as the file gives it (the result grid has n rows)
  SplineCeModel model;
};
SplineCeData ParseCeFile(std::string_view text);

struct SplineGeData {
  Real density = 0;  // a, kg/m3
  int rows = 0;
  // Absent for kGe <= 0: the coupling read before stays.
  std::optional<SplineGeModel> model;
};
SplineGeData ParseGeFile(std::string_view text);

// The text of a spline file: only a regular file (after symbolic links) of at
// most kSplineMaxFileBytes. Throws SplineFileError (kOpen, no message).
std::string ReadSplineFile(const std::string& path);

// A name from a control file: relative names are taken from `dir` (the
// control file's directory); absolute names and an empty `dir` leave it as it is.
std::string ResolveSplineName(const std::string& dir, const std::string& name);

}  // namespace tessmar
