// Fuzz target: the profile reader on a fuzzed data file (.DAT), once with the
// side file of the nearest seed pair and once without a side file (the
// reader then infers a plane geometry from the coordinates).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar::fuzz;
  const std::string_view dat(reinterpret_cast<const char*>(data), size);
  ReadPair(dat, CompanionOfData(dat).txt, true);
  ReadPair(dat, {}, false);
  return 0;
}
