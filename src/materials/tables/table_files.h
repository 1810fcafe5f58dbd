#pragma once
// The files of a table set: the description file (".man"), the grid files
// "temper.in" and "volume.in", and one sheet file (name + ".tab") per table.
// File names are matched without regard to letter case; the table files lie
// in the description file's directory.
//
// Description file. Lines count from 0; the first line from line 1 on that
// holds "material" or ".eos" is line k: its leading number is the material
// number n, the rest the material's name (a word ending in ".eos" names the
// table with the directory). Then, one per line: T_ini [factor]; T_last
// [factor] [unit] ("kK" multiplies by 1000); V_ini [factor]; V_last [factor]
// [unit] ("-" shows as "V0"); the numbers of temperature and volume points;
// non-zero for a logarithmic temperature grid; likewise for the volumes.
// After that, line n below a line "List of materials", when it starts with
// n, is appended to the material text.
//
// Sheet files: rows of numbers separated by blanks, tabs or commas; empty
// lines are skipped; the lines before the first row of numbers are the
// sheet's header. A row goes on across lines until it has one number per
// volume, so files written five numbers to a line and files with one row per
// line both read. Numbers beyond a row's end on its last line and rows beyond
// the last temperature are ignored with a note. A text where a number belongs
// raises the question "Allow "text" in tab <column> of numbers line" (Yes: the
// text stands in that column from then on and counts as 0; No: the reading
// stops and the sheet is refused).
//
// Outside text is never trusted: every count and size is bounded before it
// is used (the limits below), files must be regular text files, and every
// refusal is a TableFileError "FILE:LINE: what" (or "FILE: what"). Reading
// builds a new set; nothing loaded before is touched.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "format/num_string_format.h"
#include "materials/tables/stat_eq_tables.h"

namespace tessmar {

class TableFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits of what a table file may ask for.
inline constexpr std::uintmax_t kMaxTableFileBytes = std::uintmax_t{64} << 20;  // per file
inline constexpr std::size_t kMaxTableLineChars = std::size_t{1} << 20;
inline constexpr int kMaxGridPoints = 10000;          // per grid
inline constexpr long long kMaxTableNodes = 1000000;  // temperatures x volumes
inline constexpr int kMaxSheets = 32;
inline constexpr int kMaxDirectoryEntries = 100000;

// The number format of the sheets: "." separator, 8 significant digits,
// width 15.
const TNumStringFormat& SheetFormat();

// The description file: material, units, scale factors and grids (the grids
// generated from it). Throws TableFileError.
std::unique_ptr<TStatEqTables> ReadDescription(const std::string& path);

// The grids and sheets of the set's directory ("&Continue"). Optional sheets
// are offered through the port. Throws TableFileError; a missing pressure or
// energy sheet gives the text "No pressure table" / "No energy table".
void ReadTables(TStatEqTables& set, QuestionPort& port);

// Both steps: a complete set from its description file, or TableFileError.
std::shared_ptr<TStatEqTables> LoadTableSet(const std::string& path, QuestionPort& port);

// One sheet from the text of its file (`file` names it in messages).
TTableSheet ReadSheetText(const std::string& file, const std::string& text, int rows, int cols,
                          SheetKind kind, QuestionPort& port, std::vector<std::string>& notes);

// The text a cell shows: an allowed text, the phase label of a code, or the
// number in the sheet format (without its padding).
std::string CellText(const TStatEqTables& set, const TTableSheet& sheet, int i, int j);

// Save the set: the description text into `path`, and beside it the grid
// files, "pressu", "energy" and "physid" sheets and, after a question each,
// the others. Cancel stops the saving. Each file is written under a temporary
// name and renamed into place; a file that exists under another letter case
// is replaced. Returns the names saved ("temper", "volume", ...); a failure
// to write is reported through the port and ends the saving. A grid holding
// the point 0 is not saved at all (the grid files skip zeros when read).
std::vector<std::string> SaveTableSet(TStatEqTables& set, const std::string& path,
                                      QuestionPort& port);

}  // namespace tessmar
