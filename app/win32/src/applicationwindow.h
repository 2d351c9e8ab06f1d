// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// The application's own window, of no size, behind its task-bar entry: it
// carries the application title and icon on the task bar and in Alt+Tab, and
// owns the main window, which as an owned window has no entry of its own.
// Minimise, restore, activation and close pass between the entry and the
// main window, so that they behave as if the entry were the main window's.
class ApplicationWindow {
public:
    // title: the application title, UTF-8. The icon is MAINICON.
    explicit ApplicationWindow(const std::string& title);
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;
    ~ApplicationWindow();

    HWND Handle() const noexcept { return m_window; }

    // Makes the (still hidden) main window an owned window of this one.
    void Own(HWND mainWindow);

    // Shows the task-bar entry, without taking the activation; and hides it.
    void Show();
    void Hide();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void minimize();
    void restore();
    void activateMainWindow();

    HWND m_window = nullptr;
    HWND m_mainWindow = nullptr;
    // The main window's own window procedure, which mainWindowProc hands on to.
    WNDPROC m_mainWindowOwnProc = nullptr;
};
