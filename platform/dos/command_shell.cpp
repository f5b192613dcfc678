#include "platform/dos/command_shell.h"

#include <algorithm>
#include <cctype>
#include "platform/dos/environment.h"
#include "platform/host_file.h"
#include "platform/machine.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace platform {

namespace {

// The shell's own segment: its image (the short signature text) at 100h,
// then the areas it builds its DOS calls in. It keeps kKeep bytes of the
// block DOS gave it, so that the programs it starts get the rest.
constexpr uint16_t kPathArea = 0x200;    // program path or file name, NUL-ended
constexpr uint16_t kTailArea = 0x290;    // length byte, tail, CR
constexpr uint16_t kParameterBlock = 0x320;
constexpr uint16_t kOutputArea = 0x400;  // host output on its way to handle 1
constexpr uint16_t kOutputRoom = 0x200;
constexpr uint16_t kKeep = 0x600;
constexpr size_t kMaxPath = kTailArea - kPathArea - 1;
constexpr int kMaxBatchDepth = 8;
constexpr size_t kMaxBatchFile = 0x10000;

constexpr char kBadCommand[] = "Bad command or file name\r\n";

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// %0 is the batch file's word, %1 to %9 its arguments.
std::vector<std::string> batch_parameters(const std::string& word, const std::string& args) {
  std::vector<std::string> params{word};
  size_t p = 0;
  while (true) {
    p = args.find_first_not_of(" \t,;=", p);
    if (p == std::string::npos) break;
    size_t q = args.find_first_of(" \t,;=", p);
    params.push_back(args.substr(p, q == std::string::npos ? std::string::npos : q - p));
    if (q == std::string::npos) break;
    p = q;
  }
  return params;
}

bool ends_word(char c) {
  return uint8_t(c) <= 0x20 || c == '/' || c == ',' || c == ';' || c == '=' || c == '<' || c == '>' ||
         c == '|';
}

class Shell {
 public:
  Shell(Machine& m, uint16_t psp) : m_(m), psp_(psp) {}

  uint8_t run_line(const std::string& line, int depth);

 private:
  std::optional<uint8_t> run_built_in(const std::string& verb, const std::string& rest);
  struct Found {
    std::string dos_path;
    ResolvedPath path;
    bool batch = false;
  };
  std::optional<Found> find(const std::string& word);
  uint8_t run_found(const Found& found, const std::string& word, std::string rest, int depth);
  uint8_t run_program(const std::string& path, const std::string& args);
  uint8_t run_batch(const Found& file, const std::string& word, const std::string& args, int depth);
  // %0 to %9, %% and %NAME% of the environment.
  std::string expand_batch_line(const std::string& raw, const std::vector<std::string>& params);
  uint8_t run_host(const std::string& text);
  void write_out(const char* data, size_t size);
  void print(const std::string& text) { write_out(text.data(), text.size()); }
  std::optional<uint16_t> open_redirection(const std::string& name, bool append);
  void put_string(uint16_t offset, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) m_.memory().write8(psp_, uint16_t(offset + i), uint8_t(text[i]));
    m_.memory().write8(psp_, uint16_t(offset + text.size()), 0);
  }
  std::optional<std::string> env(const std::string& name) {
    Memory& mem = m_.memory();
    return environment_value(environment_strings(mem, PspView(mem, psp_).environment()), name);
  }
  FarPtr own(uint16_t offset) const { return {psp_, offset}; }

  Machine& m_;
  uint16_t psp_;
};

uint8_t Shell::run_line(const std::string& line, int depth) {
  std::string text = trim(line);
  while (!text.empty() && text[0] == '@') text = trim(text.substr(1));
  if (text.empty() || text[0] == ':') return 0;
  size_t end = 0;
  while (end < text.size() && !ends_word(text[end])) ++end;
  std::string word = text.substr(0, end);
  std::string rest = text.substr(end);
  if (std::optional<uint8_t> code = run_built_in(upper(word), rest)) return *code;
  std::optional<Found> f = word.empty() ? std::nullopt : find(word);
  if (!f) return run_host(text);
  return run_found(*f, word, rest, depth);
}

// REM and ECHO; nothing for any other verb.
std::optional<uint8_t> Shell::run_built_in(const std::string& verb, const std::string& rest) {
  if (verb == "REM") return 0;
  if (verb == "ECHO" && (upper(trim(rest)) == "OFF" || upper(trim(rest)) == "ON")) return 0;
  if (verb == "ECHO" || verb == "ECHO.") {
    // The text after the one separator, as DOS's ECHO prints it.
    std::string said = verb == "ECHO." ? rest : rest.empty() ? "" : rest.substr(1);
    if (verb == "ECHO" && trim(rest).empty()) said = "ECHO is on";
    print(said + "\r\n");
    return 0;
  }
  return std::nullopt;
}

