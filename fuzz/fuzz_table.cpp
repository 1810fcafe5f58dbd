// Fuzz target: the table-set reader. One input is a whole set: the
// description file first, then each further file after a line
// "=== NAME ===" (Pressu.tab, Energy.tab, physid.tab, temper.in, any other
// ".tab"). The files are written to a private scratch directory and read as
// the table dialog reads them (description, then the tables); the questions
// are answered Yes or No in turn, from the input's last byte.
//
// A set that loads must then serve: its functions are evaluated at points
// inside and outside the grids (a MathError of an inverse whose values do
// not change with T is its documented failure), and it is saved and read
// back, which must succeed with the same sheets. TableFileError is the only
// accepted way out of the reader; any other exception is a fault.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/fp_guard.h"
#include "base/question_port.h"
#include "fuzz_support.h"
#include "materials/tables/table_files.h"

namespace {

using namespace tessmar;
namespace fs = std::filesystem;

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "fault: %s\n", what.c_str());
  std::abort();
}

// A port that answers each question Yes or No by the bits of a seed.
class BitPort : public ScriptedQuestionPort {
 public:
  explicit BitPort(unsigned seed) : seed_(seed) {}
  Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
    const bool yes = ((seed_ >> (n_++ % 8)) & 1) != 0;
    (void)ScriptedQuestionPort::Ask(text, buttons, kind);
    return yes ? Button::Yes : (buttons.Has(Button::No) ? Button::No : Button::Cancel);
  }

 private:
  unsigned seed_;
  int n_ = 0;
};

// Split the input into files; returns the path of the description file.
std::string WriteSet(std::string_view data, const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  std::string name = "set.man";
  std::size_t pos = 0;
  int files = 0;
  while (pos <= data.size() && files < 40) {
    std::size_t next = data.find("\n=== ", pos);
    std::string_view body = data.substr(pos, next == std::string_view::npos ? next : next - pos);
    fuzz::WriteFile(dir + name, body);
    ++files;
    if (next == std::string_view::npos) break;
    const std::size_t nameStart = next + 5;
    const std::size_t nameEnd = data.find(" ===", nameStart);
    const std::size_t lineEnd = data.find('\n', nameStart);
    if (nameEnd == std::string_view::npos || lineEnd == std::string_view::npos || nameEnd > lineEnd)
      break;
    name = std::string(data.substr(nameStart, nameEnd - nameStart));
    // Plain names only (letters, digits, ".", "_", "-"): the files stay in
    // the scratch directory.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
    if (!plain || name.empty() || name.size() > 40 || name == "." || name == ".." ||
        name == "set.man")
      break;
    pos = lineEnd + 1;
  }
  return dir + "set.man";
}

void Evaluate(const TStatEqTables& set) {
  FpGuard guard;
  const Real T0 = set.TGrid[0], T1 = set.TGrid[set.Rows() - 1];
  const Real r0 = set.RhoGrid[0], r1 = set.RhoGrid[set.Cols() - 1];
  const Real Ts[] = {T0, T1, (T0 + T1) / 2, T0 - (T1 - T0), 2 * T1 - T0};
  const Real rs[] = {r0, r1, (r0 + r1) / 2, r0 * 1.5L, r1 * 0.5L};
  for (Real T : Ts)
    for (Real rho : rs) {
      const Real e = set.E(T, rho);
      (void)set.P(T, rho);
      (void)set.Cv(T, rho);
      (void)set.Sound(T, rho);
      (void)set.PhaseCode(T, rho);
      (void)set.CornerCode(T, rho);
      (void)set.MixFraction(T, rho);
      try {
        (void)set.TofE(e, rho);
        (void)set.TofP(set.P(T, rho), rho);
      } catch (const MathError&) {
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string dir = fuzz::ScratchDir() + "set/";
  const std::string man = WriteSet(text, dir);
  BitPort port(size > 0 ? data[size - 1] : 0);
  std::shared_ptr<TStatEqTables> set;
  try {
    set = LoadTableSet(man, port);
  } catch (const TableFileError&) {
    return 0;
  }
  if (!set->Complete()) Fault("a set read without error is not complete");
  Evaluate(*set);

  const std::string out = fuzz::ScratchDir() + "saved/";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out, ec);
  BitPort yes(0xff);
  if (SaveTableSet(*set, out + "copy.man", yes).empty()) return 0;  // refused, with a message
  std::shared_ptr<TStatEqTables> back;
  try {
    back = LoadTableSet(out + "copy.man", yes);
  } catch (const TableFileError& e) {
    Fault(std::string("a saved set does not read back: ") + e.what());
  }
  if (back->Rows() != set->Rows() || back->Cols() != set->Cols())
    Fault("a saved set reads back with other grids");
  for (const auto& s : set->Sheets) {
    const TTableSheet* b = nullptr;
    for (const auto& t : back->Sheets)
      if (t.Kind == s.Kind && (s.Kind != SheetKind::kOther || t.Name == s.Name)) b = &t;
    if (!b) Fault("sheet " + s.Name + " was not saved or not read back");
    for (int i = 0; i < set->Rows(); ++i)
      for (int j = 0; j < set->Cols(); ++j)
        if (CellText(*set, s, i, j) != CellText(*back, *b, i, j))
          Fault("sheet " + s.Name + " reads back changed");
  }
  return 0;
}
