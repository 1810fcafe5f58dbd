// The reflectance model: the film reflectance against closed forms (vacuum,
// the Airy formula of a transparent film, the bulk Fresnel limit of a thick
// absorbing film), the cold-gold permittivity, heating lowering R, and the
// permittivity model it installs. The dialog: OK and "&Set R0" with and
// without a state, "&CalcCurrent", the refusals, and the "CalcRefr"
// hand-over of the electron dialog.

#include "setup/reflectance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "materials/electrons/thermal_dialog.h"

namespace tessmar {
namespace {

constexpr Real kPiL = 3.141592653589793238462643383279502884L;

double D(Real x) {
  return static_cast<double>(x);
}

// R of a single interface vacuum | medium of index n.
Real Fresnel(TComplex n) {
  return cplx::AbsSqr(cplx::Div(cplx::AddReal(n, -1), cplx::AddReal(n, 1)));
}

TEST(FilmReflectance, VacuumFilmReflectsNothing) {
  for (Real thickness : {0.0L, 1.0L, 800.0L, 1e6L}) {
    EXPECT_EQ(FilmAmplitude(kComplexOne, thickness, 800), kComplexZero) << D(thickness);
    EXPECT_EQ(1 - FilmReflectance(kComplexOne, thickness, 800) / 0.97L, 1);
  }
}

// A transparent film of index n, d thick: R = F sin^2(delta)/(1 + F sin^2(delta)),
// delta = 2 pi n d/lambda, F = 4 r^2/(1 - r^2)^2, r = (n - 1)/(n + 1); a
// half-wave film (d = lambda/(2n)) is absent.
TEST(FilmReflectance, TransparentFilmFollowsTheAiryFormula) {
  const Real lambda = 620;
  for (Real n : {1.5L, 2.0L, 3.7L}) {
    const Real r = (n - 1) / (n + 1);
    const Real F = 4 * r * r / ((1 - r * r) * (1 - r * r));
    for (Real d : {10.0L, 77.5L, 155.0L, 400.0L, lambda / (2 * n), lambda / (4 * n)}) {
      const Real s = std::sin(2 * kPiL * n * d / lambda);
      const Real airy = F * s * s / (1 + F * s * s);
      EXPECT_NEAR(D(FilmReflectance({n * n, 0}, d, lambda)), D(airy), 1e-15) << D(n) << " " << D(d);
    }
    EXPECT_NEAR(D(FilmReflectance({n * n, 0}, lambda / (2 * n), lambda)), 0, 1e-17);
  }
}

// An absorbing film many skin depths thick is the bulk: the Fresnel R of one
// interface, also where exp(k*d) is far beyond the range of a long double.
TEST(FilmReflectance, ThickAbsorbingFilmGivesTheBulkFresnelReflectance) {
  const TComplex eps[] = {{-23.36L, 0.77L}, {-2, 10}, {4, 0.5L}, {1.2L, 3}};
  for (const TComplex e : eps) {
    const Real bulk = Fresnel(cplx::Sqrt(e));
    for (Real d : {2e4L, 1e7L, 1e12L})
      EXPECT_NEAR(D(FilmReflectance(e, d, 800)), D(bulk), 1e-15 * D(bulk))
          << D(e.Re) << " " << D(d);
  }
  // Thin, the same metal lets light through: less than the bulk.
  EXPECT_LT(FilmReflectance({-23.36L, 0.77L}, 5, 800),
            0.9L * Fresnel(cplx::Sqrt({-23.36L, 0.77L})));
}

// At the reference density (f = 1), room temperature and cold electrons only
// the electron-ion collisions remain: nu = 0.0159798, and with w = 1 (800 nm)
// eps = (7.06771 - D, D*nu + 0.282271), D = 30.4355/(1 + nu^2): gold's
// permittivity, R near 0.987.
TEST(ReflModel, ColdGoldAtTheProbeWavelength) {
  ReflParams p;  // the defaults: gold at 800 nm
  const Real rho0 = p.Xa * p.Rho00;
  const ReflModel m(p);
  const Real nu = 0.0159798L;
  EXPECT_NEAR(D(m.CollisionFrequency(rho0, 293, 0)), D(nu), 1e-18);
  const Real Dr = 30.4355L / (1 + nu * nu);
  const TComplex eps = m.PermittivityAtW(rho0, 293, 0, 1);
  EXPECT_NEAR(D(eps.Re), D(7.06771L - Dr), 1e-14);
  EXPECT_NEAR(D(eps.Im), D(Dr * nu + 0.282271L), 1e-15);
  // The same through the angular frequency of 800 nm light.
  const TComplex viaOmega = ReflPermittivity(p, rho0, 293, 0, AngularFrequency(800));
  EXPECT_NEAR(D(viaOmega.Re), D(eps.Re), 1e-14);
  EXPECT_NEAR(D(viaOmega.Im), D(eps.Im), 1e-15);
  EXPECT_NEAR(D(WavelengthNm(AngularFrequency(532))), 532, 1e-12);
  // The 800 nm film is the bulk.
  EXPECT_NEAR(D(m.Reflectance(293, 0, rho0)), D(Fresnel(cplx::Sqrt(eps))), 1e-15);
  EXPECT_NEAR(D(m.Reflectance(293, 0, rho0)), 0.987, 0.002);
}

// Hot electrons collide more: R falls as Te rises, so 1 - R/R0 grows from 0;
// a fully rarefied surface reflects nothing (the change is 1).
TEST(ReflModel, HeatingLowersTheReflectance) {
  ReflParams p;
  const Real rho0 = p.Xa * p.Rho00;
  p.R0 = ReflModel(p).Reflectance(300, 300, rho0);
  EXPECT_EQ(ReflectanceChange(p, 300, 300, rho0), 0);
  Real last = 0;
  for (Real Te : {1e3L, 3e3L, 1e4L, 3e4L}) {
    const Real c = ReflectanceChange(p, 300, Te, rho0);
    EXPECT_GT(c, last) << D(Te);
    last = c;
  }
  EXPECT_LT(last, 1);
  EXPECT_GT(ReflectanceChange(p, 1000, 300, rho0), 0);  // a hotter lattice too
  EXPECT_NEAR(D(ReflectanceChange(p, 300, 300, 1e-9L)), 1, 1e-6);
}

// ---------------------------------------------------------------- dialog

class ReflDialogTest : public ::testing::Test {
 protected:
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  Treflectance dlg{ctx};
  int printed = 0;

