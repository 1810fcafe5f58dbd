// The "Q external" dialog. Its OK turns F [mJ/cm2], tau [fs] and d [nm] into
// the amplitude A = F*1e-6/|d*tau| [kJ/(cm3 s)] times the normalisation of
// the chosen shapes, so that the energy deposited per unit area over the
// whole pulse is F for the space shapes that fit into the heated material:
//   time:  integral of g over the pulse  = tau*sqrt(pi) (Gaussian, whole
//          line), tau (exponential and flat), tau/2 (the two linear ramps,
//          hence their factor 2);
//   space: integral of f over the heated material = d*sqrt(pi)/2 (the half
//          Gaussian at the heated end: half of the full Gaussian's F), d
//          (exponential, flat within d), d/2 (linear ramp, factor 2).
// The shapes are closures that read QextAmp, QextX0, QextD and QextTau (the
// pre-heating shape PreHtAmp and PreHtD) when they are evaluated, so that a
// later change of QextX0 moves the profile with the heated end.
#include "setup/qext_dialog.h"

#include <cmath>
#include <stdexcept>

#include "core/heat_source.h"
#include "format/num_string_format.h"

namespace tessmar {

namespace {

constexpr Real kSqrtPi = 1.772453850905516027298167483341145182L;

const std::vector<std::string> kTimeItems = {"exp(-(t/tau)^2)/sqrt(pi)", "exp(-t/tau)",
                                             "[1,t<=tau, 0,t>tau]", "2*(1-t/tau)", "2*t/tau"};
const std::vector<std::string> kSpaceItems = {"exp(-((x-x0)/d)^2)/sqrt(pi)", "exp((x-x0)/d)",
                                              "[1, (x0-x)/d <= 1]", "2*(1+(x-x0)/d)"};

Real Sq(Real u) {
  return u * u;
}

std::string Num(Real v) {
  return TNumStringFormat().ToText(v);
}

}  // namespace

Real PreHeatingFactor(int timeItem, int spaceItem) {
  Real k = 1;
  if (timeItem == kTimeGauss) k /= spaceItem == kSpaceGauss ? kPi : kSqrtPi;
  if (spaceItem == kSpaceGauss && timeItem != kTimeGauss) k /= kSqrtPi;
  if (spaceItem == kSpaceLinear) k *= 2;
  // The linear ramps in time carry half of tau's area: as for the main source.
  if (timeItem == kTimeFalling || timeItem == kTimeRising) k *= 2;
  return k;
}

TQextDialog::TQextDialog(SimContext& ctx, bool preHeating)
    : DialogModel(preHeating ? "source_preheat" : "source", "Q external"),
      ctx_(ctx),
      preHeating_(preHeating) {
  AddReal("AEdit", "F, mJ/cm^2", AEdit, 0)
      .Help(preHeating ? "fluence absorbed by the second material, mJ/cm2"
                       : "absorbed fluence F, mJ/cm2")
      .OnExit([this] {
        if (AEdit > 0) SetFocus(At("tSelect").Enabled() ? "tSelect" : "xSelect");
      });
  AddChoice("tSelect", "* Ft(tau)", tSelect, kTimeItems, kTimeGauss)
      .Help("time shape g(t); t is the simulated time, the Gaussian peaks at t = 0")
      .OnExit([this] {
        SetFormula();
        SetFocus(AEdit > 0 ? "tEdit" : "AEdit");
      });
  AddReal("tEdit", "tau, fsec", tEdit, 0).Minimum(0).Help("duration tau, fs").OnExit([this] {
    if (tEdit != 0) SetFocus("xSelect");
  });
  AddChoice("xSelect", "* Fx(dx)", xSelect, kSpaceItems, kSpaceExp)
      .Help(preHeating ? "pre-heating shape of the distance y from the interface"
                       : "space shape f(x); x from the first node of the heated material, x0 its "
                         "length")
      .OnExit([this] {
        SetFormula();
        SetFocus("dEdit");
      });
  AddReal("dEdit", "d, nm", dEdit, 0)
      .Help(preHeating ? "depth of the pre-heating from the interface, nm"
                       : "depth d, nm: x0 = L, d>0,  x0 = 0, d<0")
      .OnExit([this] { dEditExit(); });
  AddLabel("QFLabel", QFLabel);
  AddLabel("PrehtLabel", PrehtLabel).SetVisible(false);
  AddButton("PreHtBtn", "&PreHt", [this] { PreHtBtnClick(); })
      .Help("the pre-heating shape of the second material (while d < 0)")
      .SetVisible(false);
  AddButton("NoBtn", "&No", [this] { NoBtnClick(); }).Help("remove the source");
  if (preHeating_) {
    At("tSelect").SetEnabled(false);
    At("tEdit").SetEnabled(false);
  } else {
    preHt_ = std::make_unique<TQextDialog>(ctx_, true);
    preHt_->main_ = this;
  }
  SetFormula();
}

TQextDialog::~TQextDialog() = default;

TQextDialog& TQextDialog::PreHeating() {
  if (!preHt_) throw std::logic_error("the pre-heating dialog has no pre-heating dialog");
  return *preHt_;
}

bool TQextDialog::PreHeatingShown() const {
  const Field* f = Find("PrehtLabel");
  return f && f->Visible();
}

void TQextDialog::SetFormula() {
  if (tSelect == kTimeGauss && xSelect == kSpaceGauss) {
    QFLabel = "F/(pi*d*tau) * exp(-(t/tau)^2) * exp(-((x-x0)/d)^2)";
    return;
  }
  auto item = [](const std::vector<std::string>& items, int i) {
    return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)]
                                                        : std::string("?");
  };
  QFLabel = "F/(d*tau) * " + item(kTimeItems, tSelect) + " * " + item(kSpaceItems, xSelect);
}

