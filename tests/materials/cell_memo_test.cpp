// The per-cell memory of the material functions (CellMemo under the cell index
// an energy pass publishes): a model evaluated with a cell index, in a sequence
// that revisits cells at new densities and changes the parameters read at call
// time, gives exactly what a fresh model gives for each state alone. A
// memory keyed without one of the quantities the value depends on (the
// density, rho_md, the reference density, Rose's curve, the gold coupling
// constant) fails here, and so does one that answers a temperature with
// another's entry.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/slot.h"
#include "core/sim_context.h"
#include "core/two_temperature.h"
#include "materials/electrons/noble_metall.h"
#include "materials/electrons/simple_metall.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/rose.h"

namespace tessmar {
namespace {

SimpleMetallConstants AlConstants() {
  SimpleMetallConstants k;
  k.Z = 3;
  k.gas = FreeElectronGas::Of(3, 26.98L / 6.02497e23L);
  k.nu0 = 1.3e14L;
  k.nuT = 2e12L;
  k.nuA = 1;
  k.nuB = 1e-3L;
  k.nuC = 50;
  k.nus = 1.7e14L;
  k.nui = 3e15L;
  k.kz = 0.1L;
  k.ki = 0.8L;
  k.br = 0.2142L;
  return k;
}

// One evaluation: the cell index in force, the state and the parameters read at
// call time.
struct Visit {
  int cell;
  Real rho, Ti, Te;
  Real rhoMd, rho0;
};

// Cells visited in order, again at the same densities (the memory answers),
// again at new densities (it must not), with rho_md and the reference density
// changed, beyond the cells seen so far, and without an index.
const std::vector<Visit> kVisits = {
    {0, 2.70L, 900, 5e3L, 0, 2.7L},    {1, 2.60L, 900, 5e3L, 0, 2.7L},
    {2, 2.50L, 950, 8e3L, 0, 2.7L},    {0, 2.70L, 1000, 6e3L, 0, 2.7L},
    {1, 2.60L, 900, 7e3L, 0, 2.7L},    {0, 2.65L, 1000, 6e3L, 0, 2.7L},
    {1, 2.60L, 900, 7e3L, 1.2L, 2.7L}, {1, 2.60L, 900, 7e3L, 1.2L, 2.0L},
    {7, 2.60L, 900, 7e3L, 1.2L, 2.0L}, {-1, 2.50L, 950, 8e3L, 0, 2.7L},
    {2, 2.50L, 950, 8e3L, 0, 2.7L},    {2, 2.50L, 950, 8e3L, 0.5L, 2.7L},
};

TEST(CellMemo, FreeElectronMetalGivesWhatAFreshModelGives) {
  const SimpleMetallConstants k = AlConstants();
  SimContext ctx;
  InstallSimpleMetall(ctx, k);
  for (const Visit& v : kVisits) {
    SCOPED_TRACE(testing::Message()
                 << "cell " << v.cell << " rho " << static_cast<double>(v.rho) << " md "
                 << static_cast<double>(v.rhoMd) << " rho0 " << static_cast<double>(v.rho0));
    SimContext fresh;
    InstallSimpleMetall(fresh, k);
    for (SimContext* c : {&ctx, &fresh}) {
      c->ElRhoMd = v.rhoMd;
      c->ElRho0 = v.rho0;
    }
    ctx.Thermal.EvalCell = v.cell;
    // Twice each, as the passes ask: the second answer comes from the memory.
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(ctx.ElEe(v.Te, v.rho), fresh.ElEe(v.Te, v.rho));
      EXPECT_EQ(ctx.ElEe(v.Ti, v.rho), fresh.ElEe(v.Ti, v.rho));
      EXPECT_EQ(ctx.ElPe(v.Te, v.rho), fresh.ElPe(v.Te, v.rho));
      EXPECT_EQ(ctx.ElCe(v.Te, v.rho), fresh.ElCe(v.Te, v.rho));
      EXPECT_EQ(ctx.ElKappa(v.Ti, v.Te, v.rho), fresh.ElKappa(v.Ti, v.Te, v.rho));
      EXPECT_EQ(ctx.IonKappa(v.Ti, v.rho), fresh.IonKappa(v.Ti, v.rho));
    }
  }
}

// Rose's aluminium.
void SetAlRose(RoseParams& p) {
  const RosePreset& al = kRosePresets[0];
  p.Rho0 = al.Rho0;
  p.B = al.B;
  p.eta = al.eta;
  p.beta = al.beta;
  p.Gr = al.Gr;
  p.Cv = al.Cv;
  p.Derive();
}

TEST(CellMemo, RoseCurveGivesWhatAFreshModelGives) {
  RoseParams p;
  SetAlRose(p);
  int cell = -1;
  const EosModelFunctions m = RoseModel(p, &cell);
  for (std::size_t n = 0; n < kVisits.size(); ++n) {
    const Visit& v = kVisits[n];
    // A change of the curve accepted between two visits (the bulk modulus).
    if (n == 6) {
      p.B = 80;
      p.Derive();
    }
    SCOPED_TRACE(testing::Message() << "visit " << n);
    cell = v.cell;
    const EosModelFunctions fresh = RoseModel(p);
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(m.E(v.Ti, v.rho), fresh.E(v.Ti, v.rho));
      EXPECT_EQ(m.P(v.Ti, v.rho), fresh.P(v.Ti, v.rho));
      EXPECT_EQ(m.TofE(-3, v.rho), fresh.TofE(-3, v.rho));
    }
  }
}