  ReflDialogTest() {
    dlg.PrintForm = [this] { ++printed; };
  }

  // A plane two-temperature state of N equal-mass cells of gold at rho0;
  // the last cell is hot.
  void BuildGold(int N = 4) {
    ctx.SetGeometry(1);
    ctx.rho0 = 19.3L;
    ctx.L = N * 1e-7L;
    CreateOrResizeAll(ctx, SolverClass::ThermState, N);  // h0 = L/N
    ctx.dm = ctx.h0 * ctx.rho0;
    auto& s = dynamic_cast<TThermState&>(*ctx.State);
    for (int i = 0; i <= N; ++i) s.x[static_cast<std::size_t>(i)] = i * ctx.h0;
    for (int i = 0; i < N; ++i) {
      s.T[static_cast<std::size_t>(i)] = 300;
      s.Te[static_cast<std::size_t>(i)] = i == N - 1 ? 5000 : 300;
    }
  }
};

TEST_F(ReflDialogTest, OkStoresTheParametersAndInstallsThePermittivity) {
  dlg.At("lambdaEdit").Set(Real{400});
  dlg.At("Rho0Edit").Set(Real{19.5});
  EXPECT_TRUE(ctx.EpsFunc.Empty());
  EXPECT_EQ(dlg.OkBtnClick(), ReflDialogResult::kOk);
  EXPECT_EQ(ctx.Refl.Lambda, 400);
  EXPECT_EQ(ctx.Refl.Xa, 1);
  EXPECT_TRUE(dlg.Stored());
  // No state and R0 = 0: no reference, no history, no question.
  EXPECT_FALSE(ctx.WriteR);
  EXPECT_TRUE(port.records.empty());
  // The permittivity model: transparent up to the critical density read when
  // called, the reflectance model's eps above it.
  const Real w = AngularFrequency(620);
  EXPECT_EQ(ctx.EpsFunc(0.1L, 300, 300, w), kComplexOne);
  EXPECT_EQ(ctx.EpsFunc(15, 300, 300, w), ReflPermittivity(ctx.Refl, 15, 300, 300, w));
  ctx.RhoOptC = 20;
  EXPECT_EQ(ctx.EpsFunc(15, 300, 300, w), kComplexOne);
}

TEST_F(ReflDialogTest, OkWithAStateSetsR0AsksPrintSaveAndWritesR) {
  BuildGold();
  port.QueueAnswer(Button::Ok);
  EXPECT_EQ(dlg.OkBtnClick(), ReflDialogResult::kOk);
  const auto& s = dynamic_cast<const TThermState&>(*ctx.State);
  EXPECT_EQ(ctx.Refl.R0, ReflModel(ctx.Refl).Reflectance(s.T[3], s.Te[3], s.Density(3)));
  EXPECT_EQ(dlg.R0Edit, ctx.Refl.R0);
  ASSERT_EQ(port.records.size(), 1u);
  EXPECT_EQ(port.records[0].text, "Print/Save?");
  EXPECT_EQ(port.records[0].buttons.Items(), (std::vector<Button>{Button::No, Button::Ok}));
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(ctx.WriteR);
  // Without "write R.dat" the reference stays but nothing is recorded.
  dlg.WriteRCheck = false;
  EXPECT_EQ(dlg.OkBtnClick(), ReflDialogResult::kOk);
  EXPECT_FALSE(ctx.WriteR);
  EXPECT_EQ(printed, 1);  // answered No by default
}

TEST_F(ReflDialogTest, SetR0ThenCalcCurrentShowsZero) {
  BuildGold();
  EXPECT_TRUE(dlg.R0BtnClick());
  EXPECT_GT(ctx.Refl.R0, 0.9L);
  EXPECT_EQ(dlg.CalcBtnClick(), ReflDialogResult::kRetry);
  EXPECT_EQ(dlg.LastChange, 0);
  ASSERT_EQ(port.Texts().size(), 1u);
  EXPECT_EQ(port.Texts()[0], "0");
  // The last cell cools down: its reflectance rises above the reference.
  dynamic_cast<TThermState&>(*ctx.State).Te[3] = 300;
  dlg.CalcBtnClick();
  EXPECT_LT(dlg.LastChange, 0);
}

TEST_F(ReflDialogTest, CalcCurrentWithoutAReferenceAsksForSetR0) {
  EXPECT_EQ(dlg.CalcBtnClick(), ReflDialogResult::kRetry);  // no state: just closes
  BuildGold();
  EXPECT_EQ(dlg.CalcBtnClick(), ReflDialogResult::kKeepOpen);
  EXPECT_EQ(dlg.Focus(), "R0Btn");
  EXPECT_TRUE(port.records.empty());
}

// Values the model cannot take (a division by zero or a power of a negative
// number) keep the dialog open on the field, with the reason, and store
// nothing: neither the parameters, nor the permittivity, nor WriteR.
TEST_F(ReflDialogTest, RefusesParametersTheModelCannotTake) {
  BuildGold();
  struct Case {
    const char* field;
    Real value;
  } cases[] = {{"ensEdit", 0},       {"ensEdit", 2.5L},     {"lambdaEdit", 0},
               {"lambdaEdit", -800}, {"HHEdit", 0},         {"HHEdit", -1},
               {"Rho00Edit", 0},     {"Rho00Edit", -19.5L}, {"Rho0Edit", 0}};
  for (const Case& c : cases) {
    Treflectance d(ctx);
    d.At(c.field).Set(c.value);
    EXPECT_EQ(d.OkBtnClick(), ReflDialogResult::kKeepOpen) << c.field;
    EXPECT_EQ(d.Focus(), c.field);
    EXPECT_FALSE(d.FocusReason().empty()) << c.field;
    EXPECT_FALSE(d.R0BtnClick()) << c.field;
    EXPECT_FALSE(d.Stored());
  }
  EXPECT_EQ(ctx.Refl.R0, 0);
  EXPECT_EQ(ctx.Refl.Lambda, 800);
  EXPECT_TRUE(ctx.EpsFunc.Empty());
  EXPECT_FALSE(ctx.WriteR);
  EXPECT_TRUE(port.records.empty());
}

// The "CalcRefr" box of the electron dialog opens the dialog. Closed by OK
// the box shows WriteR; closed otherwise WriteR follows the box, but only
// with a reference R0 stored: without one 1 - R/R0 would divide by zero in
// every row of R.dat.
TEST_F(ReflDialogTest, CalcRefrHandOverNeverWritesRWithoutAReference) {
  TThermParamDialog thermal(ctx);
  thermal.OpenReflectanceDialog = [this](bool& c) { dlg.HandOver(c); };
  struct Case {
    const char* name;
    bool state;
    std::function<ReflDialogResult(Treflectance&)> show;
    bool writeR;
  } cases[] = {
      {"closed by the window, no R0", true, [](Treflectance&) { return ReflDialogResult::kCancel; },
       false},
      {"&Print without R0", true, [](Treflectance& r) { return r.PrintBtnClick(); }, false},
      {"OK without a state", false, [](Treflectance& r) { return r.OkBtnClick(); }, false},
      {"&Set R0, then &Print", true,
       [](Treflectance& r) {
         r.R0BtnClick();
         return r.PrintBtnClick();
       },
       true},
      {"OK with a state", true, [](Treflectance& r) { return r.OkBtnClick(); }, true},
  };
  for (const Case& c : cases) {
    ctx.WriteR = false;
    ctx.Refl = ReflParams{};
    dlg.R0Edit = 0;
    if (c.state)
      BuildGold();
    else
      ctx.State.reset();
    dlg.ShowModal = c.show;
    thermal.At("CalcRefrCheck").Set(true);
    EXPECT_EQ(ctx.WriteR, c.writeR) << c.name;
    EXPECT_EQ(thermal.CalcRefrCheck, c.writeR) << c.name;
    if (ctx.WriteR) {
      EXPECT_NE(ctx.Refl.R0, 0) << c.name;
    }
  }
  // Unticking the box stops the history.
  ASSERT_TRUE(ctx.WriteR);
  thermal.At("CalcRefrCheck").Set(false);
  EXPECT_FALSE(ctx.WriteR);
}

TEST_F(ReflDialogTest, ElectronDialogCriticalDensitySetsTheContext) {
  TThermParamDialog thermal(ctx);
  EXPECT_EQ(thermal.Rho_cEdit, 0.1L);
  thermal.At("Rho_cEdit").Set(Real{2.5});
  EXPECT_EQ(ctx.RhoOptC, 2.5L);
  EXPECT_THROW(thermal.At("Rho_cEdit").Set(Real{-1}), FieldError);
  // Shown again, the dialog shows what the context holds.
  ctx.RhoOptC = 0.5L;
  ctx.WriteR = true;
  thermal.FormShow();
  EXPECT_EQ(thermal.Rho_cEdit, 0.5L);
  EXPECT_TRUE(thermal.CalcRefrCheck);
}

}  // namespace
}  // namespace tessmar
