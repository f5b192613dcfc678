// DOS file functions over host files: create (3Ch), open (3Dh), close (3Eh),
// read (3Fh), write (40h), seek (42h), duplicate handles (45h, 46h), the disk
// transfer area (1Ah, 2Fh) and directory search (4Eh, 4Fh). Every name goes
// through the drive map, so a program reaches only the directories its
// drives map, and only their regular files open as files; device names
// (NUL, CON, PRN, AUX, LPTn, COMn) open the devices.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/host_file.h"
#include "platform/machine.h"
#include "platform/dos/records.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

void fail(Registers& r, uint16_t error) {
  r.ax = error;
  r.carry = true;
}

std::optional<ResolvedPath> resolve_name(Dos& dos, Registers& r) {
  auto name = dos.read_path({r.ds, r.dx});
  if (!name) return std::nullopt;
  return dos.drives().resolve(*name);
}

// The open file a device name stands for.
OpenFile device_file(DosDevice device, const std::string& dos_path, uint8_t mode) {
  OpenFile f;
  f.dos_path = dos_path;
  f.mode = mode;
  switch (device) {
    case DosDevice::nul: f.kind = OpenKind::null_device; break;
    case DosDevice::con: f.kind = OpenKind::console; break;
    case DosDevice::prn:
    case DosDevice::lpt1: f.kind = OpenKind::port; f.port = PortId::lpt1; break;
    case DosDevice::lpt2: f.kind = OpenKind::port; f.port = PortId::lpt2; break;
    case DosDevice::aux:
    case DosDevice::com1: f.kind = OpenKind::port; f.port = PortId::com1; break;
    case DosDevice::com2: f.kind = OpenKind::port; f.port = PortId::com2; break;
  }
  return f;
}

void give_handle(Dos& dos, Registers& r, OpenFile file) {
  auto index = dos.files().add(std::move(file));
  if (!index) return fail(r, kErrorTooManyFiles);
  auto handle = dos.new_handle(*index);
  dos.files().release(*index);  // the handle holds the one reference now
  if (!handle) return fail(r, kErrorTooManyFiles);
  r.ax = *handle;
  r.carry = false;
}

void open_with(Dos& dos, Registers& r, bool create) {
  auto path = resolve_name(dos, r);
  if (!path) return fail(r, kErrorPathNotFound);
  uint8_t mode = create ? 2 : uint8_t(r.al() & 3);
  if (mode == 3) return fail(r, kErrorInvalidFunction);
  // A device name opens the device, also where a file of that name exists:
  // "> NUL" makes no file.
  if (path->device) return give_handle(dos, r, device_file(*path->device, path->dos_path, mode));
  if (path->outside) return fail(r, create ? kErrorPathNotFound : kErrorFileNotFound);
  std::error_code ec;
  if (fs::is_directory(path->host, ec)) return fail(r, kErrorAccessDenied);
  if (!create && !path->exists) return fail(r, kErrorFileNotFound);
  if (create && !fs::is_directory(path->host.parent_path(), ec)) return fail(r, kErrorPathNotFound);
  // Only regular files open as files: a FIFO or a device node of the host
  // is refused at once, without waiting on it or reading it.
  int flags = create ? O_RDWR | O_CREAT : mode == 0 ? O_RDONLY : O_RDWR;
  int fd = dos.drives().open(*path, flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A name made a link or taken away since it was looked up counts as
    // what it is now: nothing of the drive's.
    bool gone = errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
    return fail(r, !gone ? kErrorAccessDenied : create ? kErrorPathNotFound : kErrorFileNotFound);
  }
  HostFileError error;
  fd = take_regular_file(fd, create, error);
  if (fd < 0) return fail(r, kErrorAccessDenied);
  std::FILE* stream = ::fdopen(fd, mode == 0 ? "rb" : "r+b");
  if (!stream) {
    ::close(fd);
    return fail(r, kErrorAccessDenied);
  }
  give_handle(dos, r, {OpenKind::file, stream, path->dos_path, path->host, mode, PortId::lpt1, 0});
}

void create_file(Dos& dos, Registers& r) { open_with(dos, r, true); }
void open_file(Dos& dos, Registers& r) { open_with(dos, r, false); }

void close_file(Dos& dos, Registers& r) {
  if (!dos.close_handle(r.bx)) return fail(r, kErrorInvalidHandle);
  r.carry = false;
}