void TQextDialog::FormShow(bool layerWithSource) {
  LastResult = QextDialogResult::kCancel;
  if (preHeating_) return;
  if (layerWithSource) {
    for (const char* name : {"tSelect", "tEdit", "PreHtBtn"}) At(name).SetEnabled(false);
    PrehtLabel.clear();
    At("PrehtLabel").SetVisible(false);
  } else if (!PreHeatingShown()) {
    for (const char* name : {"tSelect", "tEdit", "PreHtBtn"}) At(name).SetEnabled(true);
  }
  At("PreHtBtn").SetVisible(dEdit < 0);
  SetFocus("AEdit");
}

// Leaving d: with the time shape open, d < 0 (the start heated) offers the
// pre-heating of a second material in front of it.
void TQextDialog::dEditExit() {
  if (preHeating_) {
    if (dEdit != 0) SetFocus("OkBitBtn");
    return;
  }
  if (At("tSelect").Enabled()) {
    At("PreHtBtn").SetVisible(dEdit < 0);
    SetFocus(dEdit < 0 ? "PreHtBtn" : "OkBitBtn");
  } else if (dEdit != 0) {
    SetFocus("OkBitBtn");
  }
}

QextDialogResult TQextDialog::OkBtnClick() {
  SetFocus("");
  if (main_) {  // the pre-heating follows the main source's pulse
    tSelect = main_->tSelect;
    tEdit = main_->tEdit;
  }
  SetFormula();
  // The amplitude divides by tau and d: neither may be 0.
  if (tEdit == 0) {
    SetFocus("tEdit", main_ ? "cannot be 0: the pre-heating takes the duration tau of the main "
                              "source, enter it there"
                            : "cannot be 0: the duration of the pulse");
    return QextDialogResult::kKeepOpen;
  }
  if (dEdit == 0) {
    SetFocus("dEdit", main_ ? "cannot be 0: the depth of the pre-heating from the interface"
                            : "cannot be 0: d > 0 heats the end x0 = L, d < 0 the start x = 0");
    return QextDialogResult::kKeepOpen;
  }
  if (tSelect < 0) {
    SetFocus("tSelect", "choose the time shape of the pulse");
    return QextDialogResult::kKeepOpen;
  }
  if (xSelect < 0) {
    SetFocus("xSelect", "choose the space shape of the source");
    return QextDialogResult::kKeepOpen;
  }
  if (At("tSelect").Enabled() || PreHeatingShown())
    InstallMain();
  else
    InstallPreHeating();
  accepted_ = true;
  LastResult = QextDialogResult::kAccepted;
  return LastResult;
}

QextDialogResult TQextDialog::NoBtnClick() {
  if (preHeating_) {
    ctx_.PreHtSpaceFn.Clear();
    ctx_.PreHtAmp = 0;
  } else {
    RemoveSource(ctx_);
    PrehtLabel.clear();
    At("PrehtLabel").SetVisible(false);
    At("tSelect").SetEnabled(true);
    At("tEdit").SetEnabled(true);
  }
  accepted_ = false;
  LastResult = QextDialogResult::kNo;
  return LastResult;
}

