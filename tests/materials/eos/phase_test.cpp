// Phase codes, labels, colours and the table-code predicates.

#include "materials/eos/phase.h"

#include <gtest/gtest.h>

namespace tessmar {
namespace {

// Positive codes get a leading space, negative ones an "m", before a name for the codes shown.
// Other values print as numbers, and negative ones keep their sign: -12 gives "m-12".
TEST(PhaseLabel, NamedCodesAndNumbersWithTheirPrefix) {
  const struct {
    int code;
    const char* label;
  } cases[] = {
      {0, " o"},   {1, " S"},   {2, " SL"},  {3, " L"},     {-3, "mL"},    {4, " LG"},
      {5, " G"},   {-6, "mSG"}, {7, " Sae"}, {8, " Se"},    {9, " SeL"},   {-9, "mSeL"},
      {10, " 10"}, {11, " 11"}, {12, " 12"}, {-12, "m-12"}, {-10, "m-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhaseLabel(c.code), c.label) << "code " << c.code;
}

// A split code divides the mixture fraction x between liquid 1 - x and solid x: codes 2 and 9 give
// 0.75 and 0.25. The sign changes only the solid of code 6 (0.25 against 0).
TEST(TableCode, PredicatesAndFractions) {
  const Real x = 0.25L;  // mixture fraction at the point
  const struct {
    int k;
    bool melted, gas, vapour;
    Real liq, sol;
  } cases[] = {
      {0, false, false, false, 0, 0},         {1, false, false, false, 0, 1},
      {-1, false, false, false, 0, 1},        {2, true, false, false, 0.75L, 0.25L},
      {-2, true, false, false, 0.75L, 0.25L}, {3, true, false, false, 1, 0},
      {4, true, true, true, 0.25L, 0},        {5, true, true, true, 0, 0},
      {6, true, true, false, 0, 0.25L},       {-6, true, true, false, 0, 0},
      {7, false, false, false, 0, 1},         {8, false, false, false, 0, 0},
      {9, true, false, false, 0.75L, 0.25L},  {-9, true, false, false, 0.75L, 0.25L},
      {10, true, false, false, 1, 0},  // 10 mod 7 = 3: counted as liquid, no solid
  };
  // EXPECT_EQ on Real fractions holds exactly here because 0.25 and 0.75 are exact in binary, and
  // so are their differences from 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "k=" << c.k);
    EXPECT_EQ(TableCodeIsMelted(c.k), c.melted);
    EXPECT_EQ(TableCodeIsGas(c.k), c.gas);
    EXPECT_EQ(TableCodeIsVapour(c.k), c.vapour);
    EXPECT_EQ(TableCodeLiqFrac(c.k, x), c.liq);
    EXPECT_EQ(TableCodeSolFrac(c.k, x), c.sol);
  }
}

// The left material gets its own colour for codes 2, 3, 5, 6, 8 and 9. The sign of 1 and 3 changes
// neither colour, and code 7 shares code 0's grey.
TEST(TableCode, ColoursOfMainAndLeftMaterial) {
  const struct {
    int code;
    TColor main, left;
  } cases[] = {
      {0, colors::kGrey, colors::kGrey},        {1, colors::kDarkRed, colors::kDarkRed},
      {-1, colors::kDarkRed, colors::kDarkRed}, {2, colors::kSilver, colors::kGrey},
      {3, colors::kBlue, colors::kLime},        {-3, colors::kBlue, colors::kLime},
      {4, colors::kTeal, colors::kTeal},        {5, colors::kGreen, colors::kAqua},
      {6, colors::kFuchsia, colors::kPurple},   {7, colors::kGrey, colors::kGrey},
      {8, colors::kDarkRed, colors::kGrey},     {9, colors::kSilver, colors::kGrey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code=" << c.code);
    EXPECT_EQ(TableColor(c.code), c.main);
    EXPECT_EQ(TableColorl(c.code), c.left);
  }
}

// Each setter installs a constant predicate or colour over whatever the slot held. The fixture's
// ctx is new for every test, so all slots start empty.
class PhaseCodeTest : public testing::Test {
 protected:
  void SetGas(bool v) {
    ctx.EosIsGas.Install([v](Real, Real) { return v; });
  }
  void SetMelted(bool v) {
    ctx.EosIsMelted.Install([v](Real, Real) { return v; });
  }
  void SetColor(TColor c) {
    ctx.PhaseColor.Install([c](Real, Real) { return c; });
  }
  SimContext ctx;
};

// With no phase function, predicate, colour or table, both materials report 0.
TEST_F(PhaseCodeTest, NothingKnownIsUndefined) {
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 0);
  EXPECT_EQ(PhaseCodel(ctx, 300, 1), 0);
}

// A gas predicate answering true would give 5, yet the model's -4 is returned unchanged. The phase
// function decides before any predicate.
TEST_F(PhaseCodeTest, ModelPhaseFunctionComesBeforePredicates) {
  ctx.PhaseCodeFn.Install([](Real, Real) { return -4; });
  SetGas(true);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), -4);
  ctx.PhaseCodeFnl.Install([](Real, Real) { return 6; });
  EXPECT_EQ(PhaseCodel(ctx, 300, 1), 6);
}

// Gas gives 5. A false gas predicate with no melting predicate gives solid 1. Melted gives 3.
// Clearing the gas slot keeps 3, so a missing gas predicate counts as not gas.
TEST_F(PhaseCodeTest, FromPredicates) {
  SetGas(true);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 5);
  SetGas(false);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);  // no melting test: solid
  SetMelted(true);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 3);
  ctx.EosIsGas.Clear();
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 3);
  SetMelted(false);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
  // The predicates decide even when a colour is installed.
  SetColor(colors::kGreen);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
}

