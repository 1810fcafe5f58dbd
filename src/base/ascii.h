#pragma once
// Letter case of plain ASCII text, as names in files and on the command line
// are compared: without the process locale.

#include <string>
#include <string_view>

namespace tessmar {

// s with the letters A-Z as a-z; every other byte as it is.
inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace tessmar