void TQextDialog::InstallMain() {
  SimContext& c = ctx_;
  c.QextD = dEdit * 1e-7L;
  c.QextTau = tEdit * 1e-15L;
  Real A = AEdit * 1e-6L / std::fabs(c.QextD * c.QextTau);
  auto zero = [](Real) { return Real{0}; };
  if (A == 0) {
    // Nothing is absorbed in the heated material. The time shape stays when
    // a pre-heating shape is defined: the second material still takes its
    // fluence with it.
    c.QextAmp = 0;
    c.QextSpaceFn.Install(zero);
    if (!PreHeatingShown()) {
      c.QextTimeFn.Install(zero);
      c.QextTimeIntegral.Install(zero);
      return;
    }
  }

  // Time shape g(t), its antiderivative (the step's mean is taken from it)
  // and its share of the normalisation.
  switch (tSelect) {
    case kTimeGauss:
      c.QextTimeFn.Install([&c](Real t) { return std::exp(-Sq(t / c.QextTau)); });
      c.QextTimeIntegral.Install(
          [&c](Real t) { return c.QextTau * kSqrtPi / 2 * std::erf(t / c.QextTau); });
      A /= xSelect == kSpaceGauss ? kPi : kSqrtPi;
      break;
    case kTimeExp:
      c.QextTimeFn.Install([&c](Real t) { return std::exp(-t / c.QextTau); });
      c.QextTimeIntegral.Install([&c](Real t) { return -c.QextTau * std::exp(-t / c.QextTau); });
      break;
    case kTimeFlat:
      c.QextTimeFn.Install([&c](Real t) { return t <= c.QextTau ? Real{1} : Real{0}; });
      c.QextTimeIntegral.Install([&c](Real t) { return std::min(t, c.QextTau); });
      break;
    case kTimeFalling:
      c.QextTimeFn.Install([&c](Real t) { return 1 - t / c.QextTau; });
      c.QextTimeIntegral.Install([&c](Real t) { return t - t * t / (2 * c.QextTau); });
      A *= 2;
      break;
    default:  // kTimeRising
      c.QextTimeFn.Install([&c](Real t) { return t / c.QextTau; });
      c.QextTimeIntegral.Install([&c](Real t) { return t * t / (2 * c.QextTau); });
      A *= 2;
      break;
  }
  if (A == 0) return;

  // Space shape f(x) times the amplitude; x runs along the heated material
  // from its first node to x0. The window [0, x0] allows for the rounding of
  // the faces' coordinates, so that the heated end itself is always inside.
  if (xSelect == kSpaceGauss && tSelect != kTimeGauss) A /= kSqrtPi;
  if (xSelect == kSpaceLinear) A *= 2;
  c.QextAmp = A;
  auto inside = [](Real x, Real x0) {
    const Real eps = 1e-12L * std::fabs(x0);
    return x >= -eps && x <= x0 + eps;
  };
  if (dEdit >= 0) {  // heated at the end x0
    switch (xSelect) {
      case kSpaceGauss:
        c.QextSpaceFn.Install([&c, inside](Real x) {
          return inside(x, c.QextX0) ? c.QextAmp * std::exp(-Sq((x - c.QextX0) / c.QextD)) : 0;
        });
        break;
      case kSpaceExp:
        c.QextSpaceFn.Install([&c, inside](Real x) {
          return inside(x, c.QextX0) ? c.QextAmp * std::exp((x - c.QextX0) / c.QextD) : 0;
        });
        break;
      case kSpaceFlat:
        c.QextSpaceFn.Install([&c, inside](Real x) {
          return x >= c.QextX0 - c.QextD && inside(x, c.QextX0) ? c.QextAmp : 0;
        });
        break;
      default:  // kSpaceLinear: not cut at its zero, so deeper cells are cooled
        c.QextSpaceFn.Install([&c](Real x) { return c.QextAmp * ((x - c.QextX0) / c.QextD + 1); });
        break;
    }
    return;
  }
  switch (xSelect) {  // heated at the start, d < 0
    case kSpaceGauss:
      c.QextSpaceFn.Install([&c, inside](Real x) {
        return inside(x, c.QextX0) ? c.QextAmp * std::exp(-Sq(x / c.QextD)) : 0;
      });
      break;
    case kSpaceExp:
      c.QextSpaceFn.Install([&c, inside](Real x) {
        return inside(x, c.QextX0) ? c.QextAmp * std::exp(x / c.QextD) : 0;
      });
      break;
    case kSpaceFlat:
      c.QextSpaceFn.Install([&c, inside](Real x) { return inside(x, -c.QextD) ? c.QextAmp : 0; });
      break;
    default:  // kSpaceLinear
      c.QextSpaceFn.Install(
          [&c, inside](Real x) { return inside(x, c.QextX0) ? c.QextAmp * (x / c.QextD + 1) : 0; });
      break;
  }
}

