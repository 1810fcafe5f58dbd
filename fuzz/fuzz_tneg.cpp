// Fuzz target: the tension record "Tneg.dat" saved beside a profile. The
// first byte gives the cell count of the state it is read into (0..255); the
// rest is the file's text.
//
// Besides not crashing, an accepted record has exactly one finite entry per
// cell of the state, whatever count of lines the file holds, and its start
// time is not after the time on its first line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/fracture.h"
#include "core/sim_context.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "tension record: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar;
  if (size == 0) return 0;
  const int cells = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  SimContext ctx;
  if (!ReadTensionRecord(ctx, text, cells)) return 0;
  if (ctx.Tneg.size() != static_cast<std::size_t>(cells)) Broken("a record of the wrong length");
  for (const Real e : ctx.Tneg)
    if (!std::isfinite(e)) Broken("an entry that is not finite");
  if (!std::isfinite(ctx.TnegTime) || !(ctx.TnegStart <= ctx.TnegTime))
    Broken("a start after the record's time");
  return 0;
}
