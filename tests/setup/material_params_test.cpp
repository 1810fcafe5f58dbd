// Layer materials keep their EOS parameters: the record of each material
// holds a snapshot of the models' parameter sets, and the layer switch puts it
// back before it installs the material's model again, so two layers of one
// model with different parameters compute each with their own.

#include <gtest/gtest.h>

#include <vector>

#include "base/question_port.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

class LayerMaterials : public testing::Test {
 protected:
  LayerMaterials() : ctx(&port), init(ctx), eos(ctx) {
    init.SelectEosHook = [this](int type, int material, bool noElEOS) {
      SelectEOS(ctx, type, material, noElEOS, false);
    };
  }
  // Accept a type in the EOS dialog after `setup` and record the material.
  void Record(int type, const std::function<void()>& setup) {
    eos.At("EqType").Set(static_cast<long long>(type));
    setup();
    port.QueueAnswer(Button::No);  // "Save(print) settings?"
    ASSERT_EQ(eos.AcceptEOS(), EosDialogResult::kOk) << eos.Focus();
    ctx.Materials.push_back(init.CurrentMaterial());
  }

  ScriptedQuestionPort port;
  SimContext ctx;
  TInitional init;
  TEosDialog eos;
};

TEST_F(LayerMaterials, TwoRoseMetalsKeepTheirParameters) {
  Record(eq_type::kRose, [this] { eos.At("Metalls").SetText("Al"); });
  const Real eAl = ctx.EosE(1000, 5), pAl = ctx.EosP(1000, 5);
  Record(eq_type::kRose, [this] { eos.At("Metalls").SetText("Au"); });
  const Real eAu = ctx.EosE(1000, 5), pAu = ctx.EosP(1000, 5);
  ASSERT_NE(eAl, eAu);

  for (int k : {0, 1, 0, 1}) {
    SCOPED_TRACE(k);
    init.SelectMaterial(k);
    EXPECT_EQ(ctx.EOSType, eq_type::kRose);
    EXPECT_EQ(ctx.EosE(1000, 5), k == 0 ? eAl : eAu);
    EXPECT_EQ(ctx.EosP(1000, 5), k == 0 ? pAl : pAu);
    EXPECT_EQ(EosParamsOf(ctx).Rose.B, k == 0 ? 74.4L : 180.3L);
  }
}

TEST_F(LayerMaterials, TwoLinearMaterialsAndAnIdealGas) {
  auto lin = [this](Real c2, Real c) {
    return [this, c2, c] {
      eos.At("C2Edit").Set(c2);
      eos.At("GEdit").Set(2.0L);
      eos.At("CEdit").Set(c);
    };
  };
  Record(eq_type::kLinEOS, lin(50, 1e-3L));
  Record(eq_type::kLinEOS, lin(80, 2e-3L));
  Record(eq_type::kIdealGas, [this] {
    eos.At("gamma").Set(1.4L);
    eos.At("AtomMass").Set(3.0L);
  });
  init.SelectMaterial(0);
  EXPECT_EQ(ctx.EosE(300, 3), 1e-3L * 300);
  EXPECT_NEAR(static_cast<double>(ctx.EosTofP(ctx.EosP(400, 3), 3)), 400, 1e-12);
  init.SelectMaterial(1);
  EXPECT_EQ(ctx.EosE(300, 3), 2e-3L * 300);
  EXPECT_EQ(EosParamsOf(ctx).LinEOS.C2, 80);
  init.SelectMaterial(2);
  EXPECT_EQ(ctx.EosP(2, 3), 2);  // rho*T/M with M = 3
  init.SelectMaterial(0);
  EXPECT_EQ(ctx.EosE(300, 3), 1e-3L * 300);
}

TEST_F(LayerMaterials, ConductivityPerMaterial) {
  auto kappa = [this](bool fnT, Real k) {
    return [this, fnT, k] {
      eos.At("gamma").Set(1.4L);
      eos.At("AtomMass").Set(1.0L);
      eos.At("CheckKappa").Set(true);
      eos.At("kappaFnTCheck").Set(fnT);
      eos.At(fnT ? "k0Edit" : "kappaEdit").Set(k);
    };
  };
  Record(eq_type::kIdealGas, kappa(true, 300));
  Record(eq_type::kIdealGas, kappa(true, 100));
  Record(eq_type::kIdealGas, kappa(false, 2e-5L));
  Record(eq_type::kIdealGas, kappa(false, 3e-5L));
  // At 400 K the melt law still weighs e^-19 of the switch: 1e-11 of kappa.
  const Real k300 = (300 - 0.07L * (400 - 273)) * 1e-5L;
  const Real k100 = (100 - 0.07L * (400 - 273)) * 1e-5L;
  const Real expected[4] = {k300, k100, 2e-5L, 3e-5L};
  for (int k : {0, 1, 2, 3, 0}) {
    init.SelectMaterial(k);
    EXPECT_NEAR(static_cast<double>(ctx.IonKappa(400, 1)), static_cast<double>(expected[k]), 1e-10)
        << k;
  }
}

// Metal electron pages read shared constants (rho_md, TeC, VeC, the gas's
// coefficients) when called: each material's record keeps them, so a layer
// of Ta and one of Au1 (different TeC, VeC and rho_md) each compute with
// their own after the switch.
TEST_F(LayerMaterials, MetalElectronPagesKeepTheirSharedConstants) {
  TThermParamDialog thermal(ctx);
  init.SelectEosHook = [](int, int, bool) {};  // electrons only
  const Real Te = 8000, rho = 5;               // inside both materials' blending bands
  struct Seen {
    Real ee, pe, ce, kappa;
  };
  std::vector<Seen> seen;
  for (const char* item : {"Ta", "Au1", "Ni"}) {
    thermal.At("Materials").SetText(item);
    ASSERT_TRUE(thermal.AcceptElParams(thermal.Page)) << item;
    seen.push_back(
        {ctx.ElEe(Te, rho), ctx.ElPe(Te, rho), ctx.ElCe(Te, rho), ctx.ElKappa(1000, Te, rho)});
    ctx.Materials.push_back(init.CurrentMaterial());
  }
  for (int k : {0, 1, 2, 0}) {
    init.SelectMaterial(k);
    const Seen& s = seen[static_cast<std::size_t>(k)];
    EXPECT_EQ(ctx.ElEe(Te, rho), s.ee) << k;
    EXPECT_EQ(ctx.ElPe(Te, rho), s.pe) << k;
    EXPECT_EQ(ctx.ElCe(Te, rho), s.ce) << k;
    EXPECT_EQ(ctx.ElKappa(1000, Te, rho), s.kappa) << k;
  }
  EXPECT_EQ(ctx.Materials[0].TeC, 15000);
  EXPECT_EQ(ctx.Materials[1].VeC, 0.21L);
}

}  // namespace
}  // namespace tessmar
