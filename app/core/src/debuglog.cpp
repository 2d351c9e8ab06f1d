// SPDX-License-Identifier: MIT
#include "appcore/debuglog.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

namespace appcore {

namespace {

// Keeps a write to a pipe without a reader from ending the program: SIGPIPE
// is held back while the guard lives, and one that the write raised is taken
// off again before it is let through.
class BrokenPipeGuard {
public:
    BrokenPipeGuard() noexcept
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        m_wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        m_blocked = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous) == 0;
    }
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

    ~BrokenPipeGuard()
    {
        if (!m_blocked)
            return;
        if (m_broken && !m_wasPending) {
            const timespec noWait{};
            while (sigtimedwait(&m_pipe, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }

    void NoteBrokenPipe() noexcept { m_broken = true; }

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
    bool m_blocked = false;
    bool m_broken = false;
};

// Writes the parts one after another for as long as the file takes them
// without waiting; returns how many bytes it took.
std::size_t writeWithoutWaiting(int fd, std::span<iovec> parts) noexcept
{
    BrokenPipeGuard guard;
    std::size_t written = 0;
    while (!parts.empty()) {
        const ssize_t count = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                guard.NoteBrokenPipe();
            break;  // full (EAGAIN), gone, or failing: the rest is dropped
        }
        written += static_cast<std::size_t>(count);
        auto left = static_cast<std::size_t>(count);
        while (!parts.empty() && left >= parts.front().iov_len) {
            left -= parts.front().iov_len;
            parts = parts.subspan(1);
        }
        if (!parts.empty()) {
            parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + left;
            parts.front().iov_len -= left;
        }
    }
    return written;
}

}  // namespace

DebugLog::~DebugLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DebugLog::Open(const std::string& name)
{
    if (name.empty() || m_fd >= 0)
        return;
    std::error_code error;
    const auto path = std::filesystem::absolute(name, error);
    if (error || !std::filesystem::is_directory(path.parent_path(), error))
        return;
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO) instead
    // of waiting for one, and a full pipe refuses a write instead of waiting
    // for room. A regular file is opened and written as without it.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    m_fd = fd;
}

void DebugLog::WriteLine(std::string_view line) noexcept
{
    if (m_fd < 0)
        return;
    char newline = '\n';
    iovec parts[] = {
        {&newline, m_lineCut ? 1U : 0U},
        {const_cast<char*>(line.data()), line.size()},
        {&newline, 1},
    };
    const std::size_t lead = parts[0].iov_len;
    const std::size_t whole = lead + parts[1].iov_len + parts[2].iov_len;
    const std::size_t written = writeWithoutWaiting(m_fd, parts);
    if (written > 0)
        m_lineCut = written < whole && written > lead;
}

}  // namespace appcore