// A program or batch file of the drives, with its arguments. ">" or ">>"
// and a file name send the output of the program or of the whole batch file
// there; the host shell reads its own redirections.
uint8_t Shell::run_found(const Found& found, const std::string& word, std::string rest, int depth) {
  std::optional<dos::OutputRedirection> redirection;
  size_t gt = rest.find('>');
  if (gt != std::string::npos) {
    bool append = gt + 1 < rest.size() && rest[gt + 1] == '>';
    std::string name = trim(rest.substr(gt + (append ? 2 : 1)));
    name = name.substr(0, name.find_first_of(" \t"));
    rest = rest.substr(0, gt);
    std::optional<uint16_t> to = open_redirection(name, append);
    if (!to) {
      print("File creation error\r\n");
      return 1;
    }
    redirection = dos::redirect_standard_output(m_, *to);
  }
  uint8_t code = found.batch ? run_batch(found, word, rest, depth) : run_program(found.dos_path, rest);
  if (redirection) dos::restore_standard_output(m_, *redirection);
  return code;
}

std::optional<Shell::Found> Shell::find(const std::string& word) {
  if (word.find_first_of("*?") != std::string::npos) return std::nullopt;
  bool placed = word.find('\\') != std::string::npos || (word.size() > 1 && word[1] == ':');
  std::string last = word.substr(word.find_last_of("\\:") == std::string::npos ? 0 : word.find_last_of("\\:") + 1);
  std::vector<std::string> names;
  if (last.find('.') != std::string::npos) {
    names.push_back(word);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) names.push_back(word + ext);
  }
  std::vector<std::string> dirs{""};
  if (!placed) {
    std::string path = env("PATH").value_or("");
    size_t start = 0;
    while (start < path.size()) {
      size_t stop = path.find(';', start);
      if (stop == std::string::npos) stop = path.size();
      std::string dir = path.substr(start, stop - start);
      if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
      dirs.push_back(dir);
      start = stop + 1;
    }
  }
  for (const std::string& dir : dirs) {
    for (const std::string& name : names) {
      auto resolved = m_.dos().drives().resolve(dir + name);
      std::error_code ec;
      if (!resolved || !resolved->exists || resolved->device || !std::filesystem::is_regular_file(resolved->host, ec))
        continue;
      std::string p = resolved->dos_path;
      return Found{p, *resolved, p.size() >= 4 && p.compare(p.size() - 4, 4, ".BAT") == 0};
    }
  }
  return std::nullopt;
}

std::optional<uint16_t> Shell::open_redirection(const std::string& name, bool append) {
  if (name.empty() || name.size() > kMaxPath) return std::nullopt;
  put_string(kPathArea, name);
  if (append) {
    if (std::optional<uint16_t> handle = dos::open(m_, own(kPathArea), dos::kOpenWrite).if_ok()) {
      dos::seek(m_, *handle, dos::SeekFrom::end);
      return handle;
    }
  }
  return dos::create(m_, own(kPathArea)).if_ok();
}

uint8_t Shell::run_program(const std::string& path, const std::string& args) {
  Memory& mem = m_.memory();
  if (path.size() > kMaxPath || args.size() > size_t(Psp::kMaxTail)) {
    print(kBadCommand);
    return 1;
  }
  put_string(kPathArea, path);
  mem.write8(psp_, kTailArea, uint8_t(args.size()));
  for (size_t i = 0; i < args.size(); ++i) mem.write8(psp_, uint16_t(kTailArea + 1 + i), uint8_t(args[i]));
  mem.write8(psp_, uint16_t(kTailArea + 1 + args.size()), 0x0D);
  uint16_t next = dos::parse_fcb(m_, own(kTailArea + 1), own(Psp::kFcb1), dos::kParseSkipSeparators).next;
  dos::parse_fcb(m_, own(next), own(Psp::kFcb2), dos::kParseSkipSeparators);
  const FarPtr block{psp_, kParameterBlock};
  mem.set(block, ExecParameterBlock::kEnvironment, 0);  // the shell's own environment
  mem.set(block, ExecParameterBlock::kTail, {psp_, kTailArea});
  mem.set(block, ExecParameterBlock::kFcb1, {psp_, Psp::kFcb1});
  mem.set(block, ExecParameterBlock::kFcb2, {psp_, Psp::kFcb2});

  if (!dos::exec(m_, own(kPathArea), own(kParameterBlock)).ok) {
    print(kBadCommand);
    return 1;
  }
  return uint8_t(dos::return_code(m_));
}