void read_file(Dos& dos, Registers& r) {
  auto index = dos.open_file_of(r.bx);
  if (!index) return fail(r, kErrorInvalidHandle);
  OpenFile* f = dos.files().get(*index);
  Memory& mem = dos.memory();
  uint16_t done = 0;
  if (f->kind == OpenKind::console) {
    // A line from the keyboard, echoed, ended by Enter.
    VideoBios& video = dos.machine().video();
    while (done < r.cx) {
      uint8_t c = uint8_t(dos.machine().keyboard().read_key());
      if (c == 0x0D) {
        video.teletype('\r', video.active_page());
        video.teletype('\n', video.active_page());
        mem.write8(r.ds, uint16_t(r.dx + done++), 0x0D);
        if (done < r.cx) mem.write8(r.ds, uint16_t(r.dx + done++), 0x0A);
        break;
      }
      video.teletype(c, video.active_page());
      mem.write8(r.ds, uint16_t(r.dx + done++), c);
    }
  } else if (f->kind == OpenKind::file) {
    if (f->mode == 1) return fail(r, kErrorAccessDenied);
    std::vector<uint8_t> buffer(r.cx);
    done = uint16_t(std::fread(buffer.data(), 1, buffer.size(), f->stream));
    for (uint16_t i = 0; i < done; ++i) mem.write8(r.ds, uint16_t(r.dx + i), buffer[i]);
  }
  r.ax = done;
  r.carry = false;
}

void write_file(Dos& dos, Registers& r) {
  auto index = dos.open_file_of(r.bx);
  if (!index) return fail(r, kErrorInvalidHandle);
  OpenFile* f = dos.files().get(*index);
  // A handle opened for reading writes nothing, not even the cut below.
  if (f->kind == OpenKind::file && f->mode == 0) return fail(r, kErrorAccessDenied);
  if (f->kind == OpenKind::file && r.cx == 0) {
    // A write of nothing cuts the file at the current position.
    long at = std::fflush(f->stream) == 0 ? std::ftell(f->stream) : -1;
    if (at < 0 || ::ftruncate(::fileno(f->stream), off_t(at)) != 0) return fail(r, kErrorAccessDenied);
    r.ax = 0;
    r.carry = false;
    return;
  }
  std::vector<uint8_t> buffer = dos.memory().read_block(linear(r.ds, r.dx), r.cx);
  auto written = dos.write_handle(r.bx, buffer.data(), r.cx);
  if (!written) return fail(r, kErrorInvalidHandle);
  r.ax = *written;
  r.carry = false;
}

void seek_file(Dos& dos, Registers& r) {
  auto index = dos.open_file_of(r.bx);
  if (!index) return fail(r, kErrorInvalidHandle);
  OpenFile* f = dos.files().get(*index);
  if (f->kind != OpenKind::file) {
    r.ax = r.dx = 0;
    r.carry = false;
    return;
  }
  if (r.al() > 2) return fail(r, kErrorInvalidFunction);
  long offset = long(int32_t((uint32_t(r.cx) << 16) | r.dx));
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (std::fseek(f->stream, offset, kWhence[r.al()]) != 0) return fail(r, kErrorInvalidFunction);
  uint32_t at = uint32_t(std::ftell(f->stream));
  r.dx = uint16_t(at >> 16);
  r.ax = uint16_t(at);
  r.carry = false;
}

void duplicate_handle(Dos& dos, Registers& r) {
  auto index = dos.open_file_of(r.bx);
  if (!index) return fail(r, kErrorInvalidHandle);
  auto handle = dos.new_handle(*index);
  if (!handle) return fail(r, kErrorTooManyFiles);
  r.ax = *handle;
  r.carry = false;
}

void force_duplicate(Dos& dos, Registers& r) {
  auto index = dos.open_file_of(r.bx);
  if (!index || r.cx >= Psp::kHandles) return fail(r, kErrorInvalidHandle);
  if (r.cx == r.bx) {
    r.carry = false;
    return;
  }
  dos.close_handle(r.cx);
  uint32_t slot = linear(dos.current_psp(), uint16_t(Psp::kHandleTable + r.cx));
  dos.memory().write8(slot, *index);
  dos.files().add_reference(*index);
  r.carry = false;
}

void set_dta(Dos& dos, Registers& r) { dos.set_dta({r.ds, r.dx}); }

void get_dta(Dos& dos, Registers& r) {
  r.es = dos.dta().segment;
  r.bx = dos.dta().offset;
}

