#include "setup/layers_tab.h"

#include <algorithm>

namespace tessmar {

namespace {

const std::vector<std::string> kEosTitles = {"No",          "ElEOS",        "IEOS",
                                             "rho0[g/cm3]", "rho_c[g/cm3]", "TeC[K]",
                                             "VeC[cm3/g]",  "G[GPa]",       "s0/Psp0"};
const std::vector<std::string> kLayerTitles = {"No",          "EOS",      "I0",     "x0[nm]",
                                               "Length[nm]",  "Div",      "dx[nm]", "dM[nm*g/cm3]",
                                               "rho0[g/cm3]", "Padh[GPa]"};

const char* const kPending = "+";
const char* const kNew = "New";

// A row of `cols` cells starting with `texts`.
std::vector<std::string> MakeRow(std::initializer_list<std::string> texts, int cols) {
  std::vector<std::string> row(texts);
  row.resize(static_cast<std::size_t>(std::max(cols, static_cast<int>(row.size()))));
  return row;
}

}  // namespace

const std::string& TStringGrid::Cell(int col, int row) const {
  static const std::string empty;
  if (row < 0 || row >= RowCount()) return empty;
  const auto& r = Cells[static_cast<std::size_t>(row)];
  if (col < 0 || col >= static_cast<int>(r.size())) return empty;
  return r[static_cast<std::size_t>(col)];
}

void TStringGrid::ClearRows() {
  if (Cells.size() > 1) Cells.resize(1);
  Row = -1;
}

TLayersTabForm::TLayersTabForm() : DialogModel("layers", "LayersTabForm") {
  // The maximum follows the materials: their count + 1 while a layer is added.
  AddInteger("EOSnum", "EOS", EOSnum, 1)
      .Minimum(1)
      .Help(
          "material of the layer being added: the number of an existing material, or the last "
          "(\"New\") for the material now chosen in the dialogs")
      .OnExit([this] { EOSnumEditChange(); });
  Reset();
}

void TLayersTabForm::Reset(const std::string& sourceFormula) {
  EOSsTable.Cells = {kEosTitles};
  EOSsTable.Row = -1;
  LayersTable.Cells = {kLayerTitles};
  LayersTable.Row = -1;
  hasSource_ = !sourceFormula.empty();
  if (hasSource_) LayersTable.Cells[0].push_back(sourceFormula);
  glass_ = false;
  rho0_.clear();
  EOSnum = 1;
  EOSLabel.clear();
}

void TLayersTabForm::SetSecondMaterialRow(const std::string& label, Real rho0) {
  auto row = MakeRow({"0", "-", label, Format.ToText(rho0)}, EOSsTable.ColCount());
  if (glass_) {
    EOSsTable.Cells[1] = std::move(row);
    return;
  }
  EOSsTable.Cells.insert(EOSsTable.Cells.begin() + 1, std::move(row));
  glass_ = true;
}

int TLayersTabForm::MaterialRows() const {
  int n = EOSsTable.RowCount() - FirstMaterialRow();
  if (EndsWithNew(EOSsTable)) --n;
  return std::max(n, 0);
}

void TLayersTabForm::AddMaterialRow(const TLayersMaterialRow& m) {
  const bool pending = EndsWithNew(EOSsTable);
  auto row = MakeRow({std::to_string(MaterialRows() + 1), m.ElEOS, m.IEOS, Format.ToText(m.Rho0),
                      Format.ToText(m.RhoC), Format.ToText(m.TeC), Format.ToText(m.VeC),
                      m.G != 0 ? Format.ToText(m.G) : std::string("NoSElast"),
                      m.S0.empty() ? std::string("NoBrc") : m.S0},
                     EOSsTable.ColCount());
  if (pending)
    EOSsTable.Cells.back() = std::move(row);
  else
    EOSsTable.Cells.push_back(std::move(row));
  rho0_.push_back(m.Rho0);
}

void TLayersTabForm::AddLayerRow(const TLayersLayerRow& l) {
  const Real dx = l.Div != 0 ? l.Length / l.Div : 0;
  auto row = MakeRow(
      {std::to_string(l.Number), std::to_string(l.Material), std::to_string(l.FirstCell),
       Format.ToText(l.x0), Format.ToText(l.Length), std::to_string(l.Div), Format.ToText(dx),
       Format.ToText(dx * l.Rho0), Format.ToText(l.Rho0), Format.ToText(l.Padh)},
      LayersTable.ColCount());
  if (hasSource_) row[10] = l.Source;
  // The layer takes the place of a pending row; the "out" row of a second
  // material at the end of the target stays after the layers.
  auto& cells = LayersTable.Cells;
  if (EndsWithNew(LayersTable)) cells.pop_back();
  auto at = cells.end();
  if (cells.size() > 1 && cells.back()[0] == "out") at = cells.end() - 1;
  cells.insert(at, std::move(row));
}

void TLayersTabForm::AddSecondMaterialOutRow(int div, Real length, Real rho0) {
  const std::string n = std::to_string(div);
  const std::string len = Format.ToText(length);
  auto row = MakeRow({"out", "0", "N-" + n, "L-" + len, len, n, "", "", Format.ToText(rho0)},
                     LayersTable.ColCount());
  LayersTable.Cells.push_back(std::move(row));
}

void TLayersTabForm::PrepareNewRow() {
  for (TStringGrid* g : {&EOSsTable, &LayersTable})
    if (!EndsWithNew(*g)) g->Cells.push_back(MakeRow({kPending, kNew}, g->ColCount()));
  const int materials = MaterialRows();
  At("EOSnum").Range(1, materials + 1);
  EOSnum = materials + 1;
  EOSsTable.Row = EOSsTable.RowCount() - 1;
  EOSLabel = std::string(kNew);
}

void TLayersTabForm::DropNewRows() {
  for (TStringGrid* g : {&EOSsTable, &LayersTable})
    if (EndsWithNew(*g)) g->Cells.pop_back();
  const int materials = MaterialRows();
  At("EOSnum").Range(1, std::max(materials, 1));
  EOSnum = std::clamp(EOSnum, 1, std::max(materials, 1));
  EOSsTable.Row = -1;
}

bool TLayersTabForm::EndsWithNew(const TStringGrid& grid) {
  return grid.RowCount() > 1 && grid.Cells.back().size() > 0 && grid.Cells.back()[0] == kPending;
}

int TLayersTabForm::PickedMaterial() const {
  if (!EndsWithNew(EOSsTable)) return -1;
  const int m = EOSnum - 1;
  return m >= 0 && m < MaterialRows() ? m : -1;
}

bool TLayersTabForm::EosRow(int row, std::string& model, std::string& material,
                            std::string& density) const {
  const int r = row + 1;  // after the titles
  if (r < 1 || r >= EOSsTable.RowCount() || EOSsTable.Cell(0, r) == kPending) return false;
  model = EOSsTable.Cell(1, r);
  material = EOSsTable.Cell(2, r);
  density = EOSsTable.Cell(3, r);
  return true;
}

void TLayersTabForm::EOSnumEditChange() {
  const int row = EOSnum + FirstMaterialRow() - 1;
  if (row < FirstMaterialRow() || row >= EOSsTable.RowCount()) return;
  EOSsTable.Row = row;
  const bool pendingLayer = EndsWithNew(LayersTable);
  if (EOSsTable.Cell(0, row) == kPending) {
    EOSLabel = std::string(kNew);
    if (pendingLayer) LayersTable.Cells.back()[1] = std::string(kNew);
    return;
  }
  std::string label = EOSsTable.Cell(1, row);
  label += " - ";
  label += EOSsTable.Cell(2, row);
  EOSLabel = std::move(label);
  if (pendingLayer) LayersTable.Cells.back()[1] = std::to_string(EOSnum);
  const auto k = static_cast<std::size_t>(EOSnum - 1);
  if (OnPickMaterial && EndsWithNew(EOSsTable) && k < rho0_.size())
    OnPickMaterial(EOSnum - 1, rho0_[k]);
}

bool TLayersTabForm::PrintBitBtnClick(QuestionPort& port, const std::function<bool()>& print) {
  std::vector<std::vector<std::string>> eosHidden, layerHidden;
  if (EndsWithNew(EOSsTable) || EndsWithNew(LayersTable)) {
    switch (port.Ask("Hide \"New\"", {Button::Yes, Button::No, Button::Cancel})) {
      case Button::Yes:
        if (EndsWithNew(EOSsTable)) {
          eosHidden.push_back(EOSsTable.Cells.back());
          EOSsTable.Cells.pop_back();
        }
        if (EndsWithNew(LayersTable)) {
          layerHidden.push_back(LayersTable.Cells.back());
          LayersTable.Cells.pop_back();
        }
        break;
      case Button::No: break;
      default: return false;
    }
  }
  bool printed = false;
  try {
    printed = print && print();
  } catch (...) {
    for (auto& r : eosHidden) EOSsTable.Cells.push_back(std::move(r));
    for (auto& r : layerHidden) LayersTable.Cells.push_back(std::move(r));
    throw;
  }
  for (auto& r : eosHidden) EOSsTable.Cells.push_back(std::move(r));
  for (auto& r : layerHidden) LayersTable.Cells.push_back(std::move(r));
  return printed;
}

}  // namespace tessmar
