// Reading a Portable Executable's headers, to answer on POSIX what Windows' loader would
// answer for a library file without loading it.
#pragma once

#include <istream>

namespace platform {

// True when `image` starts with the headers of a 64-bit x86-64 DLL (MZ stub, "PE\0\0",
// machine 0x8664, the DLL characteristic, a PE32+ optional header). Never throws.
bool IsX64DllImage(std::istream& image);

}  // namespace platform
