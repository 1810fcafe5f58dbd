#pragma once
// A file of the run could not be written. The writers that must end the run on
// such a failure (the time histories) throw it; the calculation driver shows
// its text, "Cannot write file <name>: <reason>", through the question port
// and stops the run.

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessmar {

class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& name, int err)
      : std::runtime_error("Cannot write file " + name +
                           (err != 0 ? std::string(": ") + std::strerror(err) : std::string())),
        name_(name) {}
  [[nodiscard]] const std::string& FileName() const { return name_; }

 private:
  std::string name_;
};

}  // namespace tessmar
