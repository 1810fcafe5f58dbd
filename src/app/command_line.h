#pragma once
// The command line of tessmar-gui: an optional run file whose tables fill the
// dialogs, --help and --version (the version text of `tessmar --version`).
// Qt's own options (-platform, -style ...) are taken out by QApplication
// before the rest is read.

#include <iosfwd>
#include <string>
#include <vector>

namespace tessmar::app {

struct GuiCommandLine {
  int ExitStatus = -1;  // >= 0: the program ends at once with this status
  std::string RunFile;  // "" when none was given
};

// The usage line printed with a refused command line.
inline constexpr const char* kGuiUsage = "Usage: tessmar-gui [-h] [--version] [runfile]";

// Whether the arguments (program name first) ask for --help / -h or
// --version: those are answered before a window system is reached.
bool AsksForHelpOrVersion(const std::vector<std::string>& args);

// Read the arguments (program name first). --help and --version print to
// `out` and give status 0; an unknown option or a second file prints the
// reason and the usage line to `err` and gives status 2.
GuiCommandLine ParseGuiCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);

}  // namespace tessmar::app
