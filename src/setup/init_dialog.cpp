#include "setup/init_dialog.h"

#include <algorithm>
#include <cmath>

#include "base/fp_guard.h"
#include "core/heat_source.h"
#include "format/num_string_format.h"
#include "materials/eos/eos_params.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/newton.h"
#include "setup/layers_tab.h"

namespace tessmar {

TInitional::TInitional(SimContext& ctx) : DialogModel("init", "Initional"), ctx_(ctx) {
  AddReal("Len", "Init &Length ", Len, 0)
      .Help("length of the target (main material plus a second material at its start), x1 units");
  AddReal("x1Edit", "x1", x1Edit, 1).Help("length unit x1 in cm: L = Len*x1");
  AddInteger("Dimension", "Di&v", Dimension, 100).Range(0, 10000).Help("number of cells N");
  AddReal("Rho0", "Init &rho", Rho0, 1).Help("initial density of the main material, g/cm3");
  AddChoice("RadioGroup1", "Profile of", RadioGroup1, {"Press", "Temp", "&Energ"}, -1)
      .Help("which quantity the profile fields prescribe (\"&Energ\" only after reading a profile)")
      .OnExit([this] { UpdateProfileFields(); });
  // The profile fields follow through the EOS at the density of the part
  // they describe: the main material's, or the new layer's in add-layer mode.
  AddReal("Pini", "&Init", Pini, 0).Help("pressure of the flat part, GPa").OnExit([this] {
    if (FlatDensity() != 0 && ctx_.EosTofP) {
      Tini = ctx_.EosTofP(Pini, FlatDensity());
      T0 = Tini;
    }
  });
  AddReal("Tini", "&Init", Tini, 0).Help("temperature of the flat part, K").OnExit([this] {
    if (FlatDensity() != 0 && Tini > 0 && ctx_.EosP) Pini = ctx_.EosP(Tini, FlatDensity());
    T0 = Tini;
    TeEdit = T0;
  });
  AddReal("xf", "to &x", xf, 0).Help("end of the flat part, x1 units").OnExit([this] {
    if (xf >= Len) {
      xf = Len;
      Pgr = Pini;
      Tgr = Tini;
    } else if (GrouthFunc >= 0) {
      DefaultDist();
    }
  });
  AddReal("Pgr", "&grouth to", Pgr, 0).Help("pressure reached at the end, GPa").OnExit([this] {
    if (Pgr == Pini) {
      Tgr = Tini;
      xf = Len;
    } else if (FlatDensity() != 0 && ctx_.EosTofP) {
      Tgr = ctx_.EosTofP(Pgr, FlatDensity());
    }
  });
  AddReal("Tgr", "&grouth to", Tgr, 0).Help("temperature reached at the end, K").OnExit([this] {
    if (Tgr == Tini) {
      Pgr = Pini;
      xf = Len;
    } else if (Tgr > 0 && FlatDensity() != 0 && ctx_.EosP) {
      Pgr = ctx_.EosP(Tgr, FlatDensity());
    }
  });
  AddChoice("GrouthFunc", "Grouth &func", GrouthFunc,
            {"Step", "Linear", "Poly", "Exp", "Gauss", "Exp(-()^1.5)"}, -1)
      .Help("shape of the profile between xf and the end")
      .OnExit([this] { DefaultDist(); });
  AddReal("Dist", "&d ", Dist, 0).Help("length scale d of the growth shape, x1 units");
  AddReal("Pout", "P_out", Pout, 0).Help("external pressure on both ends, GPa");
  AddChoice("Bound0", "0 Bound", Bound0, {"T0 =", "T' = 0", "k = 0"}, kBoundNoFlux)
      .Help("left heat-conduction boundary");
  AddReal("T0", "T0 =", T0, 0).Help("fixed temperature of the left boundary, K");
  AddChoice("BoundQ", "End Bound", BoundQ, {"T0 =", "T' = 0", "k = 0"}, kBoundNoFlux)
      .Help("right heat-conduction boundary");
  AddReal("Tq", "T0 =", Tq, 0).Help("fixed temperature of the right boundary, K");
  AddChoice("MoveType", "Move", MoveType, {"P0 = Pout", "x >= 0", "v0 = 0", "No move"}, kP0Pout)
      .Help("motion of the left end; \"No move\" freezes the mesh")
      .OnExit([this] {
        if (DspcEdit > 1 && MoveType < kV0Zero) MoveType = kV0Zero;
      });
  AddChoice("InitProfile", "Init profile", InitProfile,
            {"1T", "Ti, (Te = T0)", "Te, (Ti = T0)", "Eq: Te = Ti", "Ti,  (Te = Tlast)",
             "Te, (Ti = Tlast)"},
            -1)
      .Help("one temperature, or how the profile is shared by ions and electrons")
      .OnExit([this] {
        if (InitProfile == kTiTeT0 || InitProfile == kTeTiT0)
          TeEdit = Tini;
        else if (InitProfile == kTiTeLast || InitProfile == kTeTiLast)
          TeEdit = Tgr;
        else
          TeEdit = std::min(Tini, Tgr);
      });
  AddReal("TeEdit", "Te =", TeEdit, 0).Help("electron temperature, K");
  AddCheck("FixTe", "FixTe", FixTe, false).Help("electron temperature held at Te").OnExit([this] {
    FixTeClick();
  });
  AddCheck("CheckElast", "&Elast", CheckElast, false)
      .Help("elastic-plastic stress (needs a shear modulus)");
  AddCheck("Qext", "&Q external", Qext, false)
      .Help("external heat source; ticking it opens the \"Q external\" dialog")
      .OnExit([this] { QextClick(); });
  AddLabel("QILabel", QILabel);
  AddLabel("QLabel", QLabel);
  AddLabel("QPrLabel", QPrLabel);
  ShowQextLabels(false);
  AddCheck("CheckKeepVL", "Keep &vL", CheckKeepVL, false)
      .Help("the right end keeps its velocity")
      .OnExit([this] {
        ctx_.KeepVL = CheckKeepVL;
        At("VL").SetVisible(CheckKeepVL);
        At("V_PPoutCheck").SetVisible(CheckKeepVL);
      });
  AddReal("VL", "vL", VL, 0).Help("velocity of the right end (units of UnitScale)");
  AddCheck("V_PPoutCheck", "(P_Pout)", V_PPoutCheck, false)
      .Help("right-end velocity proportional to the pressure excess over P_out");
  AddInteger("DspcEdit", "D sp&c", DspcEdit, 1)
      .Range(0, 3)
      .Help("geometry: 1 plane equal-mass, 0 plane per-cell masses, 2 cylinder, 3 sphere")
      .OnExit([this] { DspcChange(); });
  AddReal("PadhEdit", "Pad&h = ", PadhEdit, 0).Help("adhesion pressure of layer interfaces, GPa");
  AddInteger("xShiftDiv", "div", xShiftDiv, 0)
      .Range(0, 10000)
      .Help("number of cells of the second material")
      .OnExit([this] { xShiftDivChange(); });
  AddReal("x0Shift", "x&0shift = ", x0Shift, 0)
      .Help("length of the second material, x1 units")
      .OnExit([this] {
        if (Len == 0) return;
        Real n = x0Shift / Len * Dimension;
        if (DspcEdit == 1 && rho0l != 0 && Rho0 != 0) n *= rho0l / Rho0;
        xShiftDiv = static_cast<int>(std::lround(n));
        // A layer's cell count sets the target's: the change rule runs (the
        // length becomes that of whole cells).
        if (AddLayerMode) xShiftDivChange();
      });
  AddCheck("CheckOut", "o&ut", CheckOut, false)
      .Help("the second material lies at the end instead of the start");
  AddReal("rho0l", "Init &rho", rho0l, 0)
      .Help("density of the second material, g/cm3")
      .OnExit([this] {
        if (!AddLayerMode) ctx_.rho0l = rho0l;
        xShiftDivChange();
        SetP0l();
      });
  AddReal("T0l", "T0l = ", T0l, 0).Help("temperature of the second material, K").OnExit([this] {
    SetP0l();
  });
  AddReal("P0l", "P0l = ", P0l, 0).Help("pressure of the second material (computed), GPa");
  AddCheck("QegCheck", "Add Qe-&>g", QegCheck, false)
      .Help("electron heat flux into the second material");
  AddInteger("Rho0div", "rho0l *", Rho0div, 1)
      .Minimum(1)
      .Help(
          "integer divisor of the second material's EOS density (shown after a profile with one)");
  AddInteger("RightDiv", "div", RightDiv, 0)
      .Help("cells present when a layer is added (read only)")
      .SetEnabled(false);
  AddReal("xRightEdit", "x", xRightEdit, 0)
      .Help("length present when a layer is added, x1 units (read only)")
      .SetEnabled(false);
  AddButton("AddLayerBtn", "&Add layer", [this] {
    LastResult = OkHandler ? OkHandler(true) : OkBtnClick(true);
  }).Help("build this layer and open the dialog again for the next one");
  // Shown only when they apply: the electron flux into the second material
  // and the density divisor.
  At("QegCheck").SetVisible(false);
  At("Rho0div").SetVisible(false);
  At("VL").SetVisible(false);
  At("V_PPoutCheck").SetVisible(false);
  xShiftDivChange();  // no second material yet: its fields hidden
  UpdateProfileFields();
}

void TInitional::DefaultDist() {
  const int N = std::max(Dimension, 1);
  const bool temp = RadioGroup1 == kTemp;
  const Real xi = temp ? Tini : Pini, xg = temp ? Tgr : Pgr;
  const Real span = Len - xf;
  const Real lg = (xi > 0 && xg > 0) ? std::log(xg / xi) : 0;
  switch (GrouthFunc) {
    case kStep:
    case kPoly: Dist = span; break;
    case kLinear:
      if (xf == 0) xf = Len / (2 * N);
      Dist = Len - xf - Len / (2 * N);
      break;
    case kExp:
      if (lg != 0) Dist = span / lg;
      break;
    case kGauss:
      if (lg > 0) Dist = span / std::sqrt(lg);
      break;
    case kExp15:
      if (lg > 0) Dist = span / std::pow(lg, 2.0L / 3);
      break;
    default: break;
  }
  if (Field* d = Find("Dist")) d->SetEnabled(GrouthFunc != kStep && GrouthFunc != kPoly);
}

// The quantity not prescribed follows through the EOS: its fields are
// disabled (both are open while no quantity is chosen).
void TInitional::UpdateProfileFields() {
  const bool none = RadioGroup1 < 0;
  const bool press = RadioGroup1 == kPress || RadioGroup1 == kEnerg;
  const bool temp = RadioGroup1 == kTemp;
  At("Pini").SetEnabled(none || press);
  At("Pgr").SetEnabled(none || press);
  At("Tini").SetEnabled(none || temp);
  At("Tgr").SetEnabled(none || temp);
}

void TInitional::DspcChange() {
  ctx_.SetGeometry(DspcEdit);
  if (ctx_.SpaceDim > 1) {
    if (MoveType < kV0Zero) MoveType = kV0Zero;
    Bound0 = kBoundNoFlux;
    At("Bound0").SetEnabled(false);
    ctx_.LeftFixed = true;
  } else {
    At("Bound0").SetEnabled(true);
  }
}

void TInitional::ShowSecondMaterialFields() {
  const bool show = xShiftDiv != 0 || AddLayerMode;
  for (const char* name : {"rho0l", "x0Shift", "T0l", "P0l", "CheckOut", "RightDiv", "xRightEdit"})
    At(name).SetVisible(show);
  // A new layer goes after the target's layers; the second material stays where it is.
  if (AddLayerMode) At("CheckOut").SetVisible(false);
}

void TInitional::xShiftDivChange() {
  ShowSecondMaterialFields();
  if (xShiftDiv == 0 && !AddLayerMode) return;
  if (Dimension != 0) {
    x0Shift = Len * xShiftDiv / Dimension;
    if (DspcEdit == 1 && rho0l != 0) x0Shift *= Rho0 / rho0l;
  }
  if (!AddLayerMode) {
    RightDiv = Dimension - xShiftDiv;
    xRightEdit = Dimension != 0 ? (1 - static_cast<Real>(xShiftDiv) / Dimension) * Len : 0;
    At("QegCheck").SetVisible(!ctx_.IonKappal.Empty() && InitProfile != k1T);
  } else {
    const int oldN = Dimension;
    Dimension = RightDiv + xShiftDiv;
    if (oldN != 0) Len = Len / oldN * Dimension;
  }
}

Real TInitional::FlatDensity() const {
  return AddLayerMode && rho0l > 0 ? rho0l : Rho0;
}

void TInitional::EnterAddLayerMode() {
  AddLayerMode = true;
  NewInit = true;
  const THydrStat* s = ctx_.State.get();
  RightDiv = s ? s->CellCount() : Dimension;
  const Real x1 = x1Edit != 0 ? x1Edit : 1;
  xRightEdit = s ? (s->x[static_cast<std::size_t>(RightDiv)] - s->x[0]) / x1 : Len;
  xShiftDiv = 0;
  x0Shift = 0;
  T0l = 0;
  P0l = 0;
  At("QegCheck").SetVisible(false);
  At("Rho0div").SetVisible(false);
  At("AddLayerBtn").SetVisible(true);
  xShiftDivChange();
}

void TInitional::EnterMainMaterialMode() {
  AddLayerMode = false;
  ShowSecondMaterialFields();
  // Layers are added to a new target only; re-evaluating a loaded one adds none.
  At("AddLayerBtn").SetVisible(NewInit);
}

void TInitional::ThermParamAccepted() {
  if (AddLayerMode && ctx_.ElRho0 > 0) At("rho0l").Set(ctx_.ElRho0);
}

void TInitional::PickMaterial(int k, Real rho) {
  SelectMaterial(k);
  if (AddLayerMode && rho > 0) At("rho0l").Set(rho);
}

void TInitional::SetP0l() {
  if (T0l == 0) T0l = CheckOut ? Tgr : Tini;
  if (AddLayerMode) {
    if (ctx_.EosP.Empty() && OpenEOSDialog) OpenEOSDialog(false);
    if (ctx_.EosP.Empty()) return;
    P0l = ctx_.EosP(T0l, rho0l != 0 ? rho0l : Rho0);
    Tini = T0l;
    Pini = P0l;
    return;
  }
  if (ctx_.EosPl.Empty()) {
    if (!ctx_.EosP.Empty()) {
      switch (ctx_.Port().Ask("Use I EOS for glass?", {Button::Yes, Button::No, Button::Cancel})) {
        case Button::Yes: UseIonEosForGlass(); break;
        case Button::No:
          if (OpenEOSDialog) OpenEOSDialog(true);
          break;
        default: SetFocus("T0l"); return;
      }
    } else if (OpenEOSDialog) {
      OpenEOSDialog(true);
    }
  }
  if (ctx_.EosPl.Empty()) return;
  Real rho = rho0l != 0 ? rho0l : Rho0;
  if (rho0l != 0 && At("Rho0div").Visible() && Rho0div > 0) rho /= Rho0div;
  P0l = ctx_.EosPl(T0l, rho);
  const bool same = P0l == Pini && rho0l == Rho0 && T0l == Tini;
  At("T0l").SetVisible(!same);
  At("P0l").SetVisible(!same);
}

void TInitional::UseIonEosForGlass() {
  ctx_.EosEl.CopyFrom(ctx_.IonEi);
  ctx_.EosPl.CopyFrom(ctx_.IonPi);
  ctx_.EosCvl.CopyFrom(ctx_.IonCi);
}

void TInitional::FixTeClick() {
  if (FixTe) {
    ctx_.FixedTe = TeEdit;
    if (ctx_.IonPi && ctx_.ElPe) Pini = ctx_.IonPi(Tini, Rho0) + ctx_.ElPe(ctx_.FixedTe, Rho0);
    ctx_.FixTe = true;
    ctx_.NoConduct = true;
    ctx_.NoThermo = ctx_.Port().Ask("With e-i heat exchange (alpha)?", {Button::Yes, Button::No}) !=
                    Button::Yes;
    InitProfile = kTiTeT0;
  } else {
    ctx_.FixTe = false;
    if (ctx_.EosP && Tini > 0 && Rho0 != 0) Pini = ctx_.EosP(Tini, Rho0);
  }
  At("InitProfile").SetEnabled(!FixTe);
}

SolverClass TInitional::ChosenClass() const {
  const bool twoT = InitProfile > k1T || FixTe;
  if (twoT && MoveType == kNoMove) return SolverClass::ThermState;
  if (twoT && ctx_.NoMetal) return SolverClass::NoMet;
  if (twoT && CheckElast) return SolverClass::Hydro2Telast;
  if (twoT) return SolverClass::Hydro2T;
  if (ctx_.NoConduct && ctx_.NoThermo) return SolverClass::HydrStat;
  return SolverClass::Caldrith;
}

// The checks before a build, in order; each failure moves the focus and
// returns false without changing anything.
bool TInitional::Check() {
  auto fail = [this](const char* control) {
    SetFocus(control);
    return false;
  };
  if (!(Len > 0)) return fail("Len");
  if (x1Edit == 0) {
    x1Edit = 1;
    return fail("x1Edit");
  }
  if (Dimension <= 0) return fail("Dimension");
  // A heat-conduction model is needed unless conduction is switched off.
  if (ctx_.ElKappa.Empty() && !ctx_.NoMetal) {
    const bool noElEOS = EosNoElEOS && EosNoElEOS();
    const bool ok = ctx_.NoConduct && (!ctx_.ElEe.Empty() || (ctx_.NoThermo && !noElEOS));
    if (!ok) {
      if (!ctx_.NoConduct && EosKappaTicked && EosKappaTicked() && !ctx_.IonKappa.Empty()) {
        // The lattice conductivity of the EOS dialog serves as the electron
        // one: a constant; the next OK goes on.
        ctx_.ElKappa.Install([&ctx = ctx_](Real, Real, Real) { return ctx.ElKappaConst; });
        return false;
      }
      return fail("ThermParam");
    }
  }
  if (ctx_.EosP.Empty() || ctx_.EosE.Empty()) return fail("StatEqButton");
  if (!(Rho0 > 0)) return fail("Rho0");
  if (NewInit) {
    if (RadioGroup1 == kEnerg) return fail("RadioGroup1");
    if (!(Tini > 0)) return fail(RadioGroup1 == kPress ? "Pini" : "Tini");
    const Real end = AddLayerMode ? x0Shift : Len;
    if (xf < end) {
      if (!(Tgr > 0)) return fail(RadioGroup1 == kPress ? "Pgr" : "Tgr");
      if (GrouthFunc < 0) return fail("GrouthFunc");
      if (Dist == 0) return fail("Dist");
    }
    if (InitProfile < 0) return fail("InitProfile");
  }
  // The elastic solver needs a mobile two-temperature state.
  if (ctx_.State && ctx_.State->Class() == SolverClass::Hydro2Telast && !CheckElast)
    return fail("CheckElast");
  if (CheckElast) {
    if (InitProfile == k1T && MoveType < kNoMove) {
      InitProfile = kTiTeT0;
      return fail("InitProfile");
    }
    if (MoveType == kNoMove) {
      MoveType = kV0Zero;
      return fail("MoveType");
    }
  }
  // A layer needs cells and a density; its material is the one in the slots.
  if (AddLayerMode) {
    if (xShiftDiv <= 0) return fail("xShiftDiv");
    if (!(rho0l > 0)) return fail("rho0l");
    if (!ctx_.State || RightDiv != ctx_.State->CellCount()) return fail("RightDiv");
  }
  if (!AddLayerMode && xShiftDiv != 0 && (rho0l == 0 || ctx_.EosEl.Empty())) {
    if (!ctx_.EosEl.Empty()) return fail("rho0l");
    SetP0l();
    if (ctx_.EosEl.Empty() || rho0l == 0) return fail(rho0l == 0 ? "rho0l" : "T0l");
  }
  return true;
}

BuildResult TInitional::OkBtnClick(bool addLayer) {
  SetFocus("");
  if (!NewInit) addLayer = false;  // a loaded state is re-evaluated, not extended
  if (!Check()) return BuildResult::kFocus;
  try {
    if (NewInit)
      Build(addLayer);
    else
      ReEvaluate(true);
  } catch (const MathError&) {
    ctx_.Port().Inform(
        "The initial profile cannot be evaluated: a floating-point failure in "
        "the equation of state",
        MessageKind::Error);
    return BuildResult::kFocus;
  }
  FromFile = false;
  SetUpSource();
  switch (ctx_.Port().Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel})) {
    case Button::Yes:
      if (PrintDialog) PrintDialog();
      break;
    case Button::No: break;
    default: return BuildResult::kKeepOpen;
  }
  return addLayer ? BuildResult::kAll : BuildResult::kAccepted;
}

