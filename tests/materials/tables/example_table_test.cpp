// The bundled table set examples/tables/smooth-al/ against the formulas it
// was written from (examples/tables/README.md).

#include <gtest/gtest.h>

#include <cmath>

#include "base/question_port.h"
#include "materials/tables/table_files.h"
#include "table_sets.h"

namespace tessmar {
namespace {

using namespace testing_tables;

constexpr Real kRho0 = 2.7L, kK = 76, kCv = 0.9e-3L, kG = 2;

Real P(Real T, Real rho) {
  const Real x = rho / kRho0;
  return kK / 2 * (x * x * x * x - x * x) + kG * kCv * rho * T;
}
Real E(Real T, Real rho) {
  const Real x = rho / kRho0;
  return kK / (2 * kRho0) * (x * x * x / 3 - x + 2.0L / 3) + kCv * T;
}
// The square of the sound speed; negative inside the spinodal.
Real Sound2(Real T, Real rho) {
  const Real x = rho / kRho0;
  return kK / (2 * kRho0) * (4 * x * x * x - 2 * x) + kG * (1 + kG) * kCv * T;
}

std::shared_ptr<TStatEqTables> Example(QuestionPort& port) {
  return LoadTableSet(TESSMAR_EXAMPLES_DIR "/tables/smooth-al/smooth-al.man", port);
}

TEST(ExampleTable, DescriptionAndNodes) {
  ScriptedQuestionPort port;
  const auto set = Example(port);
  EXPECT_TRUE(port.records.empty());
  EXPECT_EQ(set->Name, "smooth-al");
  EXPECT_EQ(set->TScale, 1000);  // "kK"
  EXPECT_EQ(set->TGrid[0], 200);
  EXPECT_EQ(set->TGrid[59], 100000);
  EXPECT_EQ(set->Rows(), 60);
  EXPECT_EQ(set->Cols(), 60);
  EXPECT_EQ(set->MaterialNumber, 1);
  EXPECT_EQ(set->Material,
            "smooth-al material: Mie-Grueneisen, rho0 = 2.7 g/cm3, K = 76 GPa, G = 2 "
            "1 Al-like, made for the examples and tests");
  // The nodes hold the formulas to the 8 digits written.
  const TTableSheet& p = *set->Sheet(SheetKind::kPressure);
  const TTableSheet& e = *set->Sheet(SheetKind::kEnergy);
  for (int i = 0; i < 60; i += 7)
    for (int j = 0; j < 60; j += 3) {
      const Real T = set->TGrid[i], rho = set->RhoGrid[j];
      const std::size_t c = static_cast<std::size_t>(i * 60 + j);
      EXPECT_NEAR(p.Values[c], P(T, rho), 5e-8L * std::fabs(P(T, rho)) + 1e-12L);
      EXPECT_NEAR(e.Values[c], E(T, rho), 5e-8L * std::fabs(E(T, rho)) + 1e-12L);
    }
}

// Between the nodes the interpolated table follows the smooth material to
// the accuracy its grid allows (8.6 % steps in density): the cubic's error
// away from extremes, and where the cold energy has its minimum (rho0) the
// limiter keeps the values between the nodes' and cuts the dip. Its inverse
// returns the temperature and its sound speed is the material's.
TEST(ExampleTable, BetweenTheNodes) {
  ScriptedQuestionPort port;
  const auto set = Example(port);
  for (Real T : {300.0L, 777.0L, 2500.0L, 12345.0L})
    for (Real rho : {1.5L, 2.2L, 2.65L, 3.1L}) {
      SCOPED_TRACE(testing::Message() << static_cast<double>(T) << " " << static_cast<double>(rho));
      EXPECT_NEAR(set->P(T, rho), P(T, rho), 0.02L);
      EXPECT_NEAR(set->E(T, rho), E(T, rho), rho == 2.65L ? 0.01L : 2e-3L * E(T, rho));
      EXPECT_NEAR(set->Cv(T, rho) / kCv, 1, 1e-3L);
      EXPECT_NEAR(set->TofE(set->E(T, rho), rho) / T, 1, 1e-14L);
      if (Sound2(T, rho) > 1)
        EXPECT_NEAR(set->Sound(T, rho) / std::sqrt(Sound2(T, rho)), 1, 1e-2L);
      else if (Sound2(T, rho) < -1)
        EXPECT_EQ(set->Sound(T, rho), 0);  // no sound speed in the spinodal
    }
  EXPECT_EQ(set->PhaseCode(300, 2.7L), 1);
  EXPECT_EQ(set->PhaseCode(2000, 2.7L), 3);
  EXPECT_EQ(set->PhaseCode(2000, 0.5L), 4);
  EXPECT_EQ(set->PhaseCode(5000, 0.5L), 5);
}

TEST(ExampleTable, SavedAndReadBackUnchanged) {
  ScriptedQuestionPort port;
  auto set = Example(port);
  ScratchDir dir;
  const std::string man = dir / "smooth-al.man";
  SaveTableSet(*set, man, port);
  const auto back = LoadTableSet(man, port);
  ASSERT_EQ(back->Sheets.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(back->Sheets[k].Values, set->Sheets[k].Values) << set->Sheets[k].Name;
  for (int i = 0; i < set->Rows(); ++i) EXPECT_NEAR(back->TGrid[i] / set->TGrid[i], 1, 5e-8L);
}

}  // namespace
}  // namespace tessmar
