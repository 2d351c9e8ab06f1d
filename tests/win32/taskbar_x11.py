#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The task-bar entry of pytagoras.exe as a Linux desktop sees it under Wine.

Wine has no task bar of its own; it maps each Windows top-level window to an
X window, and a desktop's task bar lists the X windows of the window
manager's client list that do not ask to be skipped. So this reads that list
on the test's X server: one entry, named with the application title and
carrying the application icon (16 and 32 pixels, the 32 pixels equal to the
.exe's MAINICON), while the main window keeps its caption, has no entry and
stands over the entry's window. Then it minimises the main window through the
window manager, restores it from the entry, and closes the program with the
entry's close command; and a renamed copy shows its own name.

  taskbar_x11.py WINE_LAUNCHER PYTAGORAS_EXE MAINICON_ICO
"""
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CAPTION = "Pytagorova Veta Dorvan"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def wait_for(condition, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return condition()


def client_list():
    text = run("xprop", "-root", "-notype", "_NET_CLIENT_LIST")
    return [int(w, 16) for w in text.split("#", 1)[1].replace(",", " ").split()] if "#" in text else []


def window_named(name):
    for window in client_list():
        if window_name(window) == name:
            return window
    return None


def window_name(window):
    text = run("xprop", "-id", str(window), "-notype", "_NET_WM_NAME")
    return text.split("=", 1)[1].strip().strip('"') if "=" in text else None


def prop(window, name):
    return run("xprop", "-id", str(window), name)


def is_mapped(window):
    return "IsViewable" in run("xwininfo", "-id", str(window))


def net_wm_icons(window):
    """The images of _NET_WM_ICON: {size: [ARGB, ...]}."""
    text = run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON")
    if "=" not in text:
        return {}
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        icons[width] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


def ico_image(path, size):
    """The ARGB pixels of the 32-bit bitmap image of that size in an .ico."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    for entry in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * entry)
        if (width or 256) != size or data[offset:offset + 4] == b"\x89PNG":
            continue
        header = struct.unpack_from("<IiiHH", data, offset)
        if header[4] != 32:
            continue
        rows = data[offset + header[0]:offset + header[0] + size * size * 4]
        pixels = []
        for y in range(size - 1, -1, -1):  # bottom-up
            for x in range(size):
                b, g, r, a = rows[(y * size + x) * 4:(y * size + x) * 4 + 4]
                pixels.append((a << 24) | (r << 16) | (g << 8) | b)
        return pixels
    return None


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def close_as_task_bar_does(window):
    """_NET_CLOSE_WINDOW: the task bar's close command, which the window
    manager passes on to the window as a polite request (xdotool has none)."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(ClientMessage)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    event = ClientMessage(type=33, send_event=1, window=window,  # ClientMessage
                          message_type=xlib.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0), format=32)
    event.data[0] = 0  # CurrentTime
    event.data[1] = 2  # from a pager or task bar
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
    xlib.XSendEvent(display, xlib.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
    xlib.XCloseDisplay(display)


def save_png(path, size, argb):
    """The icon as the desktop got it, for a person to look at."""
    rows = b"".join(b"\0" + b"".join(bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24))
                                      for p in argb[y * size:(y + 1) * size]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def start(launcher, exe):
    return subprocess.Popen([launcher, exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    launcher, exe, ico = sys.argv[1:4]
    title = os.path.splitext(os.path.basename(exe))[0]

    program = start(launcher, exe)
    main_window = wait_for(lambda: window_named(CAPTION), 60)
    entry = wait_for(lambda: window_named(title))
    if not (check(main_window is not None, "the main window is on the desktop")
            and check(entry is not None, f"a window named {title!r} is on the desktop")):
        program.kill()
        return 1
    check(entry != main_window, "the entry is not the main window")
    check("SKIP_TASKBAR" not in prop(entry, "_NET_WM_STATE"), "the entry is listed on the task bar")
    check("SKIP_TASKBAR" in prop(main_window, "_NET_WM_STATE"), "the main window has no entry of its own")
    check(f"0x{entry:x}" in prop(main_window, "WM_TRANSIENT_FOR"), "the main window stands over the entry's window")
    icons = net_wm_icons(entry)
    check(16 in icons and 32 in icons, f"the entry's icon has 16 and 32 pixels (has {sorted(icons)})")
    expected = ico_image(ico, 32)
    check(expected is not None and icons.get(32) == expected, "the entry's 32-pixel icon is MAINICON")
    shots = os.environ.get("PYTAGORAS_SHOTS_DIR")
    if shots and 32 in icons:
        save_png(os.path.join(shots, "taskbar-entry-icon-32.png"), 32, icons[32])
    # Shown, the entry's own window is never seen: it has no size.
    geometry = run("xwininfo", "-id", str(entry))
    check("Width: 1\n" in geometry and "Height: 1\n" in geometry, "the entry's window has no size to see")

    # Minimised through the window manager (the window's minimise button).
    run("xdotool", "windowminimize", str(main_window))
    check(wait_for(lambda: "Iconic" in prop(entry, "WM_STATE") and not is_mapped(main_window)),
          "minimising the window minimises the entry and hides the window")
    # A click on the entry asks the window manager to activate it.
    run("xdotool", "windowactivate", str(entry))
    check(wait_for(lambda: is_mapped(main_window) and "Iconic" not in prop(entry, "WM_STATE")),
          "activating the entry restores the window")
    # The entry's close command.
    close_as_task_bar_does(entry)
    try:
        code = program.wait(20)
    except subprocess.TimeoutExpired:
        program.kill()
        code = None
    check(code == 0, f"closing the entry ends the program with exit code 0 (got {code})")

    # A renamed copy shows its own name.
    folder = tempfile.mkdtemp()
    try:
        copy = os.path.join(folder, "tri.old.exe")
        shutil.copy(exe, copy)
        renamed = start(launcher, copy)
        check(wait_for(lambda: window_named(CAPTION), 60) is not None, "the renamed copy shows its window")
        renamed_entry = wait_for(lambda: window_named("tri.old"))
        check(renamed_entry is not None, "the renamed copy's entry is named 'tri.old'")
        if renamed_entry:
            close_as_task_bar_does(renamed_entry)
        try:
            check(renamed.wait(20) == 0, "the renamed copy ends with exit code 0")
        except subprocess.TimeoutExpired:
            renamed.kill()
            check(False, "the renamed copy ends on the entry's close command")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
