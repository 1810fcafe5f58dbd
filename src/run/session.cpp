#include "run/session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "dialog/num_format_dialog.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "materials/tables/tables_dialog.h"
#include "run/driver.h"
#include "run/graphs.h"
#include "run/init_shift.h"
#include "run/profile_files.h"
#include "run/regrid_action.h"
#include "run/table.h"
#include "run/time_history.h"
#include "run/visc_dialog.h"
#include "setup/elast_dialog.h"
#include "setup/init_dialog.h"
#include "setup/layers_tab.h"
#include "setup/qext_dialog.h"
#include "setup/reflectance.h"
#include "setup/regrid.h"
#include "setup/regrid_dialog.h"
#include "setup/spallation_dialog.h"

namespace tessmar {

namespace {

// The refusal of a dialog whose check moved the focus.
[[noreturn]] void Refuse(const DialogModel& m, const std::string& what) {
  std::string text = what;
  if (!m.Focus().empty())
    text += ": the field " + m.Focus() +
            (m.FocusReason().empty() ? " needs a value" : ": " + m.FocusReason());
  throw ActionRefused(text);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether a [[layer]] element follows before the next [[regrid]]: a
// regridding acts on the target as far as it is built, so the layers'
// "&Add layer" chain closes before it and the layers after it are added to
// the regridded target.
bool LayerFollows(const std::vector<std::string>& later) {
  for (const std::string& name : later) {
    if (name == "regrid") return false;
    if (name == "layer") return true;
  }
  return false;
}

}  // namespace

FieldSnapshot TakeSnapshot(const DialogModel& model) {
  FieldSnapshot out;
  for (const Field& f : model.Fields())
    if (f.Kind() != FieldKind::Button) out.emplace_back(f.Name(), f.Get());
  return out;
}

TSession::TSession(QuestionPort* port)
    : Ctx(port),
      Form(Ctx),
      eos_(std::make_unique<TEosDialog>(Ctx)),
      eosLeft_(std::make_unique<TEosDialog>(Ctx)),
      thermal_(std::make_unique<TThermParamDialog>(Ctx)),
      qext_(std::make_unique<TQextDialog>(Ctx)),
      spall_(std::make_unique<TSpallation>(Ctx)),
      init_(std::make_unique<TInitional>(Ctx)),
      visc_(std::make_unique<TAViscDialog>(Ctx)),
      format_(std::make_unique<TNumFormatDialog>()),
      layersTab_(std::make_unique<TLayersTabForm>()),
      tables_(std::make_unique<TTablesDialog>(Ctx, false)),
      tablesl_(std::make_unique<TTablesDialog>(Ctx, true)),
      refract_(std::make_unique<TRefractData>(Ctx, refrMemory_)),
      refl_(std::make_unique<Treflectance>(Ctx)),
      elast_(std::make_unique<TElastParDialog>(Ctx)),
      regrid_(std::make_unique<TRegridDialog>(Ctx)),
      fill_(std::make_unique<TRegridFill>(*init_)) {
  eosLeft_->SetLeft(true);
  Form.Init = init_.get();
  Form.Eos = eos_.get();
  Form.SavePicture = [this](const std::string& name, bool ask) {
    tessmar::SavePicture(Form, name, ask);
  };
  Form.AppendHistory = [this] { AppendHistoryRow(Form); };
  // A new state forgets the regriddings of the one before; a layer added to
  // the present state keeps them (they were applied before it).
  Form.StateBuilt = [this] {
    if (init_->AddLayerMode) return;
    regridSettings_.clear();
    initAtBuild_ = TakeSnapshot(*init_);
  };
  init_->EosNoElEOS = [this] { return eos_->NoElEOS; };
  // The densities of the chosen EOS models: the initial-state dialog takes
  // them, and a profile read asks whether its densities become theirs.
  init_->EosDensity = [this](bool left) { return (left ? eosLeft_ : eos_)->ReferenceDensity(); };
  init_->SetEosDensity = [this](bool left, Real rho) {
    (left ? eosLeft_ : eos_)->SetReferenceDensity(rho);
  };
  init_->EosDescription = [this](bool left) { return (left ? eosLeft_ : eos_)->Description.first; };
  Form.EosDensity = [this](bool glass) {
    return glass ? init_->GlassEosDensity() : eos_->ReferenceDensity();
  };
  Form.SetEosDensity = [this](bool glass, Real rho) {
    if (glass)
      init_->SetGlassEosDensity(rho);
    else
      eos_->SetReferenceDensity(rho);
  };
  // "&Elast" of a run file takes the values its [elastic] stored; the
  // desktop program opens the dialog instead.
  init_->OpenElastDialog = [this](Real& G) {
    G = elast_->GEdit;
    return elast_->Accepted();
  };
  init_->EosKappaTicked = [this] { return eos_->CheckKappa; };
  Form.InitShiftAfterLoad = [this] { return InitShift(Form, *init_, InitCause::kLoadFile); };
  init_->SelectEosHook = [this](int type, int material, bool noElEOS) {
    if (type >= 0) SelectEOS(Ctx, type, material, noElEOS, false);
  };
  // The two-temperature solver installs each layer's material before its cells.
  Ctx.SelectMaterialFn.Install([this](int k) { init_->SelectMaterial(k); });
  // "CalcRefr" of the electron dialog hands over to the reflectance dialog.
  thermal_->OpenReflectanceDialog = [this](bool& calcRefr) { refl_->HandOver(calcRefr); };
  // "Sp&all" without a dialog on screen (run files): the settings accepted
  // from [spallation]; the desktop program shows the dialog instead.
  eos_->OpenSpallDialog = [this] {
    eosAcceptedBySpall_ = true;
    return spall_->Accepted();
  };
  // The electron dialog's material list sets the spallation list to the same metal.
  thermal_->SetSpallMaterial = [this](std::string_view metal) { spall_->SelectMetal(metal); };
  thermal_->SetSpallGold = [this](Real eta, Real Tc, Real Tm, Real sigmaM) {
    spall_->SetGold(eta, Tc, Tm, sigmaM);
  };
  init_->QextDialog = qext_.get();
  init_->OpenQextDialog = [this] { return SourceFromRunFile(); };

  // Layered targets: "&Add layer" runs the main window's Init/Shift around
  // the build, the builder writes the layers table, and the table's EOSnum
  // picks an existing material for the next layer.
  init_->LayersTab = layersTab_.get();
  init_->OkHandler = [this](bool addLayer) { return InitShiftFinish(Form, *init_, addLayer); };
  init_->EosLabel = [this](bool left) { return (left ? eosLeft_ : eos_)->Description.first; };
  layersTab_->OnPickMaterial = [this](int k, Real rho) { init_->PickMaterial(k, rho); };
  Form.LayersEOSRow = [this](int row, std::string& model, std::string& material,
                             std::string& density) {
    return !Ctx.Layers.empty() && layersTab_->EosRow(row, model, material, density);
  };
  // The refraction data: the cold reference at the initial temperature,
  // relative RP file names in the save directory, (R, P) in the Refr field.
  refract_->InitialTemperature = [this] { return init_->Tini; };
  refract_->SaveDir = [this] { return Form.SaveOptions.Dir; };
  refract_->ShowRefr = [this](TComplex z) { Form.Integr.ShowRefr(z); };
  // What the dialogs held for each layer, for the run file that builds it again.
  init_->LayerAppended = [this](int layer, bool newMaterial) {
    if (layer == 0) layerSettings_.clear();
    TLayerSettings l;
    l.Material = Ctx.Layers[static_cast<std::size_t>(layer)].Material;
    l.NewMaterial = newMaterial;
    l.EOSType = Ctx.EOSType;
    l.Init = TakeSnapshot(*init_);
    l.Eos = TakeSnapshot(*eos_);
    l.Thermal = TakeSnapshot(*thermal_);
    if (elast_->Accepted()) l.Elastic = TakeSnapshot(*elast_);
    layerSettings_.resize(static_cast<std::size_t>(layer));
    layerSettings_.push_back(std::move(l));
  };
}

void TSession::TakePresetShearModulus() {
  if (thermal_->ShearG == presetG_) return;
  presetG_ = thermal_->ShearG;
  if (presetG_ != 0) elast_->GEdit = presetG_;
}

QextDialogResult TSession::SourceFromRunFile() {
  if (!qext_->Accepted())
    throw ActionRefused(
        "no external heat source is defined: give the table [source] before [init]");
  return QextDialogResult::kAccepted;
}

TSession::~TSession() = default;

TRefractData& TSession::OpenRefraction() {
  if (Form.Refract == nullptr) {
    refract_->NewWindow();
    Form.Refract = refract_.get();
  }
  return *refract_;
}

void TSession::RefractionClick(const std::function<RefrClose(TRefractData&, bool modal)>& show) {
  if (Form.Refract != nullptr) {
    if (show) show(*refract_, false);
    return;
  }
  TRefractData& w = OpenRefraction();
  RefractionClosed(show ? show(w, true) : RefrClose::kClose);
}

void TSession::RefractionClosed(RefrClose how) {
  switch (how) {
    case RefrClose::kOk: Form.Integr.RefrVisible = true; break;
    case RefrClose::kExit: Form.Refract = nullptr; break;
    case RefrClose::kClose: break;
  }
}

std::vector<RunTable> TSession::Tables() {
  std::vector<RunTable> t;
  t.push_back({"spallation", spall_.get(), false, [this] { spall_->FormShow(); },
               [this] {
                 if (spall_->OkBtnClick() != SpallDialogResult::kOk)
                   Refuse(*spall_, "the spallation settings were not accepted");
               },
               "fracture criteria of the main material; its OK runs after the keys, and "
               "[eos] SpallBtn = true (after EqType) switches the model on"});
  t.back().InUse = [this] { return spall_->Accepted(); };
  t.push_back({"eos", eos_.get(), false, [this] { eosAcceptedBySpall_ = false; },
               [this] {
                 // A "Sp&all" press among the keys accepted the type already.
                 const bool done = std::exchange(eosAcceptedBySpall_, false) && eos_->EqType < 0;
                 if (!done && eos_->AcceptEOS() != EosDialogResult::kOk)
                   Refuse(*eos_, "the equation of state was not accepted");
                 Form.StatEqLabel = eos_->Description.first;
               },
               "equation of state of the main material; its OK runs after the keys"});
  t.push_back({"eos_left", eosLeft_.get(), false, [this] { eosLeft_->SetLeft(true); },
               [this] {
                 if (eosLeft_->AcceptEOS() != EosDialogResult::kOk)
                   Refuse(*eosLeft_,
                          "the equation of state of the second material was not accepted");
                 Form.StatEqLabelLeft = eosLeft_->Description.first;
               },
               "equation of state of the second (glass) material"});
  // Table sets named relative to the run file.
  for (RunTable* e : {&t[1], &t[2]})
    e->FromFile = [this](const std::string& runFile) {
      SetRunFileDir(std::filesystem::path(runFile).parent_path().string());
    };
  t.push_back({"thermal", thermal_.get(), false, [this] { thermal_->FormShow(); },
               [this] {
                 ThermDialogResult r = ThermDialogResult::kKeepOpen;
                 switch (thermal_->CloseBy) {
                   case 1: r = thermal_->NoConductAction(); break;
                   case 2: r = thermal_->NoAction(); break;
                   default: r = thermal_->OkBtnClick(); break;
                 }
                 if (r == ThermDialogResult::kKeepOpen)
                   Refuse(*thermal_, "the electron thermal parameters were not accepted");
                 TakePresetShearModulus();
                 // Inside a [[layer]]: as if accepted from the initial-state
                 // dialog, whose layer then takes the electron density.
                 if (inLayer_ && r == ThermDialogResult::kOk) init_->ThermParamAccepted();
               },
               "electron thermal parameters; CloseBy picks the button that ends the dialog"});
  t.push_back({"source", qext_.get(), false, [this] { qext_->FormShow(false); },
               [this] {
                 if (qext_->OkBtnClick() != QextDialogResult::kAccepted)
                   Refuse(*qext_, "the external heat source was not accepted");
               },
               "external heat source (\"&Q external\" of [init]); its OK runs after the keys"});
  t.back().InUse = [this] { return qext_->Accepted(); };
  t.push_back({"source_preheat", &qext_->PreHeating(), false,
               [this] {
                 if (!qext_->BeginPreHt())
                   Refuse(*qext_, "the pre-heating needs the table [source] before it");
               },
               [this] {
                 TQextDialog& p = qext_->PreHeating();
                 const QextDialogResult r = p.OkBtnClick();
                 if (r != QextDialogResult::kAccepted)
                   Refuse(p, "the pre-heating of the second material was not accepted");
                 qext_->EndPreHt(r);
               },
               "pre-heating of the second material (the PreHt button of [source]); F, d and "
               "the shape of the distance from the interface; its OK runs after the keys"});
  t.back().InUse = [this] { return qext_->PreHeatingShown(); };
  t.push_back({"elastic", elast_.get(), false, nullptr,
               [this] {
                 if (elast_->OkBtnClick() != ElastDialogResult::kAccepted)
                   throw ActionRefused(
                       "the elastic parameters were not accepted (Save(print) settings? "
                       "answered Cancel)");
               },
               "shear modulus and elastic limit of the elastic-plastic solver (\"&Elast\" of "
               "[init]); its OK runs after the keys"});
  t.back().InUse = [this] { return elast_->Accepted(); };
  auto build = [this](bool addLayer, const char* what) {
    const BuildResult r = InitShiftFinish(Form, *init_, addLayer);
    if (r == BuildResult::kFocus) Refuse(*init_, what);
    if (r == BuildResult::kKeepOpen)
      throw ActionRefused(std::string(what) + " (Save(print) settings? answered Cancel)");
  };
  RunTable init{"init",
                init_.get(),
                false,
                [this] { InitShiftBegin(Form, *init_, InitCause::kInit); },
                [this, build] {
                  const bool addLayer = std::exchange(initAddsLayer_, false);
                  build(addLayer, "the initial state was not built");
                },
                "the target: mesh, materials, initial profile, boundaries; its OK builds the "
                "state (with [[layer]] elements after it: the first layer, by \"&Add layer\")"};
  init.Plan = [this](const std::vector<std::string>& later) {
    initAddsLayer_ = Contains(later, "layer");
  };
  t.push_back(std::move(init));
  RunTable layer{
      "layer",
      init_.get(),
      true,
      [this] {
        if (Ctx.Layers.empty() || !Ctx.State)
          throw ActionRefused("no layered target to add to: the [init] before it built no layers");
        InitShiftBegin(Form, *init_, InitCause::kAddLayer);
        inLayer_ = true;
      },
      [this, build] {
        inLayer_ = false;
        build(!std::exchange(lastLayer_, true), "the layer was not built");
      },
      "the next layer: the initial-state dialog in add-layer mode (rho0l, xShiftDiv, "
      "T0l ...); sub-tables eos, thermal, elastic (its material) or layers (EOSnum: an "
      "existing material) apply first"};
  layer.SubTables = {"eos", "thermal", "elastic", "layers"};
  layer.After = "init";
  layer.Plan = [this](const std::vector<std::string>& later) {
    lastLayer_ = !LayerFollows(later);
    inLayer_ = false;
  };
  t.push_back(std::move(layer));
  RunTable layers{"layers",
                  layersTab_.get(),
                  false,
                  nullptr,
                  nullptr,
                  "the layers table: EOSnum picks the material of a [[layer]] (only as "
                  "layers.EOSnum inside a [[layer]] element)"};
  layers.SubTableOnly = true;
  t.push_back(std::move(layers));
  t.push_back({"reflectance", refl_.get(), false, nullptr,
               [this] {
                 if (refl_->OkBtnClick(true) == ReflDialogResult::kKeepOpen)
                   Refuse(*refl_, "the reflectance parameters were not accepted");
                 if (refl_->WriteRCheck && !Ctx.WriteR)
                   throw ActionRefused(
                       "R.dat needs a reference reflectance: R0Edit is 0 and there is no state "
                       "to take it from (give R0Edit, or put [reflectance] after [init])");
               },
               "reflectance of the surface (R.dat while WriteRCheck) and the permittivity "
               "model of the optics; its OK runs after the keys: with R0Edit = 0 it takes R0 "
               "from the state built before it"});
  t.back().InUse = [this] { return refl_->Stored(); };
  // --- Regridding: each [[regrid]] element acts on the state the tables
  // before it left (the [init] build, or a profile loaded with --from) ---
  // A [[regrid]] element's "fill" keys: the initial-state dialog as it was
  // when the regridding was first done (the keys not given keep their values).
  RunTable fill{"fill",
                fill_.get(),
                false,
                [this] { fill_->Take(*init_); },
                [this] { fill_->Put(*init_); },
                "the values of the initial-state dialog a regridding fills new and reset cells "
                "from (only as fill.KEY inside a [[regrid]] element)"};
  fill.SubTableOnly = true;
  t.push_back(std::move(fill));
  RunTable regrid{"regrid",
                  regrid_.get(),
                  true,
                  [this] {
                    try {
                      RegridBegin(Form, *init_, *regrid_);
                    } catch (const RegridError& e) {
                      throw ActionRefused(e.what());
                    }
                  },
                  [this] { RegridClick(); },
                  "regridding of the present state: Operation \"Thin out\" (Mult, ThinBy, "
                  "lMult, mMult, xMult), \"S&hift existing\" (Dimension, Last, V00), "
                  "\"Spline\" (SplNum) or \"Reset (N?) to init\" (ReSetNum, Last); the "
                  "values of [init] (or of its fill sub-table) fill new and reset cells"};
  regrid.SubTables = {"fill"};
  regrid.InUse = [] { return false; };
  t.push_back(std::move(regrid));
  // --- end of regridding ---
  t.push_back({"viscosity", visc_.get(), false, [this] { visc_->Load(); },
               [this] { Form.Vis = visc_->OkBtnClick() > 0; },
               "artificial viscosity; a positive type switches the Vis button on"});
  t.push_back({"format", format_.get(), false, [this] { format_->Load(Form.NumStr); },
               [this] { format_->OkBtnClick(Form.NumStr); },
               "number format of the result table and the data files"});
  t.push_back({"save", &Form.SaveOptions, false, nullptr, nullptr,
               "names of the saved files (the directory is the runner's -o)"});
  RunTable refraction{
      "refraction",
      refract_.get(),
      false,
      [this] { OpenRefraction(); },
      [this] {
        TRefractData& w = *refract_;
        if (!(w.Lambda > 0) || !std::isfinite(w.Lambda)) {
          w.SetFocus("Lambda", "must be a positive number of nm");
          Refuse(w, "the refraction data were not set");
        }
        if (w.RPFile.empty()) {
          w.SetFocus("RPFile", "names the file of the (t, R, P) rows");
          Refuse(w, "the refraction data were not set");
        }
        if (Ctx.EpsFunc.Empty())
          throw ActionRefused(
              "no permittivity model is set: the table that sets one must come before "
              "[refraction]");
        RefractionClosed(RefrClose::kOk);
        // A batch run creates its output directory only when the run starts;
        // until then the first calculation of the run chooses the file.
        const std::string dir = Form.SaveOptions.Dir;
        std::error_code ec;
        if (dir.empty() || std::filesystem::is_directory(dir, ec)) w.ChooseRPFile(true);
      },
      "refraction data after every saved interval: R and P of the layered surface for the "
      "probe wavelength Lambda, the rows in RPFile (relative to the save directory) and "
      "the layers in _opt.dat beside each profile"};
  refraction.InUse = [this] { return RefractionOpen(); };
  t.push_back(std::move(refraction));
  t.push_back({"run", &Form, false, nullptr, [this] { Calculate(); },
               "end time and output interval; Calculate runs after the keys"});
  return t;
}

void TSession::RegridClick() {
  fill_->Take(*init_);
  TRegridRecord rec;
  rec.Fill = TakeSnapshot(*fill_);
  rec.Layers = Ctx.Layers.size();
  try {
    RegridFinish(Form, *init_, *regrid_);
  } catch (const RegridError& e) {
    throw ActionRefused(std::string("the regridding was not done: ") + e.what());
  }
  rec.Regrid = TakeSnapshot(*regrid_);
  regridSettings_.push_back(std::move(rec));
}

void TSession::SetRunFileDir(const std::string& dir) {
  eos_->TableBaseDir = dir;
  eosLeft_->TableBaseDir = dir;
  thermal_->SplineBaseDir = dir;
}

void TSession::SetSaveDir(const std::string& dir) {
  std::string d = dir;
  if (!d.empty() && d.back() != '/' && d.back() != '\\' && d.back() != ':') d += '/';
  Form.SaveOptions.Dir = d;
  Form.SaveLabel = d;
  if (Form.SaveOptions.GraphType < 0) Form.SaveOptions.GraphType = 1;
  Form.JpegPictures = Form.SaveOptions.GraphType == 1;
  Form.HistoryFile = d + (Form.Integr.RCPanelVisible ? "xrc.dat" : "Surf.dat");
}

bool TSession::LoadProfile(const std::string& path) {
  return ReadProfile(Form, path, false);
}

void TSession::SetCurrentTime(Real t) {
  Form.TotalTime = t;
  Form.TotalTimeModified = true;
  // The twin field shows the same time in units of L/UnitScale.
  if (const Real unit = Form.TimeUnit(); unit != 0) Form.TimeLV = t / unit;
  Form.TimeLVModified = false;
}

void TSession::Calculate() {
  tessmar::Calculate(Form);
}

}  // namespace tessmar
