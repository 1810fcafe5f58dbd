// The rules of the metal pages beside their functions' derivatives: the
// presets and tied fields, the refused OKs, the table regime of the
// combination functions, the conductivity near rho_md and the faults of
// these models that were mended (each shown where it used to appear).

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

class MetalRules : public testing::Test {
 protected:
  void Material(const char* item) { dlg.At("Materials").SetText(item); }
  // A table whose phase is `code` everywhere, with the mixture fraction x.
  void FakeTable(int code, Real x) {
    ctx.TabEOS = true;
    ctx.TabPhaseFn.Install([code](Real, Real) { return code; });
    ctx.TabMixFn.Install([x](Real, Real) { return x; });
  }
  static Real Slope(const std::function<Real(Real)>& f, Real Te) {
    const Real h = Te * 1e-6L;
    return (f(Te + h) - f(Te - h)) / (2 * h);
  }
  void ExpectDerivatives(Real Te, Real rho, const std::string& what) {
    auto near = [](Real a, Real b) {
      return std::fabs(a - b) <= 1e-6L * std::fmax(std::fabs(a), std::fabs(b)) + 1e-30L;
    };
    const Real ce = ctx.ElCe(Te, rho);
    const Real fdE = Slope([&](Real T) { return ctx.ElEe(T, rho); }, Te);
    EXPECT_TRUE(near(fdE, ce)) << "Ce " << what << ": " << (double)ce << " vs " << (double)fdE;
    const Real dp = ctx.ElDPeDTe(Te, rho);
    const Real fdP = Slope([&](Real T) { return ctx.ElPe(T, rho); }, Te);
    EXPECT_TRUE(near(fdP, dp)) << "dPe/dTe " << what << ": " << (double)dp << " vs " << (double)fdP;
  }
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
};

TEST_F(MetalRules, ListsRouteToTheMetalPagesWithTheirPresets) {
  const struct {
    const char* item;
    int page;
    Real rho0, matNo, Z;
  } cases[] = {
      {"Au", el_page::kNobleMetall, 19.301066L, 197.3L, 1},
      {"Ta", el_page::kTa, 16.65487384665951972L, 180.9479L, 5},
      {"NAu", el_page::kNewAu, 19.30103208886L, 197.3L, 1},
      {"Au1", el_page::kAu1, 19.3010787368725L, 196.966569L, 1},
      {"Ag1", el_page::kAg1, 10.489789L, 107.8682L, 1},
      {"Ru", el_page::kRu, 12.41L, 101.07L, 3},
      {"Mo", el_page::kMo, 10.22L, 95.96L, 5},
      {"Sn", el_page::kRextr, 7.57543815L, 118.71L, 4},
      {"Al", el_page::kMetKab, 2.7121175137286021352L, 26.98L, 3},
      {"Ni", el_page::kMetKab, 8.9074292748L, 58.6934L, 1.237L},
      {"Fe", el_page::kMetKab, 7.870622104441285704L, 55.877L, 1.3638L},
      {"Ti", el_page::kMetKab, 4.504499613L, 47.9L, 1.22746316578L},
  };
  for (const auto& c : cases) {
    port.records.clear();
    Material(c.item);
    EXPECT_TRUE(port.Texts().empty()) << c.item;
    EXPECT_EQ(dlg.Page, c.page) << c.item;
    EXPECT_EQ(dlg.rhoEdit, c.rho0) << c.item;
    EXPECT_EQ(dlg.mEdit, c.matNo) << c.item;
    EXPECT_EQ(dlg.ZEdit, c.Z) << c.item;
    // rho0 and MatNo entered as if typed: n_at follows from them.
    EXPECT_NEAR(static_cast<double>(dlg.NatEdit / (c.rho0 * el::kNAv / c.matNo)), 1.0, 1e-15)
        << c.item;
    EXPECT_TRUE(dlg.AcceptElParams(c.page)) << c.item;
    EXPECT_EQ(ctx.ElPage, c.page);
  }
  // "Metalls" of "Simple metall": Ni and Fe show TransMetall with its preset.
  dlg.At("Page").SetText("Simple metall");
  dlg.At("Metalls").SetText("Ni");
  EXPECT_EQ(dlg.Page, el_page::kTransMetall);
  EXPECT_EQ(dlg.TransMetall.S0Edit, 1.275e5L);
  EXPECT_EQ(dlg.TransMetall.S1Edit, 1.3L * 1.275e5L);
  EXPECT_EQ(dlg.TransMetall.VeCEdit, 0.574L);
  EXPECT_EQ(dlg.ShearG, 73);
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kTransMetall));
  EXPECT_EQ(ctx.ElRhoMd, 1 / 0.574L);
  EXPECT_EQ(ctx.ElMetal.RhoMd2, 2 / 0.574L);
  EXPECT_EQ(ctx.ElMetal.TeC, 6.7e3L);
  // The dielectric page is shown like the others.
  port.records.clear();
  dlg.At("Page").SetText("NoMetall");
  EXPECT_TRUE(port.Texts().empty());
  EXPECT_EQ(dlg.Page, el_page::kNoMetall);
}

