#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// What a read of a stream (a pipe, standard input) expects at first.
constexpr size_t kReadChunk = 65536;

// Reads to the end, keeping at most max_bytes; too_large when there was more.
// The bytes go straight into the result, which starts with room for the
// expected size and one byte more: a regular file, its size measured, comes
// in one read, and the byte past the bound is all it takes to see a file
// that is too large.
HostFileRead read_to_end(int fd, size_t max_bytes, size_t expected) {
  HostFileRead out;
  const size_t limit = max_bytes < SIZE_MAX ? max_bytes + 1 : max_bytes;
  const size_t first = std::min(expected, max_bytes);
  out.bytes.resize(first < limit ? first + 1 : limit);
  size_t got = 0;
  for (;;) {
    if (got == out.bytes.size()) {
      if (got >= limit) {
        out.bytes.resize(max_bytes);
        out.error = HostFileError::too_large;
        return out;
      }
      out.bytes.resize(std::min(limit, std::max(got * 2, kReadChunk)));
    }
    ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.bytes.clear();
      out.error = errno == EISDIR ? HostFileError::directory : HostFileError::unreadable;
      return out;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  out.bytes.resize(got);
  return out;
}

}  // namespace

HostFileError open_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return HostFileError::missing;
    case EISDIR:
      return HostFileError::directory;
    default:
      return HostFileError::unreadable;
  }
}

HostFileRead read_host_file(const std::filesystem::path& path, size_t max_bytes, FileKinds kinds) {
  // A file of the machine's own does not block at the open: a FIFO nobody
  // writes to must not hold the reader before it has even looked at what
  // the file is. A stream a user names (a key script, a tool's source on a
  // FIFO) is read as any program reads it: the open waits for its writer.
  const int wait = kinds == FileKinds::regular_only ? O_NONBLOCK : 0;
  int fd = ::open(path.c_str(), O_RDONLY | wait | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    HostFileRead out;
    out.error = open_error(errno);
    return out;
  }
  return read_opened_file(fd, max_bytes, kinds);
}

HostFileRead read_opened_file(int fd, size_t max_bytes, FileKinds kinds) {
  HostFileRead out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    out.error = HostFileError::unreadable;
    return out;
  }
  if (S_ISDIR(st.st_mode)) {
    out.error = HostFileError::directory;
  } else if (S_ISREG(st.st_mode)) {
    if (uintmax_t(st.st_size) > max_bytes) out.error = HostFileError::too_large;
  } else if (kinds == FileKinds::regular_only || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    out.error = HostFileError::not_regular;
  }
  if (out.error != HostFileError::none) {
    ::close(fd);
    return out;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out = read_to_end(fd, max_bytes, S_ISREG(st.st_mode) ? size_t(st.st_size) : kReadChunk);
  ::close(fd);
  return out;
}

HostFileRead read_host_descriptor(int fd, size_t max_bytes) { return read_to_end(fd, max_bytes, kReadChunk); }

std::string describe(HostFileError error, size_t max_bytes) {
  switch (error) {
    case HostFileError::none: return "read";
    case HostFileError::missing: return "no such file";
    case HostFileError::directory: return "is a directory";
    case HostFileError::not_regular: return "is not a regular file";
    case HostFileError::too_large:
      return max_bytes ? "is larger than " + std::to_string(max_bytes) + " bytes" : "is too large";
    case HostFileError::unreadable: return "cannot be read";
  }
  return "cannot be read";
}

int open_regular_file(const std::filesystem::path& path, int flags, bool truncate, HostFileError& error) {
  error = HostFileError::none;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = open_error(errno);
    return -1;
  }
  return take_regular_file(fd, truncate, error);
}

int take_regular_file(int fd, bool truncate, HostFileError& error) {
  error = HostFileError::none;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? HostFileError::directory : HostFileError::not_regular;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (truncate && ::ftruncate(fd, 0) != 0) {
    error = HostFileError::unreadable;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform
