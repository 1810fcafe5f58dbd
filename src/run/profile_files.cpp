// The result files: profile data file, side file, "Tneg.dat", and the Save
// / LoadFile buttons; the reader is in profile_reader.cpp.

#include "run/profile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/posix_file.h"
#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "run/table.h"
#include "setup/init_dialog.h"
#include "setup/refract_data.h"

namespace tessmar {

namespace {

constexpr const char* kEol = "\r\n";

std::string PadLeft(const std::string& s, std::size_t w) {
  if (s.size() >= w) return s;
  std::string r(w - s.size(), ' ');
  r += s;
  return r;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string StripExtension(const std::string& name) {
  const auto slash = name.find_last_of("/\\:");
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

std::string DirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of("/\\:");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string LongReal(Real v) {
  if (!std::isfinite(v)) {
    TNumStringFormat f;
    return PadLeft(f.ToText(v), 23);
  }
  TNumStringFormat f;
  f.SetFormatType(TFloatFormat::Exponent);
  f.SetPressigion(15);
  f.SetDefaultDec(false);
  f.SetDecSeparator('.');
  std::string s = f.ToText(v);  // [-]d.ddddddddddddddE+ddd
  const auto e = s.find('E');
  std::string mant = s.substr(0, e);
  std::string exp = s.substr(e + 1);
  const char sign = exp.empty() ? '+' : exp[0];
  std::string digits = exp.substr(1);
  if (digits.size() < 4) digits = std::string(4 - digits.size(), '0') + digits;
  std::string out;
  out.reserve(23);
  if (mant[0] != '-') out += ' ';
  out += mant;
  out += 'E';
  out += sign;
  out += digits;
  return out;
}

bool WriteFilesAtomic(QuestionPort& port,
                      const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> temps;
  auto fail = [&](const std::string& name, int err) {
    for (const auto& t : temps) ::unlink(t.c_str());
    std::string msg = "Cannot write file " + name;
    if (err != 0) msg += std::string(": ") + std::strerror(err);
    port.Inform(msg, MessageKind::Error);
    return false;
  };
  for (const auto& [name, text] : files) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(name, EISDIR);
  }
  for (const auto& [name, text] : files) {
    std::string temp;
    if (const int err = WriteTempBeside(name, text, temp)) return fail(name, err);
    temps.push_back(std::move(temp));
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (::rename(temps[k].c_str(), files[k].first.c_str()) != 0) {
      const int err = errno;
      temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(k));
      return fail(files[k].first, err);
    }
  }
  return true;
}

// ---------------------------------------------------------------- writer

std::string DataFileText(const TMainForm& f) {
  const TResultTable& t = f.Data;
  const bool noMove = f.Ctx().NoMove;
  std::string out;
  auto cell = [&out](const std::string& text, std::size_t width, bool tab) {
    if (tab) out += '\t';
    out += PadLeft(text, width);
  };
  const int last = t.RowCount() - 2 + (noMove ? 1 : 0);
  const int C = t.ColCount();
  for (int r = 0; r <= last && r < t.RowCount(); ++r) {
    cell(t.Cell(0, r), 6, false);
    if (C > 1) cell(t.Cell(1, r), 10, true);
    for (int c = 2; c <= C - 2; ++c) cell(t.Cell(c, r), 15, true);
    if (C > 2) cell(t.Cell(C - 1, r), 0, true);
    out += kEol;
  }
  if (!noMove && t.RowCount() >= 2) {
    const int r = t.RowCount() - 1;
    cell(t.Cell(0, r), 6, false);
    if (C > 1) cell(t.Cell(1, r), 10, true);
    for (int c = 2; c < C && !t.Cell(c, r).empty(); ++c) cell(t.Cell(c, r), 15, true);
    out += kEol;
  }
  return out;
}

namespace {

// Texts of row `row` of the layers' EOS table.
void LayerEosTexts(const TMainForm& f, int row, int material, Real rho, std::string& model,
                   std::string& mat, std::string& dens) {
  if (f.LayersEOSRow && f.LayersEOSRow(row, model, mat, dens)) return;
  const SimContext& ctx = f.Ctx();
  model.clear();
  mat.clear();
  if (material >= 0 && material < static_cast<int>(ctx.Materials.size())) {
    const int type = ctx.Materials[material].EOSType;
    if (type >= 0 && type < eq_type::kCount)
      model = StripAmpersands(kEqTypeCaptions[static_cast<std::size_t>(type)]);
  }
  dens = f.NumStr.ToText(rho);
}

}  // namespace

std::string SideFileText(const TMainForm& f) {
  const SimContext& ctx = f.Ctx();
  const TIntegrValues& iv = f.Integr;
  const bool layers = !ctx.Layers.empty();
  const int N = ctx.State ? ctx.State->CellCount() : 0;
  const Real x1 = f.x1Edit;
  std::string out;
  // 1. geometry and layers, or geometry and EOS description
  if (layers) {
    out += std::to_string(ctx.Dspc) + "D, " + (ctx.ShiftDiv != 0 ? "Gl + " : "") +
           std::to_string(ctx.Layers.size()) + " layers" + kEol;
  } else {
    out += std::to_string(ctx.Dspc) + (ctx.Dspc != 1 ? "D" : "") + kEol;
    out += f.StatEqLabel + kEol;
  }
  // 2. L0 line
  const std::string lenText = FormFieldText(f, "Len", f.Len);
  out += "L0 = " + lenText + " x " + FormFieldText(f, "x1Edit", f.x1Edit) + "  Div " +
         std::to_string(f.Dimension);
  if (ctx.ShiftDiv != 0) {
    TNumStringFormat lenFmt;
    if (const Field* fl = f.Find("Len"); fl && fl->Format()) lenFmt = *fl->Format();
    out += (ctx.ShiftDiv > 0 ? " x0shift " : " InGlass ") + lenFmt.ToText(std::fabs(f.X0Shift)) +
           " div " + std::to_string(ctx.ShiftDiv);
  }
  out += kEol;
  // 3. densities
  out += "rho0 = " + LongReal(ctx.rho0);
  if (ctx.ShiftDiv != 0) {
    out += ", glass " + LongReal(ctx.rho0l);
    const Real eos = f.EosDensity ? f.EosDensity(true) : 0;
    if (eos != 0 && std::fabs(ctx.rho0l / eos - 1) > 0.01L) {
      TNumStringFormat lenFmt;
      if (const Field* fl = f.Find("Len"); fl && fl->Format()) lenFmt = *fl->Format();
      out += "/" + lenFmt.ToText(ctx.rho0l / eos);
    }
  }
  out += kEol;
  // 4. layers
  if (layers && ctx.State) {
    const auto& x = ctx.State->x;
    int row = 0;
    if (ctx.ShiftDiv != 0) {
      std::string model, mat, dens;
      LayerEosTexts(f, 0, -1, ctx.rho0l, model, mat, dens);
      const int first = ctx.ShiftDiv > 0 ? 0 : N + ctx.ShiftDiv;
      const int count = std::abs(ctx.ShiftDiv);
      out += "Gl  - " + mat + ", rho0 = " + dens;
      out += ctx.ShiftDiv > 0 ? ", I=0" : ", I=" + std::to_string(N + ctx.ShiftDiv);
      out += "+" + std::to_string(count) + ", x" + LongReal(x[first] / x1) + " to" +
             LongReal(x[first + count] / x1) + kEol;
      row = 1;
    }
    for (std::size_t k = 0; k < ctx.Layers.size(); ++k) {
      const LayerRecord& L = ctx.Layers[k];
      std::string model, mat, dens;
      LayerEosTexts(f, row + L.Material, L.Material, L.Rho0, model, mat, dens);
      const int a = std::clamp(L.FirstCell, 0, N);
      const int b = std::clamp(L.FirstCell + L.CellCount, 0, N);
      out += 'L';  // appended: g++ 12 warns falsely on "literal" + std::string&&
      out += std::to_string(k + 1) + " " + model + ": " + mat + ", rho0 = " + dens +
             ", I=" + std::to_string(L.FirstCell) + "+" + std::to_string(L.CellCount) + ", x" +
             LongReal(x[a] / x1) + " to" + LongReal(x[b] / x1) + kEol;
    }
  }
  // 5.-9. integral values
  if (!ctx.NoMove)
    out += "Int P dt = " + iv.Text(iv.Ipdt) + "   rho0 * Int v dx = " + iv.Text(iv.Ivdx) + kEol;
  out += "Etherm = " + iv.Text(iv.Et);
  if (!ctx.NoMove) out += "   Ekin = " + iv.Text(iv.Ek) + "   Esumm = " + iv.Text(iv.Es);
  out += "   Eadd = " + iv.Text(iv.Eadd) + kEol;
  if (f.TwoTemperature)
    out += "Ei = " + iv.Text(iv.Ei) + "   Ee = " + iv.Text(iv.Ee) +
           "   Ee-add = " + iv.Text(iv.Ed) + kEol;
  if (iv.RCPanelVisible) out += "x(rho = " + iv.Text(iv.Rho_C) + ") - L = " + iv.XrcText() + kEol;
  if (iv.RefrVisible) out += "Refract = " + iv.Refr + kEol;
  return out;
}

std::string TnegFileText(const TMainForm& f) {
  const SimContext& ctx = f.Ctx();
  std::string out = LongReal(ctx.Time) + kEol;
  for (Real t : ctx.Tneg) out += LongReal(t) + kEol;
  return out;
}

bool ChooseSaveOptions(TMainForm& f, const std::string& suggestion) {
  f.SaveOptions.Port = &f.Ctx().Port();
  return f.SaveOptions.ChooseSaveOptions(suggestion);
}

std::string SameCaseAsRunFiles(std::string name) {
  // A file chooser writes its filter's "*.dat" over the ".DAT" proposed; the
  // profiles a run saves by itself end in ".DAT", so one saved through the
  // chooser (a Break, the last interval, Save) ends so too.
  const std::size_t n = name.size();
  if (n > 4 && name.compare(n - 4, 4, ".DAT") != 0 && Upper(name.substr(n - 4)) == ".DAT" &&
      name[n - 5] != '/')
    name.replace(n - 4, 4, ".DAT");
  return name;
}

bool WriteProfile(TMainForm& f, const std::string& nameIn, bool ask) {
  SimContext& ctx = f.Ctx();
  QuestionPort& port = ctx.Port();
  std::string name = nameIn;
  if (ask) {
    FileRequest req;
    req.mode = FileMode::Save;
    req.filter = ctx.NoMove ? "Data file|*.dat|All move data|*.dat" : "Data file|*.dat";
    req.defaultExt = "DAT";
    req.fileName = name;
    req.overwritePrompt = true;
    const auto answer = port.ChooseFile(req);
    if (!answer) return false;
    name = SameCaseAsRunFiles(answer->fileName);
    const std::string chosenDir = WithDirSeparator(DirectoryOf(name));
    TSaveFileOptions& so = f.SaveOptions;
    if (!so.Dir.empty() && so.Dir != chosenDir) {
      so.GraphType = f.JpegPictures ? TSaveFileOptions::kJPEG : TSaveFileOptions::kBMP;
      ChooseSaveOptions(f, chosenDir);
      f.JpegPictures = so.GraphType == TSaveFileOptions::kJPEG;
      f.SaveLabel = so.Dir;
      if (port.Ask("ReAssign to other xrs/Surf file", {Button::Ok, Button::No}) == Button::Ok) {
        if (f.ReassignHistory) {
          f.ReassignHistory();
        } else {
          std::string leaf = f.HistoryFile.substr(DirectoryOf(f.HistoryFile).size());
          if (leaf.empty()) leaf = f.Integr.RCPanelVisible ? "xrc.dat" : "Surf.dat";
          f.HistoryFile = so.Dir + leaf;
        }
      }
    }
  }
  const std::string base = StripExtension(name);
  f.SaveDialogFileName = base;

  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(name, DataFileText(f));
  files.emplace_back(base + ".TXT", SideFileText(f));
  // The optical layers beside the profile, while the refraction value is
  // shown and its window exists.
  if (f.Integr.RefrVisible && f.Refract)
    files.emplace_back(base + "_opt.dat", f.Refract->OptDataText());
  if (!ctx.Tneg.empty()) {
    const std::string dir = f.SaveOptions.Dir.empty() ? DirectoryOf(name) : f.SaveOptions.Dir;
    files.emplace_back(dir + "Tneg.dat", TnegFileText(f));
  }
  return WriteFilesAtomic(port, files);
}

void Save(TMainForm& f) {
  SimContext& ctx = f.Ctx();
  QuestionPort& port = ctx.Port();
  if (WriteProfile(f, f.SaveDialogFileName, true)) {
    f.Unsaved = false;
    if (port.Ask("Save multi2x2 picture?", {Button::Ok, Button::No}) == Button::Ok && f.SavePicture)
      f.SavePicture(f.SaveDialogFileName, true);
  }
  if (!ctx.Layers.empty()) {
    if (port.Ask("Save(print) Layers table", {Button::Ok, Button::Cancel}) == Button::Ok) {
      if (f.ShowLayersTable) f.ShowLayersTable(true);
      if (f.PrintLayersTable) f.PrintLayersTable();
      if (f.ShowLayersTable) f.ShowLayersTable(false);
    }
  }
  if (port.Ask("Reset Save File Options?", {Button::Ok, Button::Cancel}) == Button::Ok)
    ChooseSaveOptions(f, "");
  if (ctx.AutoAcceptR != 0 || ctx.AutoRejectR != 0) {
    if (port.Ask("Reset Err R-to-True, R-to-False?", {Button::Ok, Button::Cancel}) == Button::Ok) {
      ctx.AutoAcceptR = 0;
      ctx.AutoRejectR = 0;
    }
  }
}

bool LoadFile(TMainForm& f, std::string* fileName) {
  SimContext& ctx = f.Ctx();
  QuestionPort& port = ctx.Port();
  FileRequest req;
  req.mode = FileMode::Open;
  req.filter = "Data file|*.dat";
  req.defaultExt = "dat";
  req.mustExist = true;
  const auto answer = port.ChooseFile(req);
  if (!answer) return false;
  if (!ReadProfile(f, answer->fileName, false)) return false;
  if (fileName) *fileName = answer->fileName;
  f.SaveOptions.DirLabel = !f.LastReadDir.empty() ? f.LastReadDir : DirectoryOf(answer->fileName);
  if (ctx.AutoAcceptR != 0 || ctx.AutoRejectR != 0) {
    if (port.Ask("Reset Err R-to-True, R-to-False?", {Button::Ok, Button::Cancel}) == Button::Ok) {
      ctx.AutoAcceptR = 0;
      ctx.AutoRejectR = 0;
    }
  }
  return true;
}

}  // namespace tessmar