uint8_t Shell::run_batch(const Found& file, const std::string& word, const std::string& args, int depth) {
  if (depth >= kMaxBatchDepth) {
    print("Batch files nested too deeply\r\n");
    return 1;
  }
  // Only a regular file of at most kMaxBatchFile bytes is read.
  HostFileRead read = m_.dos().drives().read(file.path, kMaxBatchFile);
  if (!read.ok()) {
    print(read.error == HostFileError::too_large ? "Batch file too large\r\n" : "Batch file missing\r\n");
    return 1;
  }
  std::string content(read.bytes.begin(), read.bytes.end());
  content = content.substr(0, content.find('\x1A'));
  std::vector<std::string> params = batch_parameters(word, args);
  uint8_t code = 0;
  size_t start = 0;
  while (start < content.size()) {
    size_t stop = content.find('\n', start);
    if (stop == std::string::npos) stop = content.size();
    std::string raw = content.substr(start, stop - start);
    start = stop + 1;
    code = run_line(expand_batch_line(raw, params), depth + 1);
  }
  return code;
}

std::string Shell::expand_batch_line(const std::string& raw, const std::vector<std::string>& params) {
  std::string line;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '%' || i + 1 >= raw.size()) {
      line.push_back(c);
    } else if (raw[i + 1] == '%') {
      line.push_back('%');
      ++i;
    } else if (raw[i + 1] >= '0' && raw[i + 1] <= '9') {
      size_t n = size_t(raw[i + 1] - '0');
      if (n < params.size()) line += params[n];
      ++i;
    } else {
      size_t close = raw.find('%', i + 1);
      if (close == std::string::npos) {
        line.push_back(c);
      } else {
        line += env(upper(raw.substr(i + 1, close - i - 1))).value_or("");
        i = close;
      }
    }
  }
  return line;
}

void Shell::write_out(const char* data, size_t size) {
  Memory& mem = m_.memory();
  uint16_t n = 0;
  auto flush = [&] {
    if (n == 0) return;
    dos::write(m_, 1, own(kOutputArea), n);
    n = 0;
  };
  // Host text ends its lines with LF alone; DOS text with CR LF.
  for (size_t i = 0; i < size; ++i) {
    if (n + 2 > kOutputRoom) flush();
    if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) mem.write8(psp_, uint16_t(kOutputArea + n++), '\r');
    mem.write8(psp_, uint16_t(kOutputArea + n++), uint8_t(data[i]));
  }
  flush();
}

uint8_t Shell::run_host(const std::string& text) {
  // A script or batch file is data of a program file; it reaches the host's
  // shell only when the person running the machine asked for that.
  HostShell* host_shell = m_.config().host_shell.get();
  if (!host_shell) {
    print(kBadCommand);
    return 1;
  }
  Drives& drives = m_.dos().drives();
  int drive = drives.current_drive();
  std::string dir = std::string(1, char('A' + drive)) + ":\\" + drives.current_directory(drive);
  auto resolved = drives.resolve(dir);
  if (!resolved || !resolved->exists) {
    print("Invalid drive\r\n");
    return 1;
  }
  int status = host_shell->run(text, resolved->host.string(),
                               [this](const char* data, size_t size) { write_out(data, size); });
  if (status < 0) {
    print(kBadCommand);
    return 1;
  }
  return uint8_t(status);
}

}  // namespace

std::vector<uint8_t> command_shell_file() {
  std::string text = std::string(kCommandShellSignature) +
                     "\r\nThe command shell of the virtual DOS: COMSPEC /C runs one command.\r\n\x1A";
  return {text.begin(), text.end()};
}

ProgramKind command_shell_kind() {
  ProgramKind kind;
  kind.name = "command shell";
  kind.check = [](std::span<const uint8_t> file) {
    ProgramCheck c;
    std::string_view sig = kCommandShellSignature;
    if (file.size() >= sig.size() && std::equal(sig.begin(), sig.end(), file.begin())) {
      c.result = Recognition::accepted;
    }
    return c;
  };
  kind.run = [](Machine& m, uint16_t psp) {
    dos::resize(m, psp, kKeep / 16);
    std::string tail = PspView(m.memory(), psp).tail();
    size_t at = tail.find_first_not_of(" \t");
    uint8_t code = 0;
    if (at != std::string::npos && tail.size() >= at + 2 && tail[at] == '/' &&
        (tail[at + 1] == 'C' || tail[at + 1] == 'c')) {
      code = Shell(m, psp).run_line(tail.substr(at + 2), 0);
    }
    dos::terminate(m, code);
  };
  return kind;
}

}  // namespace platform
