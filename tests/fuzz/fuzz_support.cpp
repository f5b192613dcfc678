#include "fuzz_support.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "apps/bookdisk/runner.h"
#include "platform/dos/command_shell.h"
#include "tests/support/read_file.h"

namespace fuzzing {

namespace fs = std::filesystem;

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

namespace {

using testing_support::read_file;

void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
}

}  // namespace

HostileDrive::HostileDrive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  std::string pattern = (fs::temp_directory_path() / "bookdisk-fuzz-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) fail("cannot make the fuzz directory");
  root_ = fs::canonical(name.data());
  drive_ = root_ / "drive";
  outside_ = root_ / "outside";
  d_ = root_ / "d";
  fs::create_directories(drive_ / "SUB");
  fs::create_directories(outside_ / "DIR");
  fs::create_directories(d_);
  write_file(outside_ / "SECRET.TXT", "secret\r\n");
  write_file(outside_ / "DIR" / "INNER.TXT", "inner\r\n");
  write_file(outside_ / "OUT.BAT", "ECHO outside\r\n");
  write_file(drive_ / "README.TXT", "Line one\r\nLine two\r\n");
  write_file(drive_ / "SUB" / "IN.TXT", "in sub\r\n");
  write_file(drive_ / "NUL", "a host file named NUL\r\n");
  write_file(drive_ / "con.txt", "a host file named con.txt\r\n");
  write_file(drive_ / "PRN.DAT", "a host file named PRN.DAT\r\n");
  fs::create_symlink(outside_ / "SECRET.TXT", drive_ / "LINK.TXT");
  fs::create_symlink("../outside", drive_ / "LINKOUT");
  fs::create_symlink(outside_ / "NEW.TXT", drive_ / "DANGLE.TXT");
  fs::create_symlink(outside_ / "OUT.BAT", drive_ / "OUT.BAT");
  fs::create_symlink("/dev/zero", drive_ / "ZERO.TXT");
  fs::create_symlink("LOOP2", drive_ / "LOOP1");
  fs::create_symlink("LOOP1", drive_ / "LOOP2");
  fs::create_symlink("README.TXT", drive_ / "INLINK.TXT");
  fs::create_symlink("SUB", drive_ / "INDIR");
  if (::mkfifo((drive_ / "FIFO.TXT").c_str(), 0644) != 0) fail("cannot make the FIFO");
  if (::mkfifo((drive_ / "WAIT.BAT").c_str(), 0644) != 0) fail("cannot make the FIFO");
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = (drive_ / "SOCKET.TXT").string();
  if (socket_path.size() < sizeof address.sun_path) {
    socket_path.copy(address.sun_path, socket_path.size());
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ::close(s);
  std::vector<uint8_t> shell = platform::command_shell_file();
  write_file(drive_ / "COMMAND.COM", std::string(shell.begin(), shell.end()));
  for (const auto& [file, bytes] : files) write_file(drive_ / file, std::string(bytes.begin(), bytes.end()));
  root_before_ = snapshot(root_);
  drive_before_ = snapshot(drive_);
}

HostileDrive::~HostileDrive() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

HostileDrive::Snapshot HostileDrive::snapshot(const fs::path& dir) {
  Snapshot out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    fs::file_status st = fs::symlink_status(p, ec);
    Entry e{st.type(), {}};
    if (st.type() == fs::file_type::regular) e.content = read_file(p);
    if (st.type() == fs::file_type::symlink) e.content = fs::read_symlink(p, ec).string();
    out[fs::relative(p, dir, ec).string()] = e;
  }
  return out;
}

fs::path HostileDrive::put(const std::string& name, const uint8_t* data, size_t size) {
  fs::path p = drive_ / name;
  write_file(p, std::string(reinterpret_cast<const char*>(data), size));
  return p;
}

