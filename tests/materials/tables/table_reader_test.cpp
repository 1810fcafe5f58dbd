// Reading and saving table sets: the description file, grids, sheets, the
// questions, and files that are wrong in every way a file can be.

#include <gtest/gtest.h>

#include <cmath>

#include "base/question_port.h"
#include "materials/tables/table_files.h"
#include "table_sets.h"

namespace tessmar {
namespace {

using namespace testing_tables;

// A set of 5 x 4 nodes whose values say where they are: P = 100*i + j.
SetRecipe IndexedRecipe() {
  // Builds a 5 x 4 set whose pressure node (i, j) holds 100*i + j, so a misplaced or misread value
  // shows its true position.
  SetRecipe s;
  s.nT = 5;
  s.nV = 4;
  // Linear grids put the nodes at T = 1000, 2000, ..., 5000 and V = 0.1, 0.2, 0.3, 0.4, so T/1000
  // - 1 gives row i and V*10 - 1 gives column j.
  s.logT = s.logV = false;
  s.T0 = 1000;
  s.T1 = 5000;
  s.V0 = 0.1L;
  s.V1 = 0.4L;
  // std::round absorbs the rounding of the grid values: a node at V = 0.30000000000000004 gives
  // V*10 - 1 just above 2, which rounds to 2, so node (2, 2) holds 202.
  s.P = [](Real T, Real V) { return 100 * std::round(T / 1000 - 1) + std::round(V * 10 - 1); };
  // Energy holds the negated index, so the pressure and energy sheets never hold the same values.
  s.E = [](Real T, Real V) { return -(100 * std::round(T / 1000 - 1) + std::round(V * 10 - 1)); };
  return s;
}

// Runs f and returns the message of the TableFileError it throws, or "(no error)" if it returns
// normally, so the tests can compare messages; any other exception passes through.
std::string Error(const std::function<void()>& f) {
  try {
    f();
  } catch (const TableFileError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(TableDescription, UnitsAndFactorsScaleTheGrids) {
  const struct {
    const char* t0;
    const char* t1;
    Real first, last;
  } cases[] = {
      {"1", "20 [kK]", 1000, 20000},     // kK: factor 1000
      {"100 2", "300 [K]", 200, 600},    // factor of the first line
      {"100", "300 3 [K]", 300, 900},    // factor of the last line
      {"100 0", "300 0 [K]", 100, 300},  // a zero factor is no factor
      {"1 5", "3 [kK]", 1000, 3000},     // kK wins over a factor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.t0) + " / " + c.t1);
    ScratchDir dir;
    SetRecipe s = IdealGasRecipe();
    s.logT = false;
    std::string man = DescriptionText(s);
    // After the header and the material line come the first and last temperature, the first and
    // last specific volume, the counts of temperature and volume nodes (12 and 9), and the log
    // flags (linear T, logarithmic V), each ended by CRLF.
    WriteText(dir / "data.man", "head\r\n1 Gas material\r\n" + std::string(c.t0) + "\r\n" + c.t1 +
                                    "\r\n0.2\r\n2 [cm3/g]\r\n12\r\n9\r\n0\r\n1\r\n");
    const auto set = ReadDescription(dir / "data.man");
    EXPECT_EQ(set->TGrid[0], c.first);
    EXPECT_EQ(set->TGrid[set->TGrid.Size() - 1], c.last);
    // Every case reports K, the [kK] ones too, since their grids come out already multiplied by
    // 1000.
    EXPECT_EQ(set->TUnit, "K");
    // A volume unit of cm3/g is reported as the density unit g/cm3.
    EXPECT_EQ(set->RhoUnit, "g/cm3");
  }
}

TEST(TableDescription, MaterialNameAndTheListOfMaterials) {
  ScratchDir dir;
  const std::string tail = "1000\r\n2000 [K]\r\n0.2\r\n2 [-]\r\n3\r\n3\r\n0\r\n0\r\n";
  // The leading 2 of the material line selects the entry numbered 2 after "List of materials", and
  // that entry's text is appended to the material name.
  WriteText(dir / "a.man",
            "x\r\n2 copper material\r\n" + tail + "List of materials\r\n1 Al\r\n2 Cu, fcc\r\n");
  auto set = ReadDescription(dir / "a.man");
  EXPECT_EQ(set->MaterialNumber, 2);
  EXPECT_EQ(set->Material, "copper material 2 Cu, fcc");
  // Without ".eos" on the material line the set takes the name of its directory.
  EXPECT_EQ(set->Name, dir.Path().filename().string());
  // A volume unit of [-] is reported as V0.
  EXPECT_EQ(set->VUnit, "V0");
  // The line n further down lies past the end: nothing appended, no overrun.
  WriteText(dir / "b.man", "x\r\n7 Fe.eos iron\r\n" + tail + "List of materials\r\n1 Al\r\n");
  set = ReadDescription(dir / "b.man");
  EXPECT_EQ(set->Material, "Fe.eos iron");
  // A word ending in ".eos" on the material line is put before the directory name.
  EXPECT_EQ(set->Name, "Fe.eos " + dir.Path().filename().string());
}

TEST(TableDescription, BadGridsAreRefusedWithFileAndLine) {
  const struct {
    const char* what;
    const char* lines;  // the 8 lines after the material line
    const char* message;
  } cases[] = {
      {"one temperature", "100\n200\n1\n2\n1\n5\n0\n0\n",
       ":7: the number of temperature points must be a whole number from 2 to 10000"},
      {"no volume count", "100\n200\n1\n2\n5\nnone\n0\n0\n",
       ":8: the number of volume points is missing"},
      {"huge count", "100\n200\n1\n2\n1e12\n5\n0\n0\n", ":7: the number of temperature points"},
      {"log through zero", "-100\n200\n1\n2\n5\n5\n1\n0\n",
       ":9: a logarithmic temperature grid needs a first and a last value of one sign"},
      {"log from zero", "100\n200\n0.5\n0.5 [cm3/g]\n5\n5\n0\n1\n",
       ":10: the first and the last volume are equal"},
      {"negative volume", "100\n200\n-1\n2\n5\n5\n0\n0\n",
       ":6: the specific volumes must be positive"},
      {"too many nodes", "100\n200\n1\n2\n5000\n5000\n0\n0\n", ":8: a table of 5000 x 5000 nodes"},
      {"truncated", "100\n200\n1\n", ":5: the file ends before the grid lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir / "d.man";
    WriteText(path, std::string("head\n1 x material\n") + c.lines);
    const std::string e = Error([&] { (void)ReadDescription(path); });
    // The message holds the path, a colon and the line number; find rather than equality leaves
    // room for text after them.
    EXPECT_NE(e.find(path + c.message), std::string::npos) << e;
  }
}

TEST(TableDescription, NotADescription) {
  ScratchDir dir;
  const struct {
    const char* what;
    std::function<std::string()> make;
    const char* message;
  } cases[] = {
      {"no material line",
       [&] {
         WriteText(dir / "n.man", "a\nb\nc\n");
         return dir / "n.man";
       },
       ": no line with \"material\" or \".eos\""},
      {"binary",
       [&] {
         WriteText(dir / "b.man", std::string("x\n1 material\n\0\x01\x02", 17));
         return dir / "b.man";
       },
       ":3: a NUL byte: not a text file"},
      {"a directory",
       [&] {
         fs::create_directory(dir / "sub.man");
         return dir / "sub.man";
       },
       ": is a directory, not a table file"},
      {"missing", [&] { return dir / "none.man"; }, ": cannot open the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    const std::string e = Error([&] { (void)ReadDescription(path); });
    // rfind(path, 0) == 0 checks that the message begins with the path.
    EXPECT_EQ(e.rfind(path, 0), 0u) << e;
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
  }
}

// Rows wrapped at any width, or one to a line, read to the same sheet.
TEST(TableSheets, WrappedAndOneRowPerLineReadAlike) {
  ScriptedQuestionPort port;
  std::vector<Real> first;
  // Widths 5 and 4 fit a whole row of 4 values on a line, while 3 and 1 split each row over lines;
  // every layout must give the same 20 values.
  for (int perLine : {0, 5, 3, 1, 4}) {
    SCOPED_TRACE(perLine);
    ScratchDir dir;
    SetRecipe s = IndexedRecipe();
    s.perLine = perLine;
    const auto set = LoadTableSet(WriteSet(dir.Path(), s), port);
    const TTableSheet& p = *set->Sheet(SheetKind::kPressure);
    ASSERT_EQ(p.Values.size(), 20u);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(p.Values[static_cast<std::size_t>(i * 4 + j)], 100 * i + j);
    EXPECT_EQ(p.Header.size(), 1u);
    EXPECT_TRUE(set->Notes.empty());
  }
  // No layout raised a question through the port.
  EXPECT_TRUE(port.records.empty());
}

TEST(TableSheets, ExtraNumbersAndRowsAreIgnoredWithANote) {
  ScratchDir dir;
  SetRecipe s = IndexedRecipe();
  const std::string man = WriteSet(dir.Path(), s);
  std::string p =
      "0 1 2 3 99 98\n100 101 102 103\n200,201,202,203\n300\t301 302 303 97\n"
      "400 401 402 403\n500 501 502 503\n600\n";
  WriteText(dir / "Pressu.tab", p);
  ScriptedQuestionPort port;
  const auto set = LoadTableSet(man, port);
  const TTableSheet& sh = *set->Sheet(SheetKind::kPressure);
  // Node (4, 3) sits at index 4*4 + 3 = 19 and still reads 403 after the surplus numbers earlier
  // in the file.
  EXPECT_EQ(sh.Values[4 * 4 + 3], 403);
  // One note covers all the surplus rows and names the first of them; the other names the first
  // long line and counts the 2 long lines.
  ASSERT_EQ(set->Notes.size(), 2u);
  EXPECT_EQ(set->Notes[0], dir / "Pressu.tab" + ":6: rows beyond the 5 temperatures ignored");
  EXPECT_EQ(set->Notes[1],
            dir / "Pressu.tab" + ":1: numbers beyond the 4 volumes of a row ignored (on 2 lines)");
}

TEST(TableSheets, BadSheetsNameFileAndLine) {
  const struct {
    const char* what;
    std::string text;  // of Pressu.tab
    const char* message;
  } cases[] = {
      {"truncated", "0 1 2 3\n100 101 102 103\n200 201",
       ":3: the file ends in row 3 of 5 (2 of 4 numbers)"},
      {"too few rows", "0 1 2 3\n100 101 102 103\n",
       ":2: the file ends in row 3 of 5 (0 of 4 numbers)"},
      {"no numbers", "just words\nand more\n", ":2: no rows of numbers"},
      {"binary", std::string("0 1 2 3\n1\0 2", 12), ":2: a NUL byte: not a text file"},
      {"refused text", "0 1 2 3\n100 x 102 103\n", ":2: the reading stopped at \"x\" (row 2 of 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string man = WriteSet(dir.Path(), IndexedRecipe());
    // Pressu.tab is overwritten after WriteSet, so only the pressure sheet is bad.
    WriteText(dir / "Pressu.tab", c.text);
    ScriptedQuestionPort port;
    const std::string e = Error([&] { (void)LoadTableSet(man, port); });
    // The message must begin with the sheet's path followed by the line.
    EXPECT_EQ(e.rfind(dir / "Pressu.tab" + c.message, 0), 0u) << e;
  }
}

TEST(TableSheets, MissingOrUnreadableSheets) {
  ScriptedQuestionPort port;
  {
    ScratchDir dir;
    const std::string man = WriteSet(dir.Path(), IndexedRecipe());
    fs::remove(dir / "Pressu.tab");
    // A missing required sheet throws, naming the file in the letter case the writer used.
    EXPECT_EQ(Error([&] { (void)LoadTableSet(man, port); }),
              dir / "Pressu.tab" + ": No pressure table");
  }
  {
    // A directory of the name is no sheet.
    ScratchDir dir;
    const std::string man = WriteSet(dir.Path(), IndexedRecipe());
    fs::remove(dir / "Energy.tab");
    // The only entry matching Energy.tab in any letter case is a directory, and it is not taken as
    // the sheet.
    fs::create_directory(dir / "energy.tab");
    EXPECT_EQ(Error([&] { (void)LoadTableSet(man, port); }),
              dir / "Energy.tab" + ": No energy table");
  }
}

TEST(TableSheets, NamesMatchWithoutRegardToCase) {
  ScratchDir dir;
  const std::string man = WriteSet(dir.Path(), IndexedRecipe());
  // Sheets found under other letter cases still load; the sheet is named by the stem of the file
  // actually found.
  fs::rename(dir / "Pressu.tab", dir / "PRESSU.TAB");
  fs::rename(dir / "Energy.tab", dir / "energy.tab");
  ScriptedQuestionPort port;
  const auto set = LoadTableSet(man, port);
  EXPECT_TRUE(set->Complete());
  EXPECT_EQ(set->Sheet(SheetKind::kPressure)->Name, "PRESSU");
}

TEST(TableSheets, AllowedTextStandsInItsColumn) {
  ScratchDir dir;
  const std::string man = WriteSet(dir.Path(), IndexedRecipe());
  WriteText(dir / "Pressu.tab",
            "0 1 2 3\n100 n/a 102 103\n200 n/a 202 n/a\n300 301 302 303\n"
            "400 401 402 403\n");
  ScriptedQuestionPort port;
  port.QueueAnswer(Button::Yes);  // "n/a" in column 2
  port.QueueAnswer(Button::Yes);  // "n/a" in column 4 is asked again
  const auto set = LoadTableSet(man, port);
  // The Yes for column 2 also covers its second "n/a" in row 3, but column 4 is asked about
  // separately, so an allowed text is remembered per column.
  ASSERT_EQ(port.Texts(), (std::vector<std::string>{"Allow \"n/a\" in tab 2 of numbers line",
                                                    "Allow \"n/a\" in tab 4 of numbers line"}));
  const TTableSheet& p = *set->Sheet(SheetKind::kPressure);
  EXPECT_EQ(CellText(*set, p, 1, 1), "n/a");
  // An allowed text leaves 0 in node (1, 1), index 5, while CellText gives back the original text.
  EXPECT_EQ(p.Values[5], 0);
  EXPECT_EQ(CellText(*set, p, 2, 3), "n/a");
  EXPECT_EQ(CellText(*set, p, 2, 2), "202");
}

TEST(TableSheets, GridFilesReplaceTheDescriptionsGrids) {
  ScratchDir dir;
  SetRecipe s = IndexedRecipe();
  s.tUnitLine = "2 [K]";  // T factor 2
  const std::string man = WriteSet(dir.Path(), s);
  // The grid file's values take the factor 2 of the unit line: 500, 1000, ..., 2500 become 1000,
  // ..., 5000, and the 0 is dropped.
  WriteText(dir / "temper.in", "500 0 1000 1500\n2000 2500\n");  // zeros skipped
  WriteText(dir / "volume.in", "0.4 0.3 0.2 0.1\n");             // descending volumes
  ScriptedQuestionPort port;
  const auto set = LoadTableSet(man, port);
  EXPECT_EQ(set->TGrid.Nodes(), (std::vector<Real>{1000, 2000, 3000, 4000, 5000}));
  // The file's descending order is kept: VGrid starts at 0.4, and RhoGrid holds 1/V, so its last
  // entry is 10.
  EXPECT_EQ(set->VGrid[0], 0.4L);
  EXPECT_EQ(set->RhoGrid[3], 1 / 0.1L);
  // A grid file that cannot serve.
  WriteText(dir / "temper.in", "500 400 1000 1500\n2000\n");
  EXPECT_EQ(Error([&] { (void)LoadTableSet(man, port); }),
            dir / "temper.in" + ": the grid points are neither ascending nor descending");
  WriteText(dir / "temper.in", "500 1000 1500 2000 2500\n");
  // A negative volume is refused with the line of the grid file that holds it.
  WriteText(dir / "volume.in", "0.1 0.2 -0.3 0.4\n");
  EXPECT_EQ(Error([&] { (void)LoadTableSet(man, port); }),
            dir / "volume.in" + ":1: a specific volume must be positive");
}

TEST(TableSheets, OptionalSheetsAreOfferedAndCancelEndsTheOffers) {
  ScratchDir dir;
  const std::string man = WriteSet(dir.Path(), IndexedRecipe());
  const std::string rows = "0 1 2 3\n1 1 1 1\n2 2 2 2\n3 3 3 3\n4 4 4 4\n";
  // Five optional sheet files, each with the 5 x 4 layout of the set.
  for (const char* f : {"hcapav.tab", "SNDVLS.tab", "Entrop.tab", "Enthal.tab", "zeta.tab"})
    WriteText(dir / f, rows);
  ScriptedQuestionPort port;
  port.QueueAnswer(Button::Yes);     // heat capacity
  port.QueueAnswer(Button::No);      // sound velocity
  port.QueueAnswer(Button::Yes);     // entropy
  port.QueueAnswer(Button::Cancel);  // enthalpy: no more offers
  const auto set = LoadTableSet(man, port);
  // The offers come in the order heat capacity, sound, entropy, enthalpy, zeta; Cancel on enthalpy
  // ends them before zeta is offered.
  EXPECT_EQ(port.Texts(),
            (std::vector<std::string>{"Load isochoric heat capacity table?",
                                      "Load adiabatic sound velocity table?", "Load entropy table?",
                                      "Load Specific enthalpy table?"}));
  EXPECT_NE(set->Sheet(SheetKind::kHeatCap), nullptr);
  EXPECT_EQ(set->Sheet(SheetKind::kSound), nullptr);
  EXPECT_NE(set->Sheet(SheetKind::kEntropy), nullptr);
  EXPECT_EQ(set->Sheets.size(), 4u);
  // Answered Yes to the rest, the other tables come too.
  ScriptedQuestionPort yes;
  // Five Yes answers cover all five offers, and the last sheet loaded is zeta.
  for (int k = 0; k < 5; ++k) yes.QueueAnswer(Button::Yes);
  const auto all = LoadTableSet(man, yes);
  EXPECT_EQ(yes.Texts().back(), "Load zeta table?");
  EXPECT_EQ(all->Sheets.back().Name, "zeta");
}

// A set saved and read back shows the same sheets, and saving it again
// writes the same files.
TEST(TableSave, SavedSetReadsBackIdentically) {
  ScratchDir dir;
  SetRecipe s = IdealGasRecipe();
  s.nT = 7;
  s.nV = 13;  // rows longer than the five values of a saved line
  // The phase codes include a negative and a two-digit value, so saving must keep the sign and the
  // width.
  s.code = [](Real T, Real V) { return T > 1000 ? (V > 1 ? 5 : -4) : (V > 1.5 ? 12 : 1); };
  s.mix = [](Real T, Real) { return T / 20000; };
  // The [kK] unit takes precedence over the factor 0.001, as in the units test, and the resulting
  // TScale of 1000 must survive the save.
  s.tUnitLine = "0.001 [kK]";
  const std::string man = WriteSet(dir.Path(), s);
  ScriptedQuestionPort port;
  auto set = LoadTableSet(man, port);

  const std::string out = dir / "saved/copy.man";
  fs::create_directories(dir / "saved");
  ScriptedQuestionPort savePort;
  savePort.QueueAnswer(Button::Yes);  // "Save PhaseMix?"
  const auto saved = SaveTableSet(*set, out, savePort);
  // The saved files are returned as stems in writing order, with PhsMix only because of the Yes;
  // the port then receives a summary of the same list.
  EXPECT_EQ(saved,
            (std::vector<std::string>{"temper", "volume", "pressu", "energy", "physid", "PhsMix"}));
  EXPECT_EQ(savePort.Texts(),
            (std::vector<std::string>{"Save PhaseMix?",
                                      "Saved: temper, volume, pressu, energy, physid, PhsMix"}));

  ScriptedQuestionPort reloadPort;
  const auto back = LoadTableSet(out, reloadPort);
  // Cells are compared through CellText, so text cells count as well as numbers.
  ASSERT_EQ(back->Sheets.size(), set->Sheets.size());
  for (std::size_t k = 0; k < set->Sheets.size(); ++k) {
    const TTableSheet& a = set->Sheets[k];
    const TTableSheet& b = back->Sheets[k];
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(a.Kind, b.Kind);
    for (int i = 0; i < set->Rows(); ++i)
      for (int j = 0; j < set->Cols(); ++j)
        ASSERT_EQ(CellText(*set, a, i, j), CellText(*back, b, i, j)) << i << "," << j;
  }
  // The grids go through the sheets' 8 significant digits.
  for (int i = 0; i < set->Rows(); ++i) EXPECT_NEAR(back->TGrid[i] / set->TGrid[i], 1, 5e-8L);
  for (int j = 0; j < set->Cols(); ++j) EXPECT_NEAR(back->VGrid[j] / set->VGrid[j], 1, 5e-8L);
  EXPECT_EQ(back->TScale, 1000);

  // Saving the reloaded set over itself writes the same files.
  const std::string first = ReadText(dir / "saved/pressu.tab");
  const std::string firstT = ReadText(dir / "saved/temper.in");
  ScriptedQuestionPort again;
  again.QueueAnswer(Button::Yes);
  SaveTableSet(*back, out, again);
  EXPECT_EQ(ReadText(dir / "saved/pressu.tab"), first);
  EXPECT_EQ(ReadText(dir / "saved/temper.in"), firstT);
  // A third load must reproduce the values of the second exactly.
  const auto third = LoadTableSet(out, reloadPort);
  for (std::size_t k = 0; k < back->Sheets.size(); ++k)
    EXPECT_EQ(third->Sheets[k].Values, back->Sheets[k].Values) << back->Sheets[k].Name;
}

// Saving over the original files replaces them, whatever their letter case,
// instead of adding a second file that differs in case only.
TEST(TableSave, SavingOverTheOriginalsReplacesThem) {
  ScratchDir dir;
  const std::string man = WriteSet(dir.Path(), IndexedRecipe());
  ScriptedQuestionPort port;
  auto set = LoadTableSet(man, port);
  // Changing one node lets the reload prove that the new file replaced the old.
  set->Sheets[0].Values[0] = 42;
  SaveTableSet(*set, man, port);
  // Only the three sheet files must remain; a copy differing in letter case would raise the count.
  int tabs = 0;
  for (const auto& e : fs::directory_iterator(dir.Path()))
    if (e.path().extension() == ".tab") ++tabs;
  EXPECT_EQ(tabs, 3);  // Pressu, Energy, physid
  EXPECT_TRUE(fs::exists(dir / "Pressu.tab"));
  const auto back = LoadTableSet(man, port);
  EXPECT_EQ(back->Sheet(SheetKind::kPressure)->Values[0], 42);
  // Node 19, (4, 3), keeps its 403: only the changed node differs.
  EXPECT_EQ(back->Sheet(SheetKind::kPressure)->Values[19], 403);
}

// A grid point 0 cannot be kept by the grid files (they skip zeros): such a
// set is not saved, with a message, rather than saved into one that reads
// back with a grid point less.
TEST(TableSave, GridWithAZeroPointIsNotSaved) {
  ScratchDir dir;
  SetRecipe s = IndexedRecipe();
  // A linear grid from T0 = 0 makes the first node exactly 0.
  s.T0 = 0;
  s.T1 = 4000;
  const std::string man = WriteSet(dir.Path(), s);
  ScriptedQuestionPort port;
  auto set = LoadTableSet(man, port);
  EXPECT_EQ(set->TGrid[0], 0);
  fs::create_directories(dir.Path() / "out");
  // An empty list of saved files signals the refusal, and the reason goes through the port.
  EXPECT_TRUE(SaveTableSet(*set, dir / "out/copy.man", port).empty());
  EXPECT_EQ(port.Texts().back(),
            "Cannot save the tables: the temperature grid holds 0, which the grid files cannot "
            "keep");
  // Not even part of the set is written.
  EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
}

}  // namespace
}  // namespace tessmar
