/*
 * Keeps its own copy of a table set in `set_` and moves it between the states the buttons show.
 * FormShow copies the material's set, LoadFile and ContinueClick replace the copy only after a
 * read succeeds, and SetCell edits it. Save writes the copy through SaveTableSet, and OkBtnClick
 * copies it back into the context. After each change, UpdateButtons recomputes the buttons from
 * `set_`, `tablesRead_` and `editing_`. DataText builds page "&Data" from the grids and from the
 * pressure, energy and entropy sheets.
 */
#include "materials/tables/tables_dialog.h"

#include <algorithm>
#include <cmath>

#include "base/question_port.h"
#include "materials/tables/table_files.h"

namespace tessmar {

namespace {

// Drops the leading blanks of the sheets' fixed-width text; a text that is all blanks is returned
// as it stands.
std::string Num(Real v) {
  std::string s = SheetFormat().ToText(v);
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? s : s.substr(b);
}

// "Lin", or "Log " and the ratio of neighbouring points.
std::string StepText(const TTableGrid& g) {
  // Fewer than three points give no two steps to compare.
  if (g.Size() < 3) return "Lin";
  const Real d0 = g[1] - g[0], d1 = g[2] - g[1];
  // The two first steps are compared with a relative tolerance: for 1, 2, 3 both steps are 1,
  // giving "Lin"; for 1, 2, 4 they are 1 and 2, giving "Log " and Num(2).
  if (std::fabs(d1 - d0) <= 1e-9L * std::fabs(d0)) return "Lin";
  return "Log " + Num(g[1] / g[0]);
}

std::string Extremes(const TStatEqTables& set, SheetKind kind, const char* what) {
  const TTableSheet* s = set.Sheet(kind);
  // A missing or empty sheet adds no line to page "&Data".
  if (!s || s->Values.empty()) return {};
  const auto [lo, hi] = std::minmax_element(s->Values.begin(), s->Values.end());
  return std::string(what) + " - min: " + Num(*lo) + ", max: " + Num(*hi) + "\r\n";
}

}  // namespace

// FormShow runs last because UpdateButtons looks the buttons up by name, so they must already be
// added.
TTablesDialog::TTablesDialog(SimContext& ctx, bool left)
    : DialogModel(left ? "tables_left" : "tables", "StatEquation Tables"), ctx_(ctx), left_(left) {
  AddButton("LoadFileBtn", "&Load File", [this] { LoadFileClick(); });
  AddButton("ContinueBtn", "&Continue", [this] { ContinueClick(); });
  AddButton("OkBtn", "OK", [this] { OkBtnClick(); });
  AddButton("EditBtn", "&Edit", [this] { EditClick(); });
  AddButton("SaveBtn", "&Save", [this] { SaveClick(); });
  AddButton("ReSetBtn", "ReSet", [this] { ReSetClick(); });
  AddButton("CancelBtn", "Cancel", [this] { CancelClick(); });
  FormShow();
}

// A hidden button is also disabled, so it cannot be triggered while out of sight.
void TTablesDialog::Show(const char* button, bool on) {
  Field& f = At(button);
  f.SetVisible(on);
  f.SetEnabled(on);
}

void TTablesDialog::UpdateButtons() {
  const bool complete = set_ && set_->Complete();
  Show("ContinueBtn", set_ && !tablesRead_);
  Show("OkBtn", complete);
  Show("ReSetBtn", !complete);
  Show("EditBtn", complete);
  Show("SaveBtn", complete && editing_);
}

void TTablesDialog::FormShow() {
  const auto& inUse = left_ ? ctx_.TabSetl : ctx_.TabSet;
  // The dialog works on a copy, so nothing it does reaches the material before OK.
  set_ = inUse ? std::make_shared<TStatEqTables>(*inUse) : nullptr;
  // A complete set already in use counts as read, which keeps "&Continue" hidden.
  tablesRead_ = set_ && set_->Complete();
  editing_ = false;
  MainText = set_ ? set_->DescriptionText : kTablesHint;
  UpdateButtons();
}

bool TTablesDialog::LoadFileClick() {
  FileRequest req;
  req.mode = FileMode::Open;
  req.title = "Open";
  req.filter = "Tables discription file|*.man";
  req.defaultExt = "man";
  req.mustExist = true;
  if (set_) req.initialDir = set_->Directory;
  const auto a = ctx_.Port().ChooseFile(req);
  // A cancelled chooser or an empty name changes nothing.
  if (!a || a->fileName.empty()) return false;
  return LoadFile(a->fileName);
}

bool TTablesDialog::LoadFile(const std::string& path) {
  try {
    // The set is read into a temporary, so a failed read leaves `set_` as it was.
    std::shared_ptr<TStatEqTables> next = ReadDescription(path);
    set_ = std::move(next);
  } catch (const TableFileError& e) {
    ctx_.Port().Inform(e.what(), MessageKind::Error);
    return false;
  }
  tablesRead_ = false;
  editing_ = false;
  MainText = set_->DescriptionText;
  UpdateButtons();
  return true;
}

bool TTablesDialog::ContinueClick() {
  if (!set_) return false;
  // The tables are read into a copy that replaces `set_` only if the read succeeds.
  auto next = std::make_shared<TStatEqTables>(*set_);
  try {
    ReadTables(*next, ctx_.Port());
  } catch (const TableFileError& e) {
    const std::string what = e.what();
    for (const char* missing : {"No pressure table", "No energy table"}) {
      const std::string m = missing;
      // The message only has to end with the text. Setting `tablesRead_` then hides "&Continue",
      // and because the set is still incomplete, "ReSet" is shown.
      if (what.size() >= m.size() && what.compare(what.size() - m.size(), m.size(), m) == 0) {
        MainText += "\r\n" + m;
        tablesRead_ = true;  // "&Continue" hidden: there is nothing more to read
        UpdateButtons();
        return false;
      }
    }
    ctx_.Port().Inform(what, MessageKind::Error);
    return false;
  }
  set_ = std::move(next);
  tablesRead_ = true;
  for (const std::string& note : set_->Notes) MainText += "\r\n" + note;
  UpdateButtons();
  return set_->Complete();
}

void TTablesDialog::EditClick() {
  if (!set_ || !set_->Complete()) return;
  editing_ = true;
  UpdateButtons();
}

bool TTablesDialog::SaveClick() {
  if (!set_ || !editing_) return false;
  FileRequest req;
  req.mode = FileMode::Save;
  req.title = "Save As";
  req.filter = "Tables discription file|*.man";
  req.defaultExt = "man";
  req.fileName = "data";
  req.initialDir = set_->Directory;
  req.overwritePrompt = true;
  const auto a = ctx_.Port().ChooseFile(req);
  if (!a || a->fileName.empty()) return false;
  std::string path = a->fileName;
  // The dot is looked for only after the last separator: "dir.x/data" becomes "dir.x/data.man".
  // With no separator, the search starts at 0.
  if (path.find('.', path.find_last_of("/\\") + 1) == std::string::npos) path += ".man";
  return Save(path);
}

bool TTablesDialog::Save(const std::string& path) {
  if (!set_) return false;
  set_->DescriptionText = MainText;
  // SaveTableSet lists a file only after the description and the temperature grid are written, so
  // an empty list means nothing useful was saved.
  return !SaveTableSet(*set_, path, ctx_.Port()).empty();
}

TablesResult TTablesDialog::ReSetClick() {
  set_.reset();
  auto& inUse = left_ ? ctx_.TabSetl : ctx_.TabSet;
  // The slots of a table type in force read the set: it stays.
  if (!(left_ ? ctx_.TabEOSl : ctx_.TabEOS)) inUse.reset();
  tablesRead_ = editing_ = false;
  MainText = kTablesHint;
  UpdateButtons();
  return TablesResult::kAbort;
}

TablesResult TTablesDialog::OkBtnClick() {
  if (!set_ || !set_->Complete()) return TablesResult::kNone;
  for (const auto& s : set_->Sheets) s.Invalidate();
  (left_ ? ctx_.TabSetl : ctx_.TabSet) = std::make_shared<TStatEqTables>(*set_);
  editing_ = false;
  UpdateButtons();
  return TablesResult::kOk;
}

TablesResult TTablesDialog::CancelClick() {
  FormShow();
  return TablesResult::kCancel;
}

bool TTablesDialog::SetCell(int k, int i, int j, const std::string& text) {
  // `k` indexes every sheet, whatever its kind; the row and column must lie within the set's grid.
  if (!set_ || !editing_ || k < 0 || k >= static_cast<int>(set_->Sheets.size()) || i < 0 ||
      i >= set_->Rows() || j < 0 || j >= set_->Cols())
    return false;
  TTableSheet& s = set_->Sheets[static_cast<std::size_t>(k)];
  Real v = 0;
  if (s.Kind == SheetKind::kPhase) {
    int code = 0;
    if (!PhaseCodeOfText(text, code)) return false;
    v = code;
  } else {
    std::string t = text;
    // Text of blanks only becomes empty here, and the second erase then removes nothing.
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    if (!ParseTableNumber(t, v) && !SheetFormat().TryParse(t, v)) return false;
    // Infinite and NaN values are refused even when they parse.
    if (!std::isfinite(v)) return false;
  }
  // Cells are stored row by row: with 4 columns, row 2 and column 1 give cell 9.
  const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(set_->Cols()) +
                           static_cast<std::size_t>(j);
  s.Values[cell] = v;
  // The stored text would win over the new value when the sheet is written, so it is removed.
  s.Texts.erase(std::remove_if(s.Texts.begin(), s.Texts.end(),
                               [cell](const auto& t) { return t.first == cell; }),
                s.Texts.end());
  s.Invalidate();
  return true;
}

std::string TTablesDialog::DataText() const {
  if (!set_) return {};
  const TStatEqTables& s = *set_;
  std::string out = "Material: " + s.Material + "\r\n";
  const TTableGrid& T = s.TGrid;
  const TTableGrid& V = s.VGrid;
  if (T.Size() > 0)
    out += "Temperature - initial: " + Num(T[0]) + ", final: " + Num(T[T.Size() - 1]) + " " +
           s.TUnit + "; points: " + std::to_string(T.Size()) + ", steps: " + StepText(T) + "\r\n";
  if (V.Size() > 0) {
    out += "Volume - initial: " + Num(V[0]) + ", final: " + Num(V[V.Size() - 1]) + " " + s.VUnit +
           "; points: " + std::to_string(V.Size()) + ", steps: " + StepText(V) + "\r\n";
    // Density is the reciprocal of the volume: a volume of 0.5 gives 2.
    out += "Dencity - initial: " + Num(1 / V[0]) + ", final: " + Num(1 / V[V.Size() - 1]) + " " +
           s.RhoUnit + "\r\n";
  }
  out += Extremes(s, SheetKind::kPressure, "Pressure");
  out += Extremes(s, SheetKind::kEnergy, "Energy");
  out += Extremes(s, SheetKind::kEntropy, "Entropy");
  return out;
}

}  // namespace tessmar
