#include "run/shift_results.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/ascii.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "run/profile_files.h"
#include "run/regrid_action.h"
#include "run/table.h"
#include "setup/regrid.h"

namespace tessmar {

namespace fs = std::filesystem;

namespace {

// The profiles of a directory, in name order: regular files whose name ends
// in ".DAT" in any letter case (the reader's own "_opt.dat" companions and
// the tension record are not profiles).
std::vector<std::string> ProfilesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string name = e.path().filename().string();
    const std::string low = AsciiLower(name);
    if (low.size() <= 4 || low.compare(low.size() - 4, 4, ".dat") != 0) continue;
    if (low == "tneg.dat" || low == "surf.dat" || low == "xrc.dat" || low == "r.dat" ||
        low == "spall.dat")
      continue;
    if (low.size() > 8 && low.compare(low.size() - 8, 8, "_opt.dat") == 0) continue;
    out.push_back((fs::path(dir) / name).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (a.empty() || b.empty()) return false;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

}  // namespace

ShiftResultsOutcome ShiftResults(TMainForm& form, TInitional& init, TRegridDialog& regrid,
                                 bool noGraph, const ShiftResultsHooks& hooks) {
  SimContext& c = form.Ctx();
  QuestionPort& port = c.Port();
  ShiftResultsOutcome out;
  const auto chosen = port.ChooseDirectory("From directory", form.LastReadDir);
  if (!chosen || chosen->empty()) {
    out.Refused = true;
    return out;
  }
  std::string dir = *chosen;
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  // Every profile of the series is listed before anything is written.
  const std::vector<std::string> files = ProfilesIn(dir);
  if (files.empty()) {
    port.Inform("No *.DAT files in " + dir, MessageKind::Error);
    out.Refused = true;
    return out;
  }

  // The first profile, read and shown; the shift is confirmed on it.
  if (!ReadProfile(form, files.front(), false)) {
    out.Refused = true;
    return out;
  }
  if (hooks.ConfirmShift && !hooks.ConfirmShift()) {
    out.Refused = true;
    return out;
  }
  auto shiftOne = [&](const std::string&) {
    RegridBegin(form, init, regrid);
    RegridApply(form, init, regrid);
    InitShiftComplete(form);
  };
  try {
    shiftOne(files.front());
  } catch (const RegridError& e) {
    port.Inform(std::string("The profiles were not shifted: ") + e.what(), MessageKind::Error);
    out.Refused = true;
    return out;
  }
  // The save directory: never the source directory (the shifted files would
  // take the names of the originals).
  const std::string keep = form.SaveOptions.Dir;
  const std::string suggestion = SameDirectory(keep, dir) ? std::string() : keep;
  if (!ChooseSaveOptions(form, suggestion)) {
    out.Refused = true;
    return out;
  }
  if (form.SaveOptions.Dir.empty() || SameDirectory(form.SaveOptions.Dir, dir)) {
    port.Inform("The shifted profiles must be saved into another directory than " + dir,
                MessageKind::Error);
    form.SaveOptions.Dir = keep;
    out.Refused = true;
    return out;
  }
  form.SaveLabel = form.SaveOptions.Dir;
  // Each shifted profile keeps the name of its original (the name carries
  // the time, which the profile itself does not).
  auto write = [&](const std::string& file, bool ask) {
    const std::string name =
        form.SaveOptions.Dir + fs::path(StripExtension(file)).filename().string();
    if (!WriteProfile(form, name + ".DAT", ask)) return false;
    if (!noGraph && form.SavePicture)
      form.SavePicture(name + (form.JpegPictures ? ".jpg" : ".BMP"), false);
    ++out.Written;
    return true;
  };
  if (!write(files.front(), true)) return out;

  for (std::size_t k = 1; k < files.size(); ++k) {
    port.PumpEvents();
    if (hooks.KeyPressed && hooks.KeyPressed() &&
        port.Ask("Stop?", {Button::Yes, Button::No}) == Button::Yes) {
      out.Stopped = true;
      break;
    }
    if (!ReadProfile(form, files[k], true)) break;
    try {
      shiftOne(files[k]);
    } catch (const RegridError& e) {
      port.Inform(std::string("The profiles were not shifted: ") + e.what(), MessageKind::Error);
      break;
    }
    if (!write(files[k], false)) break;
  }
  RefreshTable(form, true);
  return out;
}

}  // namespace tessmar
