// The refraction data of a layered surface: the optical layers, the transfer
// matrix against closed forms, the unwrapped phase, the RP file and the
// refusals that leave everything as it was.
#include "setup/refract_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/question_port.h"
#include "core/hydr_stat.h"

namespace tessmar {
namespace {

constexpr Real kNm = 1e-7L;  // cm

// One cell of a target: its width (nm), density and temperatures.
struct CellSpec {
  Real width, rho, ti, te;
};

struct Fixture {
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TRefrMemory memory;
  TRefractData w{ctx, memory};
  std::filesystem::path dir;

  Fixture() {
    dir = std::filesystem::temp_directory_path() /
          ("tessmar_refr_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    w.InitialTemperature = [] { return Real{300}; };
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  // A plane target with per-cell masses, cell 0 at the inner end; the
  // reference surface at its outer node.
  void Build(const std::vector<CellSpec>& cells) {
    ctx.SetGeometry(0);
    const int N = static_cast<int>(cells.size());
    CreateOrResizeAll(ctx, SolverClass::ThermState, N);
    auto& s = static_cast<TThermState&>(*ctx.State);
    ctx.CellMass.assign(cells.size(), 0);
    s.x[0] = 0;
    for (int i = 0; i < N; ++i) {
      const CellSpec& c = cells[static_cast<std::size_t>(i)];
      s.x[i + 1] = s.x[i] + c.width * kNm;
      ctx.CellMass[static_cast<std::size_t>(i)] = c.rho * c.width * kNm;
      s.T[i] = c.ti;
      s.Te[i] = c.te;
    }
    ctx.Lx0 = s.x[N];
    ctx.rho0 = cells.front().rho;
  }
  // A uniform cold target of n cells of 10 nm.
  void BuildUniform(int n, Real rho = 19.3L, Real t = 300) {
    Build(std::vector<CellSpec>(static_cast<std::size_t>(n), {10, rho, t, t}));
  }
  std::string Read(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The RP file goes to `name` in the scratch directory.
  void ChooseFile(const std::string& name) { port.QueueFile(FileAnswer{(dir / name).string(), 1}); }
};

// Reflectance of vacuum over a film of index n1 and thickness d on a
// substrate n2 (Airy): r = (r01 + r12 e^{2i beta}) / (1 + r01 r12 e^{2i beta}).
Real AiryR(Real n1, Real n2, Real d, Real lambda) {
  const Real r01 = (1 - n1) / (1 + n1), r12 = (n1 - n2) / (n1 + n2);
  const Real beta = 2 * kPi * n1 * d / lambda;
  const TComplex e = cplx::FromPolar(1, 2 * beta);
  const TComplex num = cplx::AddReal(cplx::Scale(e, r12), r01);
  const TComplex den = cplx::AddReal(cplx::Scale(e, r01 * r12), 1);
  return cplx::AbsSqr(num / den);
}

TEST(RefractData, UniformTargetIsOneSubstrateWithTheFresnelReflectance) {
  // A metal-like and a transparent permittivity: R of one interface.
  for (const TComplex eps : {cplx::Make(-20, 3), cplx::Make(2.25L, 0)}) {
    Fixture fx;
    fx.BuildUniform(12);
    fx.ctx.EpsFunc.Install([eps](Real, Real, Real, Real) { return eps; });
    fx.ChooseFile("rp.DAT");
    ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
    ASSERT_EQ(fx.w.Layers.size(), 1u);
    EXPECT_EQ(fx.w.Layers[0].Cells, 12);
    ASSERT_EQ(fx.w.RefrOptData.RowCount(), 2);  // header and the substrate
    EXPECT_EQ(fx.w.RefrOptData.Cells[0],
              (std::vector<std::string>{"No", "L-x", "rho", "Ti", "Te", "n", "k"}));
    const TComplex n = cplx::Sqrt(eps);
    const Real fresnel = cplx::AbsSqr(cplx::AddReal(n, -1) / cplx::AddReal(n, 1));
    EXPECT_NEAR(fx.w.R, fresnel, 1e-15L);
    // The cold substrate itself: no displacement.
    EXPECT_NEAR(fx.w.P, 0, 1e-12L);
    EXPECT_TRUE(fx.port.Texts().empty());
  }
}

TEST(RefractData, ThickAbsorbingLayerGivesItsBulkReflectance) {
  // 40 hot cells of 10 nm (k about 3.1 at 620 nm: the light decays by e^-25
  // on its way through and back) over a cold substrate of another index.
  const TComplex hot = cplx::Make(-8, 12), cold = cplx::Make(2.25L, 0);
  Fixture fx;
  std::vector<CellSpec> cells(20, {10, 19.3L, 300, 300});
  cells.insert(cells.end(), 40, {10, 19.3L, 300, 20000});
  fx.Build(cells);
  fx.ctx.EpsFunc.Install([=](Real, Real, Real te, Real) { return te > 1000 ? hot : cold; });
  fx.ChooseFile("rp.DAT");
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  ASSERT_EQ(fx.w.Layers.size(), 2u);  // the hot layer, the substrate
  EXPECT_EQ(fx.w.Layers[0].Cells, 40);
  EXPECT_EQ(fx.w.Layers[1].Cells, 20);
  EXPECT_NEAR(fx.w.Layers[1].Depth, 400, 1e-9L);
  const TComplex n = cplx::Sqrt(hot);
  EXPECT_NEAR(fx.w.R, cplx::AbsSqr(cplx::AddReal(n, -1) / cplx::AddReal(n, 1)), 1e-9L);
}

TEST(RefractData, ThinTransparentFilmFollowsTheAiryFormula) {
  // A film of n = 2 on a substrate of n = 1.5; the film is denser, which
  // tells the permittivity model which is which.
  const Real lambda = 620;
  for (const int cellsInFilm : {3, 7, 31}) {  // 30, 70 (near a quarter wave), 310 nm
    Fixture fx;
    std::vector<CellSpec> cells(10, {10, 2.2L, 300, 300});
    cells.insert(cells.end(), static_cast<std::size_t>(cellsInFilm), {10, 5, 300, 300});
    fx.Build(cells);
    fx.ctx.EpsFunc.Install([](Real rho, Real, Real, Real) {
      return rho > 3 ? cplx::Make(4, 0) : cplx::Make(2.25L, 0);
    });
    fx.w.Lambda = lambda;
    fx.ChooseFile("rp.DAT");
    ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
    ASSERT_EQ(fx.w.Layers.size(), 2u);
    EXPECT_NEAR(fx.w.R, AiryR(2, 1.5L, 10 * cellsInFilm, lambda), 1e-14L)
        << cellsInFilm << " cells";
  }
}

TEST(RefractData, PhaseFollowsTheSurfaceAcrossManyHalfWavelengths) {
  // The uniform target expands outward by 20 nm between calculations, two
  // wavelengths in all: P is the displacement itself, never folded back.
  Fixture fx;
  fx.BuildUniform(8);
  fx.ctx.EpsFunc.Install([](Real, Real, Real, Real) { return cplx::Make(-15, 2); });
  fx.ChooseFile("rp.DAT");
  auto& s = *fx.ctx.State;
  const Real x0 = s.x[8];
  for (int step = 0; step <= 62; ++step) {
    const Real shift = 20 * step;  // nm
    for (int i = 0; i <= 8; ++i) s.x[i] = x0 * i / 8 + shift * kNm;
    ASSERT_EQ(fx.w.Calc(false), RefrCalcResult::kDone);
    EXPECT_NEAR(fx.w.P, shift, 1e-6L) << "step " << step;
    EXPECT_EQ(fx.memory.RefrLastP, fx.w.P);
  }
}

TEST(RefractData, LayersUseTheMeshMassesAndVolumes) {
  // A sphere: the substrate's optical density is mass over volume of its
  // cells (the plane formula of equal masses would be wrong here).
  Fixture fx;
  fx.ctx.SetGeometry(3);
  const int N = 16;
  CreateOrResizeAll(fx.ctx, SolverClass::ThermState, N);
  const Real h = 5 * kNm;
  auto& s = static_cast<TThermState&>(*fx.ctx.State);
  for (int j = 0; j <= N; ++j) s.x[j] = j * h;
  BuildMassArrays(fx.ctx, N, 0, 0, h, 19.3L, 19.3L);
  for (int i = 0; i < N; ++i) s.T[i] = s.Te[i] = 300;
  fx.ctx.Lx0 = s.x[N];
  fx.ctx.rho0 = 19.3L;
  fx.ctx.EpsFunc.Install([](Real, Real, Real, Real) { return cplx::Make(-10, 1); });
  fx.ChooseFile("rp.DAT");
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  ASSERT_EQ(fx.w.Layers.size(), 1u);
  EXPECT_NEAR(fx.w.Layers[0].Rho, 19.3L, 1e-14L);

  // Per-cell masses: a layer of cells of different widths and masses.
  Fixture fy;
  fy.Build({{10, 8, 300, 300},
            {10, 8, 300, 300},
            {3, 4, 300, 300},
            {7, 4, 300, 300},
            {11, 4, 300, 300}});
  fy.ctx.EpsFunc.Install([](Real rho, Real, Real, Real) { return cplx::Make(-rho, 1); });
  fy.ChooseFile("rp.DAT");
  ASSERT_EQ(fy.w.Calc(true), RefrCalcResult::kDone);
  ASSERT_EQ(fy.w.Layers.size(), 2u);
  EXPECT_EQ(fy.w.Layers[0].Cells, 3);
  EXPECT_NEAR(fy.w.Layers[0].Rho, 4, 1e-15L);
  EXPECT_NEAR(fy.w.Layers[1].Rho, 8, 1e-15L);
  EXPECT_NEAR(fy.w.Layers[1].Depth, 21, 1e-9L);
}

TEST(RefractData, LayerDoesNotStepOverALocalMinimum) {
  // From the surface inward the density dips and rises again: each cell
  // lies within 0.002 of the layer's running mean, but the fourth would
  // spread the layer by more than 0.003 around the minimum.
  Fixture fx;
  fx.Build({{10, 2, 300, 300},
            {10, 2, 300, 300},
            {10, 2, 300, 300},
            {10, 1.0015L, 300, 300},
            {10, 1.0005L, 300, 300},
            {10, 0.9985L, 300, 300},
            {10, 1.0L, 300, 300}});
  const std::vector<TOpticalLayer> layers = OpticalLayers(*fx.ctx.State, 0.1L, fx.ctx.Lx0);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].FirstCell, 4);
  EXPECT_EQ(layers[0].Cells, 3);
  EXPECT_EQ(layers[1].FirstCell, 3);
  EXPECT_EQ(layers[1].Cells, 1);
  EXPECT_EQ(layers[2].Cells, 3);  // substrate
}

TEST(RefractData, FullyExpandedTargetHasNoCondensedLayerAndChangesNothing) {
  Fixture fx;
  fx.BuildUniform(6);
  fx.ctx.EpsFunc.Install([](Real, Real, Real, Real) { return cplx::Make(-10, 1); });
  fx.ChooseFile("rp.DAT");
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  const auto table = fx.w.RefrOptData.Cells;
  const std::string rp = fx.Read(fx.dir / "rp.DAT");
  const Real r = fx.w.R;
  // Every cell thinner than the optical critical density 0.1 g/cm3.
  auto& s = *fx.ctx.State;
  for (int i = 0; i <= 6; ++i) s.x[i] *= 1000;
  EXPECT_TRUE(OpticalLayers(s, fx.ctx.RhoOptC, fx.ctx.Lx0).empty());
  EXPECT_EQ(fx.w.Calc(true), RefrCalcResult::kNoCondensed);
  ASSERT_EQ(fx.port.Texts().size(), 1u);
  EXPECT_NE(fx.port.Texts()[0].find("No condensed layer"), std::string::npos);
  EXPECT_EQ(fx.w.RefrOptData.Cells, table);
  EXPECT_EQ(fx.w.R, r);
  EXPECT_EQ(fx.Read(fx.dir / "rp.DAT"), rp);
  // Without a sender (the refresh of a run) the same failure is reported once.
  EXPECT_EQ(fx.w.Calc(false), RefrCalcResult::kNoCondensed);
  EXPECT_EQ(fx.port.Texts().size(), 1u);
}

TEST(RefractData, BadInputIsNamedAndChangesNothing) {
  Fixture fx;
  fx.BuildUniform(6);
  fx.ctx.EpsFunc.Install([](Real, Real, Real, Real) { return cplx::Make(-10, 1); });
  fx.ChooseFile("rp.DAT");
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  const auto table = fx.w.RefrOptData.Cells;
  const std::string rp = fx.Read(fx.dir / "rp.DAT");

  // Text that is no number never reaches the field.
  try {
    fx.w.At("Lambda").SetText("six hundred");
    FAIL() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_EQ(e.Field(), "Lambda");
  }
  EXPECT_EQ(fx.w.Lambda, 620);

  for (const Real bad : {Real{0}, Real{-500}}) {
    fx.w.At("Lambda").Set(bad);
    EXPECT_EQ(fx.w.Calc(true), RefrCalcResult::kBadInput);
    EXPECT_EQ(fx.w.Focus(), "Lambda");
    ASSERT_FALSE(fx.port.Texts().empty());
    EXPECT_EQ(fx.port.Texts().back().rfind("Lambda: ", 0), 0u) << fx.port.Texts().back();
    EXPECT_EQ(fx.w.RefrOptData.Cells, table);
    EXPECT_EQ(fx.memory.RefrLambda, 620);
    EXPECT_EQ(fx.Read(fx.dir / "rp.DAT"), rp);
  }

  // No permittivity model: said so, nothing calculated.
  Fixture fy;
  fy.BuildUniform(6);
  EXPECT_EQ(fy.w.Calc(true), RefrCalcResult::kNoModel);
  ASSERT_EQ(fy.port.Texts().size(), 1u);
  EXPECT_EQ(fy.port.Texts()[0].rfind("No permittivity model is set", 0), 0u);
  EXPECT_EQ(fy.w.RefrOptData.RowCount(), 1);
  EXPECT_TRUE(fy.port.fileRequests.empty());
}

TEST(RefractData, RPFileIsChosenWithItsQuestionAndKeepsItsRows) {
  Fixture fx;
  fx.BuildUniform(4);
  fx.ctx.EpsFunc.Install([](Real, Real, Real, Real) { return cplx::Make(-10, 1); });
  const std::string name = (fx.dir / "rp.DAT").string();
  // The surface stands 1.5 nm out from where it started.
  fx.ctx.Lx0 -= 1.5L * kNm;
  // A first calculation without a file asks for one and writes its row there.
  fx.ChooseFile("rp.DAT");
  fx.ctx.Time = 1.5e-12L;
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  ASSERT_EQ(fx.port.fileRequests.size(), 1u);
  EXPECT_EQ(fx.port.fileRequests[0].filter, "Data file|*.DAT");
  EXPECT_EQ(fx.port.fileRequests[0].defaultExt, "DAT");
  EXPECT_TRUE(fx.port.fileRequests[0].overwritePrompt);
  const std::string header = "           t           R           P\r\n";
  const std::string row1 = fx.w.RPRow(1.5L, fx.w.R, fx.w.P);
  EXPECT_EQ(row1, "         1.5      0.944423         1.5\r\n");
  EXPECT_EQ(fx.Read(name), header + row1);

  // Chosen again (the initial-state OK): Yes appends, No rewrites, Cancel
  // leaves no file open.
  fx.port.QueueFile(FileAnswer{name, 1});
  fx.port.QueueAnswer(Button::Yes);
  fx.w.ChooseRPFile(false);
  EXPECT_EQ(fx.port.Texts().back(), "Append new data to existing file");
  EXPECT_TRUE(fx.w.RPFileOpen);
  ASSERT_EQ(fx.w.Calc(false), RefrCalcResult::kDone);
  EXPECT_EQ(fx.Read(name), header + row1 + row1);

  fx.port.QueueFile(FileAnswer{name, 1});
  fx.port.QueueAnswer(Button::No);
  fx.w.ChooseRPFile(false);
  EXPECT_TRUE(fx.w.RPFileOpen);
  EXPECT_EQ(fx.Read(name), header);

  fx.port.QueueFile(FileAnswer{name, 1});
  fx.port.QueueAnswer(Button::Cancel);
  fx.w.ChooseRPFile(true);
  EXPECT_FALSE(fx.w.RPFileOpen);
  EXPECT_EQ(fx.Read(name), header);

  // A row that cannot be written is an error of the calculation.
  fx.w.RPFileOpen = true;
  fx.w.RPFileName = (fx.dir / "no-such-dir" / "rp.DAT").string();
  EXPECT_THROW(fx.w.Calc(false), RefractFileError);
  fx.w.CalcClick();
  EXPECT_EQ(fx.port.Texts().back().rfind("Cannot write file ", 0), 0u);
}

TEST(RefractData, OptDataRowsArePaddedCells) {
  Fixture fx;
  fx.Build({{10, 8, 300, 300}, {10, 8, 300, 300}, {20, 4, 1000, 5000}});
  fx.ctx.EpsFunc.Install([](Real rho, Real, Real, Real) { return cplx::Make(-rho, 1); });
  fx.ChooseFile("rp.DAT");
  ASSERT_EQ(fx.w.Calc(true), RefrCalcResult::kDone);
  EXPECT_EQ(fx.w.OptDataText(),
            "No         L-x        rho        Ti         Te         n          k         \r\n"
            "1          0          4          1000       5000       0.248098   2.01533   \r\n"
            "2          20         8          300        300        0.176434   2.83392   \r\n");
}

}  // namespace
}  // namespace tessmar
