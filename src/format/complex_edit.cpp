// The complex-number edit: two numeric fields and both forms of the value.
#include "format/complex_edit.h"

#include <algorithm>

namespace tessmar {

ComplexEditLayout LayOutComplexEdit(int width, int height, int captionWidth, int fontSize,
                                    int fontHeight) {
  ComplexEditLayout l;
  const int field = std::max(fontSize, (width - captionWidth) / 2);
  l.Height = std::max(fontHeight, height);
  l.ReLeft = 0;
  l.ReWidth = field;
  l.CaptionLeft = field;
  l.CaptionWidth = std::max(0, captionWidth);
  l.ImWidth = field;
  l.ImLeft = width - field;
  return l;
}

TCustomComplex::TCustomComplex(QuestionPort* port)
    : ownRe_(std::make_unique<TRealEdit>(port)),
      ownIm_(std::make_unique<TRealEdit>(port)),
      re_(ownRe_.get()),
      im_(ownIm_.get()) {
  WireFields();
}

TCustomComplex::TCustomComplex(TRealEdit& re, TRealEdit& im) : re_(&re), im_(&im) {
  WireFields();
}

TCustomComplex::~TCustomComplex() {
  // Fields held by a widget stay; they must not call back into this object.
  re_->SetNextOnEnter(nullptr);
  im_->SetNextOnEnter(nullptr);
}

void TCustomComplex::WireFields() {
  for (TRealEdit* f : {re_, im_}) {
    f->StringFormat().SetPressigion(kComplexFieldPrecision);
    f->Refresh();
  }
  re_->SetNextOnEnter([this] {
    focused_ = 1;
    if (focusIm_) focusIm_();
  });
  cart_ = shown_ = {re_->Value(), im_->Value()};
  state_ = kCartesianValid;
}

unsigned char TCustomComplex::State() {
  // Text typed and not yet read, or accepted by Enter into a field's value.
  const bool edited =
      re_->Modified() || im_->Modified() || re_->Value() != shown_.Re || im_->Value() != shown_.Im;
  return static_cast<unsigned char>(state_ | (edited ? kFieldsEdited : 0));
}

void TCustomComplex::Changed() {
  if (OnChange) OnChange(*this);
}

void TCustomComplex::SyncFromFields() {
  // Typed text is converted here; a text accepted by Enter is already a value.
  const TComplex fields{re_->Value(), im_->Value()};
  if (fields == shown_) return;
  cart_ = shown_ = fields;
  state_ = kCartesianValid;
}

void TCustomComplex::ShowCartesian() {
  re_->SetValue(cart_.Re);
  im_->SetValue(cart_.Im);
  shown_ = cart_;
}

TComplex TCustomComplex::Value() {
  SyncFromFields();
  if (!(state_ & kCartesianValid)) {
    cart_ = cplx::FromPolar(polar_);
    state_ |= kCartesianValid;
  }
  return cart_;
}

TPolar TCustomComplex::Polar() {
  SyncFromFields();
  if (!(state_ & kPolarValid)) {
    polar_ = cplx::ToPolar(cart_);
    state_ |= kPolarValid;
  }
  return polar_;
}

void TCustomComplex::SetValue(TComplex z) {
  cart_ = z;
  state_ = kCartesianValid;
  ShowCartesian();
  Changed();
}

void TCustomComplex::SetPolar(TPolar p) {
  polar_ = p;
  state_ = kPolarValid | kPolarCurrent;
  // The fields show the Cartesian form; the polar one stays as it was set.
  cart_ = cplx::FromPolar(p);
  state_ |= kCartesianValid;
  ShowCartesian();
  Changed();
}

void TCustomComplex::SetRe(Real x) {
  SyncFromFields();
  const Real im = Value().Im;
  if (x == re_->Value()) return;
  re_->SetValue(x);
  cart_ = shown_ = {x, im};
  state_ = kCartesianValid;
  Changed();
}

void TCustomComplex::SetIm(Real y) {
  SyncFromFields();
  const Real re = Value().Re;
  if (y == im_->Value()) return;
  im_->SetValue(y);
  cart_ = shown_ = {re, y};
  state_ = kCartesianValid;
  Changed();
}

void TCustomComplex::SetFormatControl(TFormatHolder* source) {
  re_->SetFormatControl(source);
  im_->SetFormatControl(source);
}

void TCustomComplex::SetStringFormat1(const TNumStringFormat& f) {
  re_->SetStringFormat(f);
  re_->Refresh();
}

void TCustomComplex::SetStringFormat2(const TNumStringFormat& f) {
  im_->SetStringFormat(f);
  im_->Refresh();
}

void TCustomComplex::SetValueFormat(bool v) {
  re_->SetValueFormat(v);
  im_->SetValueFormat(v);
}

void TCustomComplex::SetRaiseConvertError(bool r) {
  re_->SetRaiseConvertError(r);
  im_->SetRaiseConvertError(r);
}

void TCustomComplex::SetOnConvertError(TRealEdit::ErrorNotification handler) {
  re_->SetOnConvertError(handler);
  im_->SetOnConvertError(std::move(handler));
}

void TCustomComplex::SetNextOnEnter(std::function<void()> focusNext) {
  im_->SetNextOnEnter(std::move(focusNext));
}

void TCustomComplex::EditText(int field, std::string_view text) {
  if (ReadOnly) return;
  (field == 0 ? re_ : im_)->EditText(text);
  Changed();
}

bool TCustomComplex::TypeKey(int field, char key, int caret, int selected) {
  const bool printable = static_cast<unsigned char>(key) >= 32;
  if (ReadOnly && printable) return false;
  focused_ = field;
  TRealEdit& f = field == 0 ? *re_ : *im_;
  const std::string before = f.Text();
  const bool ok = f.TypeKey(key, caret, selected);
  if (f.Text() != before) Changed();
  return ok;
}

void TCustomComplex::FieldEdited() {
  Changed();
}

void TCustomComplex::Assign(TCustomComplex& other) {
  if (&other == this) return;
  other.SyncFromFields();
  TRealEdit* mine[] = {re_, im_};
  TRealEdit* theirs[] = {other.re_, other.im_};
  for (int k = 0; k < 2; ++k) {
    TRealEdit& to = *mine[k];
    TRealEdit& from = *theirs[k];
    to.Assign(from);  // the same format control, or a copy of the settings
    to.SetValueFormat(from.ValueFormat());
    to.SetRaiseConvertError(from.RaiseConvertError());
    to.SetValue(from.Value());
  }
  caption_ = other.caption_;
  cart_ = other.cart_;
  shown_ = {re_->Value(), im_->Value()};
  polar_ = other.polar_;
  state_ = other.state_;
  HideSelection = other.HideSelection;
  MaxLength = other.MaxLength;
  ReadOnly = other.ReadOnly;
  Changed();
}

TDComplex::TDComplex(QuestionPort* port) : TCustomComplex(port) {
  SetCaption(" +_i* ");
}

TDComplex::TDComplex(TRealEdit& re, TRealEdit& im) : TCustomComplex(re, im) {
  SetCaption(" +_i* ");
}

}  // namespace tessmar
