#pragma once
// DOS drives mapped onto host directories. A DOS path is resolved one
// component at a time, matching names case-insensitively; ".." stops at the
// drive's root, and a symbolic link on the drive counts only where it leads
// to a place inside the drive's directory, so no DOS path reaches outside
// the directory a drive maps.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/host_file.h"

namespace platform {

// The character devices of the DOS. Their names stand for the device in
// every directory and with any extension ("NUL", "C:\DIR\NUL.TXT", "LPT1:").
enum class DosDevice { nul, con, prn, aux, lpt1, lpt2, com1, com2 };
std::optional<DosDevice> device_named(std::string_view name);

// The longest DOS path, as given and in its full form: DOS works on names in
// a buffer of 128 bytes, the NUL included.
inline constexpr size_t kMaxDosPath = 127;

struct ResolvedPath {
  int drive = 0;                 // 0 = A:
  std::string dos_path;          // canonical: "C:\DIR\FILE.EXT", upper case
  std::filesystem::path host;    // the host file or directory
  bool exists = false;
  // The last name is a device's: no host file is meant.
  std::optional<DosDevice> device;
  // A symbolic link on the way leads out of the drive's directory: for the
  // DOS there is nothing there (exists is false), and nothing may be made.
  bool outside = false;
};

class Drives {
 public:
  void map(int drive, std::filesystem::path directory);
  bool mapped(int drive) const { return drive >= 0 && drive < 26 && roots_[drive].has_value(); }
  const std::optional<std::filesystem::path>& root(int drive) const { return roots_[drive]; }

  int current_drive() const { return current_; }
  bool set_current_drive(int drive);
  // Current directory of a drive, DOS form without drive or leading "\" ("" = root).
  const std::string& current_directory(int drive) const { return cwd_[drive]; }
  bool change_directory(const std::string& dos_path);

  // A DOS path, absolute or relative, with or without drive. Empty when the
  // drive is not mapped, the path is malformed or longer than kMaxDosPath;
  // exists tells whether the host has the file or directory.
  std::optional<ResolvedPath> resolve(const std::string& dos_path) const;

  // Opens what a resolved path names with open(2) flags, the check that it
  // lies inside the drive and the open made one step: the links on the way
  // are resolved and checked first, then the names of the place they lead
  // to are opened one at a time from the drive's directory, following no
  // link. A name that another process swaps for a link meanwhile is
  // refused, never followed out of the drive. The descriptor (close-on-exec),
  // or -1 with errno: ENOENT for a place outside the drive, ELOOP or ENOTDIR
  // for a link met on the way.
  int open(const ResolvedPath& path, int flags, mode_t mode = 0666) const;
  // The whole of a regular file of the drive, at most max_bytes, read
  // through open(): a program image, a batch file.
  HostFileRead read(const ResolvedPath& path, size_t max_bytes) const;

  // Whether a host path, its symbolic links followed, lies inside the
  // directory of the drive.
  bool inside(int drive, const std::filesystem::path& host) const;

  // Canonical DOS path of a host path inside a mapped drive, if it is inside one.
  std::optional<std::string> dos_path_of(const std::filesystem::path& host) const;

 private:
  std::array<std::optional<std::filesystem::path>, 26> roots_{};
  std::array<std::string, 26> cwd_{};
  int current_ = 2;
};

}  // namespace platform
