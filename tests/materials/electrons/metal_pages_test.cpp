// The metal pages of the electron thermal-parameter dialog: for every page
// and branch the heat capacity is the Te-derivative of the energy and the
// pressure's derivative that of the pressure (central differences over Te
// from 300 K to 1e5 K and densities from 0.5 to 1.2 rho0 with the switch
// densities of each page), the conductivity is finite and not negative at
// every density, and the faults mended in these models stay mended.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "materials/electrons/free_electron_frame.h"
#include "materials/electrons/thermal_dialog.h"

namespace tessmar {
namespace {

constexpr Real kTemps[] = {300, 700, 1500, 3000, 6000, 12000, 25000, 50000, 100000};

// A page set up through the dialog as a user would: a preset, some fields,
// then the program's OK (no questions).
struct PageCase {
  const char* name;
  int page;
  std::function<void(TThermParamDialog&, SimContext&)> setup;
  // Densities where the page switches, besides 0.5..1.2 rho0 (g/cm3).
  std::vector<Real> switches;
};

void Material(TThermParamDialog& d, const char* item) {
  d.At("Materials").SetText(item);
}

std::vector<PageCase> Cases() {
  return {
      {"Noble Metall, Au", el_page::kNobleMetall, [](auto& d, auto&) { Material(d, "Au"); }, {}},
      {"Noble Metall, rho_md = 9",
       el_page::kNobleMetall,
       [](auto& d, auto&) {
         Material(d, "Au");
         d.At("rho_mdEdit").Set(Real(9));
       },
       {9, 9 * 1.5L, 18}},
      {"NewAu", el_page::kNewAu, [](auto& d, auto&) { Material(d, "NAu"); }, {}},
      // VeC 0.574: y = rho*VeC is 1 at 1.742, 2 at 3.484
      {"TransMetall, Ni",
       el_page::kTransMetall,
       [](auto& d, auto&) {
         d.At("Page").SetText("Simple metall");
         d.At("Metalls").SetText("Ni");
       },
       {1 / 0.574L, 1.5L / 0.574L, 2 / 0.574L, 1.1L / 0.574L}},
      {"TransMetall, Fe",
       el_page::kTransMetall,
       [](auto& d, auto&) {
         d.At("Page").SetText("Simple metall");
         d.At("Metalls").SetText("Fe");
       },
       {1 / 0.45L, 1.5L / 0.45L, 2 / 0.45L}},
      // VeC 0.25: rho_md = 2, y = 1 at 4, y = 2 at 8
      {"Ta", el_page::kTa, [](auto& d, auto&) { Material(d, "Ta"); }, {2, 3, 4, 6, 8}},
      {"Ag1", el_page::kAg1, [](auto& d, auto&) { Material(d, "Ag1"); }, {}},
      {"Mo", el_page::kMo, [](auto& d, auto&) { Material(d, "Mo"); }, {}},
      // x = 0.77 at 14.861; VeC 0.21: rho_md = 2.381, y = 1 at 4.762, 2 at 9.524
      {"Au1",
       el_page::kAu1,
       [](auto& d, auto&) { Material(d, "Au1"); },
       {0.77L * 19.3L, 0.769L * 19.3L, 2.381L, 4.762L, 7, 9.524L}},
      {"Au1 without VeC",
       el_page::kAu1,
       [](auto& d, auto&) {
         Material(d, "Au1");
         d.Au1.VeCEdit = 0;
       },
       {0.77L * 19.3L, 0.6L * 19.3L}},
      {"Ru", el_page::kRu, [](auto& d, auto&) { Material(d, "Ru"); }, {}},
      {"Rextr, Sn", el_page::kRextr, [](auto& d, auto&) { Material(d, "Sn"); }, {7.2L}},
      // rho_md = 1/VeC = 0.877
      {"Met_kab, Al",
       el_page::kMetKab,
       [](auto& d, auto&) { Material(d, "Al"); },
       {0.877L, 1.3L, 1.754L}},
      // rho_md = 0.5/0.574 = 0.871
      {"Met_kab, Ni",
       el_page::kMetKab,
       [](auto& d, auto&) { Material(d, "Ni"); },
       {0.871L, 1.3L, 1.742L}},
      {"Met_kab, Fe",
       el_page::kMetKab,
       [](auto& d, auto&) { Material(d, "Fe"); },
       {2.22L, 3, 4.44L}},
      {"Met_kab, Ti",
       el_page::kMetKab,
       [](auto& d, auto&) { Material(d, "Ti"); },
       {1.128L, 1.6L, 2.255L}},
      {"Met_kab, Al without rho_md",
       el_page::kMetKab,
       [](auto& d, auto&) {
         Material(d, "Al");
         d.MetKab.VeCEdit = 0;
         d.At("rho_mdEdit").Set(Real(0));
       },
       {}},
  };
}

class MetalPages : public testing::TestWithParam<int> {
 protected:
  void Accept(const PageCase& c) {
    c.setup(dlg, ctx);
    ASSERT_EQ(dlg.Page, c.page) << c.name;
    ASSERT_TRUE(dlg.AcceptElParams(c.page)) << c.name << ": " << dlg.Focus();
  }
  std::vector<Real> Densities(const PageCase& c) const {
    std::vector<Real> r;
    for (Real f : {0.5L, 0.6L, 0.77L, 0.9L, 1.0L, 1.2L}) r.push_back(f * ctx.ElRho0);
    for (Real s : c.switches) r.push_back(s);
    return r;
  }
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
};

// d f/dTe by central differences, against the model's own derivative.
void ExpectDerivative(const std::function<Real(Real)>& f, const std::function<Real(Real)>& df,
                      Real Te, const std::string& what) {
  const Real h = Te * 1e-6L;
  const Real fd = (f(Te + h) - f(Te - h)) / (2 * h);
  const Real d = df(Te);
  const Real scale = std::fmax(std::fabs(d), std::fabs(fd));
  EXPECT_TRUE(std::isfinite(d)) << what;
  EXPECT_LE(std::fabs(fd - d), 1e-6L * scale + 1e-30L)
      << what << ": finite difference " << static_cast<double>(fd) << ", model "
      << static_cast<double>(d);
}

TEST_P(MetalPages, HeatCapacityAndPressureSlopeAreDerivatives) {
  const PageCase c = Cases()[static_cast<std::size_t>(GetParam())];
  Accept(c);
  for (Real rho : Densities(c)) {
    for (Real Te : kTemps) {
      const std::string at = std::string(c.name) + " at Te " + std::to_string((double)Te) +
                             ", rho " + std::to_string((double)rho);
      ExpectDerivative([&](Real T) { return ctx.ElEe(T, rho); },
                       [&](Real T) { return ctx.ElCe(T, rho); }, Te, "Ce " + at);
      ASSERT_TRUE(ctx.ElDPeDTe) << c.name;
      ExpectDerivative([&](Real T) { return ctx.ElPe(T, rho); },
                       [&](Real T) { return ctx.ElDPeDTe(T, rho); }, Te, "dPe/dTe " + at);
    }
  }
}

TEST_P(MetalPages, ConductivityIsFiniteAndNotNegativeAtEveryDensity) {
  const PageCase c = Cases()[static_cast<std::size_t>(GetParam())];
  Accept(c);
  std::vector<Real> rhos = Densities(c);
  for (Real f : {1e-3L, 0.01L, 0.1L, 0.3L, 1.5L}) rhos.push_back(f * ctx.ElRho0);
  for (Real s : c.switches) rhos.push_back(s * (1 + 1e-12L));
  for (Real rho : rhos)
    for (Real Te : kTemps)
      for (Real Ti : {300.0L, 1500.0L, 6000.0L}) {
        const Real k = ctx.ElKappa(Ti, Te, rho);
        EXPECT_TRUE(std::isfinite(k) && k >= 0)
            << c.name << ": kappa " << static_cast<double>(k) << " at Ti " << (double)Ti << ", Te "
            << (double)Te << ", rho " << (double)rho;
        const Real a = ctx.ElAlpha(Te, rho);
        EXPECT_TRUE(std::isfinite(a) && a >= 0) << c.name << ": alpha at rho " << (double)rho;
      }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, MetalPages, testing::Range(0, static_cast<int>(Cases().size())),
                         [](const testing::TestParamInfo<int>& i) {
                           std::string n = Cases()[static_cast<std::size_t>(i.param)].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace tessmar