// The gold page: the fit's energy, heat capacity and coupling keep a few
// temperatures per cell, the conductivity its density terms per cell. A pass
// asks for the coupling at the new electron temperature and at the old
// level's one, which stays for the step: both alternate here.
TEST(CellMemo, GoldPageGivesWhatAFreshModelGives) {
  const FreeElectronGas gas = FreeElectronGas::Of(1, 196.97L / 6.02497e23L);
  NobleMetallFields f;
  auto install = [&](SimContext& c) {
    c.ElRho0 = 19.3L;
    InstallNobleMetall(c, f, gas);
  };
  SimContext ctx;
  install(ctx);
  const Real TeOld = 2500;
  for (std::size_t n = 0; n < kVisits.size(); ++n) {
    const Visit& v = kVisits[n];
    const Real rho = v.rho * (19.3L / 2.7L);  // the visits' densities scaled to gold's
    // A new coupling constant read at call time from a visit on.
    const Real kal = n >= 8 ? 3 : 4;
    SCOPED_TRACE(testing::Message() << "visit " << n);
    SimContext fresh;
    install(fresh);
    for (SimContext* c : {&ctx, &fresh}) {
      c->ElAlphaRho = kal;
      c->ElRhoMd = v.rhoMd;
    }
    ctx.Thermal.EvalCell = v.cell;
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(ctx.ElEe(v.Te, rho), fresh.ElEe(v.Te, rho));
      EXPECT_EQ(ctx.ElCe(v.Ti, rho), fresh.ElCe(v.Ti, rho));
      EXPECT_EQ(ctx.ElAlpha(v.Te, rho), fresh.ElAlpha(v.Te, rho));
      EXPECT_EQ(ctx.ElAlpha(TeOld, rho), fresh.ElAlpha(TeOld, rho));
      EXPECT_EQ(ctx.ElKappa(v.Ti, v.Te, rho), fresh.ElKappa(v.Ti, v.Te, rho));
    }
  }
}

// Simple metall's pressure is (2/3) rho Ee of whatever the energy slot holds:
// its own energy, or one installed after it.
TEST(CellMemo, SimpleMetallPressureFollowsTheEnergySlot) {
  SimContext ctx;
  InstallSimpleMetall(ctx, AlConstants());
  const Real own = ctx.ElEe(5e3L, 2.7L);
  EXPECT_EQ(ctx.ElPe(5e3L, 2.7L), 2.7L * own / 1.5L);
  ctx.ElEe.Install([](Real Te, Real) { return 1e-6L * Te; });
  EXPECT_EQ(ctx.ElPe(5e3L, 2.7L), 2.7L * (1e-6L * 5e3L) / 1.5L);
  ctx.ElEe.Clear();
  EXPECT_THROW(ctx.ElPe(5e3L, 2.7L), SlotEmptyError);
}

