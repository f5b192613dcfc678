#include "tools/common/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host_file.h"

namespace tools {

namespace fs = std::filesystem;

std::optional<std::string> read_source(const std::string& path, std::string& error) {
  platform::HostFileRead read =
      platform::read_host_file(path, kMaxSourceBytes, platform::FileKinds::streams_too);
  if (!read.ok()) {
    bool unreadable = read.error == platform::HostFileError::missing || read.error == platform::HostFileError::unreadable;
    error = path + ": " + (unreadable ? "cannot read: " : "") + platform::describe(read.error, kMaxSourceBytes);
    return std::nullopt;
  }
  return std::string(read.bytes.begin(), read.bytes.end());
}

bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + ": " + (S_ISDIR(st.st_mode) ? "is a directory" : "exists and is not a regular file");
    return false;
  }
  fs::path target(path);
  std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
  std::string pattern = dir + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  std::string temp(name.data());
  // mkstemp makes the file for its owner alone; an output gets the modes
  // any new file would.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const uint8_t* at = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    at += n;
    left -= size_t(n);
  }
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = path + ": cannot write: " + std::strerror(saved);
  }
  return ok;
}

}  // namespace tools
