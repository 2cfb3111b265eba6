// The one owner of the operating system's handles in the Win32 platform: a handle is closed
// exactly once, by the owner that holds it, whatever path a function leaves by. Only the
// Win32 files use it; the header itself needs no Windows header.
#pragma once

#include <utility>

namespace platform {

// Owns one OS handle and closes it through `Traits` (a `Handle` type, its `Empty()` value and
// `Close(handle)`); moves, never copies.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, Traits::Empty())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, Traits::Empty());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Traits::Empty(); }

    // The address to receive a new handle; closes the one held.
    Handle* Receive() {
        Reset();
        return &m_handle;
    }

private:
    void Reset() {
        if (m_handle != Traits::Empty()) Traits::Close(m_handle);
        m_handle = Traits::Empty();
    }

    Handle m_handle = Traits::Empty();
};

// Traits of a handle whose empty value is null and that `CloseFunction` closes (the Win32
// call that frees it, its answer ignored).
template <typename HandleType, auto CloseFunction>
struct NullEmptyTraits {
    using Handle = HandleType;
    static Handle Empty() { return nullptr; }
    static void Close(Handle handle) { CloseFunction(handle); }
};

// A kernel object's handle (Windows' HANDLE, a void*: a process, an access token, a process
// snapshot), closed with CloseHandle. A call that answers INVALID_HANDLE_VALUE for failure
// must be checked before its handle is owned.
struct KernelHandleTraits {
    using Handle = void*;
    static Handle Empty() { return nullptr; }
    static void Close(Handle handle);
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

}  // namespace platform
