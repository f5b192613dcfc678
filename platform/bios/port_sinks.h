#pragma once
// What is attached to a printer or serial port: the place its bytes end up.
// The BIOS port services (printer_ports.h) hand each byte to the port's sink
// and turn the sink's answer into the status bits a program sees. The sinks
// that reach the host (a file, a command) belong to the host side, which
// hands them to the machine through its configuration.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How an attached device took one byte.
enum class SinkResult {
  accepted,     // the byte is out
  offline,      // the device is switched off-line; nothing was taken
  out_of_room,  // the device is full (disk full, file too large): like paper out
  busy,         // the device did not get ready in time; nothing was taken
  failed,       // the device could not take the byte (write error, closed pipe, no file)
};

class PortSink {
 public:
  virtual ~PortSink() = default;
  // One byte; a byte that is not accepted has not gone anywhere, so a program
  // that tries it again neither loses nor doubles it.
  virtual SinkResult write(uint8_t byte) = 0;
  // The print-out is over: what the sink holds goes to the device now. What
  // the device did not take is kept for the next try.
  virtual SinkResult flush() { return SinkResult::accepted; }
  // Bytes taken and not yet on the device.
  virtual size_t held() const { return 0; }
  // The port is initialised (a printer reset): what the sink holds goes out,
  // and a sink that failed may try to reach its device afresh.
  virtual void reset() {}
  // Whether the device would take a byte now (for the status functions).
  virtual bool online() const { return true; }
  // The machine is done with the device: what the sink holds goes out
  // first, and what the device still refuses is dropped. One that takes time
  // to finish (a print command still at work) first calls `waiting` with
  // what it waits for. Gives what went wrong with the device, for the runner
  // to report, if anything did: the device's own failure, or else the bytes
  // it never took.
  using WaitNotice = std::function<void(const std::string& what)>;
  virtual std::optional<std::string> finish(const WaitNotice& waiting) {
    (void)waiting;
    return std::nullopt;
  }
};

// Bytes kept in memory, for tests and for front ends that show them.
class MemorySink : public PortSink {
 public:
  SinkResult write(uint8_t byte) override {
    bytes_.push_back(byte);
    return SinkResult::accepted;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  void clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

// A printer switched off-line: every byte is refused.
class OfflineSink : public PortSink {
 public:
  SinkResult write(uint8_t) override { return SinkResult::offline; }
  bool online() const override { return false; }
};

}  // namespace platform
