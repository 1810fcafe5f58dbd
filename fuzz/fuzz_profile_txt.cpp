// Fuzz target: the profile reader on a fuzzed side file (.TXT: geometry,
// length and cells, densities, layers, integrals) beside the data file of the
// nearest seed pair.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar::fuzz;
  const std::string_view txt(reinterpret_cast<const char*>(data), size);
  ReadPair(CompanionOfSide(txt).dat, txt, true);
  return 0;
}
