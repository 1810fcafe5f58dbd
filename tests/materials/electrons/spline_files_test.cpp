// The files of the spline electrons and the "Spline" page: the control file,
// the Ce and Ge files with their row limit, ordering and model numbers, the
// messages of refused files and that a refused file changes nothing, names
// taken from the control file's directory, the page's OK, its grid and the
// bundled example's tables against the formulas they were made from.

#include "materials/electrons/spline_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "materials/electrons/thermal_dialog.h"

namespace tessmar {
namespace {

namespace fs = std::filesystem;

// A Ce or Ge file of `rows` rows Te = 100*k, value = 1e3*k (per volume).
std::string Table(int rows, const char* line2 = "19300", int repeatAt = 0) {
  std::string t = "title\n" + std::string(line2) + "\n" + std::to_string(rows) + "\n";
  for (int k = 1; k <= rows; ++k) {
    const int te = 100 * (k == repeatAt ? k - 1 : k);
    t += std::to_string(te) + " " + std::to_string(1000 * k) + "\n";
  }
  return t;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tessmar-spline-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& Path() const { return path_; }
  std::string Write(const std::string& name, const std::string& text) const {
    const fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

 private:
  fs::path path_;
};

// --- The readers on text ---

TEST(SplineFiles, TableOfTheRowLimitLoadsOneMoreOverflows) {
  EXPECT_EQ(ParseCeFile(Table(256)).model.table->Size(), 256);
  EXPECT_EQ(ParseGeFile(Table(256, "19300 300 0 0")).model->table->Size(), 256);
  for (const bool ge : {false, true}) {
    try {
      ge ? (void)ParseGeFile(Table(257, "19300 300 0 0")) : (void)ParseCeFile(Table(257));
      ADD_FAILURE() << "257 rows loaded";
    } catch (const SplineFileError& e) {
      EXPECT_EQ(e.Code(), SplineReadCode::kRowsOverflow);
      EXPECT_EQ(e.Message(), "Rows num overlow");
    }
  }
  // A count beyond any table is refused before anything is read or allocated.
  EXPECT_THROW(ParseCeFile("t\n19300\n2000000000\n"), SplineFileError);
}

TEST(SplineFiles, RefusedDataFilesAndTheirMessages) {
  const struct {
    const char* name;
    std::string text;
    bool ge;
    SplineReadCode code;
    const char* message;  // "" for the failures without a message
  } cases[] = {
      {"repeated Te in row 5", Table(8, "19300", 5), false, SplineReadCode::kNotIncreasing,
       "TeCe not increase at k 5"},
      {"Ge repeated Te in row 3", Table(6, "19300 0 0 0", 3), true, SplineReadCode::kNotIncreasing,
       "TeGe not increase at k 3"},
      {"unknown kCe", "t\n19300\n1\n5\n", false, SplineReadCode::kUnknownModel,
       "INITCe: unknown kCe"},
      {"unknown kGe", "t\n19300 0 0 0\n1\n5\n", true, SplineReadCode::kUnknownModel,
       "INITGe: unknown kGe"},
      {"zero density", Table(4, "0"), false, SplineReadCode::kFormat, ""},
      {"negative density", Table(4, "-5"), false, SplineReadCode::kFormat, ""},
      {"zero rows", "t\n19300\n0\n", false, SplineReadCode::kFormat, ""},
      {"Ge zero rows", "t\n19300 1 0 0\n0\n", true, SplineReadCode::kFormat, ""},
      {"fewer rows than counted", Table(10).substr(0, Table(10).size() - 12), false,
       SplineReadCode::kFormat, ""},
      {"row with one number", "t\n19300\n3\n1 2\n2\n3 4\n", false, SplineReadCode::kFormat, ""},
      {"count not whole", "t\n19300\n3.5\n", false, SplineReadCode::kFormat, ""},
      {"kCe 2 without gamma", "t\n19300\n1\n2\n", false, SplineReadCode::kFormat, ""},
      {"not a number", "t\n19300\n3\n1 nan\n2 2\n3 3\n", false, SplineReadCode::kFormat, ""},
      {"value beyond range", "t\n1e-4900\n3\n1 1e4900\n2 2\n3 3\n", false, SplineReadCode::kFormat,
       ""},
      {"L without b", "t\n19300 0 0.5 0\n1\n27\n", true, SplineReadCode::kFormat, ""},
      {"empty", "", false, SplineReadCode::kFormat, ""},
  };
  for (const auto& c : cases) {
    try {
      c.ge ? (void)ParseGeFile(c.text) : (void)ParseCeFile(c.text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SplineFileError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.name << ": " << e.what();
      EXPECT_EQ(e.Message(), c.message) << c.name;
      EXPECT_NE(std::string(e.what()), "") << c.name;
    }
  }
}

TEST(SplineFiles, ModelNumbersAndScaling) {
  // kCe = 2, gamma = 100 J/m3/K^2, a = 19300 kg/m3.
  const SplineCeData lin = ParseCeFile("t\n19300\n1\n2 100\n");
  EXPECT_EQ(lin.model.kind, SplineCeModel::Kind::kLinear);
  EXPECT_NEAR(lin.model.Ce(1000), 100 * 1000 * 1e-6L / 19300, 1e-24L);
  EXPECT_EQ(lin.density, 19300);
  EXPECT_EQ(ParseCeFile("t\n2700\n2\n27\n").model.kind, SplineCeModel::Kind::kAl);
  EXPECT_EQ(ParseCeFile("t\n19300\n-4\n197\n").model.kind, SplineCeModel::Kind::kAu);
  // Table rows are per volume; the file's separators may be tabs, commas, CR LF.
  const SplineCeData t =
      ParseCeFile("t\r\n19300 kg/m3\r\n3 rows\r\n0\t0\r\n100, 7100\r\n200;14200\r\n");
  EXPECT_NEAR(t.model.Ce(100), 7100 * 1e-6L / 19300, 1e-20L);

  const SplineGeData g = ParseGeFile("t\n19300 300 0.5 0\n1\n2\n2.2e16\n");
  ASSERT_TRUE(g.model);
  EXPECT_NEAR(g.model->Ge(600), 2.2e16L * 1e-6L / 19300 * 1.5L, 1e-6L);
  EXPECT_EQ(ParseGeFile("t\n2700 0 0 0\n1\n27\n").model->kind, SplineGeModel::Kind::kAl);
  EXPECT_EQ(ParseGeFile("t\n19300 0 0 0\n2\n197\n").model->kind, SplineGeModel::Kind::kAu);
  // kGe <= 0: no coupling of its own.
  EXPECT_FALSE(ParseGeFile("t\n19300 0 0 0\n1\n0\n").model);
  EXPECT_FALSE(ParseGeFile("t\n19300 0 0 0\n1\n-3\n").model);
}

TEST(SplineFiles, NumberAtTheVeryEndOfTheTextWithoutATerminator) {
  // The text ends inside its last number, with no zero byte after it (a
  // sanitizer build sees a read past the end).
  const std::string text = "t\n19300\n1\n2 100";
  const std::vector<char> bytes(text.begin(), text.end());
  const SplineCeData d = ParseCeFile(std::string_view(bytes.data(), bytes.size()));
  EXPECT_NEAR(d.model.Ce(1000), 100 * 1000 * 1e-6L / 19300, 1e-24L);
  // A word longer than any number is no number.
  EXPECT_THROW(ParseCeFile("t\n19300\n1\n2 1" + std::string(100, '0') + "\n"), SplineFileError);
}

TEST(SplineFiles, ControlFileValuesAndErrors) {
  const SplineControl c =
      ParseSplineControl("Ce_Au.txt = Cefile\n\"my Ge file.txt\"   Gefile\n 196.97= Amass\n");
  EXPECT_EQ(c.ceFile, "Ce_Au.txt");
  EXPECT_EQ(c.geFile, "my Ge file.txt");
  EXPECT_EQ(c.amass, 196.97L);
  // A name that contains the key: the key is the last word of its kind.
  EXPECT_EQ(ParseSplineControl("MyCefile.txt Cefile\nG Gefile\n1 Amass").ceFile, "MyCefile.txt");
  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"= Cefile\nG Gefile\n1 Amass\n", "ERROR reading Cefile"},
      {"C Cefile\nG\n1 Amass\n", "ERROR reading Gefile"},
      {"C Cefile\nG Gefile\n", "ERROR reading Amass"},
      {"C Cefile\nG Gefile\nheavy Amass\n", "ERROR reading Amass"},
      {"", "ERROR reading Cefile"},
  };
  for (const auto& b : bad) {
    try {
      (void)ParseSplineControl(b.text);
      ADD_FAILURE() << b.text;
    } catch (const SplineFileError& e) {
      EXPECT_EQ(e.Message(), b.message) << b.text;
    }
  }
}

TEST(SplineFiles, OnlyRegularFilesAreRead) {
  ScratchDir dir;
  const std::string file = dir.Write("Ce.txt", "x");
  EXPECT_EQ(ReadSplineFile(file), "x");
  EXPECT_THROW(ReadSplineFile(dir.Path().string()), SplineFileError);  // a directory
  EXPECT_THROW(ReadSplineFile((dir.Path() / "none.txt").string()), SplineFileError);
  EXPECT_THROW(ReadSplineFile("/dev/zero"), SplineFileError);  // a device
  EXPECT_EQ(ResolveSplineName("/a/b", "Ce.txt"), "/a/b/Ce.txt");
  EXPECT_EQ(ResolveSplineName("/a/b", "/c/Ce.txt"), "/c/Ce.txt");
  EXPECT_EQ(ResolveSplineName("", "Ce.txt"), "Ce.txt");
}

// --- The page ---

class SplinePageTest : public testing::Test {
 protected:
  void SetUp() override {
    dlg.At("Page").SetText("Spline");
    dlg.At("ZEdit").Set(Real(1));
    // The control file in one directory, its tables in a sub-directory.
    dir.Write("data/Ce.txt", Table(10));
    dir.Write("data/Ge.txt", "t\n19300 300 0 0\n1\n2\n2.2e16\n");
    control = dir.Write("data/In.txt", "Ce.txt = Cefile\nGe.txt = Gefile\n196.97 = Amass\n");
  }
  bool Load() { return dlg.LoadSplineIn(control) && dlg.InitSplineClick(); }

