// The critical-density position of the integral-values window: the outside
// is vacuum, the search never leaves the target, and a target with no cell
// as dense as Rho_C says so.
#include <gtest/gtest.h>

#include "core/hydr_stat.h"
#include "run/main_form.h"
#include "run/run_fixture.h"
#include "run/table.h"
#include "run/visc_dialog.h"

namespace tessmar {
namespace {

TEST(CriticalDensity, TheCrossingStaysInsideTheTarget) {
  testing::RunFixture fx;
  fx.BuildOneT(4);
  auto& s = *fx.ctx.State;
  auto& iv = fx.f.Integr;
  s.x = {0, 0.25L, 0.5L, 1.0L, 2.0L};  // densities 2, 2, 1, 0.5 (dm = 0.5)
  struct Case {
    Real rhoC;
    bool crossing;
    Real lo, hi;  // where the position must lie
  };
  for (const Case c : {Case{3, false, 0, 0},       // subcritical target: the inner end
                       Case{0.4L, true, 2, 2},     // the whole target: the outer node
                       Case{1.5L, true, 0.5L, 1},  // inside the falling part
                       Case{2, true, 0.25L, 0.5L}}) {
    SCOPED_TRACE(static_cast<double>(c.rhoC));
    iv.Rho_C = c.rhoC;
    Rho_CExit(fx.f);
    EXPECT_TRUE(iv.RCPanelVisible);
    EXPECT_EQ(iv.RcCrossing, c.crossing);
    const Real x = iv.x_rc + fx.ctx.Lx0;
    EXPECT_GE(x, c.lo);
    EXPECT_LE(x, c.hi);
    EXPECT_EQ(iv.XrcText() == "no crossing", !c.crossing);
  }
  // Only the outermost cell dense enough: its outer node.
  s.x = {0, 1, 2, 3, 3.1L};  // densities 0.5, 0.5, 0.5, 5
  iv.Rho_C = 1;
  Rho_CExit(fx.f);
  EXPECT_TRUE(iv.RcCrossing);
  EXPECT_EQ(iv.x_rc + fx.ctx.Lx0, 3.1L);
}

}  // namespace
}  // namespace tessmar

namespace tessmar {
namespace {

// Before a state or an EOS exists: the integral values and the viscosity's
// OK read nothing and divide by no UnitScale of 0.
TEST(IntegralValues, NothingIsReadBeforeAStateOrAnEosExists) {
  ScriptedQuestionPort port;
  SimContext ctx(&port);
  TMainForm f(ctx);
  ctx.UnitScale = 0;
  f.Integr.Rho_C = 1;
  ComputeIntegrals(f);
  Rho_CExit(f);
  EXPECT_EQ(f.Integr.Es, 0);
  EXPECT_EQ(f.Integr.x_rc, 0);
  TAViscDialog v(ctx);
  v.Load();
  v.ViscType = 2;
  EXPECT_EQ(v.OkBtnClick(), 0);  // no scale without a velocity unit: off
  EXPECT_EQ(ctx.ViscScale, 0);
}

}  // namespace
}  // namespace tessmar
