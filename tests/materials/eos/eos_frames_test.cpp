// The model frames of the "Equation of state" dialog: their fields and
// defaults, which fields each type shows, the preset lists, the checks that
// refuse OK (focus, nothing installed), the descriptions, and the parameter
// sets that an accepted OK fills for the main and the left material.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"

namespace tessmar {
namespace {

// Same wiring as the dialog tests; frame types from MieGrun on ask "Save(print) settings?" on OK,
// and Accept answers it.
class EosFrames : public testing::Test {
 protected:
  void Choose(int type) { dlg.At("EqType").Set(static_cast<long long>(type)); }
  // The value's kind picks how the field is set: a string selects a list entry by caption, a long
  // long by index, and a Real sets a number.
  void Type(const char* name, FieldValue v) { dlg.At(name).Set(v); }
  // `std::get` throws `std::bad_variant_access` if the field's value is not a Real.
  Real Value(const char* name) { return std::get<Real>(dlg.At(name).Get()); }
  // OK with "Save(print) settings?" answered No.
  EosDialogResult Accept() {
    port.QueueAnswer(Button::No);
    const EosDialogResult r = dlg.AcceptEOS();
    // A type that asks nothing leaves the queued No unused, so the port is replaced in place (the
    // context keeps its address) to keep it from reaching a later question.
    port = ScriptedQuestionPort();
    return r;
  }

  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TEosDialog dlg{ctx};
};

TEST_F(EosFrames, FieldsAndDefaults) {
  const struct {
    const char* name;
    Real def;
  } reals[] = {
      {"MatEdit", 95.96L},
      {"Rho0Edit", 10.3000142895547L},
      {"A0Edit", 0.7858406145856518L},
      {"aEdit", 1.9866099L},
      {"bEdit", 0.9243577L},
      {"V01Edit", 15.61L},
      {"V02Edit", 0.148L},
      {"Gr1Edit", 0},
      {"Gr2Edit", 1},
      {"al11Edit", 1},
      {"al21Edit", 0},
      {"a0tEdit", 3},
      {"a1tEdit", 0},
      {"a2tEdit", 0},
      {"enEdit", 0},
      {"GrEdit", 0},
      {"CvEdit", 0},
      {"Rose_Rho0Edit", 0},
      {"BEdit", 0},
      {"etaEdit", 0},
      {"betaEdit", 0},
      {"Rose_GrEdit", 0},
      {"EsubEdit", 729.858470656635L},
      {"B0cEdit", 39.506972675108L},
      {"V0Edit", 0.455097655458377L},
      {"V0cEdit", 0.444893619338715L},
      {"mEdit", 0.23592586L},
      {"nEdit", 0.10207414L},
      {"RaEdit", 0.000415417258751L},
      {"TaEdit", 100},
      {"Teta0aEdit", 1000},
      {"yiaEdit", 0.5L},
      {"y0aEdit", 1.05L},
      {"BsaEdit", 1},
      {"DsaEdit", 0.223143551314L},
      {"PGlass_Rho0Edit", 2.23L},
      {"AEdit", 10.3L},
      {"PGlass_BEdit", 5.047L},
      {"RhoMEdit", 3.52L},
      {"EEdit", 0.13L},
      {"PGlass_CEdit", 0.83L},
      {"Water-a_Rho0Edit", 1},
      {"Water-a_AEdit", 2.25L},
      {"Water-a_BEdit", 7.0728L},
      {"Water-a_CEdit", 25.0823L},
      {"DEdit", -7.0421L},
      {"Water-a_CvEdit", 4.2L},
      {"Ti_Rho0Edit", 4.55709636L},
      {"E0Edit", 102.871L},
      {"Ti_aEdit", 0.767317L},
      {"Ti_bEdit", 0.529457L},
      {"cvEdit", 0.000524L},
      {"p0Edit", 467.086L},
      {"G0Edit", 0.6L},
      {"p1Edit", 0.00236451L},
      {"k0Edit", 402.4L},
      {"kTEdit", 0.07L},
      {"FnT_TrEdit", 273},
      {"TmEdit", 1357.77L},
      {"TdEdit", 50},
      {"k1Edit", 150.49L},
      {"k2Edit", 0.07041L},
  };
  for (const auto& r : reals) {
    // The ASSERT stops the test at the first missing name, before `At` is called with it.
    ASSERT_NE(dlg.Find(r.name), nullptr) << r.name;
    EXPECT_EQ(dlg.At(r.name).Kind(), FieldKind::Real) << r.name;
    EXPECT_EQ(Value(r.name), r.def) << r.name;
    // Value and default are both compared, so each field starts at its default.
    EXPECT_EQ(std::get<Real>(dlg.At(r.name).Default()), r.def) << r.name;
  }
  const struct {
    const char* name;
    std::vector<std::string> items;
    long long def;
  } lists[] = {
      {"Metall", {"Mo", "Ru", "Ta", "Sn", "Ni"}, -1},
      {"Metalls", {"A&l", "A&u"}, -1},
      {"Materials", {"Si", "Glass"}, 1},
  };
  // Materials starts at 1, "Glass", which is why the SilGlass defaults are the Glass values; the
  // other two lists start with no entry.
  for (const auto& l : lists) {
    EXPECT_EQ(dlg.At(l.name).Items(), l.items) << l.name;
    EXPECT_EQ(std::get<long long>(dlg.At(l.name).Get()), l.def) << l.name;
  }
}

TEST_F(EosFrames, OnlyTheChosenFrameIsShown) {
  const std::vector<std::pair<int, std::vector<const char*>>> frames = {
      {eq_type::kMieGrun, {"Metall", "MatEdit", "Rho0Edit", "V02Edit", "al21Edit"}},
      {eq_type::kRose, {"Metalls", "CvEdit", "Rose_Rho0Edit", "Rose_GrEdit"}},
      {eq_type::kSilGlass, {"Materials", "EsubEdit", "DsaEdit"}},
      {eq_type::kPGlass, {"PGlass_Rho0Edit", "AEdit", "PGlass_CEdit"}},
      {eq_type::kWaterA, {"Water-a_Rho0Edit", "DEdit", "Water-a_CvEdit"}},
      {eq_type::kTi, {"Ti_Rho0Edit", "E0Edit", "p1Edit"}},
      {eq_type::kLinEOS, {"C2Edit", "TrEdit"}},
  };
  // Types 0 and 3 have no frame, so every listed frame field must be hidden and disabled for them.
  for (int type : {0, 3, 9, 10, 11, 12, 13, 16, 17}) {
    SCOPED_TRACE(type);
    Choose(type);
    for (const auto& [frameType, names] : frames)
      for (const char* n : names) {
        EXPECT_EQ(dlg.At(n).Visible(), frameType == type) << n;
        EXPECT_EQ(dlg.At(n).Enabled(), frameType == type) << n;
      }
  }
  // Inside MieGrun: the panels of the chosen metal, Gr2 only while Gr1 is set.
  Choose(eq_type::kMieGrun);
  // Neither metal panel shows before a metal is chosen, and Gr2 shows only once Gr1 is non-zero.
  EXPECT_FALSE(dlg.At("a0tEdit").Visible());
  EXPECT_FALSE(dlg.At("GrEdit").Visible());
  EXPECT_FALSE(dlg.At("Gr2Edit").Visible());
  Type("Gr1Edit", 2.0L);
  EXPECT_TRUE(dlg.At("Gr2Edit").Visible());
  Type("Metall", std::string("Sn"));
  // Sn shows the panel with a0t, a1t, a2t and en (EtPanel); Ni shows GrEdit (GrPanel); no metal
  // shows both.
  EXPECT_TRUE(dlg.At("enEdit").Visible());
  EXPECT_FALSE(dlg.At("GrEdit").Visible());
  Type("Metall", std::string("Ni"));
  EXPECT_FALSE(dlg.At("enEdit").Visible());
  EXPECT_TRUE(dlg.At("GrEdit").Visible());
  // The conductivity frame follows its check boxes.
  EXPECT_FALSE(dlg.At("k0Edit").Visible());
  Type("CheckKappa", true);
  // CheckKappa alone does not show the frame; it needs kappaFnTCheck too, and unticking CheckKappa
  // hides it even with kappaFnTCheck still ticked.
  EXPECT_FALSE(dlg.At("k0Edit").Visible());
  Type("kappaFnTCheck", true);
  EXPECT_TRUE(dlg.At("k0Edit").Visible());
  EXPECT_TRUE(dlg.At("FnT_TrEdit").Visible());
  Type("CheckKappa", false);
  EXPECT_FALSE(dlg.At("TdEdit").Visible());
}

TEST_F(EosFrames, MieGrunPresetsFillTheFrame) {
  Choose(eq_type::kMieGrun);
  dlg.At("Gr2Edit").Set(7.0L);  // "unchanged" for Ru
  Type("Metall", std::string("Ru"));
  const MieGrunFrame& f = dlg.MieGrun;
  EXPECT_EQ(f.MatEdit, 101.07L);
  EXPECT_EQ(f.Rho0Edit, 12.480171729676L);
  EXPECT_EQ(f.A0Edit, 2.024682220294127L);
  EXPECT_EQ(f.aEdit, 1.6569036734344376L);
  EXPECT_EQ(f.bEdit, 1.1736399604338026L);
  EXPECT_EQ(f.V01Edit, 26.832841786296512L);
  // Ru leaves V02 at its default 0.148, just as it leaves Gr2 at 7.
  EXPECT_EQ(f.V02Edit, 0.148L);
  EXPECT_EQ(f.Gr1Edit, 0);
  EXPECT_EQ(f.Gr2Edit, 7);
  EXPECT_EQ(f.al11Edit, 1);
  EXPECT_EQ(f.al21Edit, 0);
  EXPECT_FALSE(f.EtPanel);
  EXPECT_FALSE(f.GrPanel);

  Type("Metall", std::string("Sn"));
  EXPECT_EQ(f.MatEdit, 118.71L);
  // Sn sets Gr1 5 and Gr2 6 and swaps al11/al21 to 0/1.
  EXPECT_EQ(f.Gr1Edit, 5);
  EXPECT_EQ(f.Gr2Edit, 6);
  EXPECT_EQ(f.al11Edit, 0);
  EXPECT_EQ(f.al21Edit, 1);
  EXPECT_TRUE(f.EtPanel);
  EXPECT_EQ(f.a0tEdit, 1.4796475365333677L);
  EXPECT_EQ(f.a1tEdit, 2.1330467353630067L);
  EXPECT_EQ(f.a2tEdit, 9.094688323710425L);
  EXPECT_EQ(f.enEdit, 0.7427L);

  Type("Metall", std::string("Ni"));  // Gr1 and Gr2 stay as Sn left them
  EXPECT_EQ(f.MatEdit, 58.6934L);
  EXPECT_EQ(f.V01Edit, 35.9432L);
  EXPECT_EQ(f.Gr1Edit, 5);
  EXPECT_EQ(f.Gr2Edit, 6);
  EXPECT_FALSE(f.EtPanel);
  EXPECT_TRUE(f.GrPanel);
  EXPECT_EQ(f.GrEdit, 1.820765L);

  // Mo sets neither panel, so GrPanel goes off again after Ni.
  Type("Metall", std::string("Mo"));
  EXPECT_EQ(f.Rho0Edit, 10.3099212935452609L);
  EXPECT_EQ(f.A0Edit, 4.647275L);
  EXPECT_EQ(f.V01Edit, 31.22L);
  EXPECT_FALSE(f.GrPanel);
}

TEST_F(EosFrames, RoseAndSilGlassLists) {
  Choose(eq_type::kRose);
  Type("Metalls", std::string("Au"));
  const RoseFrame& r = dlg.Rose;
  EXPECT_EQ(r.Rho0Edit, 19.562551267613050594L);
  EXPECT_EQ(r.BEdit, 180.3L);
  EXPECT_EQ(r.etaEdit, 4.71L);
  EXPECT_EQ(r.betaEdit, 0.05L);
  EXPECT_EQ(r.GrEdit, 2.97L);
  EXPECT_EQ(r.CvEdit, 1.3e-4L);

  Choose(eq_type::kSilGlass);
  // B0c is typed before the material is chosen, and the choice keeps it: Esub is derived from the
  // typed 40 with the new V0c, m and n.
  Type("B0cEdit", 40.0L);
  Type("Materials", std::string("Si"));
  const SilGlassFrame& s = dlg.SilGlass;
  EXPECT_EQ(s.V0Edit, 0.460011643751580914L);
  EXPECT_EQ(s.V0cEdit, 0.449697419617272127L);
  EXPECT_EQ(s.EsubEdit, 40 * s.V0cEdit / (s.mEdit * s.nEdit));
  // Switching to Glass replaces V0 and V0c, but B0c keeps the typed 40.
  Type("Materials", std::string("Glass"));
  EXPECT_EQ(s.V0Edit, 0.455097655458377147L);
  EXPECT_EQ(s.V0cEdit, 0.444893619338714716L);
  // The default Esub is the Glass value of this rule.
  EXPECT_NEAR(static_cast<double>(39.506972675108L * s.V0cEdit / (s.mEdit * s.nEdit)),
              729.858470656635, 1e-9);
}

TEST_F(EosFrames, AcceptedFramesInstallTheirModels) {
  struct Case {
    int type;
    std::function<void()> setup;
    std::string first, second;
    int material;
    Real T, rho;
    std::function<Real()> expectedE;  // from the parameter set the OK filled
  };
  const EosParams& set = EosParamsOf(ctx);
  const Case cases[] = {
      {eq_type::kMieGrun, [this] { Type("Metall", std::string("Ta")); }, "MieGrun Ta", "", 2, 3000,
       17, [&] { return MieGrunModel(set.MieGrun).E(3000, 17); }},
      {eq_type::kRose, [this] { Type("Metalls", std::string("Al")); }, "Rose Al", "", 0, 1000, 2.8L,
       [&] { return RoseModel(set.Rose).E(1000, 2.8L); }},
      {eq_type::kSilGlass, [] {}, "SilGlass Glass", "", 1, 1000, 2.3L,
       [&] { return SilGlassModel(set.SilGlass).E(1000, 2.3L); }},
      {eq_type::kPGlass, [] {},
       "PGlass P=(rho-2.23)*(10.3+5.047*(rho-3.52)^2)*exp(0.13*rho), E=0.00083*T",
       "P=(rho-2.23)*(10.3+5.047*(rho-3.52)^2)*exp(0.13*rho), E=0.00083*T", 0, 500, 2.5L,
       [] { return 0.83L * 0.001L * 500; }},
      {eq_type::kWaterA, [] {},
       "Water P=x*(2.25 +7.0728*x+25.0823*x^2-7.0421*x^3), x=rho-(rho0=1), E=0.0042*T",
       "P=x*(2.25 +7.0728*x+25.0823*x^2-7.0421*x^3), x=rho-(rho0=1), E=0.0042*T", 0, 400, 1.1L,
       [] { return 4.2L * 0.001L * 400; }},
      {eq_type::kTi, [] {}, "Ti", "", 0, 800, 4.6L, [&] { return TiModel(set.Ti).E(800, 4.6L); }},
      {eq_type::kLinEOS,
       [this] {
         Type("C2Edit", 70.0L);
         Type("rho0Edit", 2.7L);
         Type("GEdit", 2.0L);
         Type("CEdit", 9e-4L);
       },
       "P=70*(rho-2.7)+2*(E-E0)*rho, E=0.0009*T, T0=293", "", 0, 500, 2.8L,
       [] { return 9e-4L * 500; }},
      {eq_type::kLJRee, [this] { Type("AtomMass", 2.0L); }, "LJ, Mat = 2", "old", 0, 1.5L, 0.5L,
       [&] { return LJReeE(set.LJRee, 1.5L, 0.5L); }},
      {eq_type::kSolid, [this] { Type("AtomMass", 1.0L); }, "Sol, Mat = 1", "old", 0, 0.5L, 1,
       [&] { return SolidE(set.Solid, 0.5L, 1); }},
      {eq_type::kCombLS, [this] { Type("AtomMass", 1.0L); },
       "LJ-Sol+Lq, Mat = 1, Tsl = -4.87773 + 6.09091n, DT = 0.5", "old", 0, 1, 1,
       [&] { return CombLSE(set.CombLS, 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Starting both parts at "old" shows which types overwrite the second part: LJ, Solid and Comb
    // leave it, and the others set it (empty where it has no formula).
    dlg.Description = {"old", "old"};
    Choose(c.type);
    c.setup();
    // The No answers the save question; types below MieGrun ask nothing, and the port is replaced
    // after the checks so the unused answer goes no further.
    port.QueueAnswer(Button::No);
    // The streamed focus names the refused field if a case fails here.
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk) << dlg.Focus();
    EXPECT_EQ(dlg.Description.first, c.first);
    EXPECT_EQ(dlg.Description.second, c.second);
    EXPECT_EQ(ctx.EOSType, c.type);
    // The index is the chosen list entry: Ta is 2 in Metall, Al 0 in Metalls, and SilGlass's
    // default Glass is 1; types with no list give 0.
    EXPECT_EQ(ctx.EOSMaterial, c.material);
    EXPECT_EQ(ctx.EosE(c.T, c.rho), c.expectedE());
    // This relies on the numbering: MieGrun (9) and every later type ask, while LJRee (3), Solid
    // (4) and CombLS (5) do not.
    const bool asked = c.type >= eq_type::kMieGrun;
    EXPECT_EQ(port.Texts(), asked ? std::vector<std::string>{"Save(print) settings?"}
                                  : std::vector<std::string>{});
    port = ScriptedQuestionPort();
    EXPECT_EQ(dlg.EqType, -1);
  }
}

TEST_F(EosFrames, ParametersReachTheModel) {
  Choose(eq_type::kRose);
  Type("Metalls", std::string("Al"));
  // The edit after the preset is what reaches the set: eta 7, while B keeps Al's 74.4.
  Type("etaEdit", 7.0L);  // edited after the preset
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  const RoseParams& r = EosParamsOf(ctx).Rose;
  EXPECT_EQ(r.eta, 7);
  EXPECT_EQ(r.B, 74.4L);
  // E0c is rebuilt from the edited eta: (3 / 7)^2 * (-74.4 / Rho0).
  EXPECT_EQ(r.E0c, (3 / 7.0L) * (3 / 7.0L) * (-74.4L / r.Rho0));

  Choose(eq_type::kMieGrun);
  Type("Metall", std::string("Sn"));
  Type("a1tEdit", 0.0L);
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  const MieGrunParams& g = EosParamsOf(ctx).MieGrun;
  EXPECT_TRUE(g.Extended);
  EXPECT_FALSE(g.ConstGr);
  EXPECT_EQ(g.a1t, 0);
  // With Sn's Gr1 5 and Gr2 6, the accepted set holds Gr0 = 5 / 6.
  EXPECT_EQ(g.Gr0, 5.0L / 6);
  // EosTofE inverts EosE for the extended model: the energy at 900 maps back to 900.
  EXPECT_NEAR(static_cast<double>(ctx.EosTofE(ctx.EosE(900, 7.5L), 7.5L)), 900, 1e-9);

  Choose(eq_type::kTi);
  Type("p1Edit", 0.003L);
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  EXPECT_EQ(EosParamsOf(ctx).Ti.p1, 0.003L);
}

TEST_F(EosFrames, RefusedChecksKeepTheDialogOpenAndInstallNothing) {
  Choose(eq_type::kRose);
  Type("Metalls", std::string("Au"));
  // Rose Au is the baseline that every refused case below must leave installed.
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  const Real e = ctx.EosE(1000, 19);
  // A full copy, since the reference from EosParamsOf would show later changes.
  const EosParams before = EosParamsOf(ctx);
  struct Case {
    const char* name;
    int type;
    std::function<void()> setup;
    const char* focus;
  };
  const Case cases[] = {
      {"LJ, gamma 1", 3,
       [this] {
         Type("AtomMass", 1.0L);
         // Choosing these types presets gamma (5/3 for LJ and Comb, 4/3 for Solid), so gamma is
         // typed after the choice.
         Type("gamma", 1.0L);
       },
       "gamma"},
      {"Solid, gamma 1", 4,
       [this] {
         Type("AtomMass", 1.0L);
         Type("gamma", 1.0L);
       },
       "gamma"},
      {"Comb, gamma 1", 5,
       [this] {
         Type("AtomMass", 1.0L);
         Type("gamma", 1.0L);
       },
       "gamma"},
      {"Comb, DT 0", 5,
       [this] {
         Type("AtomMass", 1.0L);
         Type("DisT", 0.0L);
       },
       "DisT"},
      {"Comb, DT < 0", 5,
       [this] {
         Type("AtomMass", 1.0L);
         Type("DisT", -0.5L);
       },
       "DisT"},
      {"MieGrun, no metal", 9, [] {}, "Metall"},
      {"MieGrun, Mat 0", 9,
       [this] {
         // Index 0 is Mo: a valid preset, so only the zeroed field fails.
         Type("Metall", 0LL);
         Type("MatEdit", 0.0L);
       },
       "MatEdit"},
      {"MieGrun, rho0 0", 9,
       [this] {
         Type("Metall", 0LL);
         Type("Rho0Edit", 0.0L);
       },
       "Rho0Edit"},
      {"MieGrun, a 0", 9,
       [this] {
         Type("Metall", 1LL);
         Type("aEdit", 0.0L);
       },
       "aEdit"},
      {"MieGrun, b -1", 9,
       [this] {
         Type("Metall", 1LL);
         Type("bEdit", -1.0L);
       },
       "bEdit"},
      {"MieGrun, Gr 0", 9,
       [this] {
         // Index 4 is Ni, whose GrPanel makes GrEdit part of the check.
         Type("Metall", 4LL);
         Type("GrEdit", 0.0L);
       },
       "GrEdit"},
      {"MieGrun, a0t 0", 9,
       [this] {
         // Index 3 is Sn, whose EtPanel makes a0t and en part of the check.
         Type("Metall", 3LL);
         Type("a0tEdit", 0.0L);
       },
       "a0tEdit"},
      {"MieGrun, ec + en <= 0", 9,
       [this] {
         Type("Metall", 3LL);
         Type("enEdit", 0.2L);
       },
       "enEdit"},
      {"Rose, no metal, B 0", 10, [this] { dlg.Rose = RoseFrame(); }, "Metalls"},
      {"Rose, rho0 0", 10,
       [this] {
         Type("Metalls", 0LL);
         Type("Rose_Rho0Edit", 0.0L);
       },
       "Rose_Rho0Edit"},
      {"Rose, eta 0", 10,
       [this] {
         Type("Metalls", 0LL);
         Type("etaEdit", 0.0L);
       },
       "etaEdit"},
      {"Rose, B 0", 10,
       [this] {
         Type("Metalls", 0LL);
         Type("BEdit", 0.0L);
       },
       "BEdit"},
      {"Rose, B and eta 0", 10,
       [this] {
         Type("Metalls", 0LL);
         // With both B and eta zero, the focus goes to BEdit, so B is checked before eta.
         Type("BEdit", 0.0L);
         Type("etaEdit", 0.0L);
       },
       "BEdit"},
      {"Rose, Cv 0", 10,
       [this] {
         Type("Metalls", 0LL);
         Type("CvEdit", 0.0L);
       },
       "CvEdit"},
      {"Rose, Gr 0", 10,
       [this] {
         Type("Metalls", 0LL);
         Type("Rose_GrEdit", 0.0L);
       },
       "Rose_GrEdit"},
      {"SilGlass, V0 0", 11, [this] { Type("V0Edit", 0.0L); }, "V0Edit"},
      {"SilGlass, V0c < 0", 11, [this] { Type("V0cEdit", -0.4L); }, "V0cEdit"},
      {"SilGlass, m 0", 11, [this] { Type("mEdit", 0.0L); }, "mEdit"},
      {"SilGlass, n = m", 11, [this] { Type("nEdit", dlg.SilGlass.mEdit); }, "nEdit"},
      {"SilGlass, Ra 0", 11, [this] { Type("RaEdit", 0.0L); }, "RaEdit"},
      {"SilGlass, Teta0a 0", 11, [this] { Type("Teta0aEdit", 0.0L); }, "Teta0aEdit"},
      {"SilGlass, Bsa 0", 11, [this] { Type("BsaEdit", 0.0L); }, "BsaEdit"},
      {"Ti, rho0 0", 16, [this] { Type("Ti_Rho0Edit", 0.0L); }, "Ti_Rho0Edit"},
      {"Ti, b 0", 16, [this] { Type("Ti_bEdit", 0.0L); }, "Ti_bEdit"},
      {"Ti, cv 0", 16, [this] { Type("cvEdit", 0.0L); }, "cvEdit"},
      {"Ti, p1 0", 16, [this] { Type("p1Edit", 0.0L); }, "p1Edit"},
      {"Ti, G0 0", 16, [this] { Type("G0Edit", 0.0L); }, "G0Edit"},
      {"LinEOS, C2 only: C 0", 17,
       [this] {
         Type("C2Edit", 5.0L);
         // LinEOS needs C and G together with C2: C2 and G without C focus CEdit, C2 and C without
         // G focus GEdit, and C alone focuses the panel.
         Type("GEdit", 1.0L);
       },
       "CEdit"},
      {"LinEOS, G 0", 17,
       [this] {
         Type("C2Edit", 5.0L);
         Type("CEdit", 1e-3L);
       },
       "GEdit"},
      {"LinEOS, C only", 17, [this] { Type("CEdit", 1e-3L); }, "LinEOSPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the frames' defaults.
    dlg.ResetToDefaults();
    // The panel flags are cleared too, so no MieGrun panel is shown when a case starts.
    dlg.MieGrun.EtPanel = dlg.MieGrun.GrPanel = false;
    Choose(c.type);
    c.setup();
    // Clearing the focus lets `Focus()` show only what this refused OK set.
    dlg.SetFocus("");
    EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
    EXPECT_EQ(dlg.Focus(), c.focus);
    // The model and every parameter set compared below still hold what the Rose Au OK gave them.
    EXPECT_EQ(ctx.EOSType, eq_type::kRose);
    EXPECT_EQ(ctx.EosE(1000, 19), e);
    EXPECT_EQ(EosParamsOf(ctx).Rose.B, before.Rose.B);
    EXPECT_EQ(EosParamsOf(ctx).LJRee.M, before.LJRee.M);
    EXPECT_EQ(EosParamsOf(ctx).MieGrun.Mat, before.MieGrun.Mat);
    EXPECT_EQ(EosParamsOf(ctx).SilGlass.V0, before.SilGlass.V0);
    EXPECT_EQ(EosParamsOf(ctx).Ti.cv, before.Ti.cv);
    EXPECT_EQ(EosParamsOf(ctx).LinEOS.C2, before.LinEOS.C2);
    EXPECT_EQ(EosParamsOf(ctx).CombLS.DisT, before.CombLS.DisT);
    EXPECT_TRUE(port.records.empty());
  }
}

TEST_F(EosFrames, WaterKeepsItsFullConstantsUntilAFieldChanges) {
  Choose(eq_type::kWaterA);
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  const WaterAParams& w = EosParamsOf(ctx).WaterA;
  // The set holds the longer constant, not the 7.0728 the field shows, as long as the field is
  // unchanged.
  EXPECT_EQ(w.B, 7.072826918L);  // the field shows 7.0728
  EXPECT_EQ(w.C, 25.08229325L);
  const Real x = 0.25L;  // exact in binary, as is 1 + x
  // rho = 1.25 and rho0 = 1, so x = 0.25; the polynomial is evaluated in the same order as the
  // model so the result can be compared exactly.
  EXPECT_EQ(ctx.EosP(300, 1 + x),
            x * (2.25L + x * (7.072826918L + x * (25.08229325L - x * 7.042079289L))));
  // Typing the value the field shows is no change; another value is.
  Choose(eq_type::kWaterA);
  // Typing the shown 7.0728 counts as no change, so B keeps its full constant; D -7 and Cv 4 are
  // changes and are taken as typed.
  Type("Water-a_BEdit", 7.0728L);
  Type("DEdit", -7.0L);
  Type("Water-a_CvEdit", 4.0L);
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  EXPECT_EQ(w.B, 7.072826918L);
  EXPECT_EQ(w.D, -7);
  // Cv is typed per thousand: 4 becomes 0.004, and the description below shows it the same way.
  EXPECT_EQ(w.CvConst, 4.0L * 0.001L);
  EXPECT_EQ(dlg.Description.second,
            "P=x*(2.25 +7.0728*x+25.0823*x^2-7*x^3), x=rho-(rho0=1), E=0.004*T");
  Choose(eq_type::kWaterA);
  Type("Water-a_BEdit", 7.1L);
  // After 7.1 the field counts as changed, so the typed 7.0728 replaces the full constant.
  Type("Water-a_BEdit", 7.0728L);  // changed back: now the shown value
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  EXPECT_EQ(w.B, 7.0728L);
}

TEST_F(EosFrames, LeftMaterialDescriptionsAndSharedParameters) {
  Choose(eq_type::kRose);
  Type("Metalls", std::string("Al"));
  ASSERT_EQ(Accept(), EosDialogResult::kOk);
  const Real eAl = ctx.EosE(1000, 2.7L);

  // A second dialog on the same context edits the left material, leaving the main selection in
  // place.
  TEosDialog left(ctx);
  left.SetLeft(true);
  left.At("EqType").Set(static_cast<long long>(eq_type::kRose));
  left.At("Metalls").SetText("Au");
  port.QueueAnswer(Button::No);
  ASSERT_EQ(left.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(left.Description.first, "Rose Au");
  EXPECT_EQ(ctx.EOSTypel, eq_type::kRose);
  EXPECT_EQ(ctx.EOSMaterial, 0);  // the main material's index stays
  // One parameter set per model: the last accepted applies to both materials.
  EXPECT_EQ(ctx.EosE(1000, 2.7L), ctx.EosEl(1000, 2.7L));
  // The Rose set now holds Au's values, so the main material's energy at 2.7 moved away from the
  // one it had with Al.
  EXPECT_NE(ctx.EosE(1000, 2.7L), eAl);

  const struct {
    int type;
    const char* first;
  } cases[] = {{eq_type::kPGlass, "PGlass"}, {eq_type::kWaterA, "Water"}};
  for (const auto& c : cases) {
    left.At("EqType").Set(static_cast<long long>(c.type));
    port.QueueAnswer(Button::No);
    ASSERT_EQ(left.AcceptEOS(), EosDialogResult::kOk);
    EXPECT_EQ(left.Description.first, c.first);
    // For the left material, the first part is the short name and the second part holds the
    // formula.
    EXPECT_EQ(left.Description.second.substr(0, 4), c.type == eq_type::kPGlass ? "P=(r" : "P=x*");
  }
  // Types of the main material only are refused for the left one.
  left.At("EqType").Set(static_cast<long long>(eq_type::kLinEOS));
  left.At("C2Edit").Set(5.0L);
  left.At("GEdit").Set(1.0L);
  left.At("CEdit").Set(1e-3L);
  // A fresh port, so `Texts` holds only the refusal message; this OK asks no save question.
  port = ScriptedQuestionPort();
  EXPECT_EQ(left.AcceptEOS(), EosDialogResult::kKeepOpen);
  EXPECT_EQ(port.Texts(), std::vector<std::string>{"LinEOS: this equation of state is not "
                                                   "available for the second material"});
  EXPECT_EQ(ctx.EOSTypel, eq_type::kWaterA);
  EXPECT_EQ(EosParamsOf(ctx).LinEOS.C2, 0);  // a refused OK fills no set
}

}  // namespace
}  // namespace tessmar
