// Fuzz target: the control file of the spline electrons ("In.txt"), read as
// text and through the "Spline" page from a file in the scratch directory,
// so that the file checks, the names taken from the control file's directory
// and the atomic mass entered into the page are reached as well.
//
// Besides not crashing: a file the reader accepts has two names and a finite
// atomic mass; a refused file shows exactly one message, "Cannot open ..." or
// "ERROR reading <key>", and leaves the page's atomic mass as it was.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/question_port.h"
#include "core/sim_context.h"
#include "fuzz_support.h"
#include "materials/electrons/spline_files.h"
#include "materials/electrons/thermal_dialog.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "spline control file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const SplineControl c = ParseSplineControl(text);
    if (c.ceFile.empty() || c.geFile.empty() || !std::isfinite(c.amass))
      Broken("accepted without names or with an atomic mass that is not finite");
  } catch (const SplineFileError& e) {
    if (e.Message().rfind("ERROR reading ", 0) != 0) Broken("a refusal without its message");
  }

  const std::string path = fuzz::ScratchDir() + "In.txt";
  fuzz::WriteFile(path, text);
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
  dlg.At("Page").SetText("Spline");
  const Real before = dlg.mEdit;
  if (!dlg.LoadSplineIn(path)) {
    if (port.records.size() != 1) Broken("a refused file must show one message");
    if (dlg.mEdit != before) Broken("a refused file changed the atomic mass");
  } else if (dlg.At("InitSpline").Visible()) {
    // The names it gives are looked up beside it; whatever they are, reading
    // them must end in a model or in a refusal.
    dlg.InitSplineClick();
  }
  return 0;
}
