// The complex-number edit: both forms of the value, typing into the two
// fields, Enter moving on, the shared format, Assign and the layout rule.

#include "format/complex_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/question_port.h"
#include "format/num_str_ct.h"

namespace tessmar {
namespace {

constexpr Real kPiL = 3.141592653589793238462643383279502884L;

class ComplexEditTest : public testing::Test {
 protected:
  ScriptedQuestionPort port;
  TDComplex edit{&port};

  void Type(int field, const std::string& keys) {
    TRealEdit& f = field == 0 ? edit.ReField() : edit.ImField();
    for (char k : keys) edit.TypeKey(field, k, static_cast<int>(f.Text().size()));
  }
  void Retype(int field, const std::string& keys) {
    edit.EditText(field, "");
    Type(field, keys);
  }
};

TEST_F(ComplexEditTest, NewControlShowsZeroWithItsCaptionAndPrecision) {
  EXPECT_EQ(edit.Caption(), " +_i* ");
  EXPECT_EQ(edit.ReField().Text(), "0");
  EXPECT_EQ(edit.StringFormat1().Pressigion(), kComplexFieldPrecision);
  EXPECT_EQ(edit.StringFormat2().Pressigion(), kComplexFieldPrecision);
  edit.SetValue({1234.5L, -0.5L});
  EXPECT_EQ(edit.ReField().Text(), "1235");  // four significant digits
  EXPECT_EQ(edit.ImField().Text(), "-0.5");
}

// The polar form is computed from the Cartesian one on demand, and back;
// the form set last is returned exactly.
TEST_F(ComplexEditTest, BothFormsFollowTheOneSetLast) {
  edit.SetValue({-3, 4});
  EXPECT_EQ(edit.State() & TCustomComplex::kPolarValid, 0);
  const TPolar p = edit.Polar();
  EXPECT_NEAR(static_cast<double>(p.Abs), 5, 1e-15);
  EXPECT_NEAR(static_cast<double>(p.Arg), static_cast<double>(kPiL - std::atan(4.0L / 3)), 1e-15);
  EXPECT_NE(edit.State() & TCustomComplex::kPolarValid, 0);

  edit.SetPolar({2, -kPiL / 2});
  EXPECT_NE(edit.State() & TCustomComplex::kPolarCurrent, 0);
  EXPECT_EQ(edit.Polar().Abs, 2);
  EXPECT_EQ(edit.Polar().Arg, -kPiL / 2);
  EXPECT_NEAR(static_cast<double>(edit.Re()), 0, 1e-18);
  EXPECT_NEAR(static_cast<double>(edit.Im()), -2, 1e-18);
  EXPECT_EQ(edit.ImField().Text(), "-2");
}

TEST_F(ComplexEditTest, SettingAPartMarksTheCartesianFormCurrent) {
  int changes = 0;
  edit.OnChange = [&](TCustomComplex&) { ++changes; };
  edit.SetPolar({1, kPiL / 2});
  changes = 0;
  edit.SetRe(3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.State() & (TCustomComplex::kPolarCurrent | TCustomComplex::kPolarValid), 0);
  EXPECT_EQ(edit.Value().Re, 3);
  EXPECT_NEAR(static_cast<double>(edit.Value().Im), 1, 1e-18);
  EXPECT_NEAR(static_cast<double>(edit.Polar().Abs), std::sqrt(10.0), 1e-15);
  edit.SetIm(edit.ImField().Value());  // the same value: nothing changes
  EXPECT_EQ(changes, 1);
}

TEST_F(ComplexEditTest, TypedTextIsReadIntoTheValue) {
  edit.SetPolar({1, 0});
  Retype(0, "1,5");
  Retype(1, "-2e1");
  EXPECT_NE(edit.State() & TCustomComplex::kFieldsEdited, 0);
  EXPECT_EQ(edit.Value(), (TComplex{1.5L, -20}));
  EXPECT_EQ(edit.State() & TCustomComplex::kFieldsEdited, 0);
  EXPECT_NEAR(static_cast<double>(edit.Polar().Abs), std::sqrt(402.25), 1e-13);
  // A refused key beeps and changes nothing.
  Type(1, "x");
  EXPECT_EQ(port.sounds.size(), 1u);
  EXPECT_EQ(edit.Value(), (TComplex{1.5L, -20}));
}

TEST_F(ComplexEditTest, EnterInTheRealFieldMovesToTheImaginaryOne) {
  int focusIm = 0, next = 0;
  edit.SetFocusImaginary([&] { ++focusIm; });
  edit.SetNextOnEnter([&] { ++next; });
  Retype(0, "7");
  edit.TypeKey(0, '\r', 1);
  EXPECT_EQ(focusIm, 1);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(edit.FocusedField(), 1);
  edit.TypeKey(1, '\r', 0);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(edit.Re(), 7);
}

TEST_F(ComplexEditTest, ReadOnlyRefusesTyping) {
  edit.SetValue({1, 2});
  edit.ReadOnly = true;
  Type(0, "5");
  edit.EditText(1, "9");
  EXPECT_EQ(edit.Value(), (TComplex{1, 2}));
}

TEST_F(ComplexEditTest, BothFieldsFollowOneFormatControl) {
  TNumStrCt fmt;
  edit.SetValue({0.125L, 2});
  edit.SetFormatControl(&fmt);
  fmt.SetFormatType(TFloatFormat::Fixed);
  fmt.SetPressigion(1);
  edit.ReField().Refresh();
  edit.ImField().Refresh();
  EXPECT_EQ(edit.FormatControl(), &fmt);
  EXPECT_EQ(&edit.StringFormat1(), &edit.StringFormat2());
  EXPECT_EQ(edit.ImField().Text(), "2.0");
}

TEST_F(ComplexEditTest, AssignCopiesFieldsAndBothForms) {
  TDComplex other;
  other.SetPolar({2, kPiL / 3});
  other.SetValueFormat(true);
  edit.Assign(other);
  EXPECT_EQ(edit.Polar().Abs, 2);
  EXPECT_EQ(edit.Polar().Arg, kPiL / 3);
  EXPECT_EQ(edit.State(), other.State());
  EXPECT_EQ(edit.ReField().Text(), other.ReField().Text());
  EXPECT_EQ(edit.ImField().Text(), other.ImField().Text());
  EXPECT_TRUE(edit.ValueFormat());
  // Text typed into the source but not yet read is taken too.
  other.EditText(0, "4");
  edit.Assign(other);
  EXPECT_EQ(edit.Re(), 4);
}

// The fields share what the caption leaves, the imaginary one anchored right,
// each at least a font size wide and a font height high.
TEST(ComplexEditLayout, SplitsTheWidthLeftByTheCaption) {
  struct Case {
    int width, height, caption, fontSize, fontHeight;
    int field, imLeft, h;
  } cases[] = {
      {kComplexEditWidth, kComplexEditHeight, 25, 8, 13, 64, 89, 21},
      {300, 30, 40, 8, 13, 130, 170, 30},
      {30, 5, 40, 8, 13, 8, 22, 13},  // too narrow and low: the minimums
  };
  for (const Case& c : cases) {
    const ComplexEditLayout l =
        LayOutComplexEdit(c.width, c.height, c.caption, c.fontSize, c.fontHeight);
    EXPECT_EQ(l.ReLeft, 0);
    EXPECT_EQ(l.ReWidth, c.field) << c.width;
    EXPECT_EQ(l.ImWidth, c.field) << c.width;
    EXPECT_EQ(l.ImLeft, c.imLeft) << c.width;
    EXPECT_EQ(l.CaptionLeft, c.field) << c.width;
    EXPECT_EQ(l.Height, c.h) << c.width;
  }
}

}  // namespace
}  // namespace tessmar
