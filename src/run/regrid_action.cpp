#include "run/regrid_action.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/hydr_stat.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "setup/regrid.h"

namespace tessmar {

namespace {

RegridInputs InputsOf(const TInitional& init, const SimContext& c) {
  RegridInputs in;
  // A two-temperature state or no choice: the temperature profile.
  const bool twoT = c.State && dynamic_cast<const TThermState*>(c.State.get()) != nullptr;
  in.Mode = (init.RadioGroup1 < 0 || twoT) ? kTemp : init.RadioGroup1;
  in.Rho0 = init.Rho0 != 0 ? init.Rho0 : c.rho0;
  in.Pini = init.Pini;
  in.Tini = init.Tini;
  in.T0l = init.T0l;
  in.P0l = init.P0l;
  in.rho0l = init.rho0l != 0 ? init.rho0l : c.rho0l;
  // The glass EOS's own reference density (0: none, no correction).
  in.rho0lEos = init.GlassEosDensity();
  in.TeEdit = init.TeEdit;
  in.FixTe = init.FixTe;
  in.MoveType = init.MoveType;
  in.x1 = init.x1Edit != 0 ? init.x1Edit : 1;
  return in;
}

}  // namespace

void RegridBegin(TMainForm& form, TInitional& init, TRegridDialog& regrid) {
  SimContext& c = form.Ctx();
  if (!c.State)
    throw RegridError("there is no state to regrid: build one first ([init]) or load a profile");
  regrid.Load(form.Len, init.x1Edit != 0 ? init.x1Edit : 1);
}

bool RegridApply(TMainForm& form, TInitional& init, TRegridDialog& r) {
  SimContext& c = form.Ctx();
  if (!c.State)
    throw RegridError("there is no state to regrid: build one first ([init]) or load a profile");
  const RegridInputs in = InputsOf(init, c);
  const int N0 = c.State->CellCount();
  const int shiftDiv0 = c.ShiftDiv;
  bool askSave = false;
  switch (r.Operation) {
    case kThinOut:
      if (r.ThinBy == kThinLen) {
        if (!r.LenEnabled())
          throw RegridError(
              "\"&Len\" is not available: it needs the equal-mass plane mesh, a class without "
              "elastic or dielectric state and a cell count divisible by dx mult");
        if (!ThinOutLen(c, r.Mult, in)) throw RegridError("thin out cancelled");
      } else {
        if (!r.NoEnabled())
          throw RegridError("no part of the mesh of " + std::to_string(N0) +
                            " cells is divisible by dx mult = " + std::to_string(r.Mult));
        ThinOutNo(c, ThinOutChoice{r.Mult, r.lMult, r.mMult, r.xMult, 0});
        // The glass density shows its ratio to the EOS's reference density.
        if (!r.mMult || !r.lMult) init.Rho0div = 1;
        if (c.rho0l != 0 && in.rho0lEos != 0 && !r.lMult)
          init.Rho0div = static_cast<int>(std::lround(c.rho0l / in.rho0lEos));
      }
      break;
    case kShiftExisting: {
      const int N = r.Dimension > 0 ? r.Dimension : init.Dimension;
      ShiftExisting(c, N, r.Last, r.V00, in);
      askSave = N != N0;
      break;
    }
    case kSpline: SplineSmooth(c, r.SplNum, in); break;
    case kResetToInit: {
      const int n = r.ReSetNum > 0 ? r.ReSetNum : ResetDefaultCount(N0, c.ShiftDiv, r.Last);
      r.ReSetNum = ResetToInit(c, n, r.Last, in);
      break;
    }
    default: throw RegridError("unknown regridding operation");
  }
  FinishRegrid(c, in.rho0l, in.rho0lEos);

  // The dialog's fields follow the state.
  const int N = c.State->CellCount();
  init.Dimension = N;
  init.Len = c.L / in.x1;
  init.Rho0 = c.rho0 != 0 ? c.rho0 : init.Rho0;
  init.rho0l = c.rho0l;
  init.CheckOut = c.ShiftDiv < 0;
  if (c.ShiftDiv != shiftDiv0) {
    // The length of the second material follows its cell count (its cells
    // are h0 wide, or narrower by the density ratio in the equal-mass mesh).
    init.xShiftDiv = std::abs(c.ShiftDiv);
    init.x0Shift = init.xShiftDiv * c.h0 / in.x1;
    if (c.Dspc == 1 && c.rho0l != 0) init.x0Shift *= c.rho0 / c.rho0l;
    init.RightDiv = N - init.xShiftDiv;
  }
  r.Dimension = N;
  // As by OK: the main window takes back the mesh fields.
  ApplyMotionAndBounds(form, init);
  form.Len = init.Len;
  form.Dimension = N;
  form.Rho0 = init.Rho0;
  form.X0Shift = init.CheckOut ? -init.x0Shift : init.x0Shift;
  return askSave;
}

void RegridFinish(TMainForm& form, TInitional& init, TRegridDialog& r) {
  if (RegridApply(form, init, r)) {
    const Button b = form.Ctx().Port().Ask("Save(print) settings?", {Button::Yes, Button::No});
    if (b == Button::Yes && init.PrintDialog) init.PrintDialog();
  }
  InitShiftComplete(form);
}

namespace {

using RealMember = Real TInitional::*;
using IntMember = int TInitional::*;
using BoolMember = bool TInitional::*;

constexpr std::array<std::pair<const char*, RealMember>, 10> kFillReals = {{
    {"x1Edit", &TInitional::x1Edit},
    {"Rho0", &TInitional::Rho0},
    {"Pini", &TInitional::Pini},
    {"Tini", &TInitional::Tini},
    {"rho0l", &TInitional::rho0l},
    {"T0l", &TInitional::T0l},
    {"P0l", &TInitional::P0l},
    {"TeEdit", &TInitional::TeEdit},
    {"T0", &TInitional::T0},
    {"Tq", &TInitional::Tq},
}};
constexpr std::array<std::pair<const char*, IntMember>, 5> kFillChoices = {{
    {"RadioGroup1", &TInitional::RadioGroup1},
    {"InitProfile", &TInitional::InitProfile},
    {"MoveType", &TInitional::MoveType},
    {"Bound0", &TInitional::Bound0},
    {"BoundQ", &TInitional::BoundQ},
}};
constexpr std::array<std::pair<const char*, BoolMember>, 2> kFillChecks = {{
    {"FixTe", &TInitional::FixTe},
    {"CheckElast", &TInitional::CheckElast},
}};

const Field& InitField(const TInitional& init, const char* name) {
  const Field* f = init.Find(name);
  if (!f) throw std::logic_error(std::string("the initial-state dialog has no field ") + name);
  return *f;
}

std::string FillHelp(const Field& f) {
  return "the initial-state dialog's " + f.Name() + " when the regridding was done (" +
         f.HelpText() + ")";
}

}  // namespace

TRegridFill::TRegridFill(const TInitional& init) : DialogModel("fill", "Regridding fill") {
  for (std::size_t k = 0; k < kFillReals.size(); ++k) {
    const Field& f = InitField(init, kFillReals[k].first);
    AddReal(f.Name(), f.Caption(), reals_[k], std::get<Real>(f.Default())).Help(FillHelp(f));
  }
  for (std::size_t k = 0; k < kFillChoices.size(); ++k) {
    const Field& f = InitField(init, kFillChoices[k].first);
    AddChoice(f.Name(), f.Caption(), choices_[k], f.Items(),
              static_cast<int>(std::get<long long>(f.Default())))
        .Help(FillHelp(f));
  }
  for (std::size_t k = 0; k < kFillChecks.size(); ++k) {
    const Field& f = InitField(init, kFillChecks[k].first);
    AddCheck(f.Name(), f.Caption(), checks_[k], std::get<bool>(f.Default())).Help(FillHelp(f));
  }
  Take(init);
}

void TRegridFill::Take(const TInitional& init) {
  for (std::size_t k = 0; k < kFillReals.size(); ++k) reals_[k] = init.*kFillReals[k].second;
  for (std::size_t k = 0; k < kFillChoices.size(); ++k) choices_[k] = init.*kFillChoices[k].second;
  for (std::size_t k = 0; k < kFillChecks.size(); ++k) checks_[k] = init.*kFillChecks[k].second;
}

void TRegridFill::Put(TInitional& init) const {
  for (std::size_t k = 0; k < kFillReals.size(); ++k) init.*kFillReals[k].second = reals_[k];
  for (std::size_t k = 0; k < kFillChoices.size(); ++k) init.*kFillChoices[k].second = choices_[k];
  for (std::size_t k = 0; k < kFillChecks.size(); ++k) init.*kFillChecks[k].second = checks_[k];
}

}  // namespace tessmar
