#pragma once
// Writing result files so that a reader never sees half of one: a whole new
// file is written under a temporary name in its directory and renamed into
// place; a row appended to a history is cut off again when it could not be
// written whole. Each returns 0 or the errno of the failure, so that the
// caller decides whether it is a message or the end of a run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessmar {

// All of `text` to `fd`, through interrupted and partial writes.
inline int WriteAllTo(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// All of `text` in a new file beside `name` under a temporary name, readable
// by all as a plain created file would be; `temp` receives its name. On a
// failure nothing is left behind and `temp` is empty.
inline int WriteTempBeside(const std::string& name, std::string_view text, std::string& temp) {
  temp.clear();
  std::string tmpl = name + ".tmp-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) return errno;
  int err = WriteAllTo(fd, text);
  ::fchmod(fd, 0644);  // mkstemp creates the file readable by its owner only
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(buf.data());
    return err;
  }
  temp = buf.data();
  return 0;
}

// A whole new file `name` in place of what was there (a directory of that
// name is not replaced: EISDIR).
inline int WriteFileReplacing(const std::string& name, std::string_view text) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  std::string temp;
  if (const int err = WriteTempBeside(name, text, temp)) return err;
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return err;
  }
  return 0;
}

// `row` appended to the existing file `name`: ENOENT when there is no such
// file. What was written of a failed row is cut off again; only a regular
// file can be cut (a device such as /dev/null is written as it is).
inline int AppendToExistingFile(const std::string& name, std::string_view row) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  const bool regular = S_ISREG(st.st_mode);
  const off_t before = st.st_size;
  int err = WriteAllTo(fd, row);
  if (err != 0 && regular && ::ftruncate(fd, before) != 0) {
    // the part of the row stays; the error is reported all the same
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    if (regular && ::truncate(name.c_str(), before) != 0) {
      // as above
    }
  }
  return err;
}

}  // namespace tessmar