void HostileDrive::check_and_reset() {
  // Outside the drives: the whole tree but drive/ and d/ must be as made.
  Snapshot now = snapshot(root_);
  auto outside_only = [](const Snapshot& s) {
    Snapshot out;
    for (const auto& [name, e] : s) {
      if (name.rfind("drive", 0) == 0 || name.rfind("d/", 0) == 0) continue;
      out[name] = e;
    }
    return out;
  };
  Snapshot before = outside_only(root_before_), after = outside_only(now);
  if (before.size() != after.size()) fail("an entry appeared or went outside the drives");
  for (const auto& [name, e] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second.type != e.type || it->second.content != e.content) {
      fail("outside the drives, " + name + " changed");
    }
  }
  // The drives back as they were for the next run.
  Snapshot drive_now = snapshot(drive_);
  std::error_code ec;
  for (const auto& [name, e] : drive_now) {
    auto it = drive_before_.find(name);
    if (it == drive_before_.end()) {
      fs::remove_all(drive_ / name, ec);
    } else if (e.type == fs::file_type::regular && e.content != it->second.content) {
      write_file(drive_ / name, it->second.content);
    }
  }
  // A link, FIFO or socket of the drive is never replaced by a file.
  for (const auto& [name, e] : drive_before_) {
    if (e.type == fs::file_type::regular || e.type == fs::file_type::directory) continue;
    auto it = drive_now.find(name);
    if (it == drive_now.end() || it->second.type != e.type || it->second.content != e.content) {
      fail("on the drive, " + name + " is no longer what it was");
    }
  }
  for (const auto& entry : fs::directory_iterator(d_, ec)) fs::remove_all(entry.path(), ec);
  for (const auto& [name, e] : drive_before_) {
    if (!fs::exists(fs::symlink_status(drive_ / name, ec)) && e.type == fs::file_type::regular) {
      write_file(drive_ / name, e.content);
    }
  }
}

namespace {

host::KeyScript parse_keys(const std::string& keys) {
  std::string error;
  auto script = host::parse_key_script(keys, error);
  if (!script) fail("the fuzz target's key script: " + error);
  return *script;
}

}  // namespace

BoundedHost::BoundedHost(const std::string& keys, long budget)
    : ScriptedHost(parse_keys(keys), host::default_script_clock(), platform::Micros(5000000)), budget_(budget) {}

void BoundedHost::spend() {
  if (--budget_ < 0) throw platform::HostStop("the run's budget is spent");
}

void BoundedHost::poll_input() {
  spend();
  ScriptedHost::poll_input();
}

void BoundedHost::clock_polled() {
  spend();
  ScriptedHost::clock_polled();
}

void register_kinds(platform::Dos& dos) { bookdisk::register_program_kinds(dos); }

BoundedMachine::BoundedMachine(HostileDrive& drive, const std::string& keys, long budget)
    : host_(keys, budget), dos_calls_left_(budget) {
  platform::MachineConfig config;
  config.drives = {{2, drive.drive()}, {3, drive.drive().parent_path() / "d"}};
  config.host_shell = nullptr;  // nothing a file holds reaches the host's shell
  machine_ = std::make_unique<platform::Machine>(config, host_);
  host_.attach(*machine_);
  register_kinds(machine_->dos());
  platform::PrinterPorts& ports = machine_->ports();
  for (platform::PortId id : {platform::PortId::lpt1, platform::PortId::lpt2, platform::PortId::com1,
                              platform::PortId::com2}) {
    ports.port(id).attach_new<platform::MemorySink>();
  }
  // Every DOS call counts: a batch file that starts itself over and over
  // ends as surely as a script in a loop.
  platform::FarPtr dos_vector = machine_->interrupts().vector(0x21);
  platform::FarPtr counter{0xF000, 0x1800};
  machine_->interrupts().install(counter, [this, dos_vector](platform::Registers& r) {
    if (--dos_calls_left_ < 0) throw platform::HostStop("the run's DOS calls are spent");
    machine_->interrupts().call(dos_vector, r);
  });
  machine_->interrupts().set_vector(0x21, counter);
}

void BoundedMachine::run(const fs::path& program, const std::string& tail) {
  try {
    machine_->run_program(program, tail);
  } catch (const platform::HostStop&) {
    // The keys are used up or the budget is spent: the run is over.
  }
}

}  // namespace fuzzing