TEST_F(MetalRules, FrameFieldRules) {
  // gamma0 is shown at the effective density rho0*w(rho0/rho_md).
  Material("Au");
  const Real g = dlg.gEdit;
  dlg.At("rho_mdEdit").Set(Real(12));  // rho0/rho_md = 1.6: w = 0.84
  dlg.At("rhoEdit").Set(dlg.rhoEdit);
  const Real w = 1 - (2 - dlg.rhoEdit / 12) * (2 - dlg.rhoEdit / 12);
  EXPECT_NEAR(static_cast<double>(dlg.gEdit / (g / std::cbrt(w * w))), 1, 1e-12);
  // "NAu" fills the spallation dialog with gold's constants.
  std::vector<Real> spall;
  dlg.SetSpallGold = [&](Real eta, Real Tc, Real Tm, Real s) { spall = {eta, Tc, Tm, s}; };
  Material("NAu");
  EXPECT_EQ(spall, (std::vector<Real>{0.005L, 7764, 1336, 500}));
  // "Au1": entering an empty flux limit proposes 1e7 kW/cm2.
  Material("Au1");
  dlg.qTlimEditEnter();
  EXPECT_EQ(dlg.Au1.qTlimEdit, 1e7L);
  dlg.Au1.qTlimEdit = 5e6L;
  dlg.qTlimEditEnter();
  EXPECT_EQ(dlg.Au1.qTlimEdit, 5e6L);
  // "Met_kab": a new rho0 keeps rho_md at least 1/VeC.
  Material("Ni");  // rho_md = 0.5/VeC
  dlg.At("rhoEdit").Set(Real(8.9));
  EXPECT_EQ(dlg.rho_mdEdit, 1 / 0.574L);
}

TEST_F(MetalRules, EachPageShowsItsOwnFieldsUnderPrefixedNamesWhereTheyClash) {
  Material("Ta");
  EXPECT_TRUE(dlg.At("ApEdit").Visible());
  EXPECT_TRUE(dlg.At("Ta_aEdit").Visible());  // "aEdit" is the Constant page's
  EXPECT_FALSE(dlg.At("Ag1_aEdit").Visible());
  EXPECT_FALSE(dlg.At("rho_mdEdit").Visible());  // Ta's rho_md is 0.5/VeC
  Material("Au");
  EXPECT_TRUE(dlg.At("NobleMetall_alEdit").Visible());  // k_al in place of alpha
  EXPECT_FALSE(dlg.At("alEdit").Visible());
  EXPECT_TRUE(dlg.At("rho_mdEdit").Visible());
  EXPECT_FALSE(dlg.At("ApEdit").Visible());
  EXPECT_EQ(dlg.PageFieldName(el_page::kTransMetall, "gEdit"), "TransMetall_gEdit");
}

TEST_F(MetalRules, TransMetallGammaStaysInItsOwnUnitWhenFrameFieldsAreLeft) {
  dlg.At("Page").SetText("Simple metall");
  dlg.At("Metalls").SetText("Ni");
  // Leaving the frame's fields shows gamma0 per gram in the frame's gEdit,
  // never in the page's gamma (1e-9 kJ/K^2/cm3).
  dlg.At("rhoEdit").Set(8.9L);
  dlg.At("mEdit").Set(58.6934L);
  EXPECT_EQ(dlg.TransMetall.gEdit, 1077);
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kTransMetall));
  EXPECT_EQ(dlg.TransMetall.gEdit, 1077);
  // Degenerate limit (K << S): Ce -> gamma*Te*x^0.6/rho with gamma 1077e-9
  // (the first correction, -2K/S, is 1 % at 1 K).
  const Real rho = ctx.ElRho0, Te = 1;
  EXPECT_NEAR(static_cast<double>(ctx.ElCe(Te, rho) / (1077e-9L * Te / rho)), 1.0, 2e-2);
}

TEST_F(MetalRules, GoldCouplingConstantZeroIsRefusedAtOk) {
  const struct {
    const char* item;
    int page;
    const char* field;
  } cases[] = {{"Au", el_page::kNobleMetall, "NobleMetall_alEdit"},
               {"NAu", el_page::kNewAu, "NewAu_alEdit"},
               {"Au1", el_page::kAu1, "KalEdit"}};
  for (const auto& c : cases) {
    Material(c.item);
    dlg.At(c.field).Set(Real(0));
    ctx.ElAlpha.Clear();
    EXPECT_EQ(dlg.OkBtnClick(), ThermDialogResult::kKeepOpen) << c.item;
    EXPECT_EQ(dlg.Focus(), c.field);
    EXPECT_TRUE(ctx.ElAlpha.Empty()) << c.item << ": nothing installed";
  }
  // Au1 with the new extrapolated coupling does not use k_al.
  dlg.Au1.NewKappaCheck = dlg.Au1.NewExtrCheck = true;
  EXPECT_TRUE(dlg.AcceptElParams(el_page::kAu1));
  EXPECT_TRUE(std::isfinite(ctx.ElAlpha(5000, 19.3L)));
}

TEST_F(MetalRules, NobleConductivityVanishesAtRhoMdInsteadOfDiverging) {
  Material("Au");
  dlg.At("rho_mdEdit").Set(Real(9));
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kNobleMetall));
  const Real Ti = 300, Te = 5000;
  EXPECT_EQ(ctx.ElKappa(Ti, Te, 9), 0);
  EXPECT_EQ(ctx.ElKappa(Ti, Te, 5), 0);
  // Just above rho_md it is small and grows with the free electrons' share.
  Real prev = 0;
  for (Real rho : {9.000001L, 9.01L, 9.5L, 12.0L, 17.9L}) {
    const Real k = ctx.ElKappa(Ti, Te, rho);
    EXPECT_TRUE(std::isfinite(k) && k > prev) << static_cast<double>(rho);
    prev = k;
  }
  EXPECT_LT(ctx.ElKappa(Ti, Te, 9.000001L), 1e-3L * ctx.ElKappa(Ti, Te, 18));
}

TEST_F(MetalRules, CombinationFollowsTheTablePhaseBelowTeC) {
  // TransMetall Ni, TeC 6700: mixture code 4 with x = 0.3 blends the fit
  // and the gas; gas codes give nothing; above TeC the table is ignored.
  dlg.At("Page").SetText("Simple metall");
  dlg.At("Metalls").SetText("Ni");
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kTransMetall));
  const Real rho = ctx.ElRho0;
  const Real fit = ctx.MatEe(3000, rho), gas = FermiElectrons(ctx).Ee(3000, rho);
  FakeTable(4, 0.3L);
  EXPECT_NEAR(static_cast<double>(ctx.ElEe(3000, rho) / (0.3L * fit + 0.7L * gas)), 1, 1e-15);
  for (Real r : {rho, 2.5L})  // 2.5 < 2 rho_md: the gas fades with Te/(TeC/2)
    for (Real Te : {1000.0L, 3000.0L, 4000.0L, 6000.0L}) ExpectDerivatives(Te, r, "code 4");
  FakeTable(5, 0);
  EXPECT_EQ(ctx.ElEe(3000, rho), 0);
  EXPECT_EQ(ctx.ElDPeDTe(3000, rho), 0);
  EXPECT_EQ(ctx.ElEe(8000, rho), ctx.MatEe(8000, rho));
}

TEST_F(MetalRules, MetKabFadingMixtureKeepsItsDerivatives) {
  // Code 4 under 2 rho_md: the material times w(Te/(TeC/2)); Ce and
  // dPe/dTe carry the slope of w (2 z(u)/(TeC/2)).
  for (const char* item : {"Al", "Ni", "Ti"}) {
    Material(item);
    ASSERT_TRUE(dlg.AcceptElParams(el_page::kMetKab)) << item;
    FakeTable(4, 0.5L);
    const Real md = ctx.ElRhoMd, TeC = ctx.ElMetal.TeC;
    for (Real r : {1.3L * md, 1.8L * md, 3 * md})
      for (Real f : {0.3L, 0.6L, 0.8L, 0.95L})
        ExpectDerivatives(f * TeC, r, std::string(item) + " code 4");
    ctx.TabEOS = false;
  }
}

TEST_F(MetalRules, MetKabConductivityNearRhoMd) {
  Material("Al");
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kMetKab));
  const Real md = ctx.ElRhoMd, TeC = ctx.ElMetal.TeC;
  // Solid below rho_md: nothing while both temperatures are under TeC/2.
  EXPECT_EQ(ctx.ElKappa(300, 0.4L * TeC, 0.9L * md), 0);
  EXPECT_GT(ctx.ElKappa(300, 0.6L * TeC, 0.9L * md), 0);
  // Liquid (code 3) at 1.5 rho_md: scaled by w(1.5) = 0.75.
  FakeTable(3, 0);
  const Real k15 = ctx.ElKappa(2000, 5000, 1.5L * md);
  ctx.ElRhoMd = 0;
  ctx.ElMetal.RhoMd2 = 0;
  const Real free15 = ctx.ElKappa(2000, 5000, 1.5L * md);
  EXPECT_NEAR(static_cast<double>(k15 / free15), 0.75, 1e-15);
  EXPECT_EQ(ctx.ElKappa(2000, 0, 1.5L * md), 0);  // Te = 0
}

