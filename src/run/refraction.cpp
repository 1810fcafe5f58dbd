#include "run/refraction.h"

#include "base/question_port.h"
#include "run/file_error.h"
#include "run/main_form.h"
#include "setup/refract_data.h"

namespace tessmar {

void RecalcRefraction(TMainForm& f, bool duringRun) {
  if (f.Refract == nullptr) return;
  try {
    f.Refract->Calc(false);
  } catch (const RefractFileError& e) {
    if (duringRun) throw FileWriteError(e.FileName(), e.Errno());
    f.Ctx().Port().Inform(e.what(), MessageKind::Error);
  }
}

void RefractionAfterInit(TMainForm& f) {
  if (f.Refract == nullptr) return;
  f.Refract->ChooseRPFile(false);
  RecalcRefraction(f, false);
}

}  // namespace tessmar
