// SPDX-License-Identifier: MIT
#include "appcore/debuglog.h"

#include "appcore/utf16.h"

#include <algorithm>
#include <cwctype>
#include <new>

#include <windows.h>

namespace appcore {

namespace {

// \\.\pipe\NAME or \\?\pipe\NAME: a named pipe, whose "directory" is the
// pipe file system and always there.
bool isPipeName(std::wstring_view path)
{
    constexpr std::wstring_view pipeFolder = L"pipe\\";
    if (path.size() <= 4 + pipeFolder.size() || !(path.starts_with(L"\\\\.\\") || path.starts_with(L"\\\\?\\")))
        return false;
    const std::wstring_view folder = path.substr(4, pipeFolder.size());
    return std::equal(folder.begin(), folder.end(), pipeFolder.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == b; });
}

std::wstring absolutePath(const std::wstring& name)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // the size needed, terminating NUL included
    }
}

bool parentDirectoryExists(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return false;
    // The separator stays: "C:\" is the root, where "C:" would be drive C's
    // current directory.
    const DWORD attributes = GetFileAttributesW(path.substr(0, separator + 1).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file opened with the right to append only: Windows puts every write at
// its end, also when another program writes to it in between.
HANDLE openFileForAppending(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // A device behind a file name (a serial port, the console) might wait.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return nullptr;
    }
    return file;
}

// The client end of a named pipe, in the mode where a write takes what fits
// into the pipe at once and never waits for the reader. Without a server
// there is nothing to open, and the open does not wait for one.
HANDLE openPipeWithoutWaiting(const std::wstring& path)
{
    const HANDLE pipe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (GetFileType(pipe) != FILE_TYPE_PIPE || !SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        CloseHandle(pipe);
        return nullptr;
    }
    return pipe;
}

// Writes as much of the bytes as the file takes without waiting; returns how
// many it took.
std::size_t writeWithoutWaiting(HANDLE file, std::string_view bytes) noexcept
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
        DWORD count = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &count, nullptr) || count == 0)
            break;  // full, gone (a pipe whose reader closed it), or failing: the rest is dropped
        written += count;
    }
    return written;
}

}  // namespace

DebugLog::~DebugLog()
{
    if (m_file)
        CloseHandle(m_file);
}

void DebugLog::Open(const std::string& name)
{
    if (name.empty() || m_file)
        return;
    const std::wstring path = absolutePath(ToUtf16(name));
    if (path.empty())
        return;
    if (isPipeName(path))
        m_file = openPipeWithoutWaiting(path);
    else if (parentDirectoryExists(path))
        m_file = openFileForAppending(path);
}

void DebugLog::WriteLine(std::string_view line) noexcept
{
    if (!m_file)
        return;
    // One write for the whole line, so that a line reaches a file whole even
    // when another program appends to it too.
    std::string bytes;
    try {
        bytes.reserve(line.size() + 2);
    } catch (const std::bad_alloc&) {
        return;
    }
    const std::size_t lead = m_lineCut ? 1 : 0;
    bytes.append(lead, '\n').append(line).append(1, '\n');
    const std::size_t written = writeWithoutWaiting(static_cast<HANDLE>(m_file), bytes);
    if (written > 0)
        m_lineCut = written < bytes.size() && written > lead;
}

}  // namespace appcore
