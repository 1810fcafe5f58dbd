// The analytic EOS models through the selection: every model's inverses give
// back the temperature (the model's own and the composed ones, with and
// without the electrons added), Cv and dP/dT agree with central differences of
// E and P, the left material gets the same functions where it may use the
// model, and each type installs its phase slots.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "materials/eos/phase.h"

namespace tessmar {
namespace {

// Error relative to |expected|; when expected is exactly zero the scale falls back to 1, so the
// error becomes absolute (expected 0, actual 1e-14 gives 1e-14).
Real RelErr(Real expected, Real actual) {
  const Real scale = std::fabs(expected) > 0 ? std::fabs(expected) : 1;
  return std::fabs(actual - expected) / scale;
}

void ExpectRel(Real expected, Real actual, Real rel) {
  EXPECT_LE(RelErr(expected, actual), rel)
      << "expected " << static_cast<double>(expected) << " got " << static_cast<double>(actual);
}

// One row of the model table: each test runs setup, selects the type and then checks every pair
// from the T and rho grids.
struct ModelCase {
  const char* name;
  int type;
  std::function<void(SimContext&)> setup;  // fills the model's parameter set
  std::vector<Real> T, rho;
};

// Loads a Mie–Grüneisen preset into the context's live parameter set and ends with Derive, which
// has to come after every field is written.
void Mie(SimContext& ctx, int preset) {
  MieGrunParams& p = EosParamsOf(ctx).MieGrun;
  const MieGrunPreset& s = kMieGrunPresets[static_cast<std::size_t>(preset)];
  // Resetting to defaults first means fields a preset leaves alone (absent Gr1/Gr2, the thermal
  // coefficients of non-extended presets) hold defaults and not values left by an earlier case.
  p = MieGrunParams();
  p.Mat = s.Mat;
  p.Rho0 = s.Rho0;
  p.A0 = s.A0;
  p.a = s.a;
  p.b = s.b;
  p.V01 = s.V01;
  if (s.Gr1) p.Gr1 = *s.Gr1;
  if (s.Gr2) p.Gr2 = *s.Gr2;
  p.al11 = s.al11;
  p.al21 = s.al21;
  p.Extended = s.Extended;
  // Only extended presets carry thermal coefficients; the others keep the defaults from the reset
  // above.
  if (s.Extended) {
    p.a0t = s.a0t;
    p.a1t = s.a1t;
    p.a2t = s.a2t;
    p.en = s.en;
  }
  p.ConstGr = s.ConstGr;
  p.Gr = s.Gr;
  p.Derive();
}

// Unlike Mie, there is no reset: the six preset fields are overwritten in place and Derive
// recomputes the dependent values, such as E0c.
void RoseOf(SimContext& ctx, int preset) {
  RoseParams& p = EosParamsOf(ctx).Rose;
  const RosePreset& s = kRosePresets[static_cast<std::size_t>(preset)];
  p.Rho0 = s.Rho0;
  p.B = s.B;
  p.eta = s.eta;
  p.beta = s.beta;
  p.Gr = s.Gr;
  p.Cv = s.Cv;
  p.Derive();
}

void LinEOS(SimContext& ctx) {
  // Aggregate initialisation fills the LinEOS fields in declaration order.
  EosParamsOf(ctx).LinEOS = {50, 2.7L, 2, 9e-4L, 293};
}

// LJ-Ree, Solid and Comb L+S use reduced units; the remaining models use kelvin and their own
// density scales, hence the very different grids.
std::vector<ModelCase> Cases() {
  const std::vector<Real> reducedT = {0.3L, 1.2L, 1.3L, 4, 50};
  std::vector<ModelCase> c = {
      {"LJ - Ree",
       eq_type::kLJRee,
       [](SimContext& ctx) { SetLJRee(EosParamsOf(ctx).LJRee, 5.0L / 3.0L, 1); },
       {0.7L, 1.5L, 5, 40},
       {0.05L, 0.5L, 0.85L}},
      {"LJ - Ree, M 2",
       eq_type::kLJRee,
       [](SimContext& ctx) { SetLJRee(EosParamsOf(ctx).LJRee, 1.4L, 2); },
       {1, 3},
       {0.4L, 1.6L}},
      {"Solid",
       eq_type::kSolid,
       [](SimContext& ctx) { SetSolid(EosParamsOf(ctx).Solid, 4.0L / 3.0L, 1); },
       {0.05L, 0.5L, 2},
       {0.9L, 1.05L, 1.2L}},
      {"Comb L+S",
       eq_type::kCombLS,
       [](SimContext& ctx) {
         // A wide switch of width 0.5 between the solid and the LJ fluid, sampled across the
         // melting region by reducedT.
         SetCombLS(EosParamsOf(ctx).CombLS, 5.0L / 3.0L, 1, -4.87773L, 6.09091L, 0.5L);
       },
       reducedT,
       {0.9L, 1.0L}},
      {"Comb L+S, sharp switch",
       eq_type::kCombLS,
       [](SimContext& ctx) {
         // The narrow 0.05 switch: T = 1.2 at rho = 1 is where the plain Newton iteration for T(P)
         // circles, so this row checks that the selected inverse is the bracketed one.
         SetCombLS(EosParamsOf(ctx).CombLS, 5.0L / 3.0L, 1, -4.87773L, 6.09091L, 0.05L);
       },
       {0.5L, 1.2L, 1.25L, 3},
       {1.0L}},
      {"MieGrun Mo",
       eq_type::kMieGrun,
       [](SimContext& ctx) { Mie(ctx, 0); },
       {300, 3000, 2e4L},
       {9.3L, 10.31L, 13.4L}},
      {"MieGrun Ru",
       eq_type::kMieGrun,
       [](SimContext& ctx) { Mie(ctx, 1); },
       {300, 3000, 2e4L},
       {11.2L, 12.48L, 16}},
      {"MieGrun Ta",
       eq_type::kMieGrun,
       [](SimContext& ctx) { Mie(ctx, 2); },
       {300, 3000, 2e4L},
       {15, 16.8L, 21}},
      {"MieGrun Sn (extended thermal part)",
       eq_type::kMieGrun,
       [](SimContext& ctx) { Mie(ctx, 3); },
       {300, 3000, 2e4L},
       {6.5L, 7.2L, 9}},
      {"MieGrun Ni (constant Gr)",
       eq_type::kMieGrun,
       [](SimContext& ctx) { Mie(ctx, 4); },
       {300, 3000, 2e4L},
       {8.1L, 9.0L, 11.5L}},
      {"MieGrun frame defaults",
       eq_type::kMieGrun,
       [](SimContext& ctx) { EosParamsOf(ctx).MieGrun = MieGrunParams(); },
       {300, 5000},
       {9.5L, 10.3L, 12}},
      {"Rose Al",
       eq_type::kRose,
       [](SimContext& ctx) { RoseOf(ctx, 0); },
       {300, 3000, 3e4L},
       {2.3L, 2.7757670319533582384L, 3.5L}},
      {"Rose Au",
       eq_type::kRose,
       [](SimContext& ctx) { RoseOf(ctx, 1); },
       {300, 3000, 3e4L},
       {17, 19.3L, 25}},
      {"SilGlass Glass",
       eq_type::kSilGlass,
       [](SimContext& ctx) { EosParamsOf(ctx).SilGlass = SilGlassParams(); },
       {300, 3000, 3e4L},
       {1.8L, 2.2L, 2.6L, 4}},
      {"SilGlass Si",
       eq_type::kSilGlass,
       [](SimContext& ctx) {
         // Silicon starts from the glass defaults and swaps in the preset volumes.
         SilGlassParams& p = EosParamsOf(ctx).SilGlass;
         p = SilGlassParams();
         p.V0 = kSilGlassPresets[0].V0;
         p.V0c = kSilGlassPresets[0].V0c;
         // Esub is computed from the new V0c before Derive, so derived values use the silicon
         // sublimation energy.
         p.Esub = p.B0c * p.V0c / (p.m * p.n);
         p.Derive();
       },
       {300, 3000},
       {2.0L, 2.33L, 3}},
      {"PGlass",
       eq_type::kPGlass,
       [](SimContext& ctx) { EosParamsOf(ctx).PGlass = PGlassParams(); },
       {300, 2000},
       {2.0L, 2.23L, 3}},
      {"Water-a",
       eq_type::kWaterA,
       [](SimContext& ctx) { EosParamsOf(ctx).WaterA = WaterAParams(); },
       {300, 2000},
       {0.9L, 1.0L, 1.3L}},
      {"Ti",
       eq_type::kTi,
       [](SimContext& ctx) { EosParamsOf(ctx).Ti = TiParams(); },
       {300, 3000, 2e4L},
       {4, 4.557L, 6}},
      {"LinEOS", eq_type::kLinEOS, LinEOS, {100, 300, 3000}, {2.5L, 2.7L, 3.2L}},
  };
  return c;
}

// One context is shared by every case of a test; each SelectEOS call reinstalls the functions from
// the current parameter sets.
class AnalyticModels : public testing::Test {
 protected:
  // Test electrons, in proportion to the lattice of each model: Ee = a*Te^2/2,
  // Ce = a*Te, Pe = b*rho*Te^2, dPe/dTe = 2*b*rho*Te.
  void InstallElectrons(Real a, Real b) {
    // Ce is dEe/dTe and ElDPeDTe is dPe/dTe, so the central-difference checks of the totals stay
    // consistent once these are added.
    ctx.ElEe.Install([a](Real Te, Real) { return a * Te * Te / 2; });
    ctx.ElCe.Install([a](Real Te, Real) { return a * Te; });
    ctx.ElPe.Install([b](Real Te, Real rho) { return b * rho * Te * Te; });
    ctx.ElDPeDTe.Install([b](Real Te, Real rho) { return 2 * b * rho * Te; });
  }
  // Electrons worth about a tenth of the model's Cv and dP/dT at T.
  void ElectronsFor(Real T, Real rho) {
    const Real cv = std::fabs(ctx.ModelCv(T, rho));
    const Real h = 1e-4L * T;
    const Real dp = std::fabs((ctx.ModelP(T + h, rho) - ctx.ModelP(T - h, rho)) / (2 * h));
    // With a = 0.1*cv/T, Ce(T) = 0.1*cv (cv = 3, T = 2 gives a = 0.15, Ce = 0.3); with b as shown,
    // dPe/dTe = 2*b*rho*T = 0.1*dp. If the model pressure does not change with T, cv*rho stands in
    // so that the electron pressure is still non-zero.
    InstallElectrons(0.1L * cv / T, 0.05L * (dp > 0 ? dp : cv * rho) / (rho * T));
  }
  SimContext ctx;
};

TEST_F(AnalyticModels, InversesGiveBackTheTemperature) {
  for (const ModelCase& c : Cases()) {
    c.setup(ctx);
    // The fourth argument adds the electrons and the fifth selects for the left material; with
    // both false, EosE and EosP equal the model's own.
    SelectEOS(ctx, c.type, 0, false, false);
    for (Real rho : c.rho) {
      for (Real T : c.T) {
        SCOPED_TRACE(testing::Message() << c.name << " T=" << static_cast<double>(T)
                                        << " rho=" << static_cast<double>(rho));
        const Real E = ctx.EosE(T, rho);
        const Real P = ctx.EosP(T, rho);
        // Checks both the model's own inverse and the composed Eos one; a type without ModelTofE
        // is skipped here and covered in WhichInversesEachTypeHas.
        if (ctx.ModelTofE) {
          ExpectRel(T, ctx.ModelTofE(E, rho), 1e-13L);
          ExpectRel(T, ctx.EosTofE(E, rho), 1e-13L);
        }
        if (ctx.ModelTofP) {
          ExpectRel(T, ctx.ModelTofP(P, rho), 1e-12L);
          ExpectRel(T, ctx.EosTofP(P, rho), 1e-12L);
        }
      }
    }
  }
}

TEST_F(AnalyticModels, WhichInversesEachTypeHas) {
  const struct {
    int type;
    bool inverses, dPdT;
  } cases[] = {
      {eq_type::kLJRee, true, true},    {eq_type::kSolid, true, true},
      {eq_type::kCombLS, true, true},   {eq_type::kMieGrun, true, true},
      {eq_type::kRose, true, true},     {eq_type::kSilGlass, true, false},
      {eq_type::kPGlass, false, false}, {eq_type::kWaterA, false, false},
      {eq_type::kTi, true, false},      {eq_type::kLinEOS, true, false},
  };
  // Every setup runs first so that each parameter set is filled before any type is selected; a
  // later row of the same type overwrites an earlier one.
  for (const ModelCase& m : Cases()) m.setup(ctx);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SelectEOS(ctx, c.type, 0, false, false);
    EXPECT_EQ(static_cast<bool>(ctx.ModelTofE), c.inverses);
    EXPECT_EQ(static_cast<bool>(ctx.ModelTofP), c.inverses);
    EXPECT_EQ(static_cast<bool>(ctx.EosTofE), c.inverses);
    EXPECT_EQ(static_cast<bool>(ctx.EosTofP), c.inverses);
    EXPECT_EQ(static_cast<bool>(ctx.ModeldPdT), c.dPdT);
    // Relies on eq_type ordering: types up to kCombLS work in reduced units with scale 1, all the
    // later ones listed here use 1e5.
    EXPECT_EQ(ctx.UnitScale, c.type <= eq_type::kCombLS ? 1 : 1e5L);
  }
}

TEST_F(AnalyticModels, InversesOfTheModelPlusElectrons) {
  for (const ModelCase& c : Cases()) {
    if (c.type == eq_type::kLinEOS) continue;  // no inverses with NoElEOS
    c.setup(ctx);
    for (Real rho : c.rho) {
      for (Real T : c.T) {
        SCOPED_TRACE(testing::Message() << c.name << " T=" << static_cast<double>(T)
                                        << " rho=" << static_cast<double>(rho));
        SelectEOS(ctx, c.type, 0, false, false);
        ElectronsFor(T, rho);
        SelectEOS(ctx, c.type, 0, true, false);
        const Real E = ctx.EosE(T, rho);
        const Real P = ctx.EosP(T, rho);
        // ASSERT returns from the whole test body, so the first case where electrons change
        // nothing stops all remaining cases.
        ASSERT_NE(E, ctx.ModelE(T, rho));  // the electrons are there
        // A type without a model inverse must not gain a composed inverse once electrons are
        // added.
        if (!ctx.ModelTofE) {
          EXPECT_FALSE(ctx.EosTofE);
          continue;
        }
        ExpectRel(T, ctx.EosTofE(E, rho), 1e-13L);
        ExpectRel(T, ctx.EosTofP(P, rho), 1e-12L);
      }
    }
  }
}

TEST_F(AnalyticModels, HeatCapacityAndDPdTAreTheDerivatives) {
  for (const ModelCase& c : Cases()) {
    c.setup(ctx);
    for (Real rho : c.rho) {
      for (Real T : c.T) {
        SCOPED_TRACE(testing::Message() << c.name << " T=" << static_cast<double>(T)
                                        << " rho=" << static_cast<double>(rho));
        SelectEOS(ctx, c.type, 0, false, false);
        // A step relative to T keeps the central difference, whose error is O(h^2), within the
        // 1e-8 tolerance across grids that range from 0.3 to 3e4.
        const Real h = 1e-6L * T;
        const Real dE = (ctx.ModelE(T + h, rho) - ctx.ModelE(T - h, rho)) / (2 * h);
        const Real dP = (ctx.ModelP(T + h, rho) - ctx.ModelP(T - h, rho)) / (2 * h);
        ExpectRel(dE, ctx.ModelCv(T, rho), 1e-8L);
        if (ctx.ModeldPdT) ExpectRel(dP, ctx.ModeldPdT(T, rho), 1e-8L);
        // The lattice-only total: model and electrons together.
        ElectronsFor(T, rho);
        SelectEOS(ctx, c.type, 0, true, false);
        // Composed selections without a total dP/dT skip the total checks, but the model checks
        // above still ran.
        if (!ctx.TotaldPdT) continue;
        const Real dPt = (ctx.EosP(T + h, rho) - ctx.EosP(T - h, rho)) / (2 * h);
        const Real dEt = (ctx.EosE(T + h, rho) - ctx.EosE(T - h, rho)) / (2 * h);
        ExpectRel(dEt, ctx.EosCv(T, rho), 1e-8L);
        ExpectRel(dPt, ctx.TotaldPdT(T, rho), 1e-7L);
      }
    }
  }
}

TEST_F(AnalyticModels, ParametersAreReadAtCallTime) {
  RoseOf(ctx, 0);
  SelectEOS(ctx, eq_type::kRose, 0, false, false);
  // Selecting the same type for the left material must not change the main one; both read the same
  // Rose set.
  SelectEOS(ctx, eq_type::kRose, 0, false, true);
  const Real e = ctx.EosE(1000, 2.7L);
  // The context was not reselected, so a changed result proves the functions read the set when
  // called instead of copying it at selection.
  RoseOf(ctx, 1);  // the same set, now gold
  EXPECT_NE(ctx.EosE(1000, 2.7L), e);
  EXPECT_EQ(ctx.EosE(1000, 2.7L), ctx.EosEl(1000, 2.7L));
  ExpectRel(1000, ctx.EosTofE(ctx.EosE(1000, 19.3L), 19.3L), 1e-15L);
}

TEST_F(AnalyticModels, LeftMaterialGetsTheSameFunctions) {
  const struct {
    int type;
    TColor colour;
  } cases[] = {
      {eq_type::kMieGrun, colors::kDarkRed}, {eq_type::kRose, colors::kViolet},
      {eq_type::kSilGlass, colors::kViolet}, {eq_type::kPGlass, colors::kViolet},
      {eq_type::kWaterA, colors::kViolet},   {eq_type::kTi, colors::kViolet},
  };
  for (const ModelCase& m : Cases()) m.setup(ctx);
  // After all setups, Rose is gold and MieGrun is the extended Sn preset, so the left-material
  // functions are compared on non-default sets at densities suited to each (630).
  RoseOf(ctx, 1);
  Mie(ctx, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SelectEOS(ctx, c.type, 0, false, false);
    SelectEOS(ctx, c.type, 0, false, true);
    for (Real T : {300.0L, 5000.0L}) {
      const Real rho = c.type == eq_type::kMieGrun ? 7.5L : c.type == eq_type::kRose ? 20 : 2.4L;
      EXPECT_EQ(ctx.EosEl(T, rho), ctx.ModelE(T, rho));
      EXPECT_EQ(ctx.EosPl(T, rho), ctx.ModelP(T, rho));
      EXPECT_EQ(ctx.EosCvl(T, rho), ctx.ModelCv(T, rho));
    }
    // ASSERT inside the loop ends the test at the first type whose left material gets no colour
    // slot.
    ASSERT_TRUE(ctx.PhaseColorl);
    EXPECT_EQ(ctx.PhaseColorl(300, 2), c.colour);
    EXPECT_FALSE(ctx.PhaseCodeFnl);
  }
}

TEST_F(AnalyticModels, ModelsOfTheMainMaterialOnlyAreRefusedForTheLeft) {
  // Ti is selected for the left material first; every refused selection below must leave its
  // energy and colour untouched.
  EosParamsOf(ctx).Ti = TiParams();
  SelectEOS(ctx, eq_type::kTi, 0, false, true);
  const Real e = ctx.EosEl(300, 4.5L);
  const struct {
    int type;
    const char* text;
  } cases[] = {
      {eq_type::kLJRee,
       "LJ - Ree: this equation of state is not available for the second material"},
      {eq_type::kSolid, "Solid: this equation of state is not available for the second material"},
      {eq_type::kCombLS,
       "Comb L+S: this equation of state is not available for the second material"},
      {eq_type::kTCond,
       "TConduct: this equation of state is not available for the second material"},
      {eq_type::kLinEOS, "LinEOS: this equation of state is not available for the second material"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_FALSE(EosTypeAvailable(c.type, true));
    // Only EosNotAvailableError is caught and its whole message compared; a missing throw is
    // recorded by ADD_FAILURE, and any other exception fails the test.
    try {
      SelectEOS(ctx, c.type, 0, false, true);
      ADD_FAILURE() << "not refused";
    } catch (const EosNotAvailableError& err) {
      EXPECT_STREQ(err.what(), c.text);
    }
    EXPECT_EQ(ctx.EosEl(300, 4.5L), e);
    EXPECT_EQ(ctx.PhaseColorl(300, 4.5L), colors::kViolet);
  }
}

TEST_F(AnalyticModels, PhaseSlotsOfEachType) {
  struct Case {
    int type;
    TColor cold, hot;          // colour at T = 0.5 and T = 3 (reduced) or 300 and 3e4 K
    bool melted, gas, vapour;  // which predicates are installed
    int codeCold, codeHot;
  };
  // LJ-Ree and Solid install no PhaseColor, so their colours stay empty and are not compared;
  // LJ-Ree, Solid and Ti install no phase predicates and expect code 0 at both temperatures.
  const Case cases[] = {
      {eq_type::kLJRee, {}, {}, false, false, false, 0, 0},
      {eq_type::kSolid, {}, {}, false, false, false, 0, 0},
      {eq_type::kCombLS, colors::kDarkRed, colors::kBlue, true, true, true, 1, 3},
      {eq_type::kMieGrun, colors::kDarkRed, colors::kDarkRed, true, true, true, 1, 1},
      {eq_type::kRose, colors::kViolet, colors::kViolet, true, true, true, 1, 1},
      {eq_type::kSilGlass, colors::kViolet, colors::kViolet, true, false, true, 1, 1},
      {eq_type::kPGlass, colors::kViolet, colors::kViolet, true, false, true, 1, 1},
      {eq_type::kWaterA, colors::kViolet, colors::kViolet, true, false, true, 1, 1},
      {eq_type::kTi, colors::kViolet, colors::kViolet, false, false, false, 0, 0},
      {eq_type::kLinEOS, colors::kViolet, colors::kViolet, true, false, true, 1, 1},
  };
  for (const ModelCase& m : Cases()) m.setup(ctx);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SelectEOS(ctx, c.type, 0, false, false);
    const bool reduced = c.type <= eq_type::kCombLS;
    // Reduced types are sampled at T = 0.5 and 3 with rho = 1, the others at 300 K and 3e4 K with
    // rho = 3.
    const Real cold = reduced ? 0.5L : 300, hot = reduced ? 3 : 3e4L, rho = reduced ? 1 : 3;
    EXPECT_EQ(static_cast<bool>(ctx.EosIsMelted), c.melted);
    EXPECT_EQ(static_cast<bool>(ctx.EosIsGas), c.gas);
    EXPECT_EQ(static_cast<bool>(ctx.EosIsVapour), c.vapour);
    const bool coloured = c.type != eq_type::kLJRee && c.type != eq_type::kSolid;
    ASSERT_EQ(static_cast<bool>(ctx.PhaseColor), coloured);
    if (coloured) {
      EXPECT_EQ(ctx.PhaseColor(cold, rho), c.cold);
      EXPECT_EQ(ctx.PhaseColor(hot, rho), c.hot);
    }
    EXPECT_EQ(PhaseCode(ctx, cold, rho), c.codeCold);
    EXPECT_EQ(PhaseCode(ctx, hot, rho), c.codeHot);
    // No type installs PhaseCodeFn, so the codes checked above come from PhaseCode on the context.
    EXPECT_FALSE(ctx.PhaseCodeFn);
  }
}

TEST_F(AnalyticModels, TCondIsTheElectronsAtTheExternalPressure) {
  InstallElectrons(2e-3L, 1e-3L);
  ctx.Pout = 0.25L;
  SelectEOS(ctx, eq_type::kTCond, 0, false, false);
  EXPECT_EQ(ctx.UnitScale, 1);
  // Ee = a*Te^2/2 = 2e-3*9/2 = 9e-3 at Te = 3; the density argument is ignored.
  EXPECT_EQ(ctx.EosE(3, 2), 2e-3L * 9 / 2);
  EXPECT_EQ(ctx.EosCv(3, 2), 2e-3L * 3);
  // The pressure is Pout at every T and rho, and it is read when called, as the change to 1 below
  // shows.
  EXPECT_EQ(ctx.EosP(3, 2), 0.25L);
  EXPECT_EQ(ctx.EosP(30, 0.1L), 0.25L);
  EXPECT_EQ(ctx.IonEi(3, 2), 0);  // all of the energy is the electrons'
  EXPECT_FALSE(ctx.EosTofE);
  EXPECT_FALSE(ctx.ModeldPdT);
  ctx.Pout = 1;  // read when called
  EXPECT_EQ(ctx.EosP(3, 2), 1);
  ctx.ElEe.Clear();
  // With the electron energy slot cleared, EosE throws SlotEmptyError.
  EXPECT_THROW(ctx.EosE(3, 2), SlotEmptyError);  // names the missing electron slot
}

TEST(EosParamsSnapshot, RestoreCopiesIntoTheLiveSet) {
  SimContext ctx;
  RoseOf(ctx, 0);
  SetReducedIdealGas(ctx.IdealGas, 1.4L, 2);
  SelectEOS(ctx, eq_type::kRose, 0, false, false);
  // The snapshot holds its own copy of every set, the ideal gas included, so later edits to the
  // live set leave it at aluminium's B.
  const auto al = SnapshotEosParams(ctx);
  const EosParams* live = ctx.EosParamSets.get();
  const Real eAl = ctx.EosE(1000, 3);

  RoseOf(ctx, 1);
  SetReducedIdealGas(ctx.IdealGas, 5.0L / 3.0L, 1);
  EXPECT_NE(ctx.EosE(1000, 3), eAl);
  EXPECT_EQ(al->Rose.B, 74.4L);  // the snapshot is a copy

  // Restore copies into the existing set object, keeping its address (745), so functions already
  // bound to it see the restored values without reselection.
  RestoreEosParams(ctx, al);
  EXPECT_EQ(ctx.EosParamSets.get(), live);  // the functions' references stay valid
  EXPECT_EQ(ctx.EosE(1000, 3), eAl);
  EXPECT_EQ(ctx.IdealGas.AtMass, 2);
  // A null snapshot is ignored and the live values stay.
  RestoreEosParams(ctx, nullptr);  // nothing recorded: nothing changes
  EXPECT_EQ(ctx.EosE(1000, 3), eAl);
}

TEST(EosParamsSnapshot, WithoutSetsGivesTheDefaults) {
  SimContext ctx;
  ctx.IdealGas.CvConst = 7;
  // With no parameter sets allocated, the snapshot does not create them; it takes the ideal gas
  // from the context and defaults for the other sets.
  const auto s = SnapshotEosParams(ctx);
  EXPECT_FALSE(ctx.EosParamSets);
  EXPECT_EQ(s->IdealGas.CvConst, 7);
  EXPECT_EQ(s->WaterA.B, 7.072826918L);
}

}  // namespace
}  // namespace tessmar
