#pragma once
// Whole host files read with a bound, and host files opened for the DOS, so
// that a FIFO, a device node or a file of any size never blocks the machine
// or fills its memory. The program loader, the command shell's batch files,
// the authoring tools' sources and the runner's key scripts read through
// here.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class HostFileError { none, missing, directory, not_regular, too_large, unreadable };

struct HostFileRead {
  HostFileError error = HostFileError::none;
  // What was read; on too_large the first max_bytes bytes when the file was
  // read that far (a file whose size said too much is not read at all).
  std::vector<uint8_t> bytes;
  bool ok() const { return error == HostFileError::none; }
};

// Which files a read takes: regular files alone (the machine's own files),
// never waiting at the open; or also pipes, FIFOs and character devices
// that end (a tool's source given as "<(command)", a key script on a FIFO),
// whose open waits for a writer as any reader's does; directories never.
enum class FileKinds { regular_only, streams_too };

// Reads the whole file, at most max_bytes of it. A regular file larger than
// that is refused before any of it is read.
HostFileRead read_host_file(const std::filesystem::path& path, size_t max_bytes, FileKinds kinds);
// The same for an open descriptor (standard input), which stays open.
HostFileRead read_host_descriptor(int fd, size_t max_bytes);
// The same checks and read for a file the caller opened itself, with
// O_NONBLOCK (a drive opens its files beneath its directory); the
// descriptor is closed.
HostFileRead read_opened_file(int fd, size_t max_bytes, FileKinds kinds);

// "no such file", "is a directory", ... for messages.
std::string describe(HostFileError error, size_t max_bytes = 0);

// Opens a host file for a DOS handle with open(2) flags (O_RDONLY, O_RDWR,
// O_CREAT...): only a regular file opens, and opening never waits (a FIFO
// without a writer is refused at once, not waited for). With truncate the
// file is emptied once it is known to be a regular file. The descriptor, or
// -1 with the error in `error` (missing, directory, not_regular, unreadable).
int open_regular_file(const std::filesystem::path& path, int flags, bool truncate, HostFileError& error);
// The checks of open_regular_file for a descriptor the caller opened with
// O_NONBLOCK: the descriptor made blocking, or closed and -1.
int take_regular_file(int fd, bool truncate, HostFileError& error);

// The error an open(2) that failed with this errno stands for.
HostFileError open_error(int error);

}  // namespace platform