// --- The external heat source ---------------------------------------------

// Ticking "&Q external" opens the source dialog; a No there, or no source
// defined after it, clears the check again.
void TInitional::QextClick() {
  if (!Qext) {
    ShowQextLabels(false);
    return;
  }
  const bool layerWithSource = AddLayerMode && !ctx_.QextCell.empty() && ctx_.QextTau != 0;
  if (QextDialog) QextDialog->FormShow(layerWithSource);
  const QextDialogResult r = OpenQextDialog ? OpenQextDialog() : QextDialogResult::kCancel;
  const bool defined = QextDialog ? QextDialog->Accepted() : !ctx_.QextSpaceFn.Empty();
  if (r == QextDialogResult::kNo || ctx_.QextSpaceFn.Empty() || !defined) {
    Qext = false;
    ShowQextLabels(false);
    return;
  }
  if (QextDialog && (r == QextDialogResult::kAccepted || QILabel.empty())) {
    QILabel = "Q = " + QextDialog->QFLabel;
    QLabel = QextDialog->SourceText();
    QPrLabel = QextDialog->PreHeatingShown() ? QextDialog->PrehtLabel : std::string();
  }
  ShowQextLabels(true);
}

void TInitional::ShowQextLabels(bool show) {
  At("QILabel").SetVisible(show && !QILabel.empty());
  At("QLabel").SetVisible(show && !QLabel.empty());
  At("QPrLabel").SetVisible(show && !QPrLabel.empty());
}

void TInitional::QextShow() {
  Qext = HasSource(ctx_);
  ShowQextLabels(Qext);
}

// After a build or a re-evaluation, for the classes with heat conduction: the
// cell integrals of the source over the new mesh. A new target (or the first
// source of a layered one) is integrated whole, the heated material being
// everything but the second material; an added layer gets its own cells with
// x0 its length. Without the check an added layer gets no source, and a new
// target none at all.
void TInitional::SetUpSource() {
  SimContext& c = ctx_;
  if (!c.State || c.State->Class() == SolverClass::HydrStat) return;
  const int N = c.State->CellCount();
  if (Qext) {
    if (!AddLayerMode || c.QextCell.empty()) {
      c.QextX0 = (N - std::abs(c.ShiftDiv)) * c.h0;
      const bool narrow = c.Dspc == 1 && c.ShiftDiv != 0 && c.rho0 != 0;
      SetupSource(c, 0, 0, narrow ? c.rho0l / c.rho0 : 0);
    } else {
      c.QextX0 = x0Shift * x1Edit;
      SetupSource(c, NewLayerFirst, xShiftDiv, c.Dspc == 1 && Rho0 != 0 ? rho0l / Rho0 : 1);
    }
    return;
  }
  if (c.QextCell.empty()) return;
  if (AddLayerMode) {
    SetupSource(c, NewLayerFirst, xShiftDiv, 0);
  } else {
    // The check was cleared for a new target: its source is switched off,
    // rather than integrated anew over the new mesh.
    RemoveSource(c);
    c.QextCell.assign(static_cast<std::size_t>(N), 0);
  }
}

