/*
 * Supplies the CloseHandle call behind KernelHandle and proves at compile time that its handle
 * type fits.
 */
#include <windows.h>

#include <type_traits>

#include "platform/unique_handle.h"

namespace platform {

static_assert(std::is_same_v<KernelHandleTraits::Handle, HANDLE>,
              "KernelHandle holds Windows' HANDLE as it is");

void KernelHandleTraits::Close(Handle handle) { CloseHandle(handle); }

}  // namespace platform