// The pre-heating of the second material: a shape of the distance y >= 0 of
// a point from the interface with the heated material, largest at the
// interface and falling with y, normalised so that the fluence F entered here
// goes into the second material (half of it for the half Gaussian, as for the
// main source).
void TQextDialog::InstallPreHeating() {
  SimContext& c = ctx_;
  if (dEdit < 0) dEdit = -dEdit;
  c.PreHtD = dEdit * 1e-7L;
  const Real A2 =
      AEdit * 1e-6L / std::fabs(c.PreHtD * c.QextTau) * PreHeatingFactor(tSelect, xSelect);
  c.PreHtAmp = A2;
  if (A2 == 0) {
    c.PreHtSpaceFn.Install([](Real) { return Real{0}; });
    return;
  }
  switch (xSelect) {
    case kSpaceGauss:
      c.PreHtSpaceFn.Install([&c](Real y) { return c.PreHtAmp * std::exp(-Sq(y / c.PreHtD)); });
      break;
    case kSpaceExp:
      c.PreHtSpaceFn.Install(
          [&c](Real y) { return c.PreHtAmp * std::exp(-std::fabs(y) / c.PreHtD); });
      break;
    case kSpaceFlat:
      c.PreHtSpaceFn.Install(
          [&c](Real y) { return std::fabs(y) <= c.PreHtD ? c.PreHtAmp : Real{0}; });
      break;
    default:  // kSpaceLinear: falling to 0 at the depth, 0 beyond
      c.PreHtSpaceFn.Install([&c](Real y) {
        const Real u = std::fabs(y) / c.PreHtD;
        return u <= 1 ? c.PreHtAmp * (1 - u) : Real{0};
      });
      break;
  }
}

bool TQextDialog::BeginPreHt() {
  if (preHeating_) return false;
  if (!(tEdit > 0)) {
    SetFocus("tEdit", "must be greater than 0 before PreHt: the pre-heating follows this pulse");
    return false;
  }
  ctx_.QextTau = tEdit * 1e-15L;
  TQextDialog& p = *preHt_;
  p.tSelect = tSelect;
  p.tEdit = tEdit;
  p.dEdit = std::fabs(ctx_.PreHtD) * 1e7L;
  // F that the stored pre-heating amplitude deposits with the present tau.
  const Real k = PreHeatingFactor(tSelect, p.xSelect);
  p.AEdit = k != 0 ? ctx_.PreHtAmp * std::fabs(ctx_.PreHtD) * ctx_.QextTau * 1e6L / k : 0;
  p.SetFormula();
  p.LastResult = QextDialogResult::kCancel;
  p.SetFocus("AEdit");
  return true;
}

void TQextDialog::EndPreHt(QextDialogResult r) {
  if (preHeating_) return;
  const TQextDialog& p = *preHt_;
  if (r == QextDialogResult::kAccepted && p.AEdit != 0 && p.dEdit != 0) {
    static const char* const kTails[] = {" ()^2)", ")", " [=])", " [\\])"};
    const int item = p.xSelect >= 0 && p.xSelect < 4 ? p.xSelect : kSpaceExp;
    PrehtLabel = "( -: F=" + Num(p.AEdit) + "mJ/cm^2, d=" + Num(p.dEdit) + "nm" + kTails[item];
    At("PrehtLabel").SetVisible(true);
    At("tSelect").SetEnabled(false);
    At("tEdit").SetEnabled(false);
  } else if (r != QextDialogResult::kCancel) {
    // Accepted without fluence or depth, or No: no pre-heating is shown and
    // the time shape is free again (after No tau stays as it was).
    PrehtLabel.clear();
    At("PrehtLabel").SetVisible(false);
    At("tSelect").SetEnabled(true);
    if (r != QextDialogResult::kNo) At("tEdit").SetEnabled(true);
  }
  SetFocus("OkBitBtn");
}

void TQextDialog::PreHtBtnClick() {
  if (!BeginPreHt()) return;
  const QextDialogResult r = ShowPreHtDialog ? ShowPreHtDialog(*preHt_) : QextDialogResult::kCancel;
  EndPreHt(r);
}

std::string TQextDialog::SourceText() const {
  return "(F=" + Num(AEdit) + "mJ/cm^2, d=" + Num(dEdit) + "nm, tau=" + Num(tEdit) + "fsec)";
}

}  // namespace tessmar
