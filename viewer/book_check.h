#pragma once
// The loader's test of a program file: is it a book program, and does its
// book data hold together?

#include <cstdint>
#include <span>

#include "platform/dos/dos.h"

namespace viewer {

// not_mine for files without the book program's start and signature;
// rejected, with the reason, for a book program that is truncated or whose
// header points outside its own data; accepted otherwise.
platform::ProgramCheck check_book_file(std::span<const uint8_t> file);

}  // namespace viewer
