#include "platform/dos/file_table.h"

namespace platform {

namespace {
constexpr size_t kEntries = 64;
}

FileTable::FileTable() : entries_(kEntries) {
  // The three devices are never closed.
  entries_[kAux] = {OpenKind::port, nullptr, "AUX", {}, 2, PortId::com1, 1 << 20};
  entries_[kConsole] = {OpenKind::console, nullptr, "CON", {}, 2, PortId::lpt1, 1 << 20};
  entries_[kPrinter] = {OpenKind::port, nullptr, "PRN", {}, 1, PortId::lpt1, 1 << 20};
}

FileTable::~FileTable() {
  for (OpenFile& f : entries_) {
    if (f.stream) std::fclose(f.stream);
  }
}

std::optional<uint8_t> FileTable::add(OpenFile file) {
  for (size_t i = 3; i < entries_.size(); ++i) {
    if (entries_[i].references == 0) {
      file.references = 1;
      entries_[i] = std::move(file);
      return uint8_t(i);
    }
  }
  if (file.stream) std::fclose(file.stream);
  return std::nullopt;
}

OpenFile* FileTable::get(uint8_t index) {
  if (index >= entries_.size() || entries_[index].references == 0) return nullptr;
  return &entries_[index];
}

void FileTable::add_reference(uint8_t index) {
  if (OpenFile* f = get(index)) ++f->references;
}

void FileTable::release(uint8_t index) {
  OpenFile* f = get(index);
  if (!f || --f->references > 0) return;
  if (f->stream) std::fclose(f->stream);
  *f = OpenFile{};
}

}  // namespace platform