// A predicate installed as Never is known false without a call; any function
// installed over it afterwards (a model with a melting line, a layer's
// restored predicate) is asked again.
TEST_F(PhaseCodeTest, NeverPredicatesAnswerUntilReplaced) {
  InstallNever(ctx.EosIsGas);
  InstallNever(ctx.EosIsMelted);
  // InstallNever marks the slot with NeverTag, and the slot still answers false when called.
  EXPECT_EQ(ctx.EosIsGas.Tag(), NeverTag());
  EXPECT_FALSE(ctx.EosIsGas(300, 1));
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
  // Both predicates empty or Never still give solid 1, as with a false gas predicate alone.
  ctx.EosIsMelted.Clear();
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
  // The table and the model's phase function still come first.
  ctx.PhaseCodeFn.Install([](Real, Real) { return 4; });
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 4);
  // With TabEOS set, the same call throws even though a phase function is installed. The table
  // flag is checked before the phase function.
  ctx.TabEOS = true;
  EXPECT_THROW(PhaseCode(ctx, 300, 1), TableUnavailableError);
  ctx.TabEOS = false;
  ctx.PhaseCodeFn.Clear();
  // Installing a real predicate over Never makes PhaseCode ask it again: melted gives 3, then gas
  // gives 5.
  SetMelted(true);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 3);
  SetGas(true);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 5);
  // A copy keeps the tag with the function.
  SimContext other;
  InstallNever(other.EosIsGas);
  // CopyFrom carries the Never tag with the function. Gas becomes Never again and the still-true
  // melted predicate gives 3.
  ctx.EosIsGas.CopyFrom(other.EosIsGas);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 3);
  // Copying the gas slot's Never into the melting slot turns melted off, leaving solid 1.
  ctx.EosIsMelted.CopyFrom(other.EosIsGas);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
  // Never as a plain function (no tag) gives the same answers through the call.
  ctx.EosIsMelted.Install(Never);
  // Installed as a plain function, Never has no tag, yet PhaseCode gets the same answer by calling
  // it.
  EXPECT_EQ(ctx.EosIsMelted.Tag(), nullptr);
  EXPECT_EQ(PhaseCode(ctx, 300, 1), 1);
}

// With no predicates, the colour alone picks the code: dark red 1, blue 3, green 5. Violet and
// silver, not among those, give 0.
TEST_F(PhaseCodeTest, FromColourWhenNoPredicates) {
  const struct {
    TColor c;
    int code;
  } cases[] = {{colors::kDarkRed, 1},
               {colors::kBlue, 3},
               {colors::kGreen, 5},
               {colors::kViolet, 0},
               {colors::kSilver, 0}};
  for (const auto& c : cases) {
    SetColor(c.c);
    EXPECT_EQ(PhaseCode(ctx, 300, 1), c.code);
  }
}

// Each material has its own table flag. TabEOSl makes the left material's code fail even with
// PhaseCodeFnl installed.
TEST_F(PhaseCodeTest, TabulatedMaterialWithoutTableIsANamedFailure) {
  ctx.PhaseCodeFn.Install([](Real, Real) { return 1; });
  ctx.TabEOS = true;
  EXPECT_THROW(PhaseCode(ctx, 300, 1), TableUnavailableError);
  ctx.PhaseCodeFnl.Install([](Real, Real) { return 1; });
  ctx.TabEOSl = true;
  EXPECT_THROW(PhaseCodel(ctx, 300, 1), TableUnavailableError);
}

// Gas is checked before melted: green wins over blue. No predicates, or both false, give dark red.
TEST_F(PhaseCodeTest, PredicateColourPrefersGasThenMelted) {
  EXPECT_EQ(PredicateColor(ctx, 300, 1), colors::kDarkRed);  // no predicates at all
  SetMelted(true);
  EXPECT_EQ(PredicateColor(ctx, 300, 1), colors::kBlue);
  SetGas(false);
  EXPECT_EQ(PredicateColor(ctx, 300, 1), colors::kBlue);
  SetGas(true);
  EXPECT_EQ(PredicateColor(ctx, 300, 1), colors::kGreen);
  SetGas(false);
  SetMelted(false);
  EXPECT_EQ(PredicateColor(ctx, 300, 1), colors::kDarkRed);
  // ConstantViolet ignores its arguments.
  EXPECT_EQ(ConstantViolet(300, 1), colors::kViolet);
}

}  // namespace
}  // namespace tessmar
