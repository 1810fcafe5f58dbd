#pragma once
// The logic of the complex-number edit: two numeric edit fields side by side,
// the real part on the left and the imaginary part on the right, with a
// caption between them (" +_i* " for TDComplex). Enter in the real field
// moves the focus to the imaginary one; Enter there moves it to the control
// that NextOnEnter names.
//
// The value is kept in both forms, Cartesian (Re, Im) and polar (modulus,
// argument), with a state byte telling which forms are up to date and which
// one was set last; the other is computed when it is asked for. A value set
// in polar form is returned exactly as set (the fields show r*cos(phi),
// r*sin(phi)). Text typed into the fields is converted when the value is
// read; the Cartesian form then is the current one.
//
// No GUI toolkit here: the fields are TRealEdit objects, owned by this class
// or held by a widget (app/complex_edit_widget.h), which lays them out by
// LayOutComplexEdit.

#include <functional>
#include <memory>
#include <string>

#include "base/complex.h"
#include "format/real_edit.h"

namespace tessmar {

// Size of a new control and of each field, and the precision of the fields.
inline constexpr int kComplexEditWidth = 153;
inline constexpr int kComplexEditHeight = 21;
inline constexpr int kComplexFieldWidth = 64;
inline constexpr int kComplexFieldPrecision = 4;

// Places of the two fields and the caption in a control of the given size.
struct ComplexEditLayout {
  int ReLeft = 0, ReWidth = 0;
  int CaptionLeft = 0, CaptionWidth = 0;
  int ImLeft = 0, ImWidth = 0;  // the imaginary field is anchored right
  int Height = 0;
};
// The width left over by the caption, split equally between the fields;
// each at least `fontSize` wide and `fontHeight` high.
ComplexEditLayout LayOutComplexEdit(int width, int height, int captionWidth, int fontSize,
                                    int fontHeight);

class TCustomComplex {
 public:
  // Bits of the state byte.
  enum : unsigned char {
    kCartesianValid = 0x01,  // Re, Im up to date
    kPolarValid = 0x02,      // modulus and argument up to date
    kPolarCurrent = 0x04,    // the polar form was set last (else the Cartesian)
    kFieldsEdited = 0x08,    // a field's text or value changed by the user and not yet read
  };
  using Notification = std::function<void(TCustomComplex&)>;

  // A control with fields of its own; `port` receives the beeps of refused keys.
  explicit TCustomComplex(QuestionPort* port = nullptr);
  // A control over two fields held elsewhere (a widget's), which must outlive it.
  TCustomComplex(TRealEdit& re, TRealEdit& im);
  virtual ~TCustomComplex();
  TCustomComplex(const TCustomComplex&) = delete;
  TCustomComplex& operator=(const TCustomComplex&) = delete;

  [[nodiscard]] TRealEdit& ReField() { return *re_; }
  [[nodiscard]] TRealEdit& ImField() { return *im_; }

  // The value; typed text is converted first.
  TComplex Value();
  void SetValue(TComplex z);
  TPolar Polar();
  void SetPolar(TPolar p);
  Real Re() { return Value().Re; }
  Real Im() { return Value().Im; }
  // A value different from the field's updates the field; the Cartesian form
  // becomes the current one.
  void SetRe(Real x);
  void SetIm(Real y);
  [[nodiscard]] unsigned char State();

  [[nodiscard]] const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }

  // Both fields follow one format control (nullptr: private copies).
  [[nodiscard]] TFormatHolder* FormatControl() const { return re_->FormatControl(); }
  void SetFormatControl(TFormatHolder* source);
  [[nodiscard]] TNumStringFormat& StringFormat1() { return re_->StringFormat(); }
  [[nodiscard]] TNumStringFormat& StringFormat2() { return im_->StringFormat(); }
  void SetStringFormat1(const TNumStringFormat& f);
  void SetStringFormat2(const TNumStringFormat& f);
  [[nodiscard]] bool ValueFormat() const { return re_->ValueFormat(); }
  void SetValueFormat(bool v);
  [[nodiscard]] bool RaiseConvertError() const { return re_->RaiseConvertError(); }
  void SetRaiseConvertError(bool r);
  void SetOnConvertError(TRealEdit::ErrorNotification handler);
  // Enter in the imaginary field moves the focus on (empty: it stays).
  void SetNextOnEnter(std::function<void()> focusNext);
  // Enter in the real field moves the focus to the imaginary one through this
  // (the widget's); the logic records it in FocusedField either way.
  void SetFocusImaginary(std::function<void()> focus) { focusIm_ = std::move(focus); }
  // 0 the real field, 1 the imaginary field, as the logic last moved it.
  [[nodiscard]] int FocusedField() const { return focused_; }
  void SetFocusedField(int i) { focused_ = i; }

  // Properties that the widget applies to both fields.
  bool HideSelection = true;
  int MaxLength = 0;  // 0: no limit
  bool ReadOnly = false;
  // Runs after the value or a field's text changed.
  Notification OnChange;

  // The user changed the text of field 0 (real) or 1 (imaginary): as
  // TRealEdit::EditText; a read-only control refuses it.
  void EditText(int field, std::string_view text);
  // A key typed into field 0 or 1 (TRealEdit::TypeKey), Enter and Esc included.
  bool TypeKey(int field, char key, int caret, int selected = 0);
  // A field's text changed in the widget (OnChange).
  void FieldEdited();

  // Copies both fields (values, formats, options) and both cached forms.
  void Assign(TCustomComplex& other);

 private:
  void WireFields();
  void Changed();
  // Reads typed text into the Cartesian form.
  void SyncFromFields();
  void ShowCartesian();

  std::unique_ptr<TRealEdit> ownRe_, ownIm_;
  TRealEdit* re_ = nullptr;
  TRealEdit* im_ = nullptr;
  std::string caption_;
  TComplex cart_ = kComplexZero;
  TComplex shown_ = kComplexZero;  // the fields' values when this object last set or read them
  TPolar polar_{};
  unsigned char state_ = kCartesianValid | kPolarValid;
  std::function<void()> focusIm_;
  int focused_ = 0;
};

// The concrete control, captioned " +_i* ".
class TDComplex : public TCustomComplex {
 public:
  explicit TDComplex(QuestionPort* port = nullptr);
  TDComplex(TRealEdit& re, TRealEdit& im);
};

}  // namespace tessmar
