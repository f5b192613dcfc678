#pragma once
// Builds a machine from the options, runs the program and reports.

#include <exception>
#include <iosfwd>
#include <string>

#include "apps/bookdisk/options.h"
#include "platform/machine.h"

namespace bookdisk {

// The program file kinds the runner knows: book programs and menu programs.
void register_program_kinds(platform::Dos& dos);
// Which kinds a run registers (a test runner adds kinds of its own).
using ProgramKinds = void (*)(platform::Dos&);

platform::MachineConfig machine_config(const Options& options);

// Why the program file cannot be run, as the machine's loader would say it;
// empty when it is a program of one of the kinds. Nothing runs.
std::string program_refusal(const Options& options, ProgramKinds kinds = register_program_kinds);

// A scripted run; returns the exit status (the DOS exit code).
int run_scripted(const Options& options, std::ostream& out, std::ostream& err,
                 ProgramKinds kinds = register_program_kinds);

// A run in the terminal the runner was started from.
int run_in_terminal(const Options& options, std::ostream& err,
                    ProgramKinds kinds = register_program_kinds);

// Status when the program file cannot be run at all.
inline constexpr int kStatusCannotRun = 126;
inline constexpr int kStatusUsage = 2;
// Status when the run failed in a way the machine could not contain (the
// host ran out of memory): "bookdisk: " and describe_failure() say why.
inline constexpr int kStatusInternalError = 70;
std::string describe_failure(const std::exception& e);

}  // namespace bookdisk
