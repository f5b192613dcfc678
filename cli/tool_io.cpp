#include "cli/tool_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

bool read_all(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, size_t(n));
  }
}

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

std::string input_name(const std::string& path) { return path == kStandardStream ? "<stdin>" : path; }

std::optional<std::string> read_input(const std::string& path, std::string& error) {
  std::string text;
  if (path == kStandardStream) {
    if (!read_all(STDIN_FILENO, text)) {
      error = "cannot read standard input: " + reason(errno);
      return std::nullopt;
    }
    return text;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + reason(errno);
    return std::nullopt;
  }
  struct stat st {};
  int failure = 0;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    failure = EISDIR;
  } else if (!read_all(fd, text)) {
    failure = errno;
  }
  ::close(fd);
  if (failure) {
    error = "cannot read " + path + ": " + reason(failure);
    return std::nullopt;
  }
  return text;
}

bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  if (path == kStandardStream) {
    if (!write_all(STDOUT_FILENO, bytes)) {
      error = "cannot write standard output: " + reason(errno);
      return false;
    }
    return true;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "cannot write " + path + ": " + reason(EISDIR);
    return false;
  }
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + reason(errno);
    return false;
  }
  int failure = write_all(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    ::unlink(temp.c_str());
    error = "cannot write " + path + ": " + reason(failure);
    return false;
  }
  return true;
}

}  // namespace cli