  ScratchDir dir;
  std::string control;
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
};

TEST_F(SplinePageTest, LoadAndInitTakeNamesFromTheControlFilesDirectory) {
  ASSERT_FALSE(dlg.At("InitSpline").Visible());
  ASSERT_TRUE(dlg.LoadSplineIn(control));
  EXPECT_EQ(dlg.mEdit, 196.97L);
  EXPECT_TRUE(dlg.At("InitSpline").Visible());
  EXPECT_EQ(dlg.Focus(), "InitSpline");
  ASSERT_TRUE(dlg.InitSplineClick());
  EXPECT_EQ(dlg.rhoEdit, 19.3L);  // the Ce file's density
  EXPECT_EQ(dlg.mEdit, 196.97L);  // the control file's atomic mass
  EXPECT_NEAR(dlg.NatEdit, 19.3L * 6.02497e23L / 196.97L, 1e10L);
  EXPECT_TRUE(dlg.At("Data").Visible());
  // The grid: a header and rows i = 0..n at Te = Te_max*i/n.
  ASSERT_EQ(dlg.DataRows.size(), 11u);
  EXPECT_EQ(dlg.DataRows[10][0], 1000);
  EXPECT_EQ(dlg.DataRows[5][0], 500);
  EXPECT_EQ(dlg.Data.substr(0, dlg.Data.find('\n')).find("Te[K]"), 0u);
  EXPECT_NE(dlg.Data.find("Ee[kJ/g/K]]"), std::string::npos);
  EXPECT_NE(dlg.Data.find("alpha[kW/cm3/K]"), std::string::npos);
  const auto& r = dlg.DataRows[5];
  EXPECT_NEAR(r[1], 5000 * 1e-6L / 19300, 1e-20L);       // Ce at a node
  EXPECT_NEAR(r[3], 19.3L * 0.6666667L * r[2], 1e-18L);  // Pe at rho0, no switches
  EXPECT_NEAR(r[4], 2.2e16L * 1e-6L / 19300, 1e-6L);     // G per gram
  EXPECT_NEAR(r[5], r[4] * 19.3L, 1e-3L);
  // Changing the pressure constants recomputes the pressure column.
  dlg.At("GammaEdit").Set(Real(1));
  EXPECT_NEAR(dlg.DataRows[5][3], 19.3L * r[2], 1e-18L);
  EXPECT_TRUE(port.Texts().empty());
}

TEST_F(SplinePageTest, RefusedFilesShowTheirMessageAndChangeNothing) {
  ASSERT_TRUE(Load());
  const auto model = dlg.SplineModel();
  const std::string grid = dlg.Data;
  const struct {
    const char* name;
    const char* file;
    std::string text;
    std::vector<std::string> messages;
  } cases[] = {
      {"rows overflow", "data/Ce.txt", Table(257), {"Rows num overlow"}},
      {"Ce not increasing", "data/Ce.txt", Table(9, "19300", 5), {"TeCe not increase at k 5"}},
      {"unknown kCe", "data/Ce.txt", "t\n19300\n1\n3\n", {"INITCe: unknown kCe"}},
      {"unknown kGe", "data/Ge.txt", "t\n19300 0 0 0\n1\n3\n", {"INITGe: unknown kGe"}},
      {"Ge zero density", "data/Ge.txt", "t\n0 0 0 0\n1\n27\n", {}},
  };
  for (const auto& c : cases) {
    SetUp();  // good files again, then one bad one
    ASSERT_TRUE(dlg.LoadSplineIn(control));
    dir.Write(c.file, c.text);
    port.records.clear();
    EXPECT_FALSE(dlg.InitSplineClick()) << c.name;
    EXPECT_EQ(port.Texts(), c.messages) << c.name;
    EXPECT_FALSE(dlg.At("InitSpline").Visible()) << c.name;
    EXPECT_EQ(dlg.SplineModel(), model) << c.name;
    EXPECT_EQ(dlg.Data, grid) << c.name;
    EXPECT_EQ(dlg.rhoEdit, 19.3L) << c.name;
    EXPECT_EQ(dlg.Focus(), "SplineInButton") << c.name;
    EXPECT_FALSE(dlg.FocusReason().empty()) << c.name;
  }
}

TEST_F(SplinePageTest, BadControlFilesChangeNothing) {
  ASSERT_TRUE(Load());
  const Real matNo = dlg.mEdit;
  const std::string name = dlg.SplineInFile;
  dir.Write("bad/In.txt", "Ce.txt = Cefile\nGe.txt\n5 = Amass\n");
  dir.Write("amass/In.txt", "Ce.txt = Cefile\nGe.txt Gefile\nlead Amass\n");
  fs::create_directories(dir.Path() / "dir.txt");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(dir.Path() / "bad/In.txt").string(), "ERROR reading Gefile"},
      {(dir.Path() / "amass/In.txt").string(), "ERROR reading Amass"},
      {(dir.Path() / "none.txt").string(), "Cannot open " + (dir.Path() / "none.txt").string()},
      {(dir.Path() / "dir.txt").string(), "Cannot open " + (dir.Path() / "dir.txt").string()},
  };
  for (const auto& c : cases) {
    port.records.clear();
    EXPECT_FALSE(dlg.LoadSplineIn(c.path)) << c.path;
    EXPECT_EQ(port.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(dlg.mEdit, matNo);
    EXPECT_EQ(dlg.SplineInFile, name);
  }
  // The control file read last still serves "&Init Spline".
  EXPECT_TRUE(dlg.InitSplineClick());
}

TEST_F(SplinePageTest, NamesAreNotOpenedUnlessTheyAreRegularFiles) {
  dir.Write("data/In.txt", "sub = Cefile\nGe.txt = Gefile\n196.97 = Amass\n");
  fs::create_directories(dir.Path() / "data/sub");
  ASSERT_TRUE(dlg.LoadSplineIn(control));
  port.records.clear();
  EXPECT_FALSE(dlg.InitSplineClick());
  EXPECT_TRUE(port.Texts().empty());  // open failures show no message
  EXPECT_NE(dlg.FocusReason().find("not a file"), std::string::npos) << dlg.FocusReason();
  EXPECT_EQ(dlg.SplineModel(), nullptr);
}

TEST_F(SplinePageTest, OkInstallsTheModelOnlyAfterInit) {
  dlg.At("rhoEdit").Set(19.3L);
  dlg.At("mEdit").Set(196.97L);
  EXPECT_EQ(dlg.OkBtnClick(), ThermDialogResult::kKeepOpen);
  EXPECT_EQ(dlg.Focus(), "SplineInButton");
  EXPECT_TRUE(ctx.ElEe.Empty());

  ASSERT_TRUE(Load());
  dlg.At("GrAddCheck").Set(true);
  port.QueueAnswer(Button::No);  // "Save(print) settings?"
  EXPECT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
  EXPECT_EQ(ctx.ElPage, el_page::kSpline);
  EXPECT_EQ(ctx.ElRho0, 19.3L);
  const auto& m = *dlg.SplineModel();
  EXPECT_EQ(ctx.ElCe(450, 19.3L), m.ce.Ce(450));
  EXPECT_EQ(ctx.ElEe(450, 19.3L), m.ce.Ee(450));
  EXPECT_EQ(ctx.ElAlpha(450, 19.3L), m.ge->Ge(450));
  EXPECT_EQ(ctx.ElKappa(300, 450, 19.3L), 2700 * 1e-5L);
  SplinePressure p = dlg.SplinePressureFields();
  EXPECT_TRUE(p.add);
  EXPECT_NEAR(ctx.ElPe(450, 15), 15 * p.Gamma(15, 19.3L) * m.ce.Ee(450), 1e-20L);

  // "Const": the frame's alpha; "&Kappa" cleared: the conductivity stays.
  dlg.At("ConstAlphaCheck").Set(true);
  EXPECT_TRUE(dlg.At("alEdit").Visible());
  dlg.At("alEdit").Set(Real(1.93e7L));
  dlg.At("KappaCheck").Set(false);
  ctx.ElKappa.Install([](Real, Real, Real) { return Real(42); });
  EXPECT_TRUE(dlg.AcceptElParams(el_page::kSpline));
  EXPECT_NEAR(ctx.ElAlpha(450, 19.3L), 1e6L, 1e-9L);
  EXPECT_EQ(ctx.ElKappa(300, 450, 19.3L), 42);
}

TEST_F(SplinePageTest, MaterialsItemShowsThePage) {
  dlg.At("Page").SetText("Simple metall");
  dlg.At("ZEdit").Set(Real(0));
  dlg.At("Materials").SetText("Spline");
  EXPECT_EQ(dlg.Page, el_page::kSpline);
  EXPECT_EQ(dlg.ZEdit, 1);
  EXPECT_EQ(dlg.Focus(), "SplineInButton");
  EXPECT_TRUE(dlg.At("SplineInButton").Visible());
  EXPECT_FALSE(dlg.At("nu0Edit").Visible());
}

TEST_F(SplinePageTest, RunFileNamesAreTakenFromTheRunFilesDirectory) {
  dlg.SplineBaseDir = dir.Path().string();
  dlg.At("SplineInFile").SetText("data/In.txt");
  ASSERT_NE(dlg.SplineModel(), nullptr);
  EXPECT_EQ(dlg.SplineInFile, fs::path(control).lexically_normal().string());
  // A refused file is refused at its key, with the reason.
  dir.Write("data/Ce.txt", Table(257));
  try {
    dlg.At("SplineInFile").SetText("data/In.txt");
    ADD_FAILURE() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("Rows num overlow"), std::string::npos) << e.what();
  }
  try {
    dlg.At("SplineInFile").SetText("data/missing.txt");
    ADD_FAILURE() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
  }
}

