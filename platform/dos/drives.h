#pragma once
// DOS drives mapped onto host directories. A DOS path is resolved one
// component at a time, matching names case-insensitively; ".." stops at the
// drive's root, so no DOS path leads outside the directory a drive maps.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct ResolvedPath {
  int drive = 0;                 // 0 = A:
  std::string dos_path;          // canonical: "C:\DIR\FILE.EXT", upper case
  std::filesystem::path host;    // the host file or directory
  bool exists = false;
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
  // drive is not mapped or the path is malformed; exists tells whether the
  // host has the file or directory.
  std::optional<ResolvedPath> resolve(const std::string& dos_path) const;

  // Canonical DOS path of a host path inside a mapped drive, if it is inside one.
  std::optional<std::string> dos_path_of(const std::filesystem::path& host) const;

 private:
  std::array<std::optional<std::filesystem::path>, 26> roots_{};
  std::array<std::string, 26> cwd_{};
  int current_ = 2;
};

}  // namespace platform