void TInitional::Build(bool addLayer) {
  SimContext& c = ctx_;
  const int N = Dimension;
  const Real x1 = x1Edit;
  const SolverClass cls = ChosenClass();
  const int oldN = c.State ? c.State->CellCount() : 0;
  const bool resized = !c.State || oldN != N;
  Real hg = 0;

  if (!AddLayerMode) {
    if (c.rho0l == 0 && xShiftDiv != 0) c.rho0l = rho0l;
    // A state of another class cannot hold the arrays this model needs:
    // re-create the three objects instead of keeping the old class.
    if (c.State && c.State->Class() != cls) {
      c.State.reset();
      c.NewState.reset();
      c.IterState.reset();
    }
    CreateOrResizeAll(c, cls, N);
    if (cls == SolverClass::ThermState) c.NoMove = true;
    if (cls == SolverClass::Caldrith) c.NoMove = MoveType == kNoMove;
    c.ShiftDiv = CheckOut ? -xShiftDiv : xShiftDiv;
    c.SetGeometry(DspcEdit);
    c.L = Len * x1;
    c.h0 = c.L / N;
    c.rho0 = Rho0;
    c.dm = c.h0 * c.rho0;
    c.AddQeg = At("QegCheck").Visible() && QegCheck && c.ShiftDiv != 0 && !c.IonKappal.Empty();
    if (!c.AddQeg) QegCheck = false;
    if (c.ShiftDiv != 0 && c.rho0l == 0) c.rho0l = rho0l;
  } else {
    // A material picked in the layers window fills the new cells.
    if (LayersTab)
      if (const int k = LayersTab->PickedMaterial(); k >= 0) SelectMaterial(k);
    c.L += x0Shift * x1;
    // Resizing would take h0 from the new length; the new layer's cells keep
    // the mass dm = h0*rho0 of the others.
    const Real h0 = c.h0;
    CreateOrResizeAll(c, c.State ? c.State->Class() : cls, N);
    c.h0 = h0;
  }
  PadhEdit = -std::fabs(PadhEdit);
  c.Padh = PadhEdit;
  c.Padh2 = 2 * c.Padh;
  c.Pout = Pout;
  THydrStat& s = *c.State;
  s.P[static_cast<std::size_t>(N)] = c.Pout;

  bool rebuild = resized || addLayer || AddLayerMode;
  if (!rebuild)
    rebuild = c.Port().Ask("Continue current?", {Button::Yes, Button::No}) == Button::No;
  if (!rebuild) return;  // the present arrays, and the layers they hold, stay

  if (!AddLayerMode) {
    // A new target: the layers and materials of the previous one are gone.
    c.Layers.clear();
    c.Materials.clear();
    if (LayersTab) LayersTab->Reset(Qext && SourceFormula ? SourceFormula() : std::string());
  }
  // In add-layer mode the new cells follow the main material: before a second
  // material at the end of the target, else after the RightDiv cells.
  const int secondAtEnd = AddLayerMode && c.ShiftDiv < 0 ? -c.ShiftDiv : 0;
  const int first = AddLayerMode ? RightDiv - secondAtEnd : std::max(c.ShiftDiv, 0);
  const int u0 = AddLayerMode ? first : 0;
  hg = AddLayerMode ? c.dm / rho0l : (c.rho0l != 0 ? c.dm / c.rho0l : c.h0);
  if (secondAtEnd > 0) {
    MoveSecondMaterialUp(first, xShiftDiv, oldN);
    PlaceLayerBeforeSecondMaterial(first, xShiftDiv, hg);
  } else {
    PlaceNodes(u0, hg);
  }
  for (int i = u0; i <= N - secondAtEnd; ++i) s.v[static_cast<std::size_t>(i)] = 0;
  if (!AddLayerMode && c.ShiftDiv != 0) FillSecondMaterial();
  const int K = std::min(c.ShiftDiv, 0) + N - 1;
  int flatEnd = 0;
  if (!AddLayerMode) {
    flatEnd = static_cast<int>(std::floor(N * (xf - c.h0 / (2 * x1)) / Len));
    flatEnd = std::min(std::max(flatEnd, c.ShiftDiv), K);
  } else {
    flatEnd =
        (x0Shift != 0 ? static_cast<int>(std::floor(xShiftDiv * (xf - hg / (2 * x1)) / x0Shift))
                      : 0) +
        first;
    flatEnd = std::min(flatEnd, K);
  }
  FillMain(first, flatEnd, K);
  FillTwoTemperature(first, K);
  c.Time = 0;
  if (AddLayerMode) NewLayerFirst = first;
  AppendLayer(addLayer);
  // The source of the built cells (QextCell) is set up after the build; in
  // add-layer mode the new cells are NewLayerFirst .. NewLayerFirst+xShiftDiv-1.
}

