#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "version.h"

namespace tessmar::app {

bool AsksForHelpOrVersion(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") return false;  // what follows is a file name
    if (args[i] == "-h" || args[i] == "--help" || args[i] == "--version") return true;
  }
  return false;
}

GuiCommandLine ParseGuiCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  CLI::App app{
      "Tessmar desktop program: one-dimensional numerical experiments on condensed targets "
      "heated by an ultrashort laser pulse, with the dialogs, the result table and the graphs "
      "on screen.",
      "tessmar-gui"};
  app.set_version_flag("--version", std::string("Tessmar ") + TESSMAR_VERSION);
  GuiCommandLine result;
  app.add_option("runfile", result.RunFile,
                 "a run file (TOML) whose tables fill the dialogs; Calculate waits for the "
                 "button (`tessmar keys` lists the tables and keys)");
  app.footer(
      "Qt's own options (-platform, -style ...) are accepted too. The same run files drive "
      "`tessmar run` without a window.");
  // CLI11 reads the arguments from the back.
  std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  std::reverse(rest.begin(), rest.end());
  try {
    app.parse(rest);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    result.ExitStatus = 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    result.ExitStatus = 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    result.ExitStatus = 0;
  } catch (const CLI::ParseError& e) {
    err << "tessmar-gui: " << e.what() << "\n" << kGuiUsage << "\n";
    result.ExitStatus = 2;
  }
  return result;
}

}  // namespace tessmar::app
