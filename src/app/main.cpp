// tessmar-gui: the desktop program.

#include <QApplication>
#include <iostream>

#include "app/command_line.h"
#include "app/main_window.h"

namespace {
std::vector<std::string> Arguments(int argc, char** argv) {
  return {argv, argv + argc};
}
}  // namespace

int main(int argc, char** argv) {
  using tessmar::app::ParseGuiCommandLine;
  // --help and --version answer without a window system.
  if (tessmar::app::AsksForHelpOrVersion(Arguments(argc, argv)))
    return ParseGuiCommandLine(Arguments(argc, argv), std::cout, std::cerr).ExitStatus;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName("Tessmar");
  const auto line = ParseGuiCommandLine(Arguments(argc, argv), std::cout, std::cerr);
  if (line.ExitStatus >= 0) return line.ExitStatus;
  tessmar::app::MainWindow window;
  window.show();
  if (!line.RunFile.empty()) window.OpenRunFile(line.RunFile);
  return QApplication::exec();
}