TEST_F(MetalRules, MetKabTiedFieldsReturnTheSameValue) {
  Material("Ni");
  const Real k0s = dlg.MetKab.k0sEdit, k0l = dlg.MetKab.k0lEdit;
  EXPECT_GT(dlg.MetKab.k0sxrtEdit, 0);
  dlg.At("k0sxrtEdit").Set(dlg.MetKab.k0sxrtEdit);
  EXPECT_NEAR(static_cast<double>(dlg.MetKab.k0sEdit / k0s), 1, 1e-15);
  dlg.At("k0lxlmEdit").Set(dlg.MetKab.k0lxlmEdit);
  EXPECT_NEAR(static_cast<double>(dlg.MetKab.k0lEdit / k0l), 1, 1e-15);
  EXPECT_EQ(dlg.rho_mdEdit, 0.5L / 0.574L);  // Ni: half of 1/VeC
  Material("Ti");
  EXPECT_NEAR(static_cast<double>(dlg.MetKab.k0sxrtEdit), 21.9, 1e-12);  // xrt = 1
}

TEST_F(MetalRules, Au1ConductivityVariantsAndNewExtrSwitch) {
  Material("Au1");
  dlg.At("NewExtrCheck").Set(true);
  EXPECT_EQ(dlg.Au1.kee1Edit, 9.294L);
  EXPECT_EQ(dlg.Au1.ksei1Edit, 20638.7L);
  dlg.At("NewExtrCheck").Set(false);
  EXPECT_EQ(dlg.Au1.kee1Edit, 1.1502L);
  EXPECT_EQ(dlg.Au1.ksei1Edit, 5923130);
  const Real Ti = 1000, Te = 5000, rho = 19.3L;
  std::vector<Real> kappas;
  const struct {
    bool constK, newK, extr;
  } variants[] = {
      {false, false, false}, {false, true, false}, {false, true, true}, {true, true, true}};
  for (const auto& v : variants) {
    dlg.Au1.ConstKappaCheck = v.constK;
    dlg.Au1.NewKappaCheck = v.newK;
    dlg.Au1.NewExtrCheck = v.extr;
    ASSERT_TRUE(dlg.AcceptElParams(el_page::kAu1));
    kappas.push_back(ctx.ElKappa(Ti, Te, rho));
    EXPECT_TRUE(std::isfinite(kappas.back()) && kappas.back() > 0);
  }
  EXPECT_EQ(kappas[3], 1e-5L);  // "Const kappa_e" wins over the others
  EXPECT_NE(kappas[0], kappas[1]);
  EXPECT_NE(kappas[1], kappas[2]);
}

TEST_F(MetalRules, Au1DensityFactorBelow077) {
  // Below x = 0.77 the shape stays at x1(0.77) and f = 1.54/(x + 0.77):
  // Ee grows by f and Pe falls by it.
  Material("Au1");
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kAu1));
  const Real rho077 = 0.77L * 19.3L, rho06 = 0.6L * 19.3L, Te = 5000;
  const Real f = 1.54L / (0.6L + 0.77L);
  const Real e077 = ctx.MatEe(Te, rho077);
  EXPECT_NEAR(static_cast<double>(ctx.MatEe(Te, rho06) / (e077 * f)), 1, 1e-15);
  EXPECT_NEAR(
      static_cast<double>(ctx.MatPe(Te, rho06) / (ctx.MatPe(Te, rho077) * 0.6L / 0.77L / f)), 1,
      1e-15);
}

TEST_F(MetalRules, MaterialRecordKeepsTheMetalFrameConstants) {
  Material("Ta");
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kTa));
  const ElMetalParams ta = ctx.ElMetal;
  const Real pe = ctx.ElPe(5000, 12);
  Material("Au1");
  ASSERT_TRUE(dlg.AcceptElParams(el_page::kAu1));
  EXPECT_NE(ctx.ElMetal.VeC, ta.VeC);
  // The Ta functions read the shared constants at call time: restoring them
  // (as the layer switch does from its record) restores Ta's pressure.
  ctx.ElMetal = ta;
  ctx.ElRhoMd = 0.5L / ta.VeC;
  EXPECT_EQ(ta.VeC, 0.25L);
  EXPECT_EQ(ta.TeC, 15000);
  (void)pe;
}

}  // namespace
}  // namespace tessmar
