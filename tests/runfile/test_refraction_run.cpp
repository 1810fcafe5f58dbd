// The refraction data through a batch run: [refraction] opens the window and
// its RP file, every saved interval adds a row there and writes the optical
// layers beside the profile; the side file's "Refract = " line reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/hydr_stat.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"

namespace tessmar::cli {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A permittivity of a hot metal: more absorbing and less reflecting as the
// electrons heat, proportional to the density.
TComplex TestEps(Real rho, Real, Real te, Real) {
  return cplx::Scale(cplx::Make(-20 + te / 1000, 1 + te / 2000), rho / 2.7L);
}

struct RefractionRun {
  fs::path dir;
  std::ostringstream log;
  RunFile file;
  BatchQuestionPort port;
  TSession s;
  std::string refused;

  explicit RefractionRun(std::vector<std::string> sets, bool withModel = true)
      : dir(fs::temp_directory_path() /
            ("tessmar_refr_run_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        file(LoadRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/metal-film-2t.toml", sets)),
        port(log, file.answers),
        s(&port) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    s.SetSaveDir(dir.string());
    if (withModel) s.Ctx.EpsFunc.Install(TestEps);
    auto tables = s.Tables();
    ApplyOptions o;
    o.deferActions = {"run"};
    try {
      ApplyRunFile(file, tables, o);
    } catch (const RunError& e) {
      refused = e.what();
    }
  }
  ~RefractionRun() { fs::remove_all(dir); }

  std::vector<fs::path> Files(const std::string& suffix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.size() > suffix.size() &&
          n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

const std::vector<std::string> kShortRun = {
    "init.Dimension=20", "run.EndTmLV=0.02",  // -1 ps .. 2 ps, a profile every 1 ps
    "refraction.Lambda=800", "refraction.RPFile=rp.DAT"};

TEST(RefractionRun, EveryIntervalWritesTheRPRowAndTheOpticalLayers) {
  RefractionRun run(kShortRun);
  ASSERT_EQ(run.refused, "");
  ASSERT_TRUE(run.s.RefractionOpen());
  run.s.Calculate();
  ASSERT_NEAR(static_cast<double>(run.s.Ctx.Time), 2e-12, 1e-18);

  // Three intervals: three profiles, each with its optical layers, and three
  // rows under the header of the RP file.
  const auto profiles = run.Files(".DAT");
  const auto opt = run.Files("_opt.dat");
  ASSERT_EQ(opt.size(), 3u) << run.log.str();
  ASSERT_EQ(profiles.size(), 4u);  // with rp.DAT
  const std::string golden = std::string(TESSMAR_TEST_DATA) + "refraction/";
  EXPECT_EQ(ReadText(run.dir / "rp.DAT"), ReadText(golden + "rp.DAT"));
  EXPECT_EQ(ReadText(opt.back()), ReadText(golden + "2ps_opt.dat")) << opt.back();

  // The side file carries (R, P) as the Refr field shows it, and the
  // reader takes P back as the field's imaginary part.
  const std::string side = ReadText(run.dir / "2ps.TXT");
  const std::string line = "Refract = " + run.s.Form.Integr.Refr + "\r\n";
  EXPECT_NE(side.find(line), std::string::npos) << side;
  // With the window gone ("&Exit"), a profile loaded back shows its P.
  run.s.RefractionClosed(RefrClose::kExit);
  run.s.Form.Integr.ShowRefr(kComplexZero);
  ASSERT_TRUE(run.s.LoadProfile((run.dir / "1ps.DAT").string())) << run.log.str();
  EXPECT_TRUE(run.s.Form.ReadRefract);
  const std::string side1 = ReadText(run.dir / "1ps.TXT");
  EXPECT_NE(side1.find("Refract = 0.845 +_i* -4.993\r\n"), std::string::npos) << side1;
  EXPECT_NEAR(run.s.Form.Integr.RefrValue.Im, -4.993L, 1e-15L);
}

TEST(RefractionRun, SettingsWrittenBackNameTheRPFile) {
  RefractionRun run(kShortRun);
  ASSERT_EQ(run.refused, "");
  const std::string text = RunFileText(run.s, {});
  const auto at = text.find("[refraction]");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(at, text.find("[run]"));
  const std::string table = text.substr(at, text.find("\n\n", at) - at);
  EXPECT_NE(table.find("RPFile = \"rp.DAT\""), std::string::npos) << table;
  EXPECT_NE(table.find("Lambda = 800"), std::string::npos) << table;
  // Without the window there is nothing to replay.
  run.s.RefractionClosed(RefrClose::kExit);
  EXPECT_EQ(RunFileText(run.s, {}).find("[refraction]"), std::string::npos);
}

TEST(RefractionRun, RefusesAMissingModelAndBadFields) {
  {
    RefractionRun run(kShortRun, false);
    EXPECT_NE(run.refused.find("no permittivity model is set"), std::string::npos) << run.refused;
  }
  {
    RefractionRun run({"refraction.Lambda=0", "refraction.RPFile=rp.DAT"});
    EXPECT_NE(run.refused.find("Lambda"), std::string::npos) << run.refused;
  }
  {
    RefractionRun run({"refraction.Lambda=800"});
    EXPECT_NE(run.refused.find("RPFile"), std::string::npos) << run.refused;
  }
}

}  // namespace
}  // namespace tessmar::cli
