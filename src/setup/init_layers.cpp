// Layered targets in the initial-state dialog: the add-layer mode, placing a
// layer in front of a second material at the end, the material and layer
// records, the layers window's rows, and SelectMaterial, which installs a
// recorded material before its layer's cells are processed.
#include <algorithm>
#include <cmath>
#include <string>

#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "setup/init_dialog.h"
#include "setup/layers_tab.h"

namespace tessmar {

void TInitional::EnterAddLayerMode() {
  AddLayerMode = true;
  NewInit = true;
  const THydrStat* s = ctx_.State.get();
  RightDiv = s ? s->CellCount() : Dimension;
  const Real x1 = x1Edit != 0 ? x1Edit : 1;
  xRightEdit = s ? (s->x[static_cast<std::size_t>(RightDiv)] - s->x[0]) / x1 : Len;
  xShiftDiv = 0;
  x0Shift = 0;
  T0l = 0;
  P0l = 0;
  At("QegCheck").SetVisible(false);
  At("Rho0div").SetVisible(false);
  At("AddLayerBtn").SetVisible(true);
  xShiftDivChange();
}

void TInitional::EnterMainMaterialMode() {
  AddLayerMode = false;
  ShowSecondMaterialFields();
  // Layers are added to a new target only; re-evaluating a loaded one adds none.
  At("AddLayerBtn").SetVisible(NewInit);
}

void TInitional::PickMaterial(int k, Real rho) {
  SelectMaterial(k);
  if (AddLayerMode && rho > 0) At("rho0l").Set(rho);
}

// A layer added in front of a second material at the end of the target: the
// second material's cells move up by the new cell count, carrying every
// per-cell value (its state and its source integrals) with them.
void TInitional::MoveSecondMaterialUp(int first, int count, int oldN) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int glass = oldN - first;  // cells of the second material
  auto moveCells = [&](std::vector<Real>& a) {
    if (static_cast<int>(a.size()) < first + count + glass) return;
    for (int k = glass - 1; k >= 0; --k)
      a[static_cast<std::size_t>(first + count + k)] = a[static_cast<std::size_t>(first + k)];
  };
  for (int k = glass; k >= 0; --k) {  // nodes first..oldN
    const auto from = static_cast<std::size_t>(first + k);
    const auto to = static_cast<std::size_t>(first + count + k);
    s.x[to] = s.x[from];
    s.v[to] = s.v[from];
  }
  moveCells(s.P);
  moveCells(s.T);
  moveCells(s.E);
  if (auto* th = dynamic_cast<TThermState*>(&s)) {
    moveCells(th->Te);
    moveCells(th->Ei);
    moveCells(th->Ee);
  }
  if (auto* h2 = dynamic_cast<THydro2T*>(&s)) {
    moveCells(h2->Pe);
    moveCells(h2->Pi);
  }
  if (auto* el = dynamic_cast<THydro2Telast*>(&s)) {
    moveCells(el->Sxx);
    moveCells(el->RefStrain);
  }
  if (auto* nm = dynamic_cast<TNoMet*>(&s)) moveCells(nm->Z);
  for (std::vector<Real>* a : {&c.QextCell, &c.Tneg}) {
    if (static_cast<int>(a->size()) != oldN) continue;
    a->resize(static_cast<std::size_t>(oldN + count), 0);
    moveCells(*a);
    for (int i = first; i < first + count; ++i) (*a)[static_cast<std::size_t>(i)] = 0;
  }
}

// Nodes of a layer of `count` cells placed before a second material at the
// end (whose cells MoveSecondMaterialUp has moved). Equal-mass plane: the
// interface with the second material stays at its place (x = 0), the new
// cells are hg wide, and the main material before them moves back by the
// new layer's length. Other geometries: the nodes from `first` on are i*h0
// again and the masses are built anew there, the new cells with the layer's
// density and the second material's with its own.
void TInitional::PlaceLayerBeforeSecondMaterial(int first, int count, Real hg) {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = Dimension;
  auto x = [&s](int i) -> Real& { return s.x[static_cast<std::size_t>(i)]; };
  if (c.Dspc == 1) {
    // Node first still holds the interface, now also node first + count.
    const Real shift = count * hg;
    for (int i = 0; i <= first; ++i) x(i) -= shift;
    for (int j = 1; j < count; ++j) x(first + j) = x(first) + j * hg;
    return;
  }
  for (int i = first; i <= N; ++i) x(i) = i * c.h0;
  const Real rhoMain = c.Layers.empty() ? Rho0 : c.Layers.back().Rho0;
  BuildMassArrays(c, N, first, 0, c.h0, rhoMain, rho0l);
  BuildMassArrays(c, N, first + count, 0, c.h0, rho0l, c.rho0l);
}

