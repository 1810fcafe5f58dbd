// Fuzz target: the tolerant number parser (TNumStringFormat) on free text, in
// a format chosen by the last bytes of the input (decimal separator, format
// type, precision, width, conversion errors on or off, width limit of the
// extraction).
//
// Besides not crashing, the parser must:
//  - end every take loop: TakeReal/TakeInt remove the number they read;
//  - read what it calls a number: IsNumber(text) implies TryParse(text);
//  - read back what it writes: the text of every finite value it parsed
//    parses again to a finite value.
// ConvertError is the documented refusal of TextToValue and of the integer
// readers; any other exception is a fault.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "format/num_string_format.h"

namespace {

using tessmar::ConvertError;
using tessmar::Real;
using tessmar::TFloatFormat;
using tessmar::TNumStringFormat;

[[noreturn]] void Broken(const char* what, const std::string& text) {
  std::fprintf(stderr, "number parser: %s (text of %zu bytes)\n", what, text.size());
  std::abort();
}

void ReadsBack(const TNumStringFormat& fmt, Real v) {
  if (!std::isfinite(v)) return;
  const std::string written = fmt.ToText(v);
  Real back = 0;
  if (!fmt.TryParse(written, back) || !std::isfinite(back))
    Broken("a written number does not read back", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The format from the end of the input, the text from the rest.
  TNumStringFormat fmt;
  const char dec = static_cast<char>(in.ConsumeIntegral<unsigned char>());
  const auto type = static_cast<TFloatFormat>(in.ConsumeIntegralInRange<int>(0, 3));
  const int precision = in.ConsumeIntegralInRange<int>(-1, 18);
  const int width = in.ConsumeIntegralInRange<int>(-128, 127);
  const bool raise = in.ConsumeBool();
  const int limit = in.ConsumeIntegralInRange<int>(-1, 40);
  if (dec != '.') fmt.SetDecSeparator(dec);
  fmt.SetFormatType(type);
  fmt.SetPressigion(precision);
  fmt.SetWidth(width);
  fmt.SetRaiseConvertError(raise);
  const std::string text = in.ConsumeRemainingBytesAsString();

  Real v = 0;
  const bool parsed = fmt.TryParse(text, v);
  if (parsed) ReadsBack(fmt, v);
  if (fmt.IsNumber(text) && !parsed) {
    Real w = 0;
    if (!fmt.TryParse(text, w)) Broken("IsNumber without TryParse", text);
  }
  std::string norm = text;
  fmt.Normalize(norm);

  std::string shown;
  Real edited = 1;
  try {
    fmt.TextToValue(text, edited, shown, (size & 1) != 0);
    ReadsBack(fmt, edited);
  } catch (const ConvertError&) {
  }

  // Number by number through the text, as the profile reader reads a row.
  std::string match;
  std::string rest = text;
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const std::size_t before = rest.size();
    try {
      // A well-formed number beyond the range of an extended real is an error,
      // never a shorter number.
      const Real r = fmt.ExtractReal(rest, match, (n & 1) != 0, limit);
      if (match.empty()) break;
      ReadsBack(fmt, r);
      fmt.TakeReal(rest, limit);
    } catch (const ConvertError&) {
      break;
    }
    if (rest.size() >= before) Broken("TakeReal left the number in place", text);
  }
  rest = text;
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const std::size_t before = rest.size();
    try {
      fmt.ExtractInt(rest, match, limit);
      if (match.empty()) break;
      fmt.TakeInt(rest, limit);
    } catch (const ConvertError&) {
      break;
    }
    if (rest.size() >= before) Broken("TakeInt left the number in place", text);
  }

  // The keystroke filter at every caret position of a short text.
  if (text.size() <= 64)
    for (int caret = 0; caret <= static_cast<int>(text.size()); ++caret) {
      char key = text.empty() ? '1' : text[static_cast<std::size_t>(caret) % text.size()];
      fmt.CheckKey(key, text, caret);
    }
  return 0;
}
