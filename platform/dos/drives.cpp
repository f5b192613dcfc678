#include "platform/dos/drives.h"

#include <algorithm>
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

}  // namespace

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
  if (path.find('\0') != std::string::npos) return std::nullopt;

  std::vector<std::string> parts;
  auto split_into = [&parts](const std::string& text) {
    std::string part;
    for (char c : text) {
      if (c == '\\' || c == '/') {
        if (!part.empty()) parts.push_back(part);
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    if (!part.empty()) parts.push_back(part);
  };
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  if (!absolute) split_into(cwd_[drive]);
  split_into(path);

  std::vector<std::string> clean;
  for (const std::string& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!clean.empty()) clean.pop_back();  // never above the root
      continue;
    }
    clean.push_back(p);
  }

  ResolvedPath out;
  out.drive = drive;
  out.dos_path = std::string(1, char('A' + drive)) + ":\\";
  fs::path host = *roots_[drive];
  bool exists = true;
  for (size_t i = 0; i < clean.size(); ++i) {
    if (i) out.dos_path += '\\';
    out.dos_path += upper(clean[i]);
    if (exists) {
      std::error_code ec;
      if (fs::is_directory(host, ec)) {
        if (auto found = find_entry(host, clean[i])) {
          host = *found;
          continue;
        }
      }
      exists = false;
    }
    host /= clean[i];
  }
  std::error_code ec;
  out.exists = exists && fs::exists(host, ec);
  out.host = host;
  return out;
}

bool Drives::change_directory(const std::string& dos_path) {
  auto r = resolve(dos_path);
  std::error_code ec;
  if (!r || !r->exists || !fs::is_directory(r->host, ec)) return false;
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
