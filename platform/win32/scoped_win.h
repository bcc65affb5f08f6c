#pragma once

#include <windows.h>

#include <utility>

namespace platform::win32 {

// The owner of one Win32 handle, released with the call that fits its kind. Move-only: the
// handle goes with the move and the moved-from owner releases nothing.
template <typename Traits> class Scoped {
public:
    using Handle = typename Traits::Handle;

    Scoped() = default;
    explicit Scoped(Handle handle) : handle_(handle) {}
    ~Scoped() { reset(); }
    Scoped(Scoped&& other) noexcept : handle_(other.release()) {}
    Scoped& operator=(Scoped&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::valid(handle_); }
    // Hands the handle over to the caller, who then releases it.
    [[nodiscard]] Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = Handle{}) {
        const Handle previous = std::exchange(handle_, handle);
        if (Traits::valid(previous) && previous != handle) {
            Traits::close(previous);
        }
    }

private:
    Handle handle_{};
};

// Kernel objects: files, ports, snapshots. Their calls fail with either null or
// INVALID_HANDLE_VALUE, so neither is released.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};

template <typename T> struct GdiObjectTraits {
    using Handle = T;
    static bool valid(T object) { return object != nullptr; }
    static void close(T object) { DeleteObject(object); }
};

// A device context of our own, from CreateCompatibleDC; one lent by a window is ScopedGetDc.
struct CreatedDcTraits {
    using Handle = HDC;
    static bool valid(HDC dc) { return dc != nullptr; }
    static void close(HDC dc) { DeleteDC(dc); }
};

struct RegKeyTraits {
    using Handle = HKEY;
    static bool valid(HKEY key) { return key != nullptr; }
    static void close(HKEY key) { RegCloseKey(key); }
};

using ScopedHandle = Scoped<KernelHandleTraits>;
template <typename T> using ScopedGdiObj = Scoped<GdiObjectTraits<T>>;
using ScopedCreatedDc = Scoped<CreatedDcTraits>;
using ScopedRegKey = Scoped<RegKeyTraits>;

// A window's device context, given back to the window (or to the screen, for null) when the
// scope ends.
class ScopedGetDc {
public:
    explicit ScopedGetDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~ScopedGetDc() {
        if (dc_ != nullptr) {
            ReleaseDC(hwnd_, dc_);
        }
    }
    ScopedGetDc(const ScopedGetDc&) = delete;
    ScopedGetDc& operator=(const ScopedGetDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Puts an object into a device context and puts the previous one back when the scope ends, so
// the object is no longer selected when its owner deletes it.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelectObject() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace platform::win32
