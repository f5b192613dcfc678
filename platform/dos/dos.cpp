#include "platform/dos/dos.h"

#include "platform/dos/environment.h"
#include "platform/host_file.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr int kMaxExecDepth = 16;
// The largest flat image: a segment less the PSP.
constexpr size_t kMaxImage = 0x10000 - Psp::kSize;
// A program needs room for its image and a small stack at least.
constexpr uint16_t kMinStackBytes = 0x100;

uint16_t paragraphs_for(size_t bytes) { return uint16_t((bytes + 15) / 16); }

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine), arena_(machine.memory()) {
  register_memory_services(services_);
  register_process_services(services_);
  register_console_services(services_);
  register_system_services(services_);
  register_file_services(services_);
  register_fcb_services(services_);
}

Memory& Dos::memory() { return machine_.memory(); }

void Dos::boot(const DosConfig& config) {
  uint16_t end = uint16_t(std::min<uint32_t>(config.memory_kb, 640) * 64);
  arena_.init(kFirstMcb, end);

  // The root process stands for the command shell the first program is
  // started from: a PSP of its own and the master environment.
  std::vector<uint8_t> env = encode_environment(config.environment, nullptr);
  // Owner 8 marks DOS's own blocks until the root PSP exists to own them.
  AllocResult env_block = arena_.allocate(paragraphs_for(env.size() + 128), 8);
  AllocResult psp_block = arena_.allocate(paragraphs_for(Psp::kSize), 8);
  root_psp_ = psp_block.segment;
  memory().set(far_ptr(env_block.segment - 1, 0), Mcb::kOwner, root_psp_);
  memory().set(far_ptr(root_psp_ - 1, 0), Mcb::kOwner, root_psp_);
  arena_.set_name(root_psp_, "COMMAND");
  memory().fill(linear(env_block.segment, 0), size_t(arena_.size(env_block.segment)) * 16, 0);
  memory().copy_in(linear(env_block.segment, 0), env);

  // Standard input, output and error on the console, then AUX and PRN.
  PspSetup root{end, root_psp_, env_block.segment, {}, ""};
  root.handles.fill(kNoFile);
  for (uint16_t h = 0; uint8_t file : {FileTable::kConsole, FileTable::kConsole, FileTable::kConsole,
                                       FileTable::kAux, FileTable::kPrinter}) {
    root.handles[h++] = file;
  }
  build_psp(root_psp_, root);
  current_psp_ = root_psp_;
  dta_ = {root_psp_, Psp::kTailLength};
}

void Dos::service(Registers& r) {
  if (break_checking_) check_ctrl_c();
  DosService s = services_[r.ah()];
  if (!s) {
    r.ax = kErrorInvalidFunction;
    r.carry = true;
    return;
  }
  s(*this, r);
}

void Dos::check_ctrl_c() {
  KeyboardBios& kb = machine_.keyboard();
  machine_.host().poll_input();
  auto key = kb.peek();
  if (!key || (*key & 0xFF) != 0x03) return;
  kb.take();
  VideoBios& video = machine_.video();
  for (uint8_t c : {uint8_t('^'), uint8_t('C'), uint8_t('\r'), uint8_t('\n')}) {
    video.teletype(c, video.active_page());
  }
  Registers r;
  machine_.interrupt(0x23, r);
}

void Dos::write_standard_output(uint8_t character) { write_handle(1, &character, 1); }

std::optional<std::string> Dos::read_path(FarPtr at) {
  std::string name = memory().read_string(linear(at), kMaxDosPath + 1);
  if (name.size() > kMaxDosPath) return std::nullopt;
  return name;
}

uint32_t Dos::handle_slot(uint16_t psp, uint16_t handle) const {
  return linear(psp, uint16_t(Psp::kHandleTable + handle));
}

std::optional<uint8_t> Dos::open_file_of(uint16_t handle) {
  if (handle >= Psp::kHandles) return std::nullopt;
  uint8_t index = machine_.memory().read8(handle_slot(current_psp_, handle));
  if (index == kNoFile || !files_.get(index)) return std::nullopt;
  return index;
}

std::optional<uint16_t> Dos::new_handle(uint8_t open_file) {
  for (uint16_t h = 0; h < Psp::kHandles; ++h) {
    uint32_t slot = handle_slot(current_psp_, h);
    if (machine_.memory().read8(slot) == kNoFile) {
      machine_.memory().write8(slot, open_file);
      files_.add_reference(open_file);
      return h;
    }
  }
  return std::nullopt;
}

bool Dos::close_handle(uint16_t handle) {
  auto index = open_file_of(handle);
  if (!index) return false;
  machine_.memory().write8(handle_slot(current_psp_, handle), kNoFile);
  files_.release(*index);
  return true;
}

