#pragma once
// The layers table ("LayersTabForm") of a layered target: the grid EOSsTable
// lists the materials (one row per material record, after a row for the
// second material when there is one) and the grid LayersTable lists the
// layers. The initial-state builder writes the rows as it builds each layer;
// the profile writer reads the materials' texts from it. While a layer is
// being added, a pending row "+" / "New" stands at the end of both grids and
// the spinner EOSnum chooses the new layer's material: an existing one, or
// the "New" row for the material now in the dialogs. Run-file table "layers"
// (only as `layers.EOSnum` inside a [[layer]] element).
//
// Both grids keep their title row as row 0, as a string grid does; data rows
// are counted from 1. Lengths are in units of x1 (nm for the physical
// models), densities in g/cm3, pressures in GPa.

#include <functional>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "base/real.h"
#include "dialog/dialog_model.h"
#include "format/num_string_format.h"

namespace tessmar {

// A string grid: row 0 holds the titles.
struct TStringGrid {
  std::vector<std::vector<std::string>> Cells;
  int Row = -1;  // the selected row, -1 none

  [[nodiscard]] int RowCount() const { return static_cast<int>(Cells.size()); }
  [[nodiscard]] int ColCount() const {
    return Cells.empty() ? 0 : static_cast<int>(Cells[0].size());
  }
  // The text of a cell; "" outside the grid.
  [[nodiscard]] const std::string& Cell(int col, int row) const;
  // Replace the data rows by none, keeping the titles.
  void ClearRows();
};

// One material row of EOSsTable.
struct TLayersMaterialRow {
  std::string ElEOS;      // electron page or material
  std::string IEOS;       // EOS description
  Real Rho0 = 0;          // g/cm3, initial density of the layer that brought the material
  Real RhoC = 0;          // g/cm3, the electron model's rho_md
  Real TeC = 0, VeC = 0;  // K, cm3/g: the electron model's two further constants
  Real G = 0;             // GPa, shear modulus; 0: "NoSElast"
  std::string S0;         // spallation strength text; empty: "NoBrc"
};

// One layer row of LayersTable.
struct TLayersLayerRow {
  int Number = 0;    // from 1
  int Material = 0;  // from 1
  int FirstCell = 0;
  Real x0 = 0;         // x of the layer's first node, x1 units
  Real Length = 0;     // x1 units
  int Div = 0;         // cells
  Real Rho0 = 0;       // g/cm3
  Real Padh = 0;       // GPa
  std::string Source;  // the source column's text, when that column exists
};

class TLayersTabForm : public DialogModel {
 public:
  TLayersTabForm();

  TStringGrid EOSsTable;    // "No", "ElEOS", "IEOS", "rho0[g/cm3]", ...
  TStringGrid LayersTable;  // "No", "EOS", "I0", "x0[nm]", ..., "Padh[GPa]" [, source formula]
  int EOSnum = 1;           // spinner "EOS": material of the layer being added
  std::string EOSLabel;     // the chosen row's "ElEOS - IEOS", or "New"
  TNumStringFormat Format;  // numbers of both grids

  // Called when EOSnum picks an existing material for the layer being added
  // (index into Materials, from 0) with the density of its row. Empty:
  // nothing happens.
  std::function<void(int material, Real rho0)> OnPickMaterial;

  // --- Writing, by the initial-state builder ---
  // Empty both grids (titles stay); `sourceFormula` non-empty adds the
  // eleventh column of LayersTable headed by it.
  void Reset(const std::string& sourceFormula = {});
  // The row of the second material (row 1 of EOSsTable): "0", "-", its label.
  void SetSecondMaterialRow(const std::string& label, Real rho0);
  // A material row; its number is the row's material number (from 1).
  void AddMaterialRow(const TLayersMaterialRow& row);
  // A layer row; it replaces a pending "+" row. "dx" is Length/Div and "dM"
  // dx*rho0.
  void AddLayerRow(const TLayersLayerRow& row);
  // The second material "out" (at the end of the target): its cell count and
  // length appear as "N-" + div and "L-" + length.
  void AddSecondMaterialOutRow(int div, Real length, Real rho0);
  // The pending rows "+" / "New" of the next layer; EOSnum's maximum becomes
  // the number of materials + 1 and EOSnum points at the "New" row.
  void PrepareNewRow();
  // Remove the pending rows (the layer was built, or adding ended).
  void DropNewRows();

  // --- Reading ---
  [[nodiscard]] bool HasSecondMaterial() const { return glass_; }
  [[nodiscard]] int MaterialRows() const;  // rows of materials, without the "New" row
  // The material EOSnum names (from 0), or -1 for the "New" row.
  [[nodiscard]] int PickedMaterial() const;
  // Texts of data row `row` of EOSsTable counted from 0 (the second
  // material's row first when there is one): electron model, EOS, density.
  bool EosRow(int row, std::string& model, std::string& material, std::string& density) const;
  // Whether the last row of the grid is a pending "+" row.
  [[nodiscard]] static bool EndsWithNew(const TStringGrid& grid);

  // --- Handlers ---
  // EOSnum changed: select its row of EOSsTable; the "New" row shows "New"
  // in EOSLabel and in the pending layer's EOS column, an existing material
  // shows its texts there and is picked (OnPickMaterial).
  void EOSnumEditChange();
  // "Print": with a pending row, "Hide "New"" (Yes/No/Cancel) first; Yes
  // leaves the pending rows out of the print. `print` runs the printer
  // set-up and prints (false: cancelled). The grids get their rows back
  // afterwards. True when a page was printed.
  bool PrintBitBtnClick(QuestionPort& port, const std::function<bool()>& print);

 private:
  int FirstMaterialRow() const { return glass_ ? 2 : 1; }
  bool glass_ = false;
  std::vector<Real> rho0_;  // density of each material row
  bool hasSource_ = false;
};

}  // namespace tessmar