// A name or pattern in the blank-padded 11-character form of a directory entry.
std::optional<std::string> eleven(const std::string& name, bool pattern) {
  std::string base = name, ext;
  if (auto dot = name.rfind('.'); dot != std::string::npos && name != "." && name != "..") {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
  if (base.size() > 8 || ext.size() > 3 || (!pattern && base.empty())) return std::nullopt;
  auto field = [pattern](std::string part, size_t width) {
    std::string out;
    for (char c : part) {
      if (pattern && c == '*') {
        out.resize(width, '?');
        return out;
      }
      out.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    }
    out.resize(width, ' ');
    return out;
  };
  return field(base, 8) + field(ext, 3);
}

bool matches(const std::string& pattern11, const std::string& name11) {
  for (size_t i = 0; i < 11; ++i) {
    if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
  }
  return true;
}

void fill_dta(Dos& dos, uint16_t id, const Dos::FoundEntry& entry) {
  Memory& mem = dos.memory();
  const FarPtr dta = dos.dta();
  uint16_t dos_time = 0, dos_date = 0x21;  // 1980-01-01
  std::tm tm{};
  if (localtime_r(&entry.modified, &tm) && tm.tm_year >= 80) {
    dos_time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    dos_date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  }
  mem.set(dta, FindResult::kMarker, FindResult::kMarked);
  mem.set(dta, FindResult::kSearch, id);
  mem.set(dta, FindResult::kAttributes, entry.directory ? 0x10 : 0x20);
  mem.set(dta, FindResult::kTime, dos_time);
  mem.set(dta, FindResult::kDate, dos_date);
  mem.set(dta, FindResult::kSize, uint32_t(std::min<uintmax_t>(entry.directory ? 0 : entry.size, 0xFFFFFFFF)));
  std::string name = entry.name;
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  mem.fill(linear(dta) + FindResult::kName, FindResult::kNameRoom, 0);
  mem.write_string(linear(dta) + FindResult::kName, name.substr(0, FindResult::kNameRoom - 1));
}

void find_next_entry(Dos& dos, Registers& r, uint16_t id) {
  Dos::Search* s = dos.search(id);
  if (!s || s->next >= s->matches.size()) return fail(r, kErrorNoMoreFiles);
  fill_dta(dos, id, s->matches[s->next++]);
  r.carry = false;
}

void find_first(Dos& dos, Registers& r) {
  auto given = dos.read_path({r.ds, r.dx});
  if (!given) return fail(r, kErrorPathNotFound);
  const std::string& spec = *given;
  size_t cut = spec.find_last_of("\\/:");
  std::string dir_part = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
  auto dir = dos.drives().resolve(dir_part.empty() ? "." : dir_part);
  if (!dir || !dir->exists || dir->device) return fail(r, kErrorPathNotFound);
  auto pattern11 = eleven(pattern, true);
  // The directory is read through a descriptor opened beneath the drive,
  // and each entry looked at through it, so nothing swapped in meanwhile
  // leads the listing outside.
  int fd = dos.drives().open(*dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (fd < 0) return fail(r, kErrorPathNotFound);
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return fail(r, kErrorPathNotFound);
  }
  if (!pattern11) {
    ::closedir(listing);
    return fail(r, kErrorFileNotFound);
  }
  Dos::Search search;
  while (const dirent* e = ::readdir(listing)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    auto name11 = eleven(name, false);
    if (!name11 || !matches(*pattern11, *name11)) continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // What a link leads to decides: a link out of the drive is nothing
      // there.
      ResolvedPath entry = *dir;
      entry.host = dir->host / name;
      int target = dos.drives().open(entry, O_PATH);
      if (target < 0) continue;
      bool seen = ::fstat(target, &st) == 0;
      ::close(target);
      if (!seen) continue;
    }
    // Only files and directories are listed.
    bool is_dir = S_ISDIR(st.st_mode);
    if (!is_dir && !S_ISREG(st.st_mode)) continue;
    if (is_dir && !(r.cx & 0x10)) continue;
    search.matches.push_back({name, is_dir, uintmax_t(st.st_size), st.st_mtime});
  }
  ::closedir(listing);
  std::sort(search.matches.begin(), search.matches.end(),
            [](const Dos::FoundEntry& a, const Dos::FoundEntry& b) { return a.name < b.name; });
  if (search.matches.empty()) return fail(r, kErrorFileNotFound);
  find_next_entry(dos, r, dos.add_search(std::move(search)));
}

void find_next(Dos& dos, Registers& r) {
  const FarPtr dta = dos.dta();
  if (dos.memory().get(dta, FindResult::kMarker) != FindResult::kMarked) return fail(r, kErrorNoMoreFiles);
  find_next_entry(dos, r, dos.memory().get(dta, FindResult::kSearch));
}

}  // namespace

void register_file_services(DosServiceTable& table) {
  table[0x3C] = create_file;
  table[0x3D] = open_file;
  table[0x3E] = close_file;
  table[0x3F] = read_file;
  table[0x40] = write_file;
  table[0x42] = seek_file;
  table[0x45] = duplicate_handle;
  table[0x46] = force_duplicate;
  table[0x1A] = set_dta;
  table[0x2F] = get_dta;
  table[0x4E] = find_first;
  table[0x4F] = find_next;
}

}  // namespace platform
