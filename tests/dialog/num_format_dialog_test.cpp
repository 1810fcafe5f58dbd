// The number-format dialog: fields, loading from a format, and what OK does.

#include "dialog/num_format_dialog.h"

#include <gtest/gtest.h>

namespace tessmar {
namespace {

TEST(NumFormatDialog, PublishesItsFields) {
  TNumFormatDialog d;
  EXPECT_EQ(d.Key(), "format");
  EXPECT_EQ(d.Caption(), "Format");
  const Field& dec = d.At("Dec");
  EXPECT_EQ(dec.Kind(), FieldKind::Text);
  EXPECT_EQ(dec.Caption(), "Dec separator");
  const Field& type = d.At("FType");
  EXPECT_EQ(type.Kind(), FieldKind::Choice);
  EXPECT_EQ(type.Items(),
            (std::vector<std::string>{"General", "Exponent", "Fixed", "FirstPoint", "Currency"}));
  const Field& press = d.At("Press");
  // The caption is checked as published, with its spelling.
  EXPECT_EQ(press.Caption(), "&Pressision");
  EXPECT_EQ(*press.Min(), -1);
  EXPECT_EQ(*press.Max(), 18);
  const Field& width = d.At("FWidth");
  EXPECT_EQ(width.Caption(), "&Width");
  EXPECT_EQ(*width.Min(), -100);
  EXPECT_EQ(*width.Max(), 100);
  // 19 is one above Press's maximum of 18, and -101 one below FWidth's minimum of -100.
  EXPECT_THROW(d.At("Press").Set(19LL), FieldError);
  EXPECT_THROW(d.At("FWidth").SetText("-101"), FieldError);
}

TEST(NumFormatDialog, LoadsFromFormat) {
  TNumStringFormat f;
  f.SetDecSeparator(',');
  f.SetFormatType(TFloatFormat::FirstPoint);
  f.SetPressigion(6);
  f.SetWidth(-12);
  TNumFormatDialog d;
  // Load copies every part of the format into its field, including a negative width.
  d.Load(f);
  EXPECT_EQ(d.At("Dec").Text(), ",");
  EXPECT_EQ(d.At("FType").Text(), "FirstPoint");
  EXPECT_EQ(d.At("Press").Text(), "6");
  EXPECT_EQ(d.At("FWidth").Text(), "-12");
}

TEST(NumFormatDialog, OkAppliesFields) {
  TNumStringFormat f;
  TNumFormatDialog d;
  // The callback stands in for the user. Returning true acts as OK and applies the fields to f;
  // returning false acts as Cancel.
  const bool ok = d.Execute(f, [](TNumFormatDialog& dlg) {
    dlg.At("Dec").SetText("p");
    dlg.At("FType").SetText("Fixed");
    dlg.At("Press").SetText("3");
    dlg.At("FWidth").SetText("8");
    return true;
  });
  EXPECT_TRUE(ok);
  // Width 8 and precision 3 give "%8.3f". So 2.5 is padded to eight characters: three blanks, then
  // "2p500" with the chosen separator.
  EXPECT_EQ(f.Pattern(), "%8.3f");
  EXPECT_EQ(f.ToText(2.5L), "   2p500");
}

TEST(NumFormatDialog, CancelChangesNothing) {
  TNumStringFormat f;
  TNumFormatDialog d;
  EXPECT_FALSE(d.Execute(f, [](TNumFormatDialog& dlg) {
    dlg.At("Press").Set(3LL);
    return false;
  }));
  // The format keeps its default "%g", although Press was set during the dialog.
  EXPECT_EQ(f.Pattern(), "%g");
}

TEST(NumFormatDialog, CurrencyLeavesTypeUnchanged) {
  TNumStringFormat f;
  f.SetFormatType(TFloatFormat::Exponent);
  TNumFormatDialog d;
  d.Load(f);
  // Currency leaves the format type as it was, so only the precision is applied. Exponent with 4
  // gives "%.4e", and the text shows a capital E and a three-digit exponent.
  d.At("FType").SetText("Currency");
  d.At("Press").Set(4LL);
  d.OkBtnClick(f);
  EXPECT_EQ(f.FormatType(), TFloatFormat::Exponent);
  EXPECT_EQ(f.Pattern(), "%.4e");
  EXPECT_EQ(f.ToText(1000.0L), "1.000E+003");
}

TEST(NumFormatDialog, DecMustBeOneCharacter) {
  TNumFormatDialog d;
  EXPECT_THROW(d.At("Dec").SetText("ab"), FieldError);
  EXPECT_EQ(d.Dec, ".");
  EXPECT_THROW(d.At("Dec").SetText(""), FieldError);
  TNumStringFormat f;
  // OK checks the separator again, and refuses before it writes anything, so Pressigion keeps its
  // default -1.
  d.Dec = "";  // set behind the field's back: OK refuses and changes nothing
  d.Press = 5;
  EXPECT_THROW(d.OkBtnClick(f), FieldError);
  EXPECT_EQ(f.Pressigion(), -1);
}

// A separator that would make data files unreadable is refused with a
// message: a TAB (the column separator of the data files), a blank, a
// control character or a digit.
TEST(NumFormatDialog, ColumnSeparatorsAndDigitsAreRefused) {
  // TAB, blank, carriage return, newline and digits are all refused; the code of the first
  // character is printed because most of them are invisible.
  for (const char* bad : {"\t", " ", "\r", "\n", "7", "0"}) {
    TNumFormatDialog d;
    d.Load(TNumStringFormat());
    EXPECT_THROW(d.At("Dec").SetText(bad), FieldError) << int(bad[0]);
    EXPECT_EQ(d.Dec, ".");
    TNumStringFormat f;
    d.Dec = bad;  // set behind the field's back: OK refuses and changes nothing
    d.Press = 5;
    EXPECT_THROW(d.OkBtnClick(f), FieldError);
    EXPECT_EQ(f.Pressigion(), -1);
  }
  TNumFormatDialog d;
  d.At("Dec").SetText(",");
  TNumStringFormat f;
  d.OkBtnClick(f);
  EXPECT_EQ(f.ToText(2.5L), "2,5");
}

TEST(NumFormatDialog, SeparatorWithAnotherMeaningIsIgnored) {
  TNumStringFormat f;
  TNumFormatDialog d;
  d.Load(f);
  // "e" passes the field check, but OK does not apply it, since e already marks an exponent in
  // number text. The format keeps '.'.
  d.At("Dec").SetText("e");
  d.OkBtnClick(f);
  EXPECT_EQ(f.DecSeparator(), '.');
  EXPECT_EQ(f.ToText(2.5L), "2.5");
}

}  // namespace
}  // namespace tessmar
