// Event logic of the numeric edit field.

#include "format/real_edit.h"

#include <algorithm>
#include <cctype>

#include "base/question_port.h"

namespace tessmar {

namespace {
// Each byte is cast to unsigned char before std::toupper, which requires a value representable as
// unsigned char; this keeps bytes above 127 from being passed as negative values.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Showing the initial zero means text_ starts as the formatted value, never empty.
TRealEdit::TRealEdit(QuestionPort* port) : port_(port) {
  Show(value_);
}

// Every shown text goes through Upper, which keeps the text upper case. Clearing modified_ makes
// Value return value_ without parsing, because the text now matches v; value_ itself is not
// changed here.
void TRealEdit::Show(Real v) {
  text_ = Upper(Format().ToText(v));
  modified_ = false;
}

void TRealEdit::SetValue(Real v) {
  value_ = v;
  saved_ = v;
  Show(v);
}

// An edited text is left alone, so a format change never discards what the user typed.
void TRealEdit::Refresh() {
  if (!modified_) Show(value_);
}

void TRealEdit::FormatObjectChanged() {
  Refresh();
}

// The probe is a throwaway TryParse, so OnNotANumber hears of unreadable text before TextToValue
// runs, whichever way the error is then handled.
Real TRealEdit::Value() {
  if (!modified_) return value_;
  Real v = value_;
  if (onNotANumber_) {
    Real probe = value_;
    if (!Format().TryParse(text_, probe)) onNotANumber_(text_);
  }
  std::string newText;
  try {
    Format().TextToValue(text_, v, newText, valueFormat_);
  } catch (const ConvertError& e) {
    // newText is set before the throw. Clearing modified_ keeps the next Value call from
    // converting the same text again.
    text_ = Upper(newText);
    modified_ = false;
    // A handler takes precedence over RaiseConvertError; with neither, the old value is returned
    // silently.
    if (onConvertError_) {
      onConvertError_(*this, e);
    } else if (raiseConvertError_) {
      throw;
    }
    return value_;
  }
  value_ = v;
  text_ = Upper(newText);
  modified_ = false;
  return value_;
}

// false clears only the edit's own flag and leaves the format's flag set, so errors are still
// caught in Value and the old value is kept.
void TRealEdit::SetRaiseConvertError(bool r) {
  raiseConvertError_ = r;
  if (r) {
    Format().SetRaiseConvertError(true);
    onConvertError_ = nullptr;
  }
}

// The format's flag is switched on so that errors reach Value's catch and the handler.
// RaiseConvertError is cleared even when the handler is empty.
void TRealEdit::SetOnConvertError(ErrorNotification handler) {
  onConvertError_ = std::move(handler);
  if (onConvertError_) Format().SetRaiseConvertError(true);
  raiseConvertError_ = false;
}

void TRealEdit::EditText(std::string_view text) {
  text_ = Upper(text);
  Change();
}

// Enter and Esc are consumed (key = 0, false), so the widget never inserts them.
bool TRealEdit::KeyPress(char& key, int caret) {
  if (key == '\r') {
    key = 0;
    PressEnter();
    return false;
  }
  if (key == '\x1b') {
    key = 0;
    PressEscape();
    return false;
  }
  if (static_cast<unsigned char>(key) < 32) return true;  // backspace and other editing keys
  // CheckKey may rewrite key (exponent letter to "E", separator), so the refusal message uses the
  // key as typed.
  const char typed = key;
  if (Format().CheckKey(key, text_, caret)) {
    key = 0;
    RefuseKey(typed, text_, caret);
    return false;
  }
  key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  return true;
}

void TRealEdit::RefuseKey(char key, const std::string& text, int caret) {
  if (port_) port_->Notify(Sound::Beep);
  if (!onNotANumber_) return;
  std::string t = text;
  // The caret is clamped into the text: with "1.5", caret 9 and key "x", the notification gets
  // "1.5x".
  t.insert(static_cast<std::size_t>(std::clamp(caret, 0, static_cast<int>(t.size()))), 1, key);
  onNotANumber_(t);
}

bool TRealEdit::TypeKey(char key, int caret, int selected) {
  // A control key with a selection goes to the KeyPress path and does not delete the selection.
  // Example: "12.5" with caret 1 and 2 selected gives rest "15", and the key is checked at
  // position 1.
  if (selected > 0 && static_cast<unsigned char>(key) >= 32) {
    // The key replaces the selection: checked against the text without it.
    const int size = static_cast<int>(text_.size());
    const int from = std::clamp(caret, 0, size);
    const int to = std::clamp(caret + selected, from, size);
    std::string rest = text_;
    rest.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    const char typed = key;
    if (Format().CheckKey(key, rest, from)) {
      RefuseKey(typed, rest, from);
      return false;
    }
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    rest.insert(static_cast<std::size_t>(from), 1, key);
    EditText(rest);
    return true;
  }
  // A refused key, Enter or Esc returns false here. A control key returns true but is not
  // inserted.
  if (!KeyPress(key, caret)) return false;
  if (static_cast<unsigned char>(key) < 32) return true;
  std::string t = text_;
  const auto at = static_cast<std::size_t>(std::clamp(caret, 0, static_cast<int>(t.size())));
  t.insert(at, 1, key);
  EditText(t);
  return true;
}

void TRealEdit::PressEnter() {
  if (modified_) {
    Real v = value_;
    // TryParse never throws, so unreadable text only notifies and restores the shown value.
    // OnEnterPress, the focus move and saved_ are then skipped.
    if (!Format().TryParse(text_, v)) {
      if (onNotANumber_) onNotANumber_(text_);
      Show(value_);  // the previous value comes back
      return;
    }
    value_ = v;
    modified_ = false;
    if (valueFormat_) Show(value_);
  }
  // saved_ is updated so that Esc later returns to the value accepted here.
  saved_ = value_;
  if (onEnterPress_) onEnterPress_(*this);
  if (nextOnEnter_) nextOnEnter_();
}

void TRealEdit::PressEscape() {
  value_ = saved_;
  Show(saved_);
}

// Unreadable text stays modified without any notification, and saved_ still takes the unchanged
// value_.
void TRealEdit::DoEnter() {
  if (modified_) {
    Real v = value_;
    if (!Format().TryParse(text_, v)) return;
    value_ = v;
    modified_ = false;
  }
  saved_ = value_;
}

}  // namespace tessmar