// The pass forms a cell's energies and pressures from ElPair and the EOS
// model itself only while ElPair, ElEe and ElPe are one model's and IonEi,
// IonPi subtract them from ModelE, ModelP; the values are then exactly those
// of the separate slots. A gate that stays open after any of them is replaced
// (a layer's functions restored from its record, another electron model, an
// EOS that carries the electrons itself) would answer with stale functions.
TEST(CellMemo, ElectronPairGivesTheSeparateSlotsAndOnlyWhileTheyAreItsOwn) {
  SimContext ctx;
  SetAlRose(EosParamsOf(ctx).Rose);
  SelectEOS(ctx, eq_type::kRose, 0, false, false);
  InstallSimpleMetall(ctx, AlConstants());
  ASSERT_TRUE(thermal::ElectronPairOn(ctx));
  ASSERT_TRUE(thermal::EosIsModelE(ctx));
  for (const Visit& v : kVisits) {
    ctx.Thermal.EvalCell = v.cell;
    ctx.ElRhoMd = v.rhoMd;
    ctx.ElRho0 = v.rho0;
    const TElectronPair p = ctx.ElPair(v.Ti, v.Te, v.rho);
    EXPECT_EQ(p.EeTe, ctx.ElEe(v.Te, v.rho));
    EXPECT_EQ(p.PeTe, ctx.ElPe(v.Te, v.rho));
    EXPECT_EQ(p.EeT, ctx.ElEe(v.Ti, v.rho));
    EXPECT_EQ(p.PeT, ctx.ElPe(v.Ti, v.rho));
    EXPECT_EQ(ctx.ModelE(v.Ti, v.rho) - p.EeT, ctx.IonEi(v.Ti, v.rho));
    EXPECT_EQ(ctx.ModelP(v.Ti, v.rho) - p.PeT, ctx.IonPi(v.Ti, v.rho));
    EXPECT_EQ(ctx.ModelE(v.Ti, v.rho), ctx.EosE(v.Ti, v.rho));
  }
  ctx.Thermal.EvalCell = -1;

  // A layer's electron functions restored from its record.
  ctx.ElEe.Install(ctx.ElEe.Fn());
  EXPECT_FALSE(thermal::ElectronPairOn(ctx));
  InstallSimpleMetall(ctx, AlConstants());
  EXPECT_TRUE(thermal::ElectronPairOn(ctx));
  ctx.ElPe.Install([](Real Te, Real rho) { return 1e-6L * rho * Te; });
  EXPECT_FALSE(thermal::ElectronPairOn(ctx));
  // A second model: the first one's pair does not answer for its slots.
  InstallSimpleMetall(ctx, AlConstants());
  SimContext other;
  InstallSimpleMetall(other, AlConstants());
  ctx.ElEe.CopyFrom(other.ElEe);
  EXPECT_FALSE(thermal::ElectronPairOn(ctx));
  // The EOS with the electrons in it: IonEi is the model's whole energy.
  InstallSimpleMetall(ctx, AlConstants());
  SelectEOS(ctx, eq_type::kRose, 0, true, false);
  EXPECT_FALSE(thermal::ElectronPairOn(ctx));
  EXPECT_FALSE(thermal::EosIsModelE(ctx));
  // A new selection of the model: EosE is a copy of the new ModelE.
  SelectEOS(ctx, eq_type::kRose, 0, false, false);
  EXPECT_TRUE(thermal::ElectronPairOn(ctx));
  EXPECT_TRUE(thermal::EosIsModelE(ctx));
  ctx.EosE.Install(ctx.EosE.Fn());
  EXPECT_FALSE(thermal::EosIsModelE(ctx));
}

