// Floating-point failure detection, function slots, the scripted question port
// and the fast elementary functions.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/fast_math.h"
#include "base/fp_guard.h"
#include "base/question_port.h"
#include "base/slot.h"

namespace tessmar {
namespace {

// Opaque to the optimiser, so the operations below really run at run time.
Real Opaque(Real x) {
  volatile Real v = x;
  return v;
}
// Keeps a result alive so the operation that made it is not dropped.
void Sink(Real x) {
  volatile Real v = x;
  (void)v;
}

TEST(FpGuard, ReportsEachFailureKindAndNotInexactOrUnderflow) {
  struct Case {
    const char* what;
    Real (*op)();
    bool fails;
  };
  const Case cases[] = {
      {"overflow", [] { return Opaque(1e4000L) * Opaque(1e4000L); }, true},
      {"divide by zero", [] { return Opaque(1) / Opaque(0); }, true},
      {"invalid", [] { return std::sqrt(Opaque(-1)); }, true},
      {"inexact", [] { return Opaque(1) / Opaque(3); }, false},
      {"underflow", [] { return Opaque(1e-4000L) * Opaque(1e-4000L); }, false},
  };
  for (const auto& c : cases) {
    FpGuard g;
    Sink(c.op());
    EXPECT_EQ(g.Failed(), c.fails) << c.what;
  }
}

TEST(FpGuard, InnerRegionDoesNotLeakItsFailureButKeepsTheOuterOnes) {
  FpGuard outer;
  {
    FpGuard inner;
    Sink(Opaque(1) / Opaque(0));
    EXPECT_TRUE(inner.Failed());
  }
  EXPECT_FALSE(outer.Failed());

  Sink(std::sqrt(Opaque(-1)));
  {
    FpGuard inner;
    EXPECT_FALSE(inner.Failed());
  }
  EXPECT_TRUE(outer.Failed());
}

TEST(FpGuard, GuardedEvalThrowsOnFlagsAndNonFiniteResults) {
  EXPECT_EQ(GuardedEval([] { return Opaque(2) * 3; }), 6);
  EXPECT_THROW(GuardedEval([] { return Opaque(1) / Opaque(0); }), MathError);
  // A NaN made without raising a flag is a failure too.
  EXPECT_THROW(GuardedEval([] { return std::numeric_limits<Real>::quiet_NaN(); }), MathError);
}

TEST(Slot, EmptyIsAStateAndCallingItNamesTheSlot) {
  Slot<Real(Real, Real)> s{"EosTofE"};
  EXPECT_FALSE(s);
  try {
    s(1, 2);
    FAIL();
  } catch (const SlotEmptyError& e) {
    EXPECT_NE(std::string(e.what()).find("EosTofE"), std::string::npos);
  }
  Real k = 2;
  s.Install([&k](Real a, Real b) { return k * a + b; });
  EXPECT_EQ(s(3, 1), 7);
  k = 10;  // closures read their parameters at call time
  EXPECT_EQ(s(3, 1), 31);
  Slot<Real(Real, Real)> t{"EosE"};
  t.CopyFrom(s);
  EXPECT_EQ(t(1, 0), 10);
  EXPECT_STREQ(t.Name(), "EosE");
  s.Clear();
  EXPECT_TRUE(s.Empty());
  EXPECT_FALSE(t.Empty());
}

// A slot's tag names the function it holds: it goes with the function (a copy
// keeps it) and is gone once anything else is installed or the slot cleared.
TEST(Slot, TagGoesWithTheFunction) {
  const int model = 0, another = 0;
  Slot<Real(Real, Real)> s{"ElEe"}, t{"Copy"};
  EXPECT_EQ(s.Tag(), nullptr);
  s.InstallTagged([](Real a, Real) { return a; }, &model);
  EXPECT_EQ(s.Tag(), &model);
  t.CopyFrom(s);
  EXPECT_EQ(t.Tag(), &model);
  s.Install(t.Fn());  // the same function, but untagged
  EXPECT_EQ(s.Tag(), nullptr);
  t.InstallTagged(std::function<Real(Real, Real)>{}, &another);  // nothing installed
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(t.Tag(), nullptr);
  s.InstallTagged([](Real a, Real) { return a; }, &another);
  s.Clear();
  EXPECT_EQ(s.Tag(), nullptr);
  t.CopyFrom(s);
  EXPECT_EQ(t.Tag(), nullptr);
}

TEST(QuestionPort, ScriptedAnswersThenSafeDefaultsAndVerbatimRecords) {
  ScriptedQuestionPort port;
  port.QueueAnswer(Button::Yes);
  EXPECT_EQ(port.Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel}),
            Button::Yes);
  // queue exhausted: Cancel when offered, else No, else the last button
  EXPECT_EQ(port.Ask("a", {Button::Yes, Button::No, Button::Cancel}), Button::Cancel);
  EXPECT_EQ(port.Ask("b", {Button::Yes, Button::No}), Button::No);
  EXPECT_EQ(port.Ask("c", {Button::Ok, Button::Retry}), Button::Retry);
  port.Inform("No calculated", MessageKind::Error);
  port.Notify(Sound::Exclamation);
  const std::vector<std::string> expect{"Save(print) settings?", "a", "b", "c", "No calculated"};
  EXPECT_EQ(port.Texts(), expect);
  EXPECT_EQ(port.records[4].kind, MessageKind::Error);
  ASSERT_EQ(port.sounds.size(), 1u);
  EXPECT_FALSE(port.ChooseFile({}).has_value());
}

TEST(QuestionPort, ButtonCaptionsParseBack) {
  for (Button b : {Button::Ok, Button::Cancel, Button::Yes, Button::No, Button::Retry,
                   Button::Abort, Button::Ignore, Button::YesToAll, Button::NoToAll})
    EXPECT_EQ(ParseButton(ButtonCaption(b)), b);
  EXPECT_EQ(ParseButton("yes_to_all"), Button::YesToAll);
  EXPECT_EQ(ParseButton("ok"), Button::Ok);
  EXPECT_FALSE(ParseButton("maybe").has_value());
}

}  // namespace
}  // namespace tessmar

namespace tessmar {
namespace {

TEST(FastMath, CubeRootKeepsTheExtendedPrecision) {
  // Against cbrtl over many decades, both signs, and at the range's edges.
  for (Real x : {Real{1}, Real{2}, Real{3}, Real{0.001L}, Real{27}, Real{2.7145187012789487L},
                 Real{19.314144150481063L}, Real{1e-299L}, Real{7e299L}, Real{-8}, Real{-0.3L},
                 Real{1e-320L}, Real{1e4000L}, Real{0}}) {
    const Real want = std::cbrt(x);
    // compared in extended precision (EXPECT_NEAR would go through double)
    EXPECT_TRUE(std::fabs(Cbrt(x) - want) <=
                2 * std::numeric_limits<Real>::epsilon() * std::fabs(want))
        << static_cast<double>(x);
  }
  for (int k = -200; k <= 200; ++k) {
    const Real x = std::pow(Real{1.37L}, k);
    EXPECT_TRUE(std::fabs(Cbrt(x) - std::cbrt(x)) <=
                2 * std::numeric_limits<Real>::epsilon() * std::cbrt(x))
        << k;
  }
  EXPECT_TRUE(std::isnan(Cbrt(std::numeric_limits<Real>::quiet_NaN())));
}

// The key comparison of the material memories: the 80 bits of the value, not
// the padding of its 16 bytes (which differs between copies made by x87
// stores and by memset or memcpy), and a value is not its neighbour.
TEST(FastMath, SameBitsComparesTheValueNotThePadding) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const struct {
    Real a, b;
    bool same;
  } cases[] = {
      {2.7145187012789487L, 2.7145187012789487L, true},
      {2.7145187012789487L, std::nextafter(2.7145187012789487L, Real{3}), false},
      {1, -1, false},
      {0, -Real{0}, false},
      {1e-4940L, 1e-4940L, true},  // subnormal
      {nan, nan, true},
      {std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity(), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.a));
    // Copies whose padding bytes differ.
    unsigned char ba[sizeof(Real)], bb[sizeof(Real)];
    std::memset(ba, 0x00, sizeof ba);
    std::memset(bb, 0xA5, sizeof bb);
    std::memcpy(ba, &k.a, 10);
    std::memcpy(bb, &k.b, 10);
    Real ra = 0, rb = 0;
    std::memcpy(&ra, ba, sizeof ra);
    std::memcpy(&rb, bb, sizeof rb);
    EXPECT_EQ(SameBits(ra, rb), k.same);
    EXPECT_EQ(SameBits(k.a, k.b), k.same);
  }
}

}  // namespace
}  // namespace tessmar
