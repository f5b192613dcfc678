#pragma once
// The virtual PC: memory, interrupt vectors, BIOS and DOS, wired to a host.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/bios/printer_ports.h"
#include "platform/bios/speaker_port.h"
#include "platform/bios/timer.h"
#include "platform/bios/video.h"
#include "platform/dos/dos.h"
#include "platform/host_services.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace platform {

class HostShell;

struct MachineConfig {
  uint16_t memory_kb = 640;
  bool monochrome = false;
  uint8_t page = 0;        // active display page (colour only)
  bool mouse = true;
  std::vector<std::pair<int, std::filesystem::path>> drives;  // drive (0 = A:), host dir
  int current_drive = 2;
  std::vector<std::string> environment;  // NAME=value, added to the defaults
  // The host's shell, to which the command shell hands commands that name no
  // program of the drives. None: a program file's script cannot run host
  // commands unless the person starting the machine allows it.
  std::shared_ptr<HostShell> host_shell;
  // The devices attached to the printer and serial ports (the runner's host
  // files and commands, a test's memory). A port not named has nothing
  // attached.
  std::vector<std::pair<PortId, std::shared_ptr<PortSink>>> ports;
};

// What a waiting program tells the idle call about how long it may sleep.
struct IdleHint {
  static IdleHint until_input() { return {true, std::nullopt}; }
  static IdleHint until(Micros deadline) { return {false, deadline}; }
  bool input_only = false;
  std::optional<Micros> deadline;
};

// Where the BIOS and DOS code of the machine sits in the address space.
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kFirstMcb = 0x0100;

class Machine {
 public:
  Machine(const MachineConfig& config, HostServices& host);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  Interrupts& interrupts() { return interrupts_; }
  VideoBios& video() { return video_; }
  KeyboardBios& keyboard() { return keyboard_; }
  Timer& timer() { return timer_; }
  MouseDriver& mouse() { return mouse_; }
  PrinterPorts& ports() { return ports_; }
  SpeakerPort& speaker() { return speaker_; }
  Dos& dos() { return dos_; }
  HostServices& host() { return host_; }
  const MachineConfig& config() const { return config_; }

  // INT n with the given registers.
  void interrupt(uint8_t number, Registers& regs) { interrupts_.raise(number, regs); }

  // IN and OUT on the I/O ports the machine has (the system control port
  // 61h, the display status register at 3DAh colour and 3BAh monochrome);
  // other ports read FFh, as nothing drives their lines, and ignore what is
  // written.
  uint8_t port_in(uint16_t port);
  void port_out(uint16_t port, uint8_t value);

  // Whether the program running now has reset the mouse driver: only then
  // does it use the mouse (a front end reports the mouse only to it).
  bool mouse_in_use() const { return config_.mouse && mouse_.used_by(dos_.current_psp()); }

  // Machine time, the scale of idle-hint deadlines.
  Micros now() { return host_.now(); }

  // The DOS idle call (interrupt 28h), with a hint of how long to sleep.
  // Without a hint the call sleeps at most one timer tick.
  void idle(IdleHint hint);
  std::optional<IdleHint> take_idle_hint();

  // Runs a program file from the host as the first program, with the DOS
  // command tail given. Returns the program's DOS return code (AL), or the
  // load error.
  struct RunResult {
    bool started = false;
    uint8_t exit_code = 0;
    std::string error;  // why the file could not be run
  };
  RunResult run_program(const std::filesystem::path& host_path, const std::string& tail);

 private:
  void install_bios();

  MachineConfig config_;
  HostServices& host_;
  Memory memory_;
  Interrupts interrupts_;
  VideoBios video_;
  KeyboardBios keyboard_;
  Timer timer_;
  MouseDriver mouse_;
  PrinterPorts ports_;
  SpeakerPort speaker_;
  Dos dos_;
  std::optional<IdleHint> idle_hint_;
};

// Address of the native code behind BIOS or DOS vector n.
constexpr FarPtr bios_entry(uint8_t n) { return {kBiosSegment, uint16_t(0xE000 + n * 4)}; }
constexpr FarPtr dos_entry(uint8_t n) { return {kDosSegment, uint16_t(n * 4)}; }

}  // namespace platform
