#pragma once
// The environment module: the engine's WorkingEnvironment, a private copy of
// its DOS environment that "Y" changes, "I" shows, the launcher searches for
// PATH and COMSPEC and every child receives. The copy itself is made by the
// environment-copy module (make_private_environment, the start-of-run hook).
//
// The copy's segment is the first word of the ExecParameterBlock; env_size
// and env_free are the script variables "`" and "a"; env_end and the found
// entry are engine words (layout.h).

#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/core/engine.h"

namespace interp {

// A view of the WorkingEnvironment over the engine's state.
class WorkingEnvironment {
 public:
  explicit WorkingEnvironment(Engine& engine);

  uint16_t segment() const { return segment_; }
  uint16_t size() const { return size_; }
  uint8_t at(uint16_t offset) const;

  // Sets env_end (where the next entry goes) and env_free.
  void scan();
  // The first entry whose name is `name` (compared upper-cased with the
  // entry as stored, which must go on with "="). Needs a current env_end.
  // Stores and returns the entry's offset.
  std::optional<uint16_t> find_entry(std::string_view name);
  // Removes the entry the last find_entry found.
  void delete_found();
  // Adds NAME=value behind the last entry when it is valid and fits.
  void append(std::string_view text);

 private:
  Engine& engine_;
  uint16_t segment_;
  uint16_t size_;
};

// find_env_var: scan, then find the entry of `name` ("PATH=", "COMSPEC=");
// the result is the entry's offset in the block, its value follows the name
// and "=". Empty when the build has no copy or the variable is absent.
std::optional<uint16_t> find_env_var(Engine& engine, std::string_view name);

// Prints the NUL-ended text at seg:offset through DOS function 02h, then CR
// LF; returns the offset behind the NUL.
uint16_t print_string_line(Engine& engine, uint16_t segment, uint16_t offset);

// "Y": set, delete or list variables. "I": show PATH.
void cmd_set(Engine& engine);
void cmd_show_path(Engine& engine);

// The start-of-run hook of the environment-copy module.
void make_private_environment(Engine& engine);

}  // namespace interp
