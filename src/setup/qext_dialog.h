#pragma once
// The "Q external" dialog: an absorbed laser pulse of fluence F, absorption
// depth d and duration tau as the volumetric heat source
//   Q(x, t) = F/(d*tau) * f(x) * g(t)
// with a time shape g (tSelect) and a space shape f (xSelect). Its OK checks
// the fields, computes the amplitude with the normalisation of the chosen
// shapes and installs the shapes into the context (core/heat_source.h). The
// sign of d chooses the heated end of the heated material: d >= 0 its end
// x0 = QextX0, d < 0 its first node. A second instance of the same dialog
// (PreHeating) gives the pre-heating shape of the second (glass) material as
// a function of the distance y >= 0 from the interface, with its own F and d
// and the main source's time shape. Run-file tables: "source" and
// "source_preheat".
//
// Units: F in mJ/cm2, tau in fs, d in nm in the fields; the context holds
// QextTau in s, QextD and PreHtD in cm and the amplitudes in kJ/(cm3 s).

#include <functional>
#include <memory>
#include <string>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

// How the dialog closed (kKeepOpen: a check moved the focus).
enum class QextDialogResult { kAccepted, kNo, kCancel, kKeepOpen };

// Items of tSelect: exp(-(t/tau)^2), exp(-t/tau), 1 up to tau, 2*(1-t/tau), 2*t/tau.
enum QextTimeShape { kTimeGauss = 0, kTimeExp, kTimeFlat, kTimeFalling, kTimeRising };
// Items of xSelect: Gaussian, exponential, flat within d, linear falling to 0 at d.
enum QextSpaceShape { kSpaceGauss = 0, kSpaceExp, kSpaceFlat, kSpaceLinear };

class TQextDialog : public DialogModel {
 public:
  // preHeating: the instance that defines the pre-heating shape (its time
  // shape and tau are those of the main source and cannot be edited).
  explicit TQextDialog(SimContext& ctx, bool preHeating = false);
  ~TQextDialog() override;

  // --- Fields, under their control names ---
  Real AEdit = 0;  // mJ/cm2, absorbed fluence F
  Real tEdit = 0;  // fs, duration tau (> 0)
  Real dEdit = 0;  // nm, depth d; its sign chooses the heated end
  int tSelect = kTimeGauss;
  int xSelect = kSpaceExp;
  std::string QFLabel;     // the source formula (also the layers table's column head)
  std::string PrehtLabel;  // the pre-heating in short, visible while one is defined

  [[nodiscard]] bool IsPreHeating() const { return preHeating_; }
  // The pre-heating instance of the main dialog (std::logic_error for the
  // pre-heating instance itself).
  TQextDialog& PreHeating();

  // Before the dialog is opened from the initial-state dialog. For a further
  // layer of a target that already has a source (layerWithSource), the time
  // shape, tau and PreHt are disabled and the pre-heating text is cleared, so
  // that OK defines the pre-heating shape only.
  void FormShow(bool layerWithSource);

  // OK: the formula text, then the checks (tau = 0 focuses tEdit, d = 0
  // dEdit, nothing is set), then the main source (while tSelect is enabled
  // or a pre-heating is shown) or the pre-heating shape.
  QextDialogResult OkBtnClick();
  // No: removes the source (the pre-heating instance: the pre-heating shape).
  QextDialogResult NoBtnClick();
  // PreHt: BeginPreHt, the pre-heating dialog through ShowPreHtDialog, EndPreHt.
  void PreHtBtnClick();
  // Preset the pre-heating instance from this dialog: tau > 0 is needed
  // (false and the focus on tEdit otherwise); QextTau := tau; the time shape
  // and tau copied, d and F from the stored pre-heating shape.
  bool BeginPreHt();
  // After the pre-heating dialog closed with r: the pre-heating text shown
  // (and the time shape and tau locked) when it was accepted with F, d != 0.
  void EndPreHt(QextDialogResult r);

  // "(F=...mJ/cm^2, d=...nm, tau=...fsec)"
  [[nodiscard]] std::string SourceText() const;
  // A source was accepted by the last OK and not removed by No since.
  [[nodiscard]] bool Accepted() const { return accepted_; }
  // A pre-heating shape is defined and shown.
  [[nodiscard]] bool PreHeatingShown() const;

  // How the dialog last closed (the desktop program tells No from Cancel by it).
  QextDialogResult LastResult = QextDialogResult::kCancel;

  // Shows the pre-heating instance modally and returns how it closed. Empty:
  // the PreHt button counts as cancelled.
  std::function<QextDialogResult(TQextDialog& preHeating)> ShowPreHtDialog;

 private:
  void SetFormula();
  void dEditExit();
  void InstallMain();
  void InstallPreHeating();

  SimContext& ctx_;
  bool preHeating_;
  const TQextDialog* main_ = nullptr;  // of the pre-heating instance: the main dialog
  bool accepted_ = false;
  std::unique_ptr<TQextDialog> preHt_;
};

// The normalisation of the pre-heating amplitude: A2 = F*1e-6/(d*tau) times
// this factor, for the time item and the space item.
[[nodiscard]] Real PreHeatingFactor(int timeItem, int spaceItem);

}  // namespace tessmar
