#pragma once
// Table sets written by the tests: a description file and sheets of an
// analytic material on a grid, in a fresh scratch directory per test.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/real.h"
#include "materials/tables/table_grid.h"

namespace tessmar::testing_tables {

namespace fs = std::filesystem;

// A scratch directory removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tessmar-tables-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }
  [[nodiscard]] std::string operator/(const std::string& name) const {
    return (path_ / name).string();
  }

 private:
  fs::path path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Full precision, so that the files hold the material's values exactly.
inline std::string Num(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return buf;
}

using Fn = std::function<Real(Real T, Real V)>;

struct SetRecipe {
  Real T0 = 100, T1 = 10000;  // K
  int nT = 12;
  bool logT = true;
  Real V0 = 0.2L, V1 = 2;  // cm3/g
  int nV = 9;
  bool logV = true;
  std::string material = "1 Test material";
  std::string tUnitLine = "[K]";
  Fn E, P;
  std::function<int(Real T, Real V)> code;  // physid.tab when set
  Fn mix;                                   // PhsMix.tab when set
  int perLine = 0;                          // numbers per line; 0: one row per line
};

// The description file of a set as the tests describe it.
inline std::string DescriptionText(const SetRecipe& s) {
  std::string t = "Table set written by the tests\r\n";
  t += s.material + "\r\n";
  t += Num(s.T0) + "\r\n";
  t += Num(s.T1) + " " + s.tUnitLine + "\r\n";
  t += Num(s.V0) + "\r\n";
  t += Num(s.V1) + " [cm3/g]\r\n";
  t += std::to_string(s.nT) + "\r\n" + std::to_string(s.nV) + "\r\n";
  t += std::string(s.logT ? "1" : "0") + "\r\n" + std::string(s.logV ? "1" : "0") + "\r\n";
  return t;
}

inline std::string SheetOf(const SetRecipe& s, const std::vector<Real>& T,
                           const std::vector<Real>& V,
                           const std::function<std::string(Real, Real)>& cell) {
  std::string out = "  T \\ V sheet written by the tests\r\n";
  for (Real t : T) {
    int k = 0;
    for (Real v : V) {
      out += ' ';
      out += cell(t, v);
      if (s.perLine > 0 && ++k % s.perLine == 0) out += "\r\n";
    }
    if (s.perLine == 0 || k % s.perLine != 0) out += "\r\n";
  }
  return out;
}

// Write the set into dir; returns the path of its description file.
inline std::string WriteSet(const fs::path& dir, const SetRecipe& s,
                            const std::string& manName = "data.man") {
  fs::create_directories(dir);
  WriteText((dir / manName).string(), DescriptionText(s));
  const auto T = GenerateGrid(s.T0, s.T1, s.nT, s.logT);
  const auto V = GenerateGrid(s.V0, s.V1, s.nV, s.logV);
  auto num = [](const Fn& f) { return [&f](Real t, Real v) { return Num(f(t, v)); }; };
  WriteText((dir / "Pressu.tab").string(), SheetOf(s, T, V, num(s.P)));
  WriteText((dir / "Energy.tab").string(), SheetOf(s, T, V, num(s.E)));
  if (s.code)
    WriteText((dir / "physid.tab").string(),
              SheetOf(s, T, V, [&s](Real t, Real v) { return std::to_string(s.code(t, v)); }));
  if (s.mix) WriteText((dir / "PhsMix.tab").string(), SheetOf(s, T, V, num(s.mix)));
  return (dir / manName).string();
}

// The ideal gas of molar mass M and exponent gamma, in kJ/g, GPa, K.
struct IdealGas {
  Real R = 0.008318377240488L / 26.98L;  // kJ/g/K
  Real gamma = 5.0L / 3.0L;
  [[nodiscard]] Real Cv() const { return R / (gamma - 1); }
  [[nodiscard]] Fn E() const {
    return [c = Cv()](Real T, Real) { return c * T; };
  }
  [[nodiscard]] Fn P() const {
    return [r = R](Real T, Real V) { return r * T / V; };
  }
};

inline SetRecipe IdealGasRecipe() {
  SetRecipe s;
  IdealGas g;
  s.E = g.E();
  s.P = g.P();
  return s;
}

}  // namespace tessmar::testing_tables