// A layer added in front of a second material at the end of the target: the
// second material's cells move up by the new cell count, carrying every
// per-cell value (its state and its source integrals) with them.
void TInitional::MoveSecondMaterialUp(int first, int count, int oldN) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int glass = oldN - first;  // cells of the second material
  auto moveCells = [&](std::vector<Real>& a) {
    if (static_cast<int>(a.size()) < first + count + glass) return;
    for (int k = glass - 1; k >= 0; --k)
      a[static_cast<std::size_t>(first + count + k)] = a[static_cast<std::size_t>(first + k)];
  };
  for (int k = glass; k >= 0; --k) {  // nodes first..oldN
    const auto from = static_cast<std::size_t>(first + k);
    const auto to = static_cast<std::size_t>(first + count + k);
    s.x[to] = s.x[from];
    s.v[to] = s.v[from];
  }
  moveCells(s.P);
  moveCells(s.T);
  moveCells(s.E);
  if (auto* th = dynamic_cast<TThermState*>(&s)) {
    moveCells(th->Te);
    moveCells(th->Ei);
    moveCells(th->Ee);
  }
  if (auto* h2 = dynamic_cast<THydro2T*>(&s)) {
    moveCells(h2->Pe);
    moveCells(h2->Pi);
  }
  if (auto* el = dynamic_cast<THydro2Telast*>(&s)) {
    moveCells(el->Sxx);
    moveCells(el->RefStrain);
  }
  if (auto* nm = dynamic_cast<TNoMet*>(&s)) moveCells(nm->Z);
  for (std::vector<Real>* a : {&c.QextCell, &c.Tneg}) {
    if (static_cast<int>(a->size()) != oldN) continue;
    a->resize(static_cast<std::size_t>(oldN + count), 0);
    moveCells(*a);
    for (int i = first; i < first + count; ++i) (*a)[static_cast<std::size_t>(i)] = 0;
  }
}

// Nodes of a layer of `count` cells placed before a second material at the
// end (whose cells MoveSecondMaterialUp has moved). Equal-mass plane: the
// interface with the second material stays at its place (x = 0), the new
// cells are hg wide, and the main material before them moves back by the
// new layer's length. Other geometries: the nodes from `first` on are i*h0
// again and the masses are built anew there, the new cells with the layer's
// density and the second material's with its own.
void TInitional::PlaceLayerBeforeSecondMaterial(int first, int count, Real hg) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = Dimension;
  auto x = [&s](int i) -> Real& { return s.x[static_cast<std::size_t>(i)]; };
  if (c.Dspc == 1) {
    // Node first still holds the interface, now also node first + count.
    const Real shift = count * hg;
    for (int i = 0; i <= first; ++i) x(i) -= shift;
    for (int j = 1; j < count; ++j) x(first + j) = x(first) + j * hg;
    return;
  }
  for (int i = first; i <= N; ++i) x(i) = i * c.h0;
  const Real rhoMain = c.Layers.empty() ? Rho0 : c.Layers.back().Rho0;
  BuildMassArrays(c, N, first, 0, c.h0, rhoMain, rho0l);
  BuildMassArrays(c, N, first + count, 0, c.h0, rho0l, c.rho0l);
}

void TInitional::PlaceNodes(int u0, Real hg) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = Dimension;
  auto x = [&s](int i) -> Real& { return s.x[static_cast<std::size_t>(i)]; };
  if (c.Dspc == 1) {
    if (AddLayerMode) {
      for (int i = u0 + 1; i <= N; ++i) x(i) = x(u0) + (i - u0) * hg;
    } else if (c.ShiftDiv < 0) {
      // Second material last: the main material ends at x = 0.
      const int u = N + c.ShiftDiv;
      for (int i = 0; i <= u; ++i) x(i) = (i - u) * c.h0;
      for (int i = u + 1; i <= N; ++i) x(i) = (i - u) * hg;
    } else if (c.ShiftDiv > 0) {
      // Second material first: the interface is at x = 0.
      for (int i = 0; i < c.ShiftDiv; ++i) x(i) = (i - c.ShiftDiv) * hg;
      for (int i = c.ShiftDiv; i <= N; ++i) x(i) = (i - c.ShiftDiv) * c.h0;
    } else {
      for (int i = 0; i <= N; ++i) x(i) = i * c.h0;
    }
    return;
  }
  for (int i = u0; i <= N; ++i) x(i) = i * c.h0;
  const Real rhoMain = c.Layers.empty() ? Rho0 : c.Layers.back().Rho0;
  BuildMassArrays(c, N, u0, c.ShiftDiv, c.h0, rhoMain, AddLayerMode ? rho0l : c.rho0l);
}

void TInitional::FillSecondMaterial() {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = Dimension;
  if (c.EosEl.Empty()) {
    UseIonEosForGlass();
    if (T0l == 0) T0l = CheckOut ? Tgr : Tini;
  }
  const int lo = c.ShiftDiv > 0 ? 0 : N + c.ShiftDiv;
  const int hi = c.ShiftDiv > 0 ? c.ShiftDiv - 1 : N - 1;
  const Real E = c.EosEl(T0l, c.rho0l);
  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  for (int i = lo; i <= hi; ++i) {
    const auto k = static_cast<std::size_t>(i);
    s.P[k] = P0l;
    s.T[k] = T0l;
    s.E[k] = E;
    if (th) {
      th->Te[k] = T0l;
      th->Ee[k] = 0;
      th->Ei[k] = E;
    }
    if (h2) {
      h2->Pe[k] = 0;
      h2->Pi[k] = P0l;
    }
  }
}

