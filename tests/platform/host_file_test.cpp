#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/host_file.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

std::vector<uint8_t> bytes_of(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + 3);
  return bytes;
}

// A regular file comes whole up to the bound and is refused, unread, past it.
TEST(HostFile, ARegularFileIsReadWholeUpToTheBound) {
  constexpr size_t kMax = 1000;
  struct Case {
    size_t size;
    HostFileError error;
  };
  for (Case c : {Case{0, HostFileError::none}, Case{1, HostFileError::none}, Case{kMax - 1, HostFileError::none},
                 Case{kMax, HostFileError::none}, Case{kMax + 1, HostFileError::too_large},
                 Case{10 * kMax, HostFileError::too_large}}) {
    TempDir dir;
    std::vector<uint8_t> bytes = bytes_of(c.size);
    HostFileRead read = read_host_file(dir.write("F", bytes), kMax, FileKinds::regular_only);
    EXPECT_EQ(read.error, c.error) << c.size << " bytes";
    if (c.error == HostFileError::none) {
      EXPECT_EQ(read.bytes, bytes) << c.size << " bytes";
    } else {
      EXPECT_TRUE(read.bytes.empty()) << c.size << " bytes";
    }
  }
}

// A stream has no size to measure: it is read as it comes, past the first
// block it expects, and cut at the bound.
TEST(HostFile, AStreamIsReadAsItComesAndCutAtTheBound) {
  constexpr size_t kMax = 200000;
  for (size_t size : {size_t(0), size_t(70000), kMax, kMax + 1, 3 * kMax}) {
    // A socket pair, so that the writer of a stream cut short gets an error
    // and no SIGPIPE once the reader has stopped.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::vector<uint8_t> bytes = bytes_of(size);
    std::thread writer([&] {
      size_t done = 0;
      while (done < bytes.size()) {
        ssize_t n = ::send(ends[1], bytes.data() + done, std::min<size_t>(bytes.size() - done, 5000), MSG_NOSIGNAL);
        if (n <= 0) break;
        done += size_t(n);
      }
      ::close(ends[1]);
    });
    HostFileRead read = read_host_descriptor(ends[0], kMax);
    ::close(ends[0]);
    writer.join();
    if (size <= kMax) {
      EXPECT_EQ(read.error, HostFileError::none) << size << " bytes";
      EXPECT_EQ(read.bytes, bytes) << size << " bytes";
    } else {
      EXPECT_EQ(read.error, HostFileError::too_large) << size << " bytes";
      EXPECT_EQ(read.bytes, std::vector<uint8_t>(bytes.begin(), bytes.begin() + kMax)) << size << " bytes";
    }
  }
}

// A FIFO a user names is read as its writer writes it, however late the
// writer comes; one of the machine's own files never waits for a writer.
TEST(HostFile, AFifoIsReadOnceItsWriterComes) {
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "keys";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_host_file(fifo, 100, FileKinds::regular_only).error, HostFileError::not_regular);
  std::thread writer([&] {
    // Late: the reader is already waiting at the open.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "Down Esc", 8), 8);
    ::close(fd);
  });
  HostFileRead read = read_host_file(fifo, 100, FileKinds::streams_too);
  writer.join();
  EXPECT_EQ(read.error, HostFileError::none);
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "Down Esc");
}

TEST(HostFile, ADirectoryIsNoFile) {
  TempDir dir;
  EXPECT_EQ(read_host_file(dir.path(), 100, FileKinds::streams_too).error, HostFileError::directory);
  EXPECT_EQ(read_host_file(dir.path() / "none", 100, FileKinds::streams_too).error, HostFileError::missing);
}

}  // namespace
}  // namespace platform
