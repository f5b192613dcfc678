#pragma once
// The BIOS parallel printer service (interrupt 17h) and serial port service
// (interrupt 14h) for the machine's two printer adapters (LPT1, LPT2) and two
// serial adapters (COM1, COM2). Each port hands its bytes to a sink (what is
// attached to it: a host file, a host command, an off-line printer, or in
// tests memory) and answers with the status byte a PC would give:
//
//   parallel, AH of interrupt 17h      serial, AH of interrupt 14h
//   90h  not busy, selected: sent      60h  transmitter empty: sent
//   31h  nothing attached: time-out    E0h  time-out (nothing attached,
//   08h  off-line: I/O error, busy          off-line, or the device failed)
//   11h  busy too long: time-out
//   18h  printer fault: I/O error
//   28h  out of paper (host disk full)
//
// A program that reads the status to decide whether a byte went out sees
// the byte as sent exactly when it reached the sink, so trying a refused byte
// again neither loses nor doubles it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bios/port_sinks.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

enum class PortKind { parallel, serial };
enum class PortId : uint8_t { lpt1, lpt2, com1, com2 };
inline constexpr int kPortCount = 4;

// "lpt1", "LPT2", "com1", ...
std::optional<PortId> port_id_by_name(std::string_view name);

// Status bits of the parallel printer service.
namespace printer_status {
inline constexpr uint8_t kTimeOut = 0x01;
inline constexpr uint8_t kIoError = 0x08;
inline constexpr uint8_t kSelected = 0x10;
inline constexpr uint8_t kPaperOut = 0x20;
inline constexpr uint8_t kAcknowledge = 0x40;
inline constexpr uint8_t kNotBusy = 0x80;
}  // namespace printer_status

// Line status (AH) and modem status (AL) bits of the serial port service.
namespace serial_status {
inline constexpr uint8_t kTimeOut = 0x80;
inline constexpr uint8_t kShiftRegisterEmpty = 0x40;
inline constexpr uint8_t kHoldingRegisterEmpty = 0x20;
inline constexpr uint8_t kCarrierDetect = 0x80;
inline constexpr uint8_t kDataSetReady = 0x20;
inline constexpr uint8_t kClearToSend = 0x10;
}  // namespace serial_status

class PrinterPort {
 public:
  explicit PrinterPort(PortKind kind) : kind_(kind) {}

  PortKind kind() const { return kind_; }
  PortSink* sink() { return sink_.get(); }
  // Attaches a device; the port starts with a clean status.
  PortSink& attach(std::shared_ptr<PortSink> sink);
  template <class Sink, class... Args>
  Sink& attach_new(Args&&... args) {
    return static_cast<Sink&>(attach(std::make_unique<Sink>(std::forward<Args>(args)...)));
  }
  void detach() { sink_.reset(); }

  // Tests: the next count bytes are answered with this status instead of the
  // device's own. A status that still reads as sent (such as paper out
  // alone on a parallel port) lets the byte through to the device.
  void fail_next(int count, uint8_t status);

  // Function 00h (parallel) / 01h (serial): one byte; gives the status.
  uint8_t send(uint8_t byte);
  // Whether a status send() gave means the byte went out.
  bool sent(uint8_t status) const { return reads_as_sent(status); }
  // Function 01h (parallel) / 00h (serial, with its line settings).
  uint8_t initialise(uint8_t line_settings = 0);
  // Function 02h (parallel) / 03h (serial, line status).
  uint8_t status() const;
  // Serial: the modem status lines (AL of functions 00h and 03h).
  uint8_t modem_status() const;
  // The bytes the device holds go out (the end of a print-out); a device
  // that fails then shows it in the status. Bytes still held afterwards.
  size_t flush();
  uint8_t line_settings() const { return line_settings_; }

  uint64_t bytes_sent() const { return bytes_sent_; }

 private:
  uint8_t status_of(std::optional<SinkResult> result) const;
  bool reads_as_sent(uint8_t status) const;

  PortKind kind_;
  std::shared_ptr<PortSink> sink_;
  SinkResult last_ = SinkResult::accepted;
  int forced_count_ = 0;
  uint8_t forced_status_ = 0;
  uint8_t line_settings_ = 0;
  uint64_t bytes_sent_ = 0;
};

class PrinterPorts {
 public:
  PrinterPorts();

  PrinterPort& port(PortId id) { return ports_[static_cast<size_t>(id)]; }
  // The adapter a BIOS call names in DX, or none when there is no such adapter.
  PrinterPort* parallel(uint16_t number);
  PrinterPort* serial(uint16_t number);

  // The adapters' I/O addresses in the BIOS data area, where programs look
  // for the ports a machine has.
  void write_bios_data(Memory& memory) const;

  // Every port's device gets what it holds (a print-out has ended, the
  // machine stops). The bytes still held, port by port, where any are.
  std::vector<std::pair<PortId, size_t>> flush();

  // The machine is done with its ports: each device gets what is held and
  // finishes (a print command gets the end of its input and is waited for,
  // `waiting` told first). Gives the problems to report, each as
  // "LPT1: what went wrong": a device's failure, or the bytes it never took.
  std::vector<std::string> finish(const PortSink::WaitNotice& waiting);

  // Interrupt 17h. A printer number without an adapter returns untouched.
  void printer_service(Registers& r);
  // Interrupt 14h.
  void serial_service(Registers& r);

 private:
  std::array<PrinterPort, kPortCount> ports_;
};

}  // namespace platform