std::optional<uint16_t> Dos::write_handle(uint16_t handle, const uint8_t* data, uint16_t count) {
  auto index = open_file_of(handle);
  if (!index) return std::nullopt;
  OpenFile* f = files_.get(*index);
  switch (f->kind) {
    case OpenKind::console: {
      VideoBios& video = machine_.video();
      for (uint16_t i = 0; i < count; ++i) video.teletype(data[i], video.active_page());
      return count;
    }
    case OpenKind::null_device:
      return count;
    case OpenKind::port: {
      // What the device took; a byte it refused ends the write short, as a
      // printer that is off-line stops a DOS write.
      PrinterPort& port = machine_.ports().port(f->port);
      uint16_t sent = 0;
      while (sent < count && port.sent(port.send(data[sent]))) ++sent;
      return sent;
    }
    case OpenKind::file:
      if (f->mode == 0) return uint16_t(0);
      return uint16_t(std::fwrite(data, 1, count, f->stream));
  }
  return std::nullopt;
}

uint16_t Dos::add_search(Search search) {
  constexpr size_t kMaxSearches = 32;
  uint16_t id = next_search_++;
  if (searches_.size() < kMaxSearches) {
    searches_.push_back(std::move(search));
  } else {
    searches_[id % kMaxSearches] = std::move(search);
  }
  return uint16_t(id % kMaxSearches);
}

Dos::Search* Dos::search(uint16_t id) {
  if (id >= searches_.size()) return nullptr;
  return &searches_[id];
}

ExecResult Dos::load_program(const std::string& path, LoadedProgram& program) {
  auto resolved = drives_.resolve(path);
  if (!resolved || !resolved->exists || resolved->device) return {kErrorFileNotFound, path + ": no such file"};
  program.dos_path = resolved->dos_path;
  // Checked against the largest image before it is read: a huge file, a
  // FIFO or a device node never reaches memory.
  HostFileRead read = drives_.read(*resolved, kMaxImage);
  switch (read.error) {
    case HostFileError::none:
      break;
    case HostFileError::missing:
      return {kErrorFileNotFound, path + ": no such file"};
    case HostFileError::too_large:
      return {kErrorBadFormat, program.dos_path + ": too large for a program image"};
    default:
      return {kErrorAccessDenied, program.dos_path + ": " + describe(read.error)};
  }
  program.image = std::move(read.bytes);
  for (const ProgramKind& k : kinds_) {
    ProgramCheck check = k.check(program.image);
    if (check.result == Recognition::rejected) return {kErrorBadFormat, program.dos_path + ": " + check.message};
    if (check.result == Recognition::accepted) {
      program.kind = &k;
      return {};
    }
  }
  return {kErrorBadFormat, program.dos_path + ": not a program this machine can run"};
}

ExecResult Dos::allocate_process(const LoadedProgram& program, uint16_t environment, uint16_t parent,
                                 ProcessBlocks& blocks) {
  Memory& mem = memory();
  // Environment: the given block or the parent's, and the program's path.
  uint16_t source_env = environment ? environment : PspView(mem, parent).environment();
  std::vector<std::string> strings = source_env ? environment_strings(mem, source_env) : std::vector<std::string>{};
  std::vector<uint8_t> env = encode_environment(strings, &program.dos_path);
  AllocResult env_block = arena_.allocate(paragraphs_for(env.size()), parent);
  if (env_block.error) return {env_block.error, "not enough memory for the environment"};
  mem.copy_in(linear(env_block.segment, 0), env);

  // The program gets the largest free block, as DOS gives a flat image.
  uint16_t largest = arena_.largest_free();
  uint16_t needed = paragraphs_for(Psp::kSize + program.image.size() + kMinStackBytes);
  if (largest < needed) {
    arena_.free(env_block.segment);
    return {kErrorNoMemory, "not enough memory to load " + program.dos_path};
  }
  blocks.psp = arena_.allocate(largest, parent).segment;
  blocks.environment = env_block.segment;
  mem.set(far_ptr(blocks.psp - 1, 0), Mcb::kOwner, blocks.psp);
  mem.set(far_ptr(blocks.environment - 1, 0), Mcb::kOwner, blocks.psp);
  std::string name = program.dos_path.substr(program.dos_path.rfind('\\') + 1);
  name = name.substr(0, name.find('.'));
  arena_.set_name(blocks.psp, name.c_str());
  return {};
}

