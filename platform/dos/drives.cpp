#include "platform/dos/drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return s;
}

// The entry of dir whose name equals name, ignoring case.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir / name;
  if (fs::exists(exact, ec)) return exact;
  std::string wanted = upper(name);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (upper(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

// The host path with every symbolic link resolved, the last name's too
// (also one that points at nothing yet, which a create would follow).
std::optional<fs::path> real_path(fs::path p) {
  constexpr int kMaxLinks = 40;
  std::error_code ec;
  for (int hops = 0;; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    if (hops >= kMaxLinks) return std::nullopt;  // a loop of links
    fs::path target = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path real = fs::weakly_canonical(p, ec);
  if (ec) return std::nullopt;
  return real;
}

// The names of a path below the root: the current directory's, then the
// path's own, with "." dropped and ".." taking one back (never above the
// root).
std::vector<std::string> path_names(const std::string& current, const std::string& path) {
  std::vector<std::string> names;
  auto add = [&names](const std::string& part) {
    if (part.empty() || part == ".") return;
    if (part != "..") names.push_back(part);
    else if (!names.empty()) names.pop_back();
  };
  for (const std::string* text : {&current, &path}) {
    std::string part;
    for (char c : *text) {
      if (c == '\\' || c == '/') {
        add(part);
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    add(part);
  }
  return names;
}

// The host path of the names below a drive's root: each existing directory
// entry found whatever its case, the names after the first missing one
// taken as written. `exists` says whether every name was found.
struct HostPath {
  fs::path host;
  bool exists = true;
};
HostPath host_path(const fs::path& root, const std::vector<std::string>& names) {
  HostPath out{root};
  for (const std::string& name : names) {
    if (out.exists) {
      std::error_code ec;
      if (fs::is_directory(out.host, ec)) {
        if (auto found = find_entry(out.host, name)) {
          out.host = *found;
          continue;
        }
      }
      out.exists = false;
    }
    out.host /= name;
  }
  return out;
}

// The place `below` (no links, no "..") under root, opened name by name
// from root's descriptor: every directory on the way with O_NOFOLLOW, the
// last name with the caller's flags and O_NOFOLLOW, so a link met anywhere
// fails the open instead of being followed.
int open_below(const fs::path& root, const fs::path& below, int flags, mode_t mode) {
  int dir = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  std::vector<std::string> names;
  for (const fs::path& name : below) {
    if (!name.empty() && name != ".") names.push_back(name.string());
  }
  if (names.empty()) names.push_back(".");
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    int next = ::openat(dir, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    ::close(dir);
    if (next < 0) {
      errno = error;
      return -1;
    }
    dir = next;
  }
  int fd = ::openat(dir, names.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  int error = errno;
  ::close(dir);
  errno = error;
  return fd;
}

constexpr std::pair<std::string_view, DosDevice> kDeviceNames[] = {
    {"NUL", DosDevice::nul},   {"CON", DosDevice::con},   {"PRN", DosDevice::prn},
    {"AUX", DosDevice::aux},   {"LPT1", DosDevice::lpt1}, {"LPT2", DosDevice::lpt2},
    {"COM1", DosDevice::com1}, {"COM2", DosDevice::com2},
};

}  // namespace

std::optional<DosDevice> device_named(std::string_view name) {
  std::string base = upper(std::string(name.substr(0, name.find('.'))));
  if (name.find('.') == std::string_view::npos && !base.empty() && base.back() == ':') base.pop_back();
  for (const auto& [device_name, device] : kDeviceNames) {
    if (base == device_name) return device;
  }
  return std::nullopt;
}

bool Drives::inside(int drive, const fs::path& host) const {
  if (!mapped(drive)) return false;
  auto real = real_path(host);
  if (!real) return false;
  const fs::path& root = *roots_[drive];
  if (*real == root) return true;
  fs::path rel = real->lexically_relative(root);
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

int Drives::open(const ResolvedPath& path, int flags, mode_t mode) const {
  if (!mapped(path.drive) || path.device) {
    errno = ENOENT;
    return -1;
  }
  auto real = real_path(path.host);
  const fs::path& root = *roots_[path.drive];
  fs::path below = real ? real->lexically_relative(root) : fs::path{};
  if (!real || (*real != root && (below.empty() || *below.begin() == ".."))) {
    errno = ENOENT;
    return -1;
  }
  return open_below(root, *real == root ? fs::path{} : below, flags, mode);
}

HostFileRead Drives::read(const ResolvedPath& path, size_t max_bytes) const {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) return read_opened_file(fd, max_bytes, FileKinds::regular_only);
  HostFileRead out;
  // A link met on the way is nothing of the drive's.
  out.error = errno == ELOOP ? HostFileError::missing : open_error(errno);
  return out;
}

void Drives::map(int drive, fs::path directory) {
  if (drive < 0 || drive >= 26) return;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(directory, ec);
  roots_[drive] = ec ? directory : canonical;
  cwd_[drive].clear();
}

bool Drives::set_current_drive(int drive) {
  if (!mapped(drive)) return false;
  current_ = drive;
  return true;
}

std::optional<ResolvedPath> Drives::resolve(const std::string& dos_path) const {
  std::string path = dos_path;
  int drive = current_;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = char(std::toupper(static_cast<unsigned char>(path[0])));
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    drive = letter - 'A';
    path = path.substr(2);
  }
  if (!mapped(drive)) return std::nullopt;
  if (path.find('\0') != std::string::npos || dos_path.size() > kMaxDosPath) return std::nullopt;

  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::vector<std::string> names = path_names(absolute ? "" : cwd_[drive], path);

  ResolvedPath out;
  out.drive = drive;
  out.dos_path = std::string(1, char('A' + drive)) + ":\\";
  for (size_t i = 0; i < names.size(); ++i) out.dos_path += (i ? "\\" : "") + upper(names[i]);
  auto [host, exists] = host_path(*roots_[drive], names);
  if (out.dos_path.size() > kMaxDosPath) return std::nullopt;
  if (!names.empty()) out.device = device_named(names.back());
  std::error_code ec;
  out.exists = exists && fs::exists(host, ec);
  out.host = host;
  if (!inside(drive, host)) {
    out.outside = true;
    out.exists = false;
  }
  return out;
}

bool Drives::change_directory(const std::string& dos_path) {
  auto r = resolve(dos_path);
  if (!r || !r->exists || r->device) return false;
  int fd = open(*r, O_PATH | O_DIRECTORY);
  if (fd < 0) return false;
  ::close(fd);
  cwd_[r->drive] = r->dos_path.substr(3);
  return true;
}

std::optional<std::string> Drives::dos_path_of(const fs::path& host) const {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(host, ec);
  if (ec) target = host;
  for (int d = 0; d < 26; ++d) {
    if (!roots_[d]) continue;
    fs::path rel = target.lexically_relative(*roots_[d]);
    if (rel.empty() || *rel.begin() == "..") continue;
    std::string out = std::string(1, char('A' + d)) + ":\\";
    bool first = true;
    for (const auto& part : rel) {
      if (part == ".") continue;
      if (!first) out += '\\';
      out += upper(part.string());
      first = false;
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace platform