MaterialRecord TInitional::CurrentMaterial() const {
  const SimContext& c = ctx_;
  MaterialRecord m;
  m.ElPage = c.ElPage;
  m.EOSType = c.EOSType;
  m.EOSMaterial = c.EOSMaterial;
  m.NoElEOS = EosNoElEOS ? EosNoElEOS() : false;
  m.ElEe = c.ElEe.Fn();
  m.MatEe = c.MatEe.Fn();
  m.ElPe = c.ElPe.Fn();
  m.MatPe = c.MatPe.Fn();
  m.ElCe = c.ElCe.Fn();
  m.MatCe = c.MatCe.Fn();
  m.ElAlpha = c.ElAlpha.Fn();
  m.IonKappa = c.IonKappa.Fn();
  m.ElKappa = c.ElKappa.Fn();
  m.ElDPeDTe = c.ElDPeDTe.Fn();
  m.MatDPeDTe = c.MatDPeDTe.Fn();
  m.SpallOn = c.SpallOn;
  m.ShearG = CheckElast ? c.ShearG : 0;
  if (c.SpallOn) m.Spall = std::make_shared<const SpallParams>(c.Spall);
  m.ElAlphaRho = c.ElAlphaRho;
  m.ElRho0 = c.ElRho0;
  m.ElRhoMd = c.ElRhoMd;
  m.ElKappaConst = c.ElKappaConst;
  m.FluxLimit = c.FluxLimit;
  m.ElMetal = c.ElMetal;
  m.TeC = c.ElMetal.TeC;
  m.VeC = c.ElMetal.VeC;
  m.ElCcl = c.ElCcl;
  m.ElZ = c.ElZ;
  m.ElMAt = c.ElMAt;
  m.EosParamsSnapshot = SnapshotEosParams(c);
  return m;
}

void TInitional::AppendLayer(bool addLayer) {
  SimContext& c = ctx_;
  const bool wanted =
      (addLayer || !c.Layers.empty()) || static_cast<int>(c.Layers.size()) < FileLayerCount;
  if (!wanted) return;
  // The layer's material: one picked in the layers window, a new record of
  // the material in the slots, or (the electron dialog disabled while a
  // file's layers are rebuilt) the one the window's spinner names.
  const int picked = AddLayerMode && LayersTab ? LayersTab->PickedMaterial() : -1;
  int material = 0;
  bool newMaterial = false;
  if (picked >= 0) {
    material = picked;
  } else if (ThermParamEnabled) {
    c.Materials.push_back(CurrentMaterial());
    material = static_cast<int>(c.Materials.size()) - 1;
    newMaterial = true;
  } else {
    material = (LayersTab ? LayersTab->EOSnum : 1) - 1;
  }
  LayerRecord rec;
  rec.Material = material;
  const int N = Dimension;
  if (c.Layers.empty()) {
    rec.FirstCell = std::max(c.ShiftDiv, 0);
    rec.CellCount = c.ShiftDiv != 0 ? N - std::abs(c.ShiftDiv) : N;
    rec.Rho0 = Rho0;
  } else {
    const LayerRecord& prev = c.Layers.back();
    rec.FirstCell = prev.FirstCell + prev.CellCount;
    rec.CellCount = xShiftDiv;
    rec.Rho0 = rho0l;
  }
  rec.Padh = PadhEdit;
  c.Layers.push_back(rec);
  WriteLayersWindow(newMaterial, addLayer);
  if (LayerAppended) LayerAppended(static_cast<int>(c.Layers.size()) - 1, newMaterial);
}

namespace {

// The electron model of the material in the slots, as the layers table
// names it: the page, and the material chosen on it.
std::string ElectronText(const SimContext& c) {
  if (c.ElPage < 0 || c.ElEe.Empty()) return "-";
  std::string text = c.ElPage < el_page::kCount
                         ? StripAmpersands(kElPageCaptions[static_cast<std::size_t>(c.ElPage)])
                         : std::to_string(c.ElPage);
  const std::string name = StripAmpersands(c.ElMaterialName);
  if (!name.empty() && name != "==" && name != "Any") text += " " + name;
  return text;
}

std::string EosTypeText(int type) {
  if (type < 0 || type >= eq_type::kCount) return "-";
  return StripAmpersands(kEqTypeCaptions[static_cast<std::size_t>(type)]);
}

}  // namespace

// The rows of the layers window: the material row of a new material (and of
// the second material with the first layer), and the layer list, written
// anew from the layer records because a layer added before a second
// material at the end moves the layers before it.
void TInitional::WriteLayersWindow(bool newMaterial, bool addLayer) {
  if (!LayersTab) return;
  SimContext& c = ctx_;
  TLayersTabForm& tab = *LayersTab;
  const THydrStat& s = *c.State;
  const int N = s.CellCount();
  const Real x1 = x1Edit != 0 ? x1Edit : 1;
  auto x = [&s](int i) { return s.x[static_cast<std::size_t>(i)]; };
  if (c.Layers.size() == 1 && c.ShiftDiv != 0) {
    std::string label = EosLabel ? EosLabel(true) : std::string();
    if (label.empty()) label = EosTypeText(c.EOSTypel);
    const Real kappa = c.IonKappal ? c.IonKappal(T0l, c.rho0l) : 0;
    label += "   kappa " + tab.Format.ToText(kappa);
    if (c.AddQeg) label += " Qeg";
    tab.SetSecondMaterialRow(label, c.rho0l);
  }
  if (newMaterial) {
    const MaterialRecord& m = c.Materials.back();
    TLayersMaterialRow row;
    row.ElEOS = ElectronText(c);
    row.IEOS = EosLabel ? EosLabel(false) : std::string();
    if (row.IEOS.empty()) row.IEOS = EosTypeText(c.EOSType);
    row.Rho0 = c.Layers.back().Rho0;
    row.RhoC = m.ElRhoMd;
    row.TeC = m.TeC;
    row.VeC = m.VeC;
    row.G = CheckElast ? m.ShearG : 0;
    // The material's strength: sigma(Tm) of the nucleation criterion, else
    // the liquid limit at T = 0.
    if (m.SpallOn && m.Spall)
      row.S0 = tab.Format.ToText(m.Spall->CheckNucl ? m.Spall->SigmaM : m.Spall->Pliq0);
    tab.AddMaterialRow(row);
  }
  tab.LayersTable.ClearRows();
  for (std::size_t k = 0; k < c.Layers.size(); ++k) {
    const LayerRecord& L = c.Layers[k];
    const int a = std::clamp(L.FirstCell, 0, N);
    const int b = std::clamp(L.FirstCell + L.CellCount, 0, N);
    TLayersLayerRow row;
    row.Number = static_cast<int>(k) + 1;
    row.Material = L.Material + 1;
    row.FirstCell = L.FirstCell;
    row.x0 = x(a) / x1;
    row.Length = (x(b) - x(a)) / x1;
    row.Div = L.CellCount;
    row.Rho0 = L.Rho0;
    row.Padh = L.Padh;
    tab.AddLayerRow(row);
  }
  if (c.ShiftDiv < 0)
    tab.AddSecondMaterialOutRow(-c.ShiftDiv, (x(N) - x(N + c.ShiftDiv)) / x1, c.rho0l);
  if (addLayer)
    tab.PrepareNewRow();
  else
    tab.DropNewRows();
}

void TInitional::SelectMaterial(int k) {
  SimContext& c = ctx_;
  if (k < 0 || k >= static_cast<int>(c.Materials.size())) return;
  const MaterialRecord& m = c.Materials[static_cast<std::size_t>(k)];
  // The electron functions keep the constants of the page that installed
  // them; what they read at call time is restored with them. (Running the
  // page's acceptance again would read the dialog's present fields, which
  // belong to the material entered last.)
  c.ElRho0 = m.ElRho0;
  c.ElRhoMd = m.ElRhoMd;
  c.ElKappaConst = m.ElKappaConst;
  c.FluxLimit = m.FluxLimit;
  c.ElMetal = m.ElMetal;
  c.ElCcl = m.ElCcl;
  c.ElZ = m.ElZ;
  c.ElMAt = m.ElMAt;
  // The model's parameters as this material had them, before its model is
  // installed again: two layers of one model may differ in them.
  RestoreEosParams(c, m.EosParamsSnapshot);
  if (SelectEosHook) SelectEosHook(m.EOSType, m.EOSMaterial, m.NoElEOS);
  c.ElEe.Install(m.ElEe);
  c.MatEe.Install(m.MatEe);
  c.ElPe.Install(m.ElPe);
  c.MatPe.Install(m.MatPe);
  c.ElCe.Install(m.ElCe);
  c.MatCe.Install(m.MatCe);
  c.ElAlpha.Install(m.ElAlpha);
  c.ElKappa.Install(m.ElKappa);
  c.IonKappa.Install(m.IonKappa);
  c.ElDPeDTe.Install(m.ElDPeDTe);
  c.MatDPeDTe.Install(m.MatDPeDTe);
  c.ElAlphaRho = m.ElAlphaRho;
  c.SpallOn = m.SpallOn && m.Spall;
  if (c.SpallOn) c.Spall = *m.Spall;
}

}  // namespace tessmar
