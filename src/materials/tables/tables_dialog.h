#pragma once
// The table dialog ("StatEquation Tables") of the main or the left material
// as a model: page "&Main" with the description file's text, page "&Data"
// with the grids and the extreme values, one page per sheet, and the buttons
// "&Load File", "&Continue", OK, "&Edit", "&Save", "ReSet" and Cancel.
//
// The dialog works on its own copy of a set: what it loads, reads or edits
// reaches the material (ctx.TabSet or ctx.TabSetl, which the EOS slots read)
// only with OK. A file that fails to read is reported through the port and
// changes nothing, neither the copy shown nor the set in use. Questions and
// messages go through the context's port with the program's texts.
//
// Buttons shown (their fields' Visible flags): "&Continue" once a
// description is read and until its tables are; OK when the pressure and the
// energy sheets are loaded, "ReSet" instead while they are not; "&Edit" with
// OK; "&Save" after "&Edit".

#include <memory>
#include <string>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"
#include "materials/tables/stat_eq_tables.h"

namespace tessmar {

// How the dialog ends: OK (the set is the material's), Abort ("ReSet": the
// set is given up), Cancel (nothing changes), or None (it stays open).
enum class TablesResult { kNone, kOk, kAbort, kCancel };

class TTablesDialog : public DialogModel {
 public:
  TTablesDialog(SimContext& ctx, bool left);

  [[nodiscard]] bool Left() const { return left_; }
  // The set shown (null before a description is read).
  [[nodiscard]] const std::shared_ptr<TStatEqTables>& Set() const { return set_; }
  // Page "&Main": the description file's text (editable; saved as it stands),
  // with the reading's notes and messages after it.
  std::string MainText;
  // Page "&Data": material, grids, units, points, steps, extreme values.
  [[nodiscard]] std::string DataText() const;
  // The sheets are editable ("&Edit" pressed).
  [[nodiscard]] bool Editing() const { return editing_; }

  // Opening the dialog: shows a copy of the material's set in use, or the
  // hint to load a description file.
  void FormShow();

  // --- The buttons ---
  // "&Load File": the file chooser ("Tables discription file|*.man"), then LoadFile.
  bool LoadFileClick();
  // Read a description file; false (with a message) when it does not read.
  bool LoadFile(const std::string& path);
  // "&Continue": read the grids and sheets of the description's directory.
  // Without a pressure or energy sheet, "No pressure table" / "No energy
  // table" is added to page "&Main", "&Continue" is hidden and "ReSet" shown.
  bool ContinueClick();
  void EditClick();
  // "&Save": the save chooser (default name "data", extension "man"), then
  // the set with its questions; page "&Main" is the description written.
  bool SaveClick();
  bool Save(const std::string& path);
  // "ReSet": gives the set up; the material's set too unless a table type
  // is in force for it (the slots read it).
  TablesResult ReSetClick();
  // OK: the set shown becomes the material's.
  TablesResult OkBtnClick();
  TablesResult CancelClick();

  // Edit a cell of sheet k (row i = temperature, column j = volume) as typed:
  // a number, or for the phase sheet a phase label or number. False when the
  // sheets are not editable or the text is neither.
  bool SetCell(int k, int i, int j, const std::string& text);

 private:
  void UpdateButtons();
  void Show(const char* button, bool on);

  SimContext& ctx_;
  bool left_;
  std::shared_ptr<TStatEqTables> set_;
  bool editing_ = false;
  bool tablesRead_ = false;
};

// The hint page "&Main" shows before a description is read.
inline constexpr const char* kTablesHint =
    "Load discription (.man) file\r\nto set data tab files directory";

}  // namespace tessmar
