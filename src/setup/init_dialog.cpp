// The initial-state dialog ("Initional"): its fields and their rules, the
// checks before a build, and the build of a new target (nodes, masses and the
// cells' profiles). Layers, the heat source and the re-evaluation of an
// existing state are in init_layers.cpp, init_source.cpp and
// init_reevaluate.cpp.
#include "setup/init_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/fp_guard.h"
#include "core/elastic.h"
#include "setup/layers_tab.h"

namespace tessmar {

TInitional::TInitional(SimContext& ctx) : DialogModel("init", "Initional"), ctx_(ctx) {
  AddReal("Len", "Init &Length ", Len, 0)
      .Help("length of the target (main material plus a second material at its start), x1 units");
  AddReal("x1Edit", "x1", x1Edit, 1).Help("length unit x1 in cm: L = Len*x1");
  AddInteger("Dimension", "Di&v", Dimension, 100).Range(0, kMaxCells).Help("number of cells N");
  AddReal("Rho0", "Init &rho", Rho0, 1).Help("initial density of the main material, g/cm3");
  AddChoice("RadioGroup1", "Profile of", RadioGroup1, {"Press", "Temp", "&Energ"}, -1)
      .Help("which quantity the profile fields prescribe (\"&Energ\" only after reading a profile)")
      .OnExit([this] { UpdateProfileFields(); });
  // The profile fields follow through the EOS at the density of the part
  // they describe: the main material's, or the new layer's in add-layer mode.
  AddReal("Pini", "&Init", Pini, 0).Help("pressure of the flat part, GPa").OnExit([this] {
    if (FlatDensity() != 0 && EnsureMainEos()) {
      Tini = ctx_.EosTofP(Pini, FlatDensity());
      T0 = Tini;
    }
  });
  AddReal("Tini", "&Init", Tini, 0).Help("temperature of the flat part, K").OnExit([this] {
    if (FlatDensity() != 0 && Tini > 0 && EnsureMainEos()) Pini = ctx_.EosP(Tini, FlatDensity());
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
    } else if (FlatDensity() != 0 && EnsureMainEos()) {
      Tgr = ctx_.EosTofP(Pgr, FlatDensity());
    }
  });
  AddReal("Tgr", "&grouth to", Tgr, 0).Help("temperature reached at the end, K").OnExit([this] {
    if (Tgr == Tini) {
      Pgr = Pini;
      xf = Len;
    } else if (Tgr > 0 && FlatDensity() != 0 && EnsureMainEos()) {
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
      .Help("left heat-conduction boundary")
      .OnExit([this] { BoundClick(); });
  AddReal("T0", "T0 =", T0, 0).Help("fixed temperature of the left boundary, K").OnExit([this] {
    TemperatureFieldExit();
  });
  AddChoice("BoundQ", "End Bound", BoundQ, {"T0 =", "T' = 0", "k = 0"}, kBoundNoFlux)
      .Help("right heat-conduction boundary")
      .OnExit([this] { BoundClick(); });
  AddReal("Tq", "T0 =", Tq, 0).Help("fixed temperature of the right boundary, K").OnExit([this] {
    TemperatureFieldExit();
  });
  AddChoice("MoveType", "Move", MoveType, {"P0 = Pout", "x >= 0", "v0 = 0", "No move"}, kP0Pout)
      .Help("motion of the left end; \"No move\" freezes the mesh")
      .OnExit([this] { MoveTypeChange(); });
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
  AddReal("TeEdit", "Te =", TeEdit, 0).Help("electron temperature, K").OnExit([this] {
    TemperatureFieldExit();
  });
  AddCheck("FixTe", "FixTe", FixTe, false).Help("electron temperature held at Te").OnExit([this] {
    FixTeClick();
  });
  AddCheck("CheckElast", "&Elast", CheckElast, false)
      .Help(
          "elastic-plastic stress; ticking it opens the elastic parameters, and the check stays "
          "exactly when their shear modulus G is not 0")
      .OnExit([this] { CheckElastClick(); });
  AddCheck("Qext", "&Q external", Qext, false)
      .Help("external heat source; ticking it opens the \"Q external\" dialog")
      .OnExit([this] { QextClick(); });
  AddLabel("QILabel", QILabel);
  AddLabel("QLabel", QLabel);
  AddLabel("QPrLabel", QPrLabel);
  AddLabel("StatEqLabel", StatEqLabel).Help("the equation of state chosen for the main material");
  AddLabel("StatEqlLabel", StatEqlLabel)
      .Help("the equation of state chosen for the second material (or the new layer)");
  AddLabel("v1", v1Label).Help("the velocity unit v1 of the chosen EOS model, cm/s");
  AddLabel("MLabel", MLabel).Help("the material of the chosen electron model");
  ShowQextLabels(false);
  AddCheck("CheckKeepVL", "Keep &vL", CheckKeepVL, false)
      .Help("the right end keeps its velocity (VL is taken from the present state)")
      .OnExit([this] { KeepVLClick(); });
  AddReal("VL", "vL", VL, 0).Help("velocity of the right end (units of UnitScale)");
  AddCheck("V_PPoutCheck", "(P_Pout)", V_PPoutCheck, false)
      .Help("right-end velocity proportional to the pressure excess over P_out")
      .OnExit([this] { VPPoutClick(); });
  AddInteger("DspcEdit", "D sp&c", DspcEdit, 1)
      .Range(0, 3)
      .Help("geometry: 1 plane equal-mass, 0 plane per-cell masses, 2 cylinder, 3 sphere")
      .OnExit([this] { DspcChange(); });
  AddReal("PadhEdit", "Pad&h = ", PadhEdit, 0).Help("adhesion pressure of layer interfaces, GPa");
  AddInteger("xShiftDiv", "div", xShiftDiv, 0)
      .Range(0, kMaxCells)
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
      .OnExit([this] { Rho0lExit(); });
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
  // A length is proposed only for a ratio of the end values that has a
  // logarithm other than 0 (equal values are set on purpose by the Pgr/Tgr
  // rules). The exponential keeps the sign (it tells from which end the
  // profile grows); the square and 2/3 roots take its magnitude.
  const Real ratio = xi != 0 ? xg / xi : 0;
  const Real lg = ratio > 0 && ratio != 1 ? std::log(ratio) : 0;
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
      if (lg != 0) Dist = span / std::sqrt(std::fabs(lg));
      break;
    case kExp15:
      if (lg != 0) Dist = span / std::cbrt(lg * lg);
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
  // The glass is the main material: its reference density is Rho0.
  ionGlassRho0_ = Rho0;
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
  auto fail = [this](const char* control, std::string reason = {}) {
    SetFocus(control, std::move(reason));
    return false;
  };
  if (!(Len > 0)) return fail("Len", "the length of the target must be greater than 0");
  if (x1Edit == 0) {
    x1Edit = 1;
    return fail("x1Edit", "the length unit cannot be 0 (set to 1)");
  }
  if (Dimension <= 0) return fail("Dimension", "the target needs at least one cell");
  // An added layer grows the target by its cells.
  if (Dimension > kMaxCells)
    return fail(AddLayerMode ? "xShiftDiv" : "Dimension",
                "the target would have " + std::to_string(Dimension) + " cells, more than " +
                    std::to_string(kMaxCells));
  // A heat-conduction model is needed unless conduction is switched off.
  if (ctx_.ElKappa.Empty() && !ctx_.NoMetal) {
    const bool noElEOS = EosNoElEOS && EosNoElEOS();
    const bool ok = ctx_.NoConduct && (!ctx_.ElEe.Empty() || (ctx_.NoThermo && !noElEOS));
    if (!ok) {
      if (!ctx_.NoConduct && EosKappaTicked && EosKappaTicked() && !ctx_.IonKappa.Empty()) {
        // The lattice conductivity of the EOS dialog serves as the electron
        // one: a constant; the next OK goes on.
        ctx_.ElKappa.Install([&ctx = ctx_](Real, Real, Real) { return ctx.ElKappaConst; });
        return fail("ThermParam",
                    "the conductivity kappa of the EOS dialog now conducts the heat: press OK "
                    "again to build, or choose electron thermal parameters here");
      }
      return fail("ThermParam",
                  "no heat conduction model yet: choose the electron thermal parameters "
                  "(NoConduct there runs without conduction)");
    }
  }
  if (ctx_.EosP.Empty() || ctx_.EosE.Empty())
    return fail("StatEqButton", "no equation of state chosen yet");
  if (!(Rho0 > 0)) return fail("Rho0", "the density must be greater than 0");
  if (NewInit) {
    if (RadioGroup1 == kEnerg)
      return fail("RadioGroup1",
                  "\"Energ\" belongs to a profile read from a file: choose Press or Temp");
    if (!(Tini > 0))
      return fail(RadioGroup1 == kPress ? "Pini" : "Tini",
                  "the temperature of the flat part must be greater than 0 K");
    const Real end = AddLayerMode ? x0Shift : Len;
    if (xf < end) {
      if (!(Tgr > 0))
        return fail(RadioGroup1 == kPress ? "Pgr" : "Tgr",
                    "the temperature reached at the end must be greater than 0 K");
      if (GrouthFunc < 0)
        return fail("GrouthFunc", "the profile grows between xf and the end: choose its shape");
      if (Dist == 0) return fail("Dist", "the length scale d of the growth cannot be 0");
    }
    if (InitProfile < 0)
      return fail("InitProfile", "choose one temperature (1T) or how ions and electrons share it");
  }
  // The elastic solver needs a mobile two-temperature state.
  if (ctx_.State && ctx_.State->Class() == SolverClass::Hydro2Telast && !CheckElast)
    return fail("CheckElast", "the present state is elastic-plastic: tick Elast");
  if (CheckElast) {
    if (InitProfile == k1T && MoveType < kNoMove) {
      InitProfile = kTiTeT0;
      return fail("InitProfile",
                  "the elastic solver needs two temperatures (set to Ti, (Te = T0))");
    }
    if (MoveType == kNoMove) {
      MoveType = kV0Zero;
      return fail("MoveType", "the elastic solver needs a moving mesh (set to v0 = 0)");
    }
  }
  // A layer needs cells and a density; its material is the one in the slots.
  if (AddLayerMode) {
    if (xShiftDiv <= 0) return fail("xShiftDiv", "the layer needs at least one cell");
    if (!(rho0l > 0)) return fail("rho0l", "the density of the layer must be greater than 0");
    if (!ctx_.State || RightDiv != ctx_.State->CellCount())
      return fail("RightDiv", "a layer goes onto a built target: its cells must be those present");
  }
  // The second material lies inside the target: the main material keeps at
  // least one cell (the nodes and masses of the two are placed from the
  // count of each).
  if (!AddLayerMode && (xShiftDiv < 0 || xShiftDiv >= Dimension))
    return fail("xShiftDiv", "the second material has " + std::to_string(xShiftDiv) +
                                 " cells; it must be fewer than the " + std::to_string(Dimension) +
                                 " cells of the target (Dimension)");
  if (!AddLayerMode && xShiftDiv != 0 && (rho0l == 0 || ctx_.EosEl.Empty())) {
    const char* noDensity = "the second material needs its density";
    if (!ctx_.EosEl.Empty()) return fail("rho0l", noDensity);
    SetP0l();
    if (ctx_.EosEl.Empty() || rho0l == 0)
      return rho0l == 0 ? fail("rho0l", noDensity)
                        : fail("T0l", "the second material has no equation of state (EOS glass)");
  }
  // The dielectric step runs on a moving mesh and takes one material: no
  // second material, no layers.
  if (ctx_.NoMetal && InitProfile > k1T && MoveType == kNoMove)
    return fail("MoveType", "the dielectric target (NoMetall electrons) needs a moving mesh");
  if (ChosenClass() == SolverClass::NoMet) {
    if (AddLayerMode)
      return fail("xShiftDiv", "the dielectric target (NoMetall electrons) has no layers");
    if (xShiftDiv != 0)
      return fail("xShiftDiv",
                  "the dielectric target (NoMetall electrons) has no second material: set 0 cells");
  }
  return true;
}

namespace {

// What a build changes in the context, taken before it, so that a build that
// fails half-way leaves the previous target as it was: the three solver
// objects, the mesh and mass scalars and arrays, the layers and materials,
// and the per-cell records a layer moves.
class TargetBackup {
 public:
  explicit TargetBackup(SimContext& c)
      : c_(c),
        Dspc(c.Dspc),
        ShiftDiv(c.ShiftDiv),
        L(c.L),
        h0(c.h0),
        rho0(c.rho0),
        rho0l(c.rho0l),
        dm(c.dm),
        Padh(c.Padh),
        Padh2(c.Padh2),
        Pout(c.Pout),
        Time(c.Time),
        NoMove(c.NoMove),
        AddQeg(c.AddQeg),
        NodeMass(c.NodeMass),
        CellMass(c.CellMass),
        HalfVol(c.HalfVol),
        QextCell(c.QextCell),
        Tneg(c.Tneg),
        Layers(c.Layers),
        Materials(c.Materials) {
    for (std::size_t k = 0; k < 3; ++k)
      if (*Slots()[k]) solvers_[k] = CopySolver(**Slots()[k]);
  }

  void Restore() {
    for (std::size_t k = 0; k < 3; ++k) *Slots()[k] = std::move(solvers_[k]);
    c_.SetGeometry(Dspc);
    c_.ShiftDiv = ShiftDiv;
    c_.L = L;
    c_.h0 = h0;
    c_.rho0 = rho0;
    c_.rho0l = rho0l;
    c_.dm = dm;
    c_.Padh = Padh;
    c_.Padh2 = Padh2;
    c_.Pout = Pout;
    c_.Time = Time;
    c_.NoMove = NoMove;
    c_.AddQeg = AddQeg;
    c_.NodeMass = std::move(NodeMass);
    c_.CellMass = std::move(CellMass);
    c_.HalfVol = std::move(HalfVol);
    c_.QextCell = std::move(QextCell);
    c_.Tneg = std::move(Tneg);
    c_.Layers = std::move(Layers);
    c_.Materials = std::move(Materials);
  }

 private:
  std::array<std::unique_ptr<THydrStat>*, 3> Slots() {
    return {&c_.State, &c_.NewState, &c_.IterState};
  }

  SimContext& c_;
  std::array<std::unique_ptr<THydrStat>, 3> solvers_;
  int Dspc, ShiftDiv;
  Real L, h0, rho0, rho0l, dm, Padh, Padh2, Pout, Time;
  bool NoMove, AddQeg;
  std::vector<Real> NodeMass, CellMass, HalfVol, QextCell, Tneg;
  std::vector<LayerRecord> Layers;
  std::vector<MaterialRecord> Materials;
};

}  // namespace

BuildResult TInitional::OkBtnClick(bool addLayer) {
  SetFocus("");
  if (!NewInit) addLayer = false;  // a loaded state is re-evaluated, not extended
  if (!Check()) return BuildResult::kFocus;
  // The build runs in a guarded region: an overflow or an invalid operation
  // anywhere in it (a growth shape that overflows, an EOS outside its range)
  // or a value that is not finite refuses the build and puts the previous
  // target back, so that nothing half-built is kept.
  TargetBackup backup(ctx_);
  try {
    FpGuard guard;
    if (NewInit) {
      Build(addLayer);
    } else {
      ReEvaluate(true);
      CheckBuilt();
    }
  } catch (const MathError&) {
    backup.Restore();
    ctx_.Port().Inform(
        "The initial profile cannot be evaluated: a floating-point failure in "
        "the equation of state",
        MessageKind::Error);
    return BuildResult::kFocus;
  } catch (...) {
    backup.Restore();  // an empty slot, a refused action: nothing half-built either
    throw;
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

void TInitional::CheckBuilt() const {
  if (std::fetestexcept(kFpFailureFlags) != 0 || !ctx_.State || !IsFinite(*ctx_.State))
    throw MathError("floating-point failure in the build");
}

bool TInitional::Build(bool addLayer) {
  SimContext& c = ctx_;
  const int N = Dimension;
  const Real x1 = x1Edit;
  const SolverClass cls = ChosenClass();
  const int oldN = c.State ? c.State->CellCount() : 0;
  const bool resized = !c.State || oldN != N;
  // Objects of another class are made anew: there are no arrays to keep.
  const bool newClass = !AddLayerMode && c.State && c.State->Class() != cls;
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

  bool rebuild = resized || newClass || addLayer || AddLayerMode;
  if (!rebuild)
    rebuild = c.Port().Ask("Continue current?", {Button::Yes, Button::No}) == Button::No;
  if (!rebuild) return false;  // the present arrays, and the layers they hold, stay

  if (!AddLayerMode) {
    // A new target: the layers and materials of the previous one are gone,
    // and so is its tension record.
    c.Layers.clear();
    c.Materials.clear();
    c.Tneg.clear();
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
  // The last cell of the flat part, from the fraction of the length that xf
  // covers; bounded in extended reals before it becomes a cell index, so that
  // an extreme length or density cannot overflow it. The growth part never
  // reaches back before the cells being filled.
  auto flatCell = [](Real cell, int lo, int hi) {
    if (!(cell >= lo)) return lo;  // NaN too
    return cell < hi ? static_cast<int>(cell) : hi;
  };
  int flatEnd = 0;
  if (!AddLayerMode) {
    flatEnd = flatCell(std::floor(N * (xf - c.h0 / (2 * x1)) / Len), c.ShiftDiv, K);
  } else {
    const Real cell =
        (x0Shift != 0 ? std::floor(xShiftDiv * (xf - hg / (2 * x1)) / x0Shift) : 0) + first;
    flatEnd = flatCell(cell, std::min(first - 1, K), K);
  }
  FillMain(first, flatEnd, K);
  FillTwoTemperature(first, K);
  // Built cells start without deviatoric stress.
  if (auto* el = dynamic_cast<THydro2Telast*>(&s)) ClearStress(*el, AddLayerMode ? first : 0);
  // Before anything outside the state is written (the layers window, the
  // layer records).
  CheckBuilt();
  c.Time = 0;
  if (AddLayerMode) NewLayerFirst = first;
  // The layers window of a new target starts empty, once the cells are filled.
  if (!AddLayerMode && LayersTab)
    LayersTab->Reset(Qext && SourceFormula ? SourceFormula() : std::string());
  AppendLayer(addLayer);
  // The source of the built cells (QextCell) is set up after the build; in
  // add-layer mode the new cells are NewLayerFirst .. NewLayerFirst+xShiftDiv-1.
  return true;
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

}  // namespace tessmar