TEST_F(SplinePageTest, FileChooserProposesInTxt) {
  port.QueueFile(FileAnswer{control, 1});
  dlg.At("SplineInButton").Press();
  ASSERT_EQ(port.fileRequests.size(), 1u);
  EXPECT_EQ(port.fileRequests[0].fileName, "In.txt");
  EXPECT_TRUE(dlg.At("InitSpline").Visible());
  dlg.At("InitSpline").Press();
  EXPECT_NE(dlg.SplineModel(), nullptr);
}

// --- The bundled example ---

TEST(SplineExample, TablesFollowTheFormulasTheyWereMadeFrom) {
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
  dlg.At("Page").SetText("Spline");
  const fs::path in = (fs::path(TESSMAR_TEST_DATA) / "../../../examples/spline-electrons/In.txt")
                          .lexically_normal();
  ASSERT_TRUE(dlg.LoadSplineIn(in.string())) << dlg.SplineRefusal();
  ASSERT_TRUE(dlg.InitSplineClick()) << dlg.SplineRefusal();
  const SplineElectronModel& m = *dlg.SplineModel();
  // Ce = gamma Te / sqrt(1 + (gamma Te/c_cl)^2), its integral
  // Ee = (c_cl^2/gamma)(sqrt(1 + (gamma Te/c_cl)^2) - 1), per gram at 19300 kg/m3.
  const Real gamma = 71, rho = 19300;
  const Real ccl = 1.5L * rho / 196.96657e-3L * 6.02214076e23L * 1.380649e-23L;
  for (Real Te : {50.0L, 300.0L, 1234.0L, 3080.0L, 7777.0L, 15000.0L, 45000.0L}) {
    const Real x = gamma * Te / ccl;
    const Real ce = gamma * Te / std::sqrt(1 + x * x) * 1e-6L / rho;
    const Real ee = ccl * ccl / gamma * (std::sqrt(1 + x * x) - 1) * 1e-6L / rho;
    EXPECT_NEAR(m.ce.Ce(Te), ce, 2e-4L * ce) << Te;
    EXPECT_NEAR(m.ce.Ee(Te), ee, 2e-4L * ee) << Te;
    const Real y = std::pow(Te / 15000, 4.0L);
    const Real g = 2.2e16L * (1 + 9 * y / (1 + y)) * 1e-6L / rho;
    EXPECT_NEAR(m.ge->Ge(Te), g, 2e-3L * g) << Te;
  }
}

}  // namespace
}  // namespace tessmar
