#pragma once
// The DOS of the virtual PC. Its services are reached through interrupt 21h
// (so a program that hooks the vector sees every call, its children's
// included) and dispatched through a table filled by the service groups:
// memory, process, console and system services, each in a file of its own.
//
// Programs run in-process: exec loads a program file, builds its PSP and
// environment and runs the engine that belongs to the file's kind, nested in
// the caller's C++ stack exactly as a parent waits inside function 4Bh.
// Terminate unwinds to that exec, which frees the child's memory and returns.

#include <array>
#include <ctime>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/file_table.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/psp.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

class Machine;
class Dos;

// DOS error codes.
inline constexpr uint16_t kErrorInvalidFunction = 1;
inline constexpr uint16_t kErrorFileNotFound = 2;
inline constexpr uint16_t kErrorPathNotFound = 3;
inline constexpr uint16_t kErrorAccessDenied = 5;
inline constexpr uint16_t kErrorBadEnvironment = 10;
inline constexpr uint16_t kErrorBadFormat = 11;
inline constexpr uint16_t kErrorInvalidDrive = 15;

enum class ExitKind : uint8_t { normal = 0, ctrl_c = 1, critical_error = 2, resident = 3 };

// Unwinds a program's engine to the exec that started it.
struct ProcessExit {
  uint8_t code;
  ExitKind kind;
  uint16_t psp;  // the process that ends
};

// What a program file is and which engine runs it. Every file kind the
// machine can run registers one of these; the loader asks each in turn.
enum class Recognition { not_mine, accepted, rejected };
struct ProgramCheck {
  Recognition result = Recognition::not_mine;
  std::string message;  // why a file of this kind was rejected
};
struct ProgramKind {
  std::string name;
  std::function<ProgramCheck(std::span<const uint8_t> file)> check;
  // Runs the program whose image lies at psp:0100h. Returning counts as
  // terminate with code 0.
  std::function<void(Machine&, uint16_t psp)> run;
};

struct ExecRequest {
  std::string path;                        // DOS path of the program file
  std::string tail;                        // command tail, without length byte and 0Dh
  uint16_t environment = 0;                // 0: a copy of the parent's
  std::optional<FarPtr> fcb1, fcb2;        // copied to 5Ch and 6Ch when given
};

struct ExecResult {
  uint16_t error = 0;  // DOS error code, 0 when the program ran
  std::string message; // for the loader's refusals
};

struct DosConfig {
  uint16_t memory_kb = 640;
  std::vector<std::string> environment;  // master environment strings
};

using DosService = void (*)(Dos&, Registers&);
using DosServiceTable = std::array<DosService, 256>;

void register_memory_services(DosServiceTable& table);
void register_process_services(DosServiceTable& table);
void register_console_services(DosServiceTable& table);
void register_system_services(DosServiceTable& table);
void register_file_services(DosServiceTable& table);
void register_fcb_services(DosServiceTable& table);

class Dos {
 public:
  explicit Dos(Machine& machine);

  void boot(const DosConfig& config);
  void register_program_kind(ProgramKind kind) { kinds_.push_back(std::move(kind)); }

  Machine& machine() { return machine_; }
  Memory& memory();
  MemoryArena& arena() { return arena_; }
  Drives& drives() { return drives_; }

  uint16_t current_psp() const { return current_psp_; }
  void set_current_psp(uint16_t psp) { current_psp_ = psp; }
  uint16_t root_psp() const { return root_psp_; }
  uint16_t return_code() const { return return_code_; }  // AH kind, AL code

  // Function 4Bh, sub-function 00h.
  ExecResult exec(const ExecRequest& request);
  // What exec would say of the file before it ran anything: the refusal
  // (not found, too large, no program of a registered kind) or no error.
  ExecResult check_program(const std::string& path) {
    LoadedProgram program;
    return load_program(path, program);
  }
  // Functions 4Ch, 00h and interrupt 20h end up here.
  [[noreturn]] void terminate(uint8_t code, ExitKind kind);

  // Ctrl-C: DOS looks at the keyboard during console I/O, and on every call
  // while break checking is on; a Ctrl-C found there raises interrupt 23h.
  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }
  void check_ctrl_c();

  // Standard output: where functions 02h and 09h write (handle 1, which a
  // parent may have redirected to a file).
  void write_standard_output(uint8_t character);

  // A name a program hands DOS (ASCIIZ at `at`); nothing when it does not end
  // within kMaxDosPath characters: DOS refuses such a name as an invalid
  // path instead of taking a part of it.
  std::optional<std::string> read_path(FarPtr at);

  // Handles of the current process.
  FileTable& files() { return files_; }
  std::optional<uint8_t> open_file_of(uint16_t handle);  // its entry in the file table
  std::optional<uint16_t> new_handle(uint8_t open_file);  // a free handle pointing at it
  bool close_handle(uint16_t handle);
  // Writes to a handle; the number written, or nothing for a bad handle.
  std::optional<uint16_t> write_handle(uint16_t handle, const uint8_t* data, uint16_t count);

  // The disk transfer area (find first and next write their results there).
  FarPtr dta() const { return dta_; }
  void set_dta(FarPtr dta) { dta_ = dta; }

  // Directory searches in progress, found again through the DTA.
  // An entry a directory search found, as it was when it was found.
  struct FoundEntry {
    std::string name;  // the host's name
    bool directory = false;
    uintmax_t size = 0;
    std::time_t modified = 0;
  };
  struct Search {
    std::vector<FoundEntry> matches;
    size_t next = 0;
  };
  uint16_t add_search(Search search);
  Search* search(uint16_t id);

  // Interrupt 21h.
  void service(Registers& r);

 private:
  // The steps of exec: the file read and its kind found; the environment
  // and program blocks; the PSP (the root process's too); the run.
  struct LoadedProgram {
    std::string dos_path;
    std::vector<uint8_t> image;
    const ProgramKind* kind = nullptr;
  };
  struct ProcessBlocks {
    uint16_t psp = 0;
    uint16_t environment = 0;
  };
  struct PspSetup {
    uint16_t memory_top = 0;
    uint16_t parent = 0;
    uint16_t environment = 0;
    std::array<uint8_t, Psp::kHandles> handles{};
    std::string tail;
  };
  ExecResult load_program(const std::string& path, LoadedProgram& program);
  ExecResult allocate_process(const LoadedProgram& program, uint16_t environment, uint16_t parent,
                              ProcessBlocks& blocks);
  void build_psp(uint16_t segment, const PspSetup& setup);
  void run_process(const ProgramKind& kind, uint16_t child);
  void cleanup_process(uint16_t psp, uint8_t code, ExitKind kind);
  uint32_t handle_slot(uint16_t psp, uint16_t handle) const;

  Machine& machine_;
  MemoryArena arena_;
  Drives drives_;
  DosServiceTable services_{};
  FileTable files_;
  FarPtr dta_{};
  std::vector<Search> searches_;
  uint16_t next_search_ = 0;
  std::vector<ProgramKind> kinds_;
  uint16_t current_psp_ = 0;
  uint16_t root_psp_ = 0;
  uint16_t return_code_ = 0;
  bool break_checking_ = false;
  int exec_depth_ = 0;
};

}  // namespace platform
