// The descriptor mechanism of dialog models: fields set as if typed.
#include <gtest/gtest.h>

#include <limits>

#include "dialog/dialog_model.h"

namespace tessmar {
namespace {

// A small dialog with one field of every kind and an exit rule that couples two.
class Sample : public DialogModel {
 public:
  // The in-class initializers of the members below run before this body, so the values the tests
  // see come from the Add calls. Each Add call binds a field to its member and stores its default
  // there, for example 1.5 into Len and false into CheckOut, without running any exit rule.
  Sample() : DialogModel("sample", "Sample") {
    // Minimum(0) is what refuses "-1" below. The exit rule logs the field name, so the tests can
    // check which rules ran and in what order.
    AddReal("Len", "&Length", Len, 1.5L).Minimum(0).OnExit([this] { exits.push_back("Len"); });
    AddInteger("N", "Cells", N, 100).Range(1, 100000);
    AddCheck("CheckOut", "&Out", CheckOut, false);
    // Items are matched with or without their ampersands, or by index. Default 3 is "&Free", "2"
    // selects "x >= 0", and "4" or "Up" is refused. The exit rule disables N only while MoveType
    // is 0.
    AddChoice("MoveType", "MoveType", MoveType, {"&No move", "v0 = 0", "x >= 0", "&Free"}, 3)
        .OnExit([this] {
          exits.push_back("MoveType");
          At("N").SetEnabled(MoveType != 0);
        });
    AddText("Name", "Name", Name, "Al");
    // Without a range only the int behind the field limits it, so 2147483648 is refused and
    // -2147483648 accepted below.
    AddInteger("Count", "Count", Count, 5);  // no range of its own
    // A button holds no value: setting its text is refused, and Press only runs the action.
    AddButton("Go", "&Go", [this] { exits.push_back("Go"); });
  }
  Real Len = 0;
  int N = 0;
  bool CheckOut = true;
  int MoveType = 0;
  std::string Name;
  int Count = 0;
  // Each exit rule and button action appends here, in call order.
  std::vector<std::string> exits;
};

TEST(Descriptor, DefaultsAreStoredAtPublication) {
  Sample s;
  EXPECT_EQ(s.Len, 1.5L);
  EXPECT_EQ(s.N, 100);
  EXPECT_FALSE(s.CheckOut);
  EXPECT_EQ(s.MoveType, 3);
  EXPECT_EQ(s.Name, "Al");
  s.Len = 9;
  s.ResetToDefaults();
  EXPECT_EQ(s.Len, 1.5L);
  EXPECT_TRUE(s.exits.empty()) << "defaults must not run exit rules";
}

TEST(Descriptor, SetRunsTheExitRuleAfterStoring) {
  Sample s;
  // "No move" matches the item "&No move" once its ampersand is stripped.
  s.At("MoveType").SetText("No move");
  EXPECT_EQ(s.MoveType, 0);
  EXPECT_FALSE(s.At("N").Enabled());
  s.At("MoveType").SetText("&Free");
  EXPECT_TRUE(s.At("N").Enabled());
  s.At("MoveType").SetText("2");
  EXPECT_EQ(s.MoveType, 2);
  s.At("Len").SetText(" 2.5 ");
  EXPECT_EQ(s.Len, 2.5L);
  s.At("Go").Press();
  // Each Set runs its exit rule exactly once, so three MoveType sets come before Len and Go.
  const std::vector<std::string> expect{"MoveType", "MoveType", "MoveType", "Len", "Go"};
  EXPECT_EQ(s.exits, expect);
}

TEST(Descriptor, RefusedValuesNameTheFieldAndChangeNothing) {
  struct Case {
    const char* field;
    const char* text;
  };
  // Every case is refused with a FieldError naming the field, and leaves the members and the exit
  // log as they were.
  const Case cases[] = {
      {"Len", "-1"},      {"Len", "abc"},      {"N", "0"},          {"N", "2.5"},
      {"N", "12x"},       {"CheckOut", "maybe"}, {"MoveType", "Up"}, {"MoveType", "4"},
      {"Go", "1"},
  };
  for (const auto& c : cases) {
    Sample s;
    try {
      s.At(c.field).SetText(c.text);
      ADD_FAILURE() << c.field << " accepted " << c.text;
    } catch (const FieldError& e) {
      EXPECT_EQ(e.Field(), c.field);
    }
    EXPECT_EQ(s.Len, 1.5L);
    EXPECT_EQ(s.N, 100);
    EXPECT_EQ(s.MoveType, 3);
    EXPECT_TRUE(s.exits.empty()) << c.field;
  }
  Sample s;
  EXPECT_THROW(s.At("Nothing"), FieldError);
  EXPECT_EQ(s.Find("Nothing"), nullptr);
  // A bool is not converted to an integer field.
  EXPECT_THROW(s.At("N").Set(FieldValue{true}), FieldError);
}

TEST(Descriptor, ValuesOfOtherKindsConvertWhereExact) {
  Sample s;
  // Values of another kind are accepted where they convert exactly: 3LL becomes the Real 3, and
  // Real 7 becomes int 7.
  s.At("Len").Set(FieldValue{3LL});
  EXPECT_EQ(s.Len, 3);
  s.At("N").Set(FieldValue{Real{7}});
  EXPECT_EQ(s.N, 7);
  s.At("CheckOut").SetText("true");
  EXPECT_TRUE(s.CheckOut);
  // A choice's Text is the item with its ampersand stripped.
  EXPECT_EQ(s.At("MoveType").Text(), "Free");
  EXPECT_EQ(s.At("CheckOut").Text(), "true");
}

// A real given to an integer field is refused by its value before it is
// converted: a value beyond the int behind the field has no integer to become
// (the conversion itself would be undefined).
TEST(Descriptor, IntegerFieldsRefuseRealsBeyondTheirRange) {
  const Real inf = std::numeric_limits<Real>::infinity();
  // 2147483648 is one past the largest int and -2147483649 one below the smallest, so both are
  // refused along with infinities and NaN.
  for (const Real r : {1e30L, -1e30L, inf, -inf, std::numeric_limits<Real>::quiet_NaN(), 3e9L,
                       2147483648.0L, -2147483649.0L}) {
    Sample s;
    EXPECT_THROW(s.At("Count").Set(FieldValue{r}), FieldError) << r;
    EXPECT_EQ(s.Count, 5);
    EXPECT_THROW(s.At("N").Set(FieldValue{r}), FieldError) << r;
    EXPECT_EQ(s.N, 100);
  }
  Sample s;
  EXPECT_THROW(s.At("Count").Set(FieldValue{1LL << 40}), FieldError);
  EXPECT_THROW(s.At("Count").SetText("99999999999"), FieldError);
  try {
    s.At("N").Set(FieldValue{1e30L});
  } catch (const FieldError& e) {
    // N's refusal quotes its own range even for a value far outside int.
    EXPECT_STREQ(e.what(), "N: must be from 1 to 100000");
  }
  s.At("Count").Set(FieldValue{2147483647.0L});
  EXPECT_EQ(s.Count, 2147483647);
  s.At("Count").Set(FieldValue{-2147483648LL});
  EXPECT_EQ(s.Count, -2147483647 - 1);
}

// A refused value is quoted in the message, cut when it is long.
TEST(Descriptor, LongValuesAreCutInMessages) {
  EXPECT_EQ(Quoted("1,5x"), "\"1,5x\"");
  // A string of 1048576 sevens keeps kQuotedMax of them, then "..." and the full character count.
  const std::string big(1 << 20, '7');
  EXPECT_EQ(Quoted(big), "\"" + std::string(kQuotedMax, '7') + "...\" (1048576 characters)");
  Sample s;
  try {
    s.At("Len").SetText(big + "x");
    ADD_FAILURE() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u);
  }
  // a cut never splits a character of UTF-8 text
  const std::string umlauts = std::string(kQuotedMax - 1, 'a') + "\xc3\xa4\xc3\xa4";
  EXPECT_EQ(Quoted(umlauts), "\"" + std::string(kQuotedMax - 1, 'a') + "...\" (63 characters)");
}

TEST(Descriptor, AmpersandsAreAccessKeys) {
  EXPECT_EQ(StripAmpersands("Ideal gas &of:"), "Ideal gas of:");
  // A doubled ampersand stands for one literal ampersand.
  EXPECT_EQ(StripAmpersands("Salt && pepper"), "Salt & pepper");
  EXPECT_EQ(StripAmpersands("A&u"), "Au");
}

}  // namespace
}  // namespace tessmar