void TInitional::FillMain(int s0, int flatEnd, int K) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = Dimension;
  const Real x1 = x1Edit;
  const Real rhoFlat = AddLayerMode ? rho0l : Rho0;
  const Real Ef = c.EosE(Tini, rhoFlat);
  for (int k = s0; k <= flatEnd; ++k) {
    const auto i = static_cast<std::size_t>(k);
    s.P[i] = Pini;
    s.T[i] = Tini;
    s.E[i] = Ef;
  }
  if (flatEnd >= K) return;

  const bool temp = RadioGroup1 == kTemp;
  const Real Xi = temp ? Tini : Pini;
  const Real Xg = temp ? Tgr : Pgr;
  const Real d = Dist;
  auto xi = [&s, x1](int k) { return s.CellCentre(k) / x1; };
  auto set = [&](int k, Real X) {
    const auto i = static_cast<std::size_t>(k);
    const Real rho = s.Density(k);
    if (temp) {
      s.T[i] = X;
      s.P[i] = c.EosP(X, rho);
    } else {
      s.P[i] = X;
      s.T[i] = c.EosTofP(X, rho);
    }
    s.E[i] = c.EosE(s.T[i], rho);
  };
  // z + 1/z - 2 = 2(cosh s - 1): an even shape that is 0 at its origin.
  auto bump = [](Real z) { return z + 1 / z - 2; };

  switch (GrouthFunc) {
    case kLinear: {
      const Real a = (Xg - Xi) / (d * x1);
      const Real b = (d > 0 ? Xg : Xi) - s.CellCentre(N - 1) * a;
      for (int k = flatEnd + 1; k <= K; ++k) set(k, s.CellCentre(k) * a + b);
      break;
    }
    case kPoly: {
      const Real r = std::pow(Xg / Xi, 1.0L / (N - 1 - flatEnd));
      for (int k = flatEnd + 1; k <= K; ++k)
        set(k, Xi * std::pow(r, static_cast<Real>(k - flatEnd)));
      break;
    }
    case kExp: {
      const Real z0 = std::exp((xi(N - 1) - xf) / d);
      const Real A = (Xg - Xi) / bump(z0);
      const Real x0 = d > 0 ? xf : Len;
      for (int k = flatEnd + 1; k <= K; ++k) set(k, Xi + A * bump(std::exp((xi(k) - x0) / d)));
      break;
    }
    case kGauss: {
      const Real q = (Len - xf) / d;
      const Real z0 = std::exp(q * q);
      const Real A = (Xg - Xi) / bump(z0);
      const Real x0 = d > 0 ? Len : xf;
      for (int k = flatEnd + 1; k <= K; ++k) {
        const Real t = (x0 - xi(k)) / d;
        set(k, Xi + A * bump(z0 / std::exp(t * t)));
      }
      break;
    }
    case kExp15: {
      // Defined for d > 0; a negative d is taken by its magnitude so that
      // the power of 1.5 never sees a negative base.
      const Real ad = std::fabs(d);
      auto p15 = [](Real u) { return u * std::sqrt(u); };
      const Real z0 = std::exp(p15(std::max<Real>(xi(N - 1) - xf, 0) / ad));
      const Real A = (Xg - Xi) / bump(z0);
      for (int k = flatEnd + 1; k <= K; ++k)
        set(k, Xi + A * bump(z0 / std::exp(p15(std::max<Real>(Len - xi(k), 0) / ad))));
      break;
    }
    default: {  // "Step", or no shape chosen
      Real pg = Pgr;
      Real rho = Rho0;
      if (AddLayerMode) {
        pg = c.EosP(Tgr, rho0l);
        Pgr = pg;
        rho = rho0l;
      }
      const Real Eg = c.EosE(Tgr, rho);
      for (int k = flatEnd + 1; k <= K; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.P[i] = pg;
        s.T[i] = Tgr;
        s.E[i] = Eg;
      }
      break;
    }
  }
}

void TInitional::FillTwoTemperature(int s0, int K) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  auto* th = dynamic_cast<TThermState*>(&s);
  if (!th) return;
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  auto* nm = dynamic_cast<TNoMet*>(&s);
  for (int k = s0; k <= K; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const Real rho = s.Density(k);
    if (FixTe && h2) {
      th->Te[i] = c.FixedTe;
      th->Ei[i] = c.IonEi(s.T[i], rho);
      th->Ee[i] = c.ElEe(c.FixedTe, rho);
      s.E[i] = th->Ei[i] + th->Ee[i];
      h2->Pi[i] = c.IonPi(s.T[i], rho);
      h2->Pe[i] = c.ElPe(c.FixedTe, rho);
      s.P[i] = h2->Pi[i] + h2->Pe[i];
      continue;
    }
    if (InitProfile <= k1T) continue;
    if (nm) nm->Z[i] = 0;
    th->Te[i] = (InitProfile == kTiTeT0 || InitProfile == kTiTeLast) ? TeEdit : s.T[i];
    if (InitProfile == kTeTiT0) s.T[i] = Tini;
    if (InitProfile == kTeTiLast) s.T[i] = Tgr;
    th->Ei[i] = c.IonEi(s.T[i], rho);
    th->Ee[i] = c.ElEe(th->Te[i], rho);
    s.E[i] = th->Ei[i] + th->Ee[i];
    if (!c.NoMove && h2) {
      h2->Pi[i] = c.IonPi(s.T[i], rho);
      h2->Pe[i] = c.ElPe(th->Te[i], rho);
      s.P[i] = h2->Pi[i] + h2->Pe[i];
    }
  }
}

// A profile keeps each number to the digits of its format. Coordinates lose
// most of those digits in the difference of two neighbours: with six digits
// and a thousand cells the width of a cell, and so its density, is known to
// about 1e-3 only, while the density column holds it to 1e-6. The nodes are
// therefore placed again from the densities and the cell masses, starting at
// node 0, wherever this agrees with the coordinates read to within the
// coordinates' own precision; elsewhere (a gap, a broken cell) the
// coordinates read stay.
void TInitional::RefineCoordinatesFromDensities() {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  if (static_cast<int>(FileRho.size()) < N) return;
  const int nu = c.SpaceDim;
  // The coordinates' relative precision: half a unit of the sixth digit,
  // with room for a format of fewer digits.
  constexpr Real kCoordPrecision = 1e-4L;
  Real prevOld = s.x[0];
  for (int i = 0; i < N; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Real rho = FileRho[k];
    const Real xOld = s.x[k + 1];
    const Real tol = kCoordPrecision * (std::fabs(prevOld) + std::fabs(xOld)) + 1e-30L;
    prevOld = xOld;
    if (!(rho > 0)) continue;
    const Real m = s.CellMassOf(i);
    Real x = 0;
    if (nu == 1) {
      x = s.x[k] + m / rho;
    } else {
      const Real vol = GeomDiff(nu, 0, s.x[k]) + nu * m / rho;  // x^nu of the next node
      x = nu == 2 ? std::sqrt(vol) : std::cbrt(vol);
    }
    if (std::fabs(x - xOld) <= tol) s.x[k + 1] = x;
  }
}

MaterialRecord TInitional::CurrentMaterial() const {
  const SimContext& c = ctx_;
  MaterialRecord m;
  m.ElPage = c.ElPage;
  m.EOSType = c.EOSType;
  m.EOSMaterial = c.EOSMaterial;
  m.NoElEOS = EosNoElEOS ? EosNoElEOS() : false;
  m.ElEe = c.ElEe.Fn();
  m.MatEe = c.MatEe.Fn();
  m.ElPe = c.ElPe.Fn();
  m.MatPe = c.MatPe.Fn();
  m.ElCe = c.ElCe.Fn();
  m.MatCe = c.MatCe.Fn();
  m.ElAlpha = c.ElAlpha.Fn();
  m.IonKappa = c.IonKappa.Fn();
  m.ElKappa = c.ElKappa.Fn();
  m.ElDPeDTe = c.ElDPeDTe.Fn();
  m.MatDPeDTe = c.MatDPeDTe.Fn();
  m.SpallOn = c.SpallOn;
  m.ElAlphaRho = c.ElAlphaRho;
  m.ElRho0 = c.ElRho0;
  m.ElRhoMd = c.ElRhoMd;
  m.ElKappaConst = c.ElKappaConst;
  m.FluxLimit = c.FluxLimit;
  m.EosParamsSnapshot = SnapshotEosParams(c);
  return m;
}

