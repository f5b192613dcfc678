#include "cli/tool_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

const std::string kTooLarge = "larger than " + std::to_string(kMaxSourceBytes) + " bytes";

// Reads to the end, keeping at most kMaxSourceBytes; the reason when the
// read fails or there is more than that, empty when all is read.
std::string read_bounded(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    if (out.size() + size_t(n) > kMaxSourceBytes) return kTooLarge;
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

// The reason a source file cannot be read, empty when it is read whole.
std::string read_file(const std::string& path, std::string& text) {
  // Not blocking at the open: a FIFO nobody writes to must not hold the
  // tool before it has even looked at what the file is.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  std::string reason;
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (S_ISREG(st.st_mode)) {
    if (uintmax_t(st.st_size) > kMaxSourceBytes) reason = kTooLarge;
  } else if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
    reason = "not a regular file";
  }
  if (reason.empty()) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    reason = read_bounded(fd, text);
  }
  ::close(fd);
  return reason;
}

}  // namespace

std::string input_name(const std::string& path) { return path == kStandardStream ? "<stdin>" : path; }

std::optional<std::string> read_source_file(const std::string& path, std::string& error) {
  std::string text;
  std::string reason = read_file(path, text);
  if (!reason.empty()) {
    error = "cannot read " + path + ": " + reason;
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> read_input(const std::string& path, std::string& error) {
  if (path != kStandardStream) return read_source_file(path, error);
  std::string text;
  std::string reason = read_bounded(STDIN_FILENO, text);
  if (!reason.empty()) {
    error = "cannot read standard input: " + reason;
    return std::nullopt;
  }
  return text;
}

bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  if (path == kStandardStream) {
    if (!write_all(STDOUT_FILENO, bytes)) {
      error = "cannot write standard output: " + std::string(std::strerror(errno));
      return false;
    }
    return true;
  }
  auto fail = [&](const std::string& reason) {
    error = "cannot write " + path + ": " + reason;
    return false;
  };
  // A FIFO, a device or a link to one is never replaced by a file.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail(S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  std::filesystem::path target(path);
  std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
  std::string pattern = dir + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail(std::strerror(errno));
  std::string temp(name.data());
  // mkstemp makes the file for its owner alone; an output gets the modes
  // any new file would.
  mode_t mask = ::umask(0);
  ::umask(mask);
  int failure = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  if (!failure && !write_all(fd, bytes)) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    ::unlink(temp.c_str());
    return fail(std::strerror(failure));
  }
  return true;
}

}  // namespace cli
