// Fields and OK action of the number-format dialog.

#include "dialog/num_format_dialog.h"

namespace tessmar {

namespace {
// The data files separate their columns by TAB, and the reader takes blanks
// between numbers; a separator among these, or a digit, makes files whose
// numbers cannot be read back.
bool SeparatesColumns(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F || (c >= '0' && c <= '9');
}

constexpr const char* kNoColumnSeparator =
    "must not be a digit, a blank, a TAB or another control character: the data files "
    "could not be read back";

void CheckDec(const std::string& dec) {
  if (dec.size() != 1) throw FieldError("Dec", "must be exactly one character");
  if (SeparatesColumns(dec[0])) throw FieldError("Dec", kNoColumnSeparator);
}
}  // namespace

TNumFormatDialog::TNumFormatDialog() : DialogModel("format", "Format") {
  AddText("Dec", "Dec separator", Dec, std::string(1, TNumStringFormat::SystemDecSeparator()))
      .Help("One character written between the integer and the fractional part");
  // The separator edit holds one character; refuse anything else when it is left.
  Field& dec = At("Dec");
  dec.OnExit([this] {
    if (Dec.size() != 1) {
      const std::string bad = Dec;
      Dec = std::string(1, TNumStringFormat::SystemDecSeparator());
      throw FieldError("Dec", "must be exactly one character, not " + Quoted(bad));
    }
    if (SeparatesColumns(Dec[0])) {
      Dec = std::string(1, TNumStringFormat::SystemDecSeparator());
      throw FieldError("Dec", kNoColumnSeparator);
    }
  });
  AddChoice("FType", "", FType, {"General", "Exponent", "Fixed", "FirstPoint", "Currency"}, 0)
      .Help("number form: General picks fixed or exponent, Exponent always 1.5E3, Fixed 1500.0");
  AddInteger("Press", "&Pressision", Press, -1)
      .Range(-1, 18)
      .Help(
          "precision: significant digits (Fixed: digits after the point); -1: 15 digits "
          "(Fixed: 2)");
  AddInteger("FWidth", "&Width", FWidth, 0)
      .Range(-100, 100)
      .Help("least number of characters, blanks in front; a negative width pads behind");
}

void TNumFormatDialog::Load(const TNumStringFormat& format) {
  Dec = std::string(1, format.DecSeparator());
  FType = static_cast<int>(format.FormatType());
  Press = format.Pressigion();
  FWidth = format.Width();
}

void TNumFormatDialog::OkBtnClick(TNumStringFormat& format) const {
  CheckDec(Dec);
  // Validate everything before changing anything, so a refused OK changes nothing.
  if (Press < -1 || Press > 18) throw FieldError("Press", "must be from -1 to 18");
  if (FWidth < -100 || FWidth > 100) throw FieldError("FWidth", "must be from -100 to 100");
  format.SetDecSeparator(Dec[0]);
  // Currency is offered but not supported: the setter leaves the type as it is.
  if (FType >= 0) format.SetFormatType(static_cast<TFloatFormat>(FType));
  format.SetPressigion(Press);
  format.SetWidth(FWidth);
}

bool TNumFormatDialog::Execute(TNumStringFormat& format,
                               const std::function<bool(TNumFormatDialog&)>& show) {
  Load(format);
  if (!show || !show(*this)) return false;
  OkBtnClick(format);
  return true;
}

}  // namespace tessmar