void Dos::build_psp(uint16_t segment, const PspSetup& setup) {
  Memory& mem = memory();
  mem.fill(linear(segment, 0), Psp::kSize, 0);
  PspView psp(mem, segment);
  psp.set(Psp::kInt20, 0x20CD);
  psp.set(Psp::kMemoryTop, setup.memory_top);
  psp.set(Psp::kTerminateVector, machine_.interrupts().vector(0x22));
  psp.set(Psp::kCtrlCVector, machine_.interrupts().vector(0x23));
  psp.set(Psp::kCriticalVector, machine_.interrupts().vector(0x24));
  psp.set(Psp::kParent, setup.parent);
  mem.copy_in(linear(segment, Psp::kHandleTable), setup.handles);
  psp.set_environment(setup.environment);
  psp.set(Psp::kHandleCount, Psp::kHandles);
  psp.set(Psp::kHandlePointer, {segment, Psp::kHandleTable});
  for (uint8_t i = 0; uint8_t b : {0xCD, 0x21, 0xCB}) mem.write8(segment, uint16_t(Psp::kDosCall + i++), b);
  mem.fill(linear(segment, Psp::kFcb1 + 1), 11, ' ');
  mem.fill(linear(segment, Psp::kFcb2 + 1), 11, ' ');
  std::string tail = setup.tail.substr(0, Psp::kMaxTail);
  mem.write8(segment, Psp::kTailLength, uint8_t(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i) mem.write8(segment, uint16_t(Psp::kTail + i), uint8_t(tail[i]));
  mem.write8(segment, uint16_t(Psp::kTail + tail.size()), 0x0D);
}

void Dos::run_process(const ProgramKind& kind, uint16_t child) {
  FarPtr parent_dta = dta_;
  dta_ = {child, Psp::kTailLength};
  current_psp_ = child;
  ++exec_depth_;
  struct ExecGuard {
    int& depth;
    FarPtr& dta;
    FarPtr saved;
    ~ExecGuard() {
      --depth;
      dta = saved;
    }
  } guard{exec_depth_, dta_, parent_dta};
  try {
    kind.run(machine_, child);
    cleanup_process(child, 0, ExitKind::normal);
  } catch (const ProcessExit& exit) {
    cleanup_process(child, exit.code, exit.kind);
    // A parent that ended itself from inside its child's run (a Ctrl-C
    // handler) goes on unwinding to its own exec.
    if (exit.psp != child) throw;
  }
}

ExecResult Dos::exec(const ExecRequest& request) {
  if (exec_depth_ >= kMaxExecDepth) return {kErrorNoMemory, "too many programs running"};
  LoadedProgram program;
  if (ExecResult loaded = load_program(request.path, program); loaded.error) return loaded;
  uint16_t parent = current_psp_;
  ProcessBlocks blocks;
  if (ExecResult allocated = allocate_process(program, request.environment, parent, blocks); allocated.error) {
    return allocated;
  }
  uint16_t child = blocks.psp;
  Memory& mem = memory();
  PspSetup setup{uint16_t(child + arena_.size(child)), parent, blocks.environment, {}, request.tail};
  // The child inherits its parent's open files.
  for (uint16_t h = 0; h < Psp::kHandles; ++h) {
    uint8_t index = mem.read8(handle_slot(parent, h));
    if (index != kNoFile && !files_.get(index)) index = kNoFile;
    if (index != kNoFile) files_.add_reference(index);
    setup.handles[h] = index;
  }
  build_psp(child, setup);
  if (request.fcb1) mem.copy_in(linear(child, Psp::kFcb1), mem.read_block(linear(*request.fcb1), 16));
  if (request.fcb2) mem.copy_in(linear(child, Psp::kFcb2), mem.read_block(linear(*request.fcb2), 16));
  mem.copy_in(linear(child, Psp::kSize), program.image);
  run_process(*program.kind, child);
  return {};
}

void Dos::cleanup_process(uint16_t psp, uint8_t code, ExitKind kind) {
  Memory& mem = memory();
  PspView view(mem, psp);
  uint16_t parent = view.parent();
  uint16_t top = view.memory_top();
  // Handlers the program left in its own memory die with it.
  machine_.interrupts().remove_range(psp, top > psp ? top : uint32_t(psp) + 0x1000);
  machine_.interrupts().set_vector(0x22, view.get(Psp::kTerminateVector));
  machine_.interrupts().set_vector(0x23, view.get(Psp::kCtrlCVector));
  machine_.interrupts().set_vector(0x24, view.get(Psp::kCriticalVector));
  for (uint16_t h = 0; h < Psp::kHandles; ++h) {
    uint32_t slot = handle_slot(psp, h);
    uint8_t index = mem.read8(slot);
    if (index != kNoFile) files_.release(index);
    mem.write8(slot, kNoFile);
  }
  arena_.free_owned_by(psp);
  machine_.mouse().forget(psp);
  current_psp_ = parent;
  return_code_ = uint16_t((uint8_t(kind) << 8) | code);
}

void Dos::terminate(uint8_t code, ExitKind kind) {
  throw ProcessExit{code, kind, current_psp_};
}

}  // namespace platform
