#include "platform/bios/printer_ports.h"

#include <cctype>
#include <string>

#include "platform/bios/bios_data_area.h"

namespace platform {

namespace ps = printer_status;
namespace ss = serial_status;

namespace {

constexpr uint8_t kParallelSent = ps::kNotBusy | ps::kSelected;
// With no cable the status lines float: busy, paper out and selected all
// read as set, so a byte waits for a printer that never gets ready.
constexpr uint8_t kParallelNothingAttached = ps::kPaperOut | ps::kSelected;
constexpr uint8_t kSerialIdle = ss::kShiftRegisterEmpty | ss::kHoldingRegisterEmpty;
constexpr uint8_t kSerialTimeOut = ss::kTimeOut | kSerialIdle;
constexpr uint8_t kModemReady = ss::kCarrierDetect | ss::kDataSetReady | ss::kClearToSend;

constexpr uint16_t kAdapterAddresses[kPortCount] = {0x378, 0x278, 0x3F8, 0x2F8};

}  // namespace

std::optional<PortId> port_id_by_name(std::string_view name) {
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "lpt1") return PortId::lpt1;
  if (lower == "lpt2") return PortId::lpt2;
  if (lower == "com1") return PortId::com1;
  if (lower == "com2") return PortId::com2;
  return std::nullopt;
}

// --- PrinterPort ------------------------------------------------------------


PortSink& PrinterPort::attach(std::shared_ptr<PortSink> sink) {
  sink_ = std::move(sink);
  last_ = SinkResult::accepted;
  return *sink_;
}

void PrinterPort::fail_next(int count, uint8_t status) {
  forced_count_ = count < 0 ? 0 : count;
  forced_status_ = status;
}

bool PrinterPort::reads_as_sent(uint8_t status) const {
  if (kind_ == PortKind::serial) return (status & ss::kTimeOut) == 0;
  return (status & (ps::kTimeOut | ps::kIoError)) == 0;
}

// The status for the outcome of the last byte; no outcome means no device.
uint8_t PrinterPort::status_of(std::optional<SinkResult> result) const {
  if (kind_ == PortKind::serial) {
    return result == SinkResult::accepted ? kSerialIdle : kSerialTimeOut;
  }
  if (!result) return kParallelNothingAttached | ps::kTimeOut;
  switch (*result) {
    case SinkResult::accepted:
      return kParallelSent;
    case SinkResult::offline:
      return ps::kIoError;
    case SinkResult::out_of_room:
      return ps::kPaperOut | ps::kIoError;
    case SinkResult::failed:
      return ps::kSelected | ps::kIoError;
    case SinkResult::busy:
      return ps::kSelected | ps::kTimeOut;
  }
  return ps::kIoError;
}

uint8_t PrinterPort::send(uint8_t byte) {
  if (forced_count_ > 0) {
    --forced_count_;
    if (reads_as_sent(forced_status_) && sink_) {
      sink_->write(byte);
      ++bytes_sent_;
    }
    return forced_status_;
  }
  if (!sink_) return status_of(std::nullopt);
  last_ = sink_->write(byte);
  if (last_ == SinkResult::accepted) ++bytes_sent_;
  return status_of(last_);
}

uint8_t PrinterPort::initialise(uint8_t line_settings) {
  if (kind_ == PortKind::serial) line_settings_ = line_settings;
  if (sink_) {
    sink_->reset();
    last_ = SinkResult::accepted;
  }
  return status();
}

uint8_t PrinterPort::status() const {
  if (kind_ == PortKind::serial) return kSerialIdle;
  if (!sink_) return kParallelNothingAttached;
  if (!sink_->online()) return last_ == SinkResult::accepted ? ps::kIoError : status_of(last_);
  return status_of(last_);
}

size_t PrinterPort::flush() {
  if (!sink_) return 0;
  SinkResult result = sink_->flush();
  if (result != SinkResult::accepted) last_ = result;
  return sink_->held();
}

uint8_t PrinterPort::modem_status() const {
  return sink_ && sink_->online() ? kModemReady : 0;
}

// --- PrinterPorts -----------------------------------------------------------

PrinterPorts::PrinterPorts()
    : ports_{PrinterPort(PortKind::parallel), PrinterPort(PortKind::parallel),
             PrinterPort(PortKind::serial), PrinterPort(PortKind::serial)} {}

PrinterPort* PrinterPorts::parallel(uint16_t number) {
  if (number > 1) return nullptr;
  return &ports_[number];
}

PrinterPort* PrinterPorts::serial(uint16_t number) {
  if (number > 1) return nullptr;
  return &ports_[2 + number];
}

std::vector<std::pair<PortId, size_t>> PrinterPorts::flush() {
  std::vector<std::pair<PortId, size_t>> held;
  for (int i = 0; i < kPortCount; ++i) {
    if (size_t n = ports_[size_t(i)].flush()) held.emplace_back(PortId(i), n);
  }
  return held;
}

void PrinterPorts::write_bios_data(Memory& memory) const {
  for (int i = 0; i < 4; ++i) {
    memory.set(bda::kStart, bda::kSerialPorts.at(i), 0);
    memory.set(bda::kStart, bda::kParallelPorts.at(i), 0);
  }
  for (int i = 0; i < 2; ++i) {
    memory.set(bda::kStart, bda::kParallelPorts.at(i), kAdapterAddresses[i]);
    memory.set(bda::kStart, bda::kSerialPorts.at(i), kAdapterAddresses[2 + i]);
  }
}

void PrinterPorts::printer_service(Registers& r) {
  PrinterPort* port = parallel(r.dx);
  if (!port) return;
  switch (r.ah()) {
    case 0x00:
      r.set_ah(port->send(r.al()));
      break;
    case 0x01:
      r.set_ah(port->initialise());
      break;
    case 0x02:
      r.set_ah(port->status());
      break;
    default:
      break;
  }
}

void PrinterPorts::serial_service(Registers& r) {
  PrinterPort* port = serial(r.dx);
  if (!port) return;
  switch (r.ah()) {
    case 0x00:
      r.set_ah(port->initialise(r.al()));
      r.set_al(port->modem_status());
      break;
    case 0x01:
      // AL keeps the byte, as the BIOS leaves it.
      r.set_ah(port->send(r.al()));
      break;
    case 0x02:
      // Nothing ever comes back from a printer.
      r.set_ah(kSerialTimeOut);
      r.set_al(0);
      break;
    case 0x03:
      r.set_ah(port->status());
      r.set_al(port->modem_status());
      break;
    default:
      break;
  }
}

}  // namespace platform

namespace platform {

std::vector<std::string> PrinterPorts::finish(const PortSink::WaitNotice& waiting) {
  static constexpr const char* kNames[kPortCount] = {"LPT1", "LPT2", "COM1", "COM2"};
  std::vector<std::string> problems;
  for (int i = 0; i < kPortCount; ++i) {
    PortSink* sink = ports_[size_t(i)].sink();
    if (!sink) continue;
    auto notice = [&](const std::string& what) {
      if (waiting) waiting(std::string(kNames[i]) + ": " + what);
    };
    if (auto problem = sink->finish(notice)) problems.push_back(std::string(kNames[i]) + ": " + *problem);
  }
  return problems;
}

}  // namespace platform
