#pragma once
// Open files of the DOS: a system-wide table of open files shared by handle
// duplicates, and each process's handle table (in its PSP) pointing into it.
// Entry 0 is AUX (the first serial port), 1 CON (the screen and keyboard)
// and 2 PRN (the first printer port), as DOS sets them up; the root
// process's standard handles point at them.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/printer_ports.h"

namespace platform {

inline constexpr uint8_t kNoFile = 0xFF;
inline constexpr uint16_t kErrorTooManyFiles = 4;
inline constexpr uint16_t kErrorInvalidHandle = 6;
inline constexpr uint16_t kErrorNoMoreFiles = 18;

// NUL swallows what is written and reads as empty; the console writes to
// the screen and reads lines from the keyboard; a port sends what is written
// to a printer or serial port and reads as empty (the ports only send).
enum class OpenKind { null_device, console, port, file };

struct OpenFile {
  OpenKind kind = OpenKind::null_device;
  std::FILE* stream = nullptr;
  std::string dos_path;
  std::filesystem::path host;
  uint8_t mode = 2;  // 0 read, 1 write, 2 both
  PortId port = PortId::lpt1;  // of a port
  int references = 0;
};

class FileTable {
 public:
  FileTable();
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  static constexpr uint8_t kAux = 0, kConsole = 1, kPrinter = 2;

  // A new entry with one reference; nothing when the table is full.
  std::optional<uint8_t> add(OpenFile file);
  OpenFile* get(uint8_t index);
  void add_reference(uint8_t index);
  // Drops one reference; the file is closed with the last.
  void release(uint8_t index);

 private:
  std::vector<OpenFile> entries_;
};

}  // namespace platform
