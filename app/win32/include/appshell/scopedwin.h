// SPDX-License-Identifier: MIT
// One owner for every system handle the program makes: each is released by
// its owner's destructor, on every path.
#pragma once

#include <windows.h>

#include <utility>

// A GDI object (font, bitmap, brush) that this owner deletes.
template <typename Handle>
class ScopedGdiObj {
public:
    ScopedGdiObj() = default;
    explicit ScopedGdiObj(Handle handle) noexcept : m_handle(handle) {}
    ScopedGdiObj(ScopedGdiObj&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    ScopedGdiObj& operator=(ScopedGdiObj&& other) noexcept
    {
        reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    ~ScopedGdiObj() { reset(); }

    void reset(Handle handle = nullptr) noexcept
    {
        if (m_handle)
            DeleteObject(m_handle);
        m_handle = handle;
    }
    Handle get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

private:
    Handle m_handle = nullptr;
};

using ScopedFont = ScopedGdiObj<HFONT>;
using ScopedBitmap = ScopedGdiObj<HBITMAP>;
using ScopedBrush = ScopedGdiObj<HBRUSH>;

// A window's device context, for measuring text; released with the owner.
class ScopedWindowDc {
public:
    explicit ScopedWindowDc(HWND window) noexcept : m_window(window), m_dc(GetDC(window)) {}
    ScopedWindowDc(const ScopedWindowDc&) = delete;
    ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
    ~ScopedWindowDc()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    HDC get() const noexcept { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A memory device context, deleted with its owner.
class ScopedMemoryDc {
public:
    explicit ScopedMemoryDc(HDC compatibleWith) noexcept : m_dc(CreateCompatibleDC(compatibleWith)) {}
    ScopedMemoryDc(const ScopedMemoryDc&) = delete;
    ScopedMemoryDc& operator=(const ScopedMemoryDc&) = delete;
    ~ScopedMemoryDc()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    HDC get() const noexcept { return m_dc; }

private:
    HDC m_dc;
};

// Selects an object into a device context and puts the previous one back.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    ~ScopedSelectObject() { SelectObject(m_dc, m_previous); }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// BeginPaint and EndPaint of one WM_PAINT.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND window) noexcept : m_window(window) { BeginPaint(window, &m_paint); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
    ~ScopedPaint() { EndPaint(m_window, &m_paint); }
    HDC dc() const noexcept { return m_paint.hdc; }
    const RECT& area() const noexcept { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

// A COM interface pointer, released with its owner.
template <typename Interface>
class ScopedComPtr {
public:
    ScopedComPtr() = default;
    ScopedComPtr(const ScopedComPtr&) = delete;
    ScopedComPtr& operator=(const ScopedComPtr&) = delete;
    ~ScopedComPtr()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    Interface** put() noexcept { return &m_pointer; }
    Interface* get() const noexcept { return m_pointer; }
    Interface* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

private:
    Interface* m_pointer = nullptr;
};

// An icon loaded at a size of our choosing (not shared), destroyed with its
// owner.
class ScopedIcon {
public:
    ScopedIcon() = default;
    explicit ScopedIcon(HICON icon) noexcept : m_icon(icon) {}
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;
    ~ScopedIcon() { reset(); }
    void reset(HICON icon = nullptr) noexcept
    {
        if (m_icon)
            DestroyIcon(m_icon);
        m_icon = icon;
    }
    HICON get() const noexcept { return m_icon; }

private:
    HICON m_icon = nullptr;
};
