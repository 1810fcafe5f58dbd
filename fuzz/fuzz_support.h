#pragma once
// What the fuzz programs share: a private scratch directory for the files a
// reader must find on disk, the seed files of a corpus, and an output stream
// that swallows the log of the batch port.
//
// The scratch directory lies under $TESSMAR_FUZZ_TMP when set (scripts/fuzz.sh
// sets it and removes it afterwards), else under /dev/shm when that is a
// writable directory (files in memory: no disk traffic for millions of
// inputs), else under $TMPDIR or /tmp. Readers are given names inside it and
// the save directory of a session points into it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace tessmar::fuzz {

namespace fs = std::filesystem;

// Stops the program with a message: a fuzz program that cannot set itself up
// must not report "no crash".
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz set-up: %s\n", what.c_str());
  std::abort();
}

// Scratch directories are named "tessmar-fuzz-<pid>-XXXXXX". A process that
// ended in a crash could not remove its own; the next program removes those
// of processes that no longer run.
inline void RemoveStaleScratch(const std::string& base) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    constexpr std::string_view kPrefix = "tessmar-fuzz-";
    if (name.rfind(kPrefix, 0) != 0) continue;
    const std::string rest = name.substr(kPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash)
      continue;
    if (fs::exists("/proc/" + rest.substr(0, dash), ec)) continue;
    fs::remove_all(e.path(), ec);
  }
}

// The scratch directory, made once per process and removed at a normal exit.
// (After a crash libFuzzer ends the process without exit handlers; the next
// program, or scripts/fuzz.sh, removes what is left.) The working directory
// is left alone: libFuzzer reads the corpus and writes crash reproducers
// relative to it.
inline const std::string& ScratchDir() {
  // Never destroyed: the exit handler below runs after static destructors
  // of objects made before it was registered.
  static const std::string* dir = [] {
    std::string base;
    if (const char* t = std::getenv("TESSMAR_FUZZ_TMP"); t != nullptr && *t != '\0')
      base = t;
    else if (::access("/dev/shm", W_OK | X_OK) == 0)
      base = "/dev/shm";
    else if (const char* t = std::getenv("TMPDIR"); t != nullptr && *t != '\0')
      base = t;
    else
      base = "/tmp";
    RemoveStaleScratch(base);
    std::string pattern = base + "/tessmar-fuzz-" + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create a directory under " + base);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(ScratchDir(), ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path);
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An output stream that drops everything (the log of the batch port).
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buf_) {}

 private:
  struct Buf : std::streambuf {
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  } buf_;
};

// First line of a text without its line end and surrounding blanks.
inline std::string FirstLine(std::string_view text) {
  std::string_view l = text.substr(0, text.find('\n'));
  while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t'))
    l.remove_suffix(1);
  while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
  return std::string(l);
}

}  // namespace tessmar::fuzz