// Rose's energy and pressure at one (T, rho) from one lookup (ModelEP), a
// cell's conductivities, heat capacities and coupling from one electron call
// (ElCell) and the exchange's IonCi formed as ModelCv - ElCe: each gives
// exactly the separate slots' values, in the visits' order (the memories
// answer some of them), across a change of Rose's curve and of rho_md.
TEST(CellMemo, ModelPairElectronCellAndIonCiGiveTheSeparateSlots) {
  SimContext ctx;
  RoseParams& p = EosParamsOf(ctx).Rose;
  SetAlRose(p);
  SelectEOS(ctx, eq_type::kRose, 0, false, false);
  InstallSimpleMetall(ctx, AlConstants());
  ctx.ElAlphaRho = 3.5e8L;
  ASSERT_TRUE(thermal::ModelPairOn(ctx));
  ASSERT_TRUE(thermal::ElectronCellOn(ctx));
  for (std::size_t n = 0; n < kVisits.size(); ++n) {
    const Visit& v = kVisits[n];
    if (n == 6) {
      p.B = 80;
      p.Derive();
    }
    SCOPED_TRACE(testing::Message() << "visit " << n);
    ctx.Thermal.EvalCell = v.cell;
    ctx.ElRhoMd = v.rhoMd;
    ctx.ElRho0 = v.rho0;
    for (int twice = 0; twice < 2; ++twice) {
      const TEosPair mp = ctx.ModelEP(v.Ti, v.rho);
      EXPECT_EQ(mp.E, ctx.ModelE(v.Ti, v.rho));
      EXPECT_EQ(mp.P, ctx.ModelP(v.Ti, v.rho));
      EXPECT_EQ(mp.Cv, ctx.ModelCv(v.Ti, v.rho));
      const TElectronCell ec = ctx.ElCell(v.Ti, v.Te, v.rho, twice == 1);
      if (twice == 1) {
        EXPECT_EQ(ec.EeT, ctx.ElEe(v.Ti, v.rho));
        EXPECT_EQ(ec.EeTe, ctx.ElEe(v.Te, v.rho));
      }
      EXPECT_EQ(ec.kapE, ctx.ElKappa(v.Ti, v.Te, v.rho));
      EXPECT_EQ(ec.kapI, ctx.IonKappa(v.Ti, v.rho));
      EXPECT_EQ(ec.CeT, ctx.ElCe(v.Ti, v.rho));
      EXPECT_EQ(ec.CeTe, ctx.ElCe(v.Te, v.rho));
      EXPECT_EQ(ec.alpha, ctx.ElAlpha(v.Te, v.rho));
      EXPECT_EQ(thermal::IonCiOf(ctx, v.Ti, v.rho), ctx.IonCi(v.Ti, v.rho));
      EXPECT_EQ(ctx.ModelCv(v.Ti, v.rho) - ec.CeT, ctx.IonCi(v.Ti, v.rho));
    }
  }
}

// The gates of ModelEP and ElCell close as soon as any slot they stand for
// holds another function (a layer's functions restored from its record,
// another model installed over one of them), and open again with a new
// installation of the model.
TEST(CellMemo, ModelPairAndElectronCellOnlyWhileTheSlotsAreTheirOwn) {
  SimContext ctx;
  SetAlRose(EosParamsOf(ctx).Rose);
  auto install = [&] {
    SelectEOS(ctx, eq_type::kRose, 0, false, false);
    InstallSimpleMetall(ctx, AlConstants());
  };
  const struct {
    const char* what;
    std::function<void(SimContext&)> replace;
    bool modelPair, electronCell;
    bool modelCv = modelPair;
  } cases[] = {
      {"ModelE restored", [](SimContext& c) { c.ModelE.Install(c.ModelE.Fn()); }, false, true},
      {"ModelP restored", [](SimContext& c) { c.ModelP.Install(c.ModelP.Fn()); }, false, true},
      {"ModelCv restored", [](SimContext& c) { c.ModelCv.Install(c.ModelCv.Fn()); }, true, true,
       false},
      {"ElKappa restored", [](SimContext& c) { c.ElKappa.Install(c.ElKappa.Fn()); }, true, false},
      {"IonKappa restored", [](SimContext& c) { c.IonKappa.Install(c.IonKappa.Fn()); }, true,
       false},
      {"ElCe restored", [](SimContext& c) { c.ElCe.Install(c.ElCe.Fn()); }, true, false},
      {"ElAlpha restored", [](SimContext& c) { c.ElAlpha.Install(c.ElAlpha.Fn()); }, true, false},
      {"IonCi restored", [](SimContext& c) { c.IonCi.Install(c.IonCi.Fn()); }, true, false},
      {"electrons in the EOS", [](SimContext& c) { SelectEOS(c, eq_type::kRose, 0, true, false); },
       true, false},
      {"another EOS", [](SimContext& c) { SelectEOS(c, eq_type::kIdealGas, 0, false, false); },
       false, true},
      {"a second model's ElCe",
       [](SimContext& c) {
         SimContext other;
         InstallSimpleMetall(other, AlConstants());
         c.ElCe.CopyFrom(other.ElCe);
       },
       true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    install();
    ASSERT_TRUE(thermal::ModelPairCvOn(ctx));
    ASSERT_TRUE(thermal::ElectronCellOn(ctx));
    k.replace(ctx);
    EXPECT_EQ(thermal::ModelPairOn(ctx), k.modelPair);
    EXPECT_EQ(thermal::ModelPairCvOn(ctx), k.modelCv);
    EXPECT_EQ(thermal::ElectronCellOn(ctx), k.electronCell);
  }
  // A model without the pair leaves none behind.
  install();
  SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
  EXPECT_TRUE(ctx.ModelEP.Empty());
}

}  // namespace
}  // namespace tessmar