void TInitional::AppendLayer(bool addLayer) {
  SimContext& c = ctx_;
  const bool wanted =
      (addLayer || !c.Layers.empty()) || static_cast<int>(c.Layers.size()) < FileLayerCount;
  if (!wanted) return;
  // The layer's material: one picked in the layers window, a new record of
  // the material in the slots, or (the electron dialog disabled while a
  // file's layers are rebuilt) the one the window's spinner names.
  const int picked = AddLayerMode && LayersTab ? LayersTab->PickedMaterial() : -1;
  int material = 0;
  bool newMaterial = false;
  if (picked >= 0) {
    material = picked;
  } else if (ThermParamEnabled) {
    c.Materials.push_back(CurrentMaterial());
    material = static_cast<int>(c.Materials.size()) - 1;
    newMaterial = true;
  } else {
    material = (LayersTab ? LayersTab->EOSnum : 1) - 1;
  }
  LayerRecord rec;
  rec.Material = material;
  const int N = Dimension;
  if (c.Layers.empty()) {
    rec.FirstCell = std::max(c.ShiftDiv, 0);
    rec.CellCount = c.ShiftDiv != 0 ? N - std::abs(c.ShiftDiv) : N;
    rec.Rho0 = Rho0;
  } else {
    const LayerRecord& prev = c.Layers.back();
    rec.FirstCell = prev.FirstCell + prev.CellCount;
    rec.CellCount = xShiftDiv;
    rec.Rho0 = rho0l;
  }
  rec.Padh = PadhEdit;
  c.Layers.push_back(rec);
  WriteLayersWindow(newMaterial, addLayer);
  if (LayerAppended) LayerAppended(static_cast<int>(c.Layers.size()) - 1, newMaterial);
}

namespace {

// The electron model of the material in the slots, as the layers table
// names it: the page, and the material chosen on it.
std::string ElectronText(const SimContext& c) {
  if (c.ElPage < 0 || c.ElEe.Empty()) return "-";
  std::string text = c.ElPage < el_page::kCount
                         ? StripAmpersands(kElPageCaptions[static_cast<std::size_t>(c.ElPage)])
                         : std::to_string(c.ElPage);
  const std::string name = StripAmpersands(c.ElMaterialName);
  if (!name.empty() && name != "==" && name != "Any") text += " " + name;
  return text;
}

std::string EosTypeText(int type) {
  if (type < 0 || type >= eq_type::kCount) return "-";
  return StripAmpersands(kEqTypeCaptions[static_cast<std::size_t>(type)]);
}

}  // namespace

// The rows of the layers window: the material row of a new material (and of
// the second material with the first layer), and the layer list, written
// anew from the layer records because a layer added before a second
// material at the end moves the layers before it.
void TInitional::WriteLayersWindow(bool newMaterial, bool addLayer) {
  if (!LayersTab) return;
  SimContext& c = ctx_;
  TLayersTabForm& tab = *LayersTab;
  const THydrStat& s = *c.State;
  const int N = s.CellCount();
  const Real x1 = x1Edit != 0 ? x1Edit : 1;
  auto x = [&s](int i) { return s.x[static_cast<std::size_t>(i)]; };
  if (c.Layers.size() == 1 && c.ShiftDiv != 0) {
    std::string label = EosLabel ? EosLabel(true) : std::string();
    if (label.empty()) label = EosTypeText(c.EOSTypel);
    const Real kappa = c.IonKappal ? c.IonKappal(T0l, c.rho0l) : 0;
    label += "   kappa " + tab.Format.ToText(kappa);
    if (c.AddQeg) label += " Qeg";
    tab.SetSecondMaterialRow(label, c.rho0l);
  }
  if (newMaterial) {
    const MaterialRecord& m = c.Materials.back();
    TLayersMaterialRow row;
    row.ElEOS = ElectronText(c);
    row.IEOS = EosLabel ? EosLabel(false) : std::string();
    if (row.IEOS.empty()) row.IEOS = EosTypeText(c.EOSType);
    row.Rho0 = c.Layers.back().Rho0;
    row.RhoC = m.ElRhoMd;
    row.TeC = m.TeC;
    row.VeC = m.VeC;
    row.G = CheckElast ? m.ShearG : 0;
    tab.AddMaterialRow(row);
  }
  tab.LayersTable.ClearRows();
  for (std::size_t k = 0; k < c.Layers.size(); ++k) {
    const LayerRecord& L = c.Layers[k];
    const int a = std::clamp(L.FirstCell, 0, N);
    const int b = std::clamp(L.FirstCell + L.CellCount, 0, N);
    TLayersLayerRow row;
    row.Number = static_cast<int>(k) + 1;
    row.Material = L.Material + 1;
    row.FirstCell = L.FirstCell;
    row.x0 = x(a) / x1;
    row.Length = (x(b) - x(a)) / x1;
    row.Div = L.CellCount;
    row.Rho0 = L.Rho0;
    row.Padh = L.Padh;
    tab.AddLayerRow(row);
  }
  if (c.ShiftDiv < 0)
    tab.AddSecondMaterialOutRow(-c.ShiftDiv, (x(N) - x(N + c.ShiftDiv)) / x1, c.rho0l);
  if (addLayer)
    tab.PrepareNewRow();
  else
    tab.DropNewRows();
}

void TInitional::SelectMaterial(int k) {
  SimContext& c = ctx_;
  if (k < 0 || k >= static_cast<int>(c.Materials.size())) return;
  const MaterialRecord& m = c.Materials[static_cast<std::size_t>(k)];
  // The electron functions keep the constants of the page that installed
  // them; what they read at call time is restored with them. (Running the
  // page's acceptance again would read the dialog's present fields, which
  // belong to the material entered last.)
  c.ElRho0 = m.ElRho0;
  c.ElRhoMd = m.ElRhoMd;
  c.ElKappaConst = m.ElKappaConst;
  c.FluxLimit = m.FluxLimit;
  // The model's parameters as this material had them, before its model is
  // installed again: two layers of one model may differ in them.
  RestoreEosParams(c, m.EosParamsSnapshot);
  if (SelectEosHook) SelectEosHook(m.EOSType, m.EOSMaterial, m.NoElEOS);
  c.ElEe.Install(m.ElEe);
  c.MatEe.Install(m.MatEe);
  c.ElPe.Install(m.ElPe);
  c.MatPe.Install(m.MatPe);
  c.ElCe.Install(m.ElCe);
  c.MatCe.Install(m.MatCe);
  c.ElAlpha.Install(m.ElAlpha);
  c.ElKappa.Install(m.ElKappa);
  c.IonKappa.Install(m.IonKappa);
  c.ElDPeDTe.Install(m.ElDPeDTe);
  c.MatDPeDTe.Install(m.MatDPeDTe);
  c.ElAlphaRho = m.ElAlphaRho;
  c.SpallOn = m.SpallOn;
}

