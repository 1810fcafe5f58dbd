// Rules of the initial-state dialog that take densities from the material
// dialogs: the main material's density from its EOS model or its electron
// model, the second material's from the glass EOS (with the question that
// makes the two agree), and "&Elast" from the elastic parameters.
#include <cmath>
#include <string>

#include "format/num_string_format.h"
#include "setup/init_dialog.h"

namespace tessmar {

void TInitional::ThermParamAccepted() {
  MLabel = StripAmpersands(ctx_.ElMaterialName);
  // A dielectric has no electron-ion exchange of the metal kind; its
  // electrons start in equilibrium with the ions. (For a metal the electron
  // dialog's own OK has set NoThermo.)
  if (ctx_.NoMetal) {
    if (!ctx_.NoConduct) ctx_.NoThermo = true;
    InitProfile = kEqTeTi;
    At("InitProfile").SetEnabled(false);
  }
  if (!(ctx_.ElRho0 > 0)) return;
  if (AddLayerMode)
    At("rho0l").Set(ctx_.ElRho0);
  else
    Rho0 = ctx_.ElRho0;
}

void TInitional::StatEqAccepted() {
  StatEqLabel = EosDescription ? EosDescription(false) : std::string();
  v1Label = "v1 = " + TNumStringFormat().ToText(ctx_.UnitScale);
  // Next comes the electron model, unless the EOS brings its electrons (or
  // none are wanted): then the length of a new target, or the density.
  const bool electronsThere = !ctx_.ElPe.Empty() || (ctx_.NoThermo && EosNoElEOS && EosNoElEOS());
  SetFocus(!electronsThere ? "ThermParam" : (NewInit ? "Len" : "Rho0"));
  const Real rho = EosDensity ? EosDensity(false) : 0;
  if (ctx_.NoThermo && Rho0 != 0 && Rho0 != 1 &&
      ctx_.Port().Ask("Reset rho0?", {Button::Yes, Button::No}) != Button::Yes)
    return;
  // A model without a reference density leaves the field as it is.
  if (rho > 0) Rho0 = rho;
}

void TInitional::EOSlDone(bool accepted) {
  // Either way the glass no longer borrows the main material's ion EOS.
  if (!AddLayerMode) ionGlassRho0_ = 0;
  // A layer's material is chosen in the main form of the dialog.
  StatEqlLabel = accepted && EosDescription ? EosDescription(!AddLayerMode) : std::string();
  if (!accepted) {
    // The second material's EOS is gone with the cancelled choice (a new
    // layer's material is the main one's and stays).
    if (!AddLayerMode) {
      ctx_.EosEl.Clear();
      ctx_.EosPl.Clear();
    }
  } else {
    // A layer's material is chosen in the main form of the dialog.
    Real rho = EosDensity ? EosDensity(!AddLayerMode) : 0;
    if (rho > 0) {
      if (At("Rho0div").Visible() && Rho0div > 0) rho *= Rho0div;
      if (AddLayerMode) {
        At("rho0l").Set(rho);
      } else {
        // The field agrees with the model by construction: nothing to ask.
        rho0l = rho;
        ctx_.rho0l = rho;
        xShiftDivChange();
      }
    }
  }
  At("QegCheck").SetVisible(!ctx_.IonKappal.Empty() && InitProfile != k1T);
}

void TInitional::Rho0lExit() {
  if (!AddLayerMode) {
    ctx_.rho0l = rho0l;
    // The glass EOS's own reference density; 0 (a model without one) asks
    // nothing and corrects nothing.
    const Real eos = GlassEosDensity();
    if (eos > 0 && rho0l > 0 && std::fabs(rho0l / eos - 1) > 1e-3L) {
      const TNumStringFormat g;
      const ButtonSet yesNo{Button::Yes, Button::No};
      const std::string q = "Set init (EOS) glass denity to ";
      if (ctx_.Port().Ask(q + g.ToText(eos) + "?", yesNo) == Button::Yes) {
        SetGlassEosDensity(rho0l);
      } else if (At("Rho0div").Visible() && Rho0div > 0 &&
                 ctx_.Port().Ask(q + g.ToText(rho0l / Rho0div) + "?", yesNo) == Button::Yes) {
        // The field is a multiple of the EOS density: the divisor follows.
        const long n = std::lround(rho0l / eos);
        if (n >= 1) Rho0div = static_cast<int>(n);
      }
    }
  }
  xShiftDivChange();
  if (!AddLayerMode && xShiftDiv != 0 && DspcEdit != 1) {
    // The glass cells are h0 wide at the EOS's reference density: a field
    // density that differs by more than 1 % stretches the glass length as the
    // reference positions are stretched (the equal-mass mesh already carries
    // the density ratio in its cell widths).
    const Real eos = GlassEosDensity();
    if (eos > 0 && rho0l > 0 && std::fabs(rho0l / eos - 1) > 0.01L) x0Shift *= rho0l / eos;
  }
  SetP0l();
}

Real TInitional::GlassEosDensity() const {
  if (ionGlassRho0_ > 0) return ionGlassRho0_;
  return EosDensity ? EosDensity(true) : 0;
}

void TInitional::SetGlassEosDensity(Real rho) {
  if (ionGlassRho0_ > 0)
    ionGlassRho0_ = rho;
  else if (SetEosDensity)
    SetEosDensity(true, rho);
}

void TInitional::CheckElastClick() {
  if (ctx_.NoMetal) {
    CheckElast = false;
    At("CheckElast").SetVisible(false);
    return;
  }
  At("CheckElast").SetVisible(true);
  Real G = 0;
  if (OpenElastDialog && OpenElastDialog(G)) CheckElast = G != 0;
}

bool TInitional::EnsureMainEos() {
  if ((ctx_.EosP.Empty() || ctx_.EosTofP.Empty()) && OpenEOSDialog) OpenEOSDialog(false);
  return !ctx_.EosP.Empty() && !ctx_.EosTofP.Empty();
}

void TInitional::TemperatureFieldExit() {
  // A prescribed pressure stays as typed: recomputed through the temperature
  // it would move by round-off and no longer equal Pgr where it should.
  // With FixTe the pressure holds the fixed electron part (FixTe's rule).
  if (RadioGroup1 == kPress || FixTe) return;
  if (FlatDensity() != 0 && Tini > 0 && EnsureMainEos()) Pini = ctx_.EosP(Tini, FlatDensity());
}

bool TInitional::EnterKey(const std::string& field) {
  const Field* f = Find(field);
  if (!f) return false;
  const bool number = f->Kind() == FieldKind::Real || f->Kind() == FieldKind::Integer;
  const bool choice = field == "GrouthFunc" || field == "Bound0" || field == "BoundQ";
  if (!number && !choice) return false;
  const bool press = RadioGroup1 != kTemp;
  auto go = [this](const char* name) {
    SetFocus(name);
    return true;
  };
  if (field == "Tini" || field == "Pini") {
    if (field == "Tini") T0 = Tini;
    return go("xf");
  }
  if (field == "xf") return xf >= Len ? go("MoveType") : go(press ? "Pgr" : "Tgr");
  if (field == "GrouthFunc")
    return GrouthFunc == kExp || GrouthFunc == kGauss || GrouthFunc == kExp15 ? go("Dist")
                                                                              : go("MoveType");
  if (field == "Bound0" || field == "BoundQ") {
    const bool left = field == "Bound0";
    if ((left ? Bound0 : BoundQ) != kBoundT0) return go(left ? "BoundQ" : "MoveType");
    Real& t = left ? T0 : Tq;
    if (t == 0) t = left ? Tini : Tgr;
    return go(left ? "T0" : "Tq");
  }
  // Any other field: the next one shown and open, in the order of the form.
  bool after = false;
  for (const Field& g : Fields()) {
    if (after && g.Visible() && g.Enabled() && !g.ReadOnly() && g.Kind() != FieldKind::Button) {
      SetFocus(g.Name());
      return true;
    }
    if (g.Name() == field) after = true;
  }
  return false;
}

}  // namespace tessmar
