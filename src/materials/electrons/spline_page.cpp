// The "Spline" page of the electron thermal-parameter dialog: the control
// file, "&Init Spline", the result grid and the page's OK.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "base/question_port.h"
#include "format/num_string_format.h"
#include "materials/electrons/thermal_dialog.h"

namespace tessmar {

namespace {

namespace fs = std::filesystem;

// The column order matches the six values of each row built in FillSplineGrid.
constexpr const char* kSplineHeader[6] = {"Te[K]",  "Ce[kJ/g/K]",    "Ee[kJ/g/K]]",
                                          "P[GPa]", "alpha[kW/g/K]", "alpha[kW/cm3/K]"};

// A file's full name, for the field and for the names the control file gives.
std::string FullName(const std::string& path) {
  std::error_code ec;
  // Resolves ".." and "." without touching the disk; when absolute() fails, the path is returned
  // as given.
  const fs::path a = fs::absolute(fs::path(path), ec);
  return ec ? path : a.lexically_normal().string();
}

}  // namespace

void TThermParamDialog::AddSplineFields() {
  // Leaving the field loads the control file and runs Init, so a typed name takes effect at once.
  AddText("SplineInFile", "Spline In file", SplineInFile, "")
      .Help("control file naming the Ce and Ge files; relative to the run file")
      .OnExit([this] { SplineInFileExit(); });
  AddButton("SplineInButton", "&Load Spline In file", [this] { SplineInButtonClick(); })
      .Help("choose the control file that names the Ce(Te) and G(Te) tables and read them");
  AddButton("InitSpline", "&Init Spline", [this] { InitSplineClick(); })
      .Help("build the splines of Ce(Te) and G(Te) from the tables read and show them below");
  AddLabel("SplineFiles", SplineFiles);
  // Editing these fields before any Init leaves the grid alone.
  const auto pressure = [this] {
    if (splineModel_) FillSplineGrid();
  };
  AddReal("GammaEdit", "&Gamma0", GammaEdit, 0.6666667L)
      .Help("Pe = rho*Gamma(rho)*Ee, Gamma = (Gamma0 + A)*M")
      .OnExit(pressure);
  AddReal("G1Edit", "G1", G1Edit, 0.17L)
      .Help("A = G1/(1 + G2*max(0, rho0/rho - G3)^2)")
      .OnExit(pressure);
  AddReal("G2Edit", "G2", G2Edit, 12)
      .Help("G2 of A = G1/(1 + G2*max(0, rho0/rho - G3)^2)")
      .OnExit(pressure);
  AddReal("G3Edit", "G3", G3Edit, 0.7L)
      .Help("G3 of A = G1/(1 + G2*max(0, rho0/rho - G3)^2)")
      .OnExit(pressure);
  AddCheck("GrAddCheck", "+", GrAddCheck, false).Help("Gamma0 + A(rho)").OnExit(pressure);
  AddCheck("GrMultCheck", "*", GrMultCheck, false)
      .Help("times M = (1 - min(1, 0.1*rho0/rho)^6)^3")
      .OnExit(pressure);
  AddCheck("KappaCheck", "&Kappa", KappaCheck, true).Help("a constant electron conductivity");
  AddReal("kappa0Edit", "kappa0", kappa0Edit, 2700).Help("W/m/K").OnExit(pressure);
  AddCheck("ConstAlphaCheck", "Const", ConstAlphaCheck, false)
      .Help("the constant alpha of the frame instead of G(Te) from the Ge file")
      .OnExit([this] { UpdateControls(); });
  AddLabel("Data", Data);
}

SplinePressure TThermParamDialog::SplinePressureFields() const {
  SplinePressure p;
  p.Gamma0 = GammaEdit;
  p.G1 = G1Edit;
  p.G2 = G2Edit;
  p.G3 = G3Edit;
  p.add = GrAddCheck;
  p.mult = GrMultCheck;
  return p;
}

void TThermParamDialog::SplineInButtonClick() {
  FileRequest req;
  req.mode = FileMode::Open;
  req.title = "Load Spline In file";
  req.filter = "Text file|*.txt|All files|*";
  req.defaultExt = "txt";
  req.fileName = "In.txt";
  // Opens in the loaded control file's directory if there is one, otherwise in SplineBaseDir.
  req.initialDir = splineControl_ ? splineControlDir_ : SplineBaseDir;
  req.mustExist = true;
  const auto answer = ctx_.Port().ChooseFile(req);
  // A cancelled or empty choice changes nothing.
  if (!answer || answer->fileName.empty()) return;
  LoadSplineIn(answer->fileName);
}

void TThermParamDialog::SplineInFileExit() {
  // An empty field is accepted and loads nothing.
  if (SplineInFile.empty()) return;
  const std::string path = ResolveSplineName(SplineBaseDir, SplineInFile);
  if (!LoadSplineIn(path)) throw FieldError("SplineInFile", splineRefusal_);
  // LoadSplineIn leaves splineInitShown_ false exactly when the atomic mass read is 0.
  if (!splineInitShown_)
    throw FieldError("SplineInFile", "the atomic mass (Amass) of " + path + " is 0");
  if (!InitSplineClick()) throw FieldError("SplineInFile", splineRefusal_);
}

bool TThermParamDialog::RefuseSpline(const SplineFileError& e, bool hideInit) {
  // A message box appears only for failures that carry a message; what() is always kept for the
  // field error and focus hint.
  if (!e.Message().empty()) ctx_.Port().Inform(e.Message(), MessageKind::Error);
  splineRefusal_ = e.what();
  // Only Init failures hide the Init control; a failed load leaves it as it was.
  if (hideInit) {
    splineInitShown_ = false;
    UpdateControls();
  }
  SetFocus("SplineInButton", splineRefusal_);
  return false;
}

bool TThermParamDialog::LoadSplineIn(const std::string& path) {
  SplineControl control;
  try {
    std::string text;
    try {
      text = ReadSplineFile(path);
    } catch (const SplineFileError& e) {
      // ReadSplineFile gives no message, so one is added here to get a box saying "Cannot open
      // <path>"; the code and reason are kept.
      throw SplineFileError(e.Code(), "Cannot open " + path, e.what());
    }
    control = ParseSplineControl(text);
  } catch (const SplineFileError& e) {
    return RefuseSpline(e, false);
  }
  // The dialog state changes only after both reading and parsing succeed, so a failed load keeps
  // the previous control file.
  splineRefusal_.clear();
  const std::string full = FullName(path);
  SplineInFile = full;
  // Relative Ce and Ge names are later resolved against this directory.
  splineControlDir_ = fs::path(full).parent_path().string();
  SplineFiles = "Ce: " + control.ceFile + "   Ge: " + control.geFile;
  const Real amass = control.amass;
  splineControl_ = std::move(control);
  At("mEdit").Set(amass);
  splineInitShown_ = amass != 0;
  UpdateControls();
  if (splineInitShown_) SetFocus("InitSpline");
  return true;
}

bool TThermParamDialog::InitSplineClick() {
  if (!splineControl_) {
    splineRefusal_ = "no Spline In file has been read";
    SetFocus("SplineInButton", splineRefusal_);
    return false;
  }
  const std::string cePath = ResolveSplineName(splineControlDir_, splineControl_->ceFile);
  const std::string gePath = ResolveSplineName(splineControlDir_, splineControl_->geFile);
  SplineCeData ce;
  SplineGeData ge;
  try {
    try {
      ce = ParseCeFile(ReadSplineFile(cePath));
    } catch (const SplineFileError& e) {
      // Prefixes the file's path to the reason so the user can tell which of the two files failed.
      throw SplineFileError(e.Code(), e.Message(), cePath + ": " + e.what());
    }
    try {
      ge = ParseGeFile(ReadSplineFile(gePath));
    } catch (const SplineFileError& e) {
      throw SplineFileError(e.Code(), e.Message(), gePath + ": " + e.what());
    }
  } catch (const SplineFileError& e) {
    return RefuseSpline(e, true);
  }
  splineRefusal_.clear();

  // The model is replaced only after both files parse; a failure keeps the previous splineModel_.
  auto model = std::make_shared<SplineElectronModel>();
  model->ce = ce.model;
  // A Ge file without a coupling (kGe <= 0) keeps the one read before.
  if (ge.model)
    model->ge = ge.model;
  else if (splineModel_)
    model->ge = splineModel_->ge;
  splineModel_ = std::move(model);
  // With a built-in Ce model, the grid's top Te stays as it was before.
  if (ce.model.kind == SplineCeModel::Kind::kTable) splineTeMax_ = ce.model.table->X().back();
  splineRows_ = ce.rows;
  SplineFiles = "Ce: " + FullName(cePath) + "   Ge: " + FullName(gePath);
  // The Ce file's density (kg/m3) is the material's rho0 (g/cm3).
  At("rhoEdit").Set(ce.density / 1000);
  FillSplineGrid();
  UpdateControls();
  return true;
}

void TThermParamDialog::FillSplineGrid() {
  DataRows.clear();
  if (!splineModel_) {
    Data.clear();
    return;
  }
  const SplineElectronModel& m = *splineModel_;
  const SplinePressure p = SplinePressureFields();
  const Real rho0 = rhoEdit;
  // The max with 1 avoids dividing by zero. The grid has n+1 rows from 0 to splineTeMax_: 100 rows
  // and a top of 50000 K give steps of 500 K and 101 rows.
  const int n = std::max(splineRows_, 1);
  TNumStringFormat fmt;
  fmt.SetFormatType(TFloatFormat::General);
  fmt.SetPressigion(8);
  std::string text;
  auto cell = [&text](const std::string& s) {
    text += s;
    // Pads to 17-character columns; a longer text is not cut and shifts the rest of the line.
    if (s.size() < 17) text.append(17 - s.size(), ' ');
  };
  for (const char* h : kSplineHeader) cell(h);
  for (int i = 0; i <= n; ++i) {
    const Real Te = splineTeMax_ * i / n;
    const Real Ee = m.ce.Ee(Te);
    // With no coupling, the alpha columns show 0.
    const Real ge = m.ge ? m.ge->Ge(Te) : 0;
    // Pressure is taken at the reference density, and alpha per volume is the per-gram value times
    // rho0.
    const std::array<Real, 6> row = {Te, m.ce.Ce(Te), Ee, rho0 * p.Gamma(rho0, rho0) * Ee,
                                     ge, ge * rho0};
    DataRows.push_back(row);
    text += '\n';
    for (Real v : row) cell(fmt.ToText(v));
  }
  Data = std::move(text);
}

bool TThermParamDialog::AcceptSpline(Origin origin) {
  if (!splineModel_)
    return Reject("SplineInButton", "load a Spline In file and run \"Init Spline\" first");
  if (!BaseAccept(origin != Origin::kProgram)) return false;
  SplineInstall s;
  s.model = splineModel_;
  s.pressure = SplinePressureFields();
  // With Const checked, the frame's constant alpha is used instead of G(Te).
  s.couplingFromData = !ConstAlphaCheck;
  // For example, 2700 W/m/K gives 0.027. When unchecked, kappaConst keeps its default.
  if (KappaCheck) s.kappaConst = kappa0Edit * 1e-5L;  // W/m/K -> kW/cm/K
  InstallSplineElectrons(ctx_, s);
  return true;
}

}  // namespace tessmar