Real TInitional::BuiltEnergy() const {
  const SimContext& c = ctx_;
  if (!c.State) return 0;
  const THydrStat& s = *c.State;
  Real sum = 0;
  for (int i = 0; i < s.CellCount(); ++i) sum += s.CellMassOf(i) * s.E[static_cast<std::size_t>(i)];
  Real e = sum * c.UnitScale * c.UnitScale;
  if (c.SpaceDim > 1) e *= c.GeomFactor;
  return e;
}

// Re-evaluation of an existing state: after a profile was read, or after the
// material model changed. Keeps x, v and the prescribed quantity and
// recomputes the others through the slots.
void TInitional::ReEvaluate(bool fromOk) {
  SimContext& c = ctx_;
  const int N = Dimension;
  if (!c.State) return;
  if (fromOk && (!c.NewState || c.NewState->CellCount() != N))
    CreateOrResizeAll(c, c.State->Class(), N);
  c.dm = c.h0 * c.rho0;

  // The reference density against the dialog's.
  if (Rho0 != c.rho0 && Rho0 > 0 && c.rho0 > 0) {
    const bool up = Rho0 < c.rho0;
    long n = std::lround(up ? c.rho0 / Rho0 : Rho0 / c.rho0);
    if (n < 1) n = 1;
    const bool close = n == 1 && std::fabs(c.rho0 - Rho0) < 1e-4L * c.rho0;
    if (!close) {
      const TNumStringFormat g;
      std::string q = "Reset rho0 " + g.ToText(c.rho0) + " to " + g.ToText(Rho0);
      if (n != 1) q += std::string(up ? " * " : " / ") + std::to_string(n);
      bool ok = c.Port().Ask(q, {Button::Ok, Button::No}) == Button::Ok;
      if (!ok && n != 1) {
        if (c.Port().Ask("To Rho_ini " + g.ToText(Rho0), {Button::Ok, Button::No}) == Button::Ok) {
          n = 1;
          ok = true;
        }
      }
      if (!ok)
        Rho0 = c.rho0;
      else
        Rho0 = up ? Rho0 * static_cast<Real>(n) : Rho0 / static_cast<Real>(n);
    }
  }
  c.rho0 = Rho0;
  c.dm = c.h0 * c.rho0;

  THydrStat& s = *c.State;
  const int nv = N;
  if (FromFile && nv > 0) {
    for (int i = 0; i <= nv; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (x1Edit != 1) s.x[k] *= x1Edit;
      if (c.UnitScale != 1) s.v[k] *= c.UnitScale;
    }
  }
  if (c.Dspc != 1 && (FromFile || static_cast<int>(c.CellMass.size()) != N))
    BuildMassArrays(c, N, 0, c.ShiftDiv, c.h0, Rho0, c.rho0l);
  if (FromFile && nv > 0 && !c.NoMove) RefineCoordinatesFromDensities();

  if (RadioGroup1 == kEnerg && c.EosTofE.Empty()) RadioGroup1 = kPress;
  if (RadioGroup1 == kPress && c.EosTofP.Empty()) RadioGroup1 = -1;

  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);

  // Second material with the left slots.
  if (c.ShiftDiv != 0 && !c.EosPl.Empty()) {
    const int lo = c.ShiftDiv > 0 ? 0 : N + c.ShiftDiv;
    const int hi = c.ShiftDiv > 0 ? c.ShiftDiv - 1 : N - 1;
    for (int k = lo; k <= hi; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const Real rho = s.Density(k);
      if (RadioGroup1 == kEnerg && !c.EosCvl.Empty()) {
        // The left material has no inverse slot of its own: T(E) by Newton
        // on its energy with its heat capacity as the derivative.
        const Real t0 = s.T[i] > 0 ? s.T[i] : 1;
        s.T[i] = NewtonInvert(c.EosEl.Fn(), c.EosCvl.Fn(), s.E[i], rho, t0);
        s.P[i] = c.EosPl(s.T[i], rho);
      } else if (RadioGroup1 == kPress) {
        // T(P) by Newton on the left pressure, its derivative in T taken by
        // a central difference (the left material has no dP/dT slot).
        const auto& pl = c.EosPl.Fn();
        auto dpdt = [&pl](Real T, Real r) {
          const Real h = 1e-6L * (std::fabs(T) + 1e-3L);
          return (pl(T + h, r) - pl(T - h, r)) / (2 * h);
        };
        const Real t0 = s.T[i] > 0 ? s.T[i] : 1;
        s.T[i] = NewtonInvert(pl, dpdt, s.P[i], rho, t0);
        s.E[i] = c.EosEl(s.T[i], rho);
      } else {
        // Temperature kept.
        s.E[i] = c.EosEl(s.T[i], rho);
        if ((k != lo || k == 0 || s.P[i] != 0) && (k != hi || k == N - 1 || s.P[i] != 0))
          s.P[i] = c.EosPl(s.T[i], rho);
      }
      if (th) {
        th->Ei[i] = s.E[i];
        th->Ee[i] = 0;
      }
      if (h2) {
        h2->Pi[i] = s.P[i];
        h2->Pe[i] = 0;
      }
    }
  }

  // Main material, layer by layer.
  auto evalRange = [&](int first, int last) {
    for (int k = first; k <= last; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const Real rho = s.Density(k);
      if (th) {
        th->Ei[i] = c.IonEi(s.T[i], rho);
        th->Ee[i] = c.ElEe(th->Te[i], rho);
        s.E[i] = th->Ei[i] + th->Ee[i];
        if (h2) {
          if (h2->Pe[i] != 0)
            h2->Pe[i] = c.NoMetal ? 2.0L / 3 * rho * th->Ee[i] : c.ElPe(th->Te[i], rho);
          const bool negT = c.SpallOn && i < c.Tneg.size() && c.Tneg[i] < 0;
          if (h2->Pi[i] != 0 && !negT) h2->Pi[i] = c.IonPi(s.T[i], rho);
          if (s.P[i] != 0) s.P[i] = h2->Pi[i] + h2->Pe[i];
        }
        continue;
      }
      const bool negT = c.SpallOn && i < c.Tneg.size() && c.Tneg[i] < 0;
      switch (RadioGroup1) {
        case kPress:
          s.T[i] = c.EosTofP(s.P[i], rho);
          s.E[i] = c.EosE(s.T[i], rho);
          break;
        case kEnerg:
          s.T[i] = c.EosTofE(s.E[i], rho);
          s.P[i] = c.EosP(s.T[i], rho);
          break;
        default: {
          s.E[i] = c.EosE(s.T[i], rho);
          if (negT) break;
          const Real p = c.EosP(s.T[i], rho);
          if (s.P[i] != 0 || p >= 0) s.P[i] = p;
          break;
        }
      }
    }
  };
  if (!c.Layers.empty()) {
    for (std::size_t l = 0; l < c.Layers.size(); ++l) {
      SelectMaterial(c.Layers[l].Material);
      evalRange(c.Layers[l].FirstCell, c.Layers[l].FirstCell + c.Layers[l].CellCount - 1);
    }
  } else {
    evalRange(std::max(c.ShiftDiv, 0), std::min(c.ShiftDiv, 0) + N - 1);
  }
  s.P[static_cast<std::size_t>(N)] = c.Pout;
  FromFile = false;
}

}  // namespace tessmar
