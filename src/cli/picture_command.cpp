#include "cli/picture_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/ascii.h"
#include "run/graphs.h"
#include "run/profile_files.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "view/eps_export.h"
#include "view/picture_files.h"

namespace tessmar::cli {

namespace fs = std::filesystem;

namespace {

// The reader asks which solver the profile belongs to; for a picture any
// class that holds the profile's columns will do: the two-temperature arrays
// when the table has them, the hydrodynamic ones otherwise.
std::vector<RunAnswer> ReaderAnswers() {
  return {{"2 Temp", Button::Yes, "picture"},
          {"With Thermocond", Button::No, "picture"},
          {"With Hydrodyn", Button::Yes, "picture"},
          {"Elast/plast", Button::Yes, "picture"},
          {"Data dimension", Button::Ok, "picture"},
          {"Shift graph x0 to right (L0)?", Button::No, "picture"}};
}

// A message on one line of the log: its line breaks and TABs become blanks.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

}  // namespace

int PictureCommand(const PictureOptions& o, std::ostream& log) {
  std::string out = o.output;
  if (out.empty()) out = (fs::path(o.profile).replace_extension(".jpg")).string();
  const std::string ext = AsciiLower(fs::path(out).extension().string());
  if (ext != ".jpg" && ext != ".jpeg" && ext != ".bmp" && ext != ".png" && ext != ".eps") {
    log << "tessmar: " << out << ": unknown picture type (use .jpg, .bmp, .png or .eps)\n";
    return kExitBadInput;
  }
  std::error_code ec;
  if (!fs::is_regular_file(o.profile, ec)) {  // a directory, a pipe: no profile
    log << "tessmar: " << o.profile << ": cannot open the profile\n";
    return kExitBadInput;
  }

  std::ostringstream quiet;
  BatchQuestionPort port(o.verbose ? log : quiet, ReaderAnswers());
  TSession session(&port);
  TMainForm& form = session.Form;
  // No initial-state build: the reader converts the loaded state itself and
  // fills the table; no material model is needed for the graphs.
  form.InitShiftAfterLoad = nullptr;
  // Titles with units ("x(n)[nm]", "v(n)[km/s]") mark a profile in physical
  // units: velocities in the table are in km/s.
  {
    // The titles are near the start; a line without an end is not read whole.
    std::ifstream in(o.profile, std::ios::binary);
    std::string header(4096, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    header = header.substr(0, header.find('\n'));
    if (header.find("[nm]") != std::string::npos || header.find("[km/s]") != std::string::npos)
      session.Ctx.UnitScale = 1e5L;
  }
  // The reader's messages name the file and line of what it refused; an
  // exception that still escapes it is reported the same way, never an abort.
  bool read = false;
  try {
    read = ReadProfile(form, o.profile, false);
  } catch (const std::exception& e) {
    log << "tessmar: " << o.profile << ": the profile cannot be read: " << e.what() << '\n';
    return kExitBadInput;
  }
  for (const std::string& e : port.Errors())
    log << "tessmar: " << o.profile << ": " << OneLine(e) << '\n';
  if (!read) {
    if (port.Errors().empty()) log << "tessmar: " << o.profile << ": the profile was not read\n";
    return kExitBadInput;
  }
  form.DrawFrom = 0;
  form.DrawTo = form.Dimension;
  SetupGraphs(form);
  DrawGraphs(form);

  try {
    if (ext == ".eps") {
      const fs::path base = fs::path(out).replace_extension();
      std::vector<std::pair<const TImageFrame*, std::string>> frames;
      if (!session.Ctx.NoMove) {
        frames.push_back({&form.RGraph, "_rho"});
        frames.push_back({&form.VGraph, "_v"});
        frames.push_back({&form.PGraph, "_P"});
      }
      frames.push_back({&form.TGraph, "_T"});
      for (const auto& [frame, suffix] : frames) {
        const std::string file = base.string() + suffix + ".eps";
        ExportEPS(*frame, file, o.screenWidth);
        if (o.verbose) log << "wrote " << file << '\n';
      }
      return 0;
    }
    const TRgbImage image =
        ComposePicture(form, PictureCaption(fs::path(o.profile).stem().string()));
    if (ext == ".bmp")
      WriteBmp(out, image);
    else if (ext == ".png")
      WritePng(out, image);
    else
      WriteJpeg(out, image);
    if (o.verbose) log << "wrote " << out << '\n';
  } catch (const std::exception& e) {
    log << "tessmar: " << e.what() << '\n';
    return kExitRunFailed;
  }
  return 0;
}

}  // namespace tessmar::cli
