// SPDX-License-Identifier: MIT
// Starts a program on the X server named by DISPLAY and prints one line of
// figures about it:
//   startup_ms=MS cpu_ms=MS rss_kib=KIB hwm_kib=KIB origin=X,Y size=WxH exit=CODE
// startup_ms runs from just before the exec to the moment every sample point
// of the window's client area shows the window's sky blue; cpu_ms is the CPU
// time the program's threads had used by then, which a busy machine disturbs
// less than the wall-clock time (the X server's share is not in it); rss_kib and hwm_kib
// are VmRSS and VmHWM once the program has been idle; origin and size are the
// client area's place on the screen, there to show that the right window was
// measured; exit is the program's exit code after it was asked to close.
//   startup_probe [--snapshot=FILE.ppm] [--still=MS] PROGRAM [ARGUMENTS...]
// --snapshot writes the client area as it was when the paint was detected,
// to check by eye that the window was complete at that moment.
// --still=MS is for windows whose controls paint after the background (Win32
// child windows do, one by one): after the background shows, the client area
// is read whole until it has not changed for MS milliseconds, and startup_ms
// is the moment of its last change; background_ms then tells when the
// background showed.
//
// Qt paints a window into its back buffer and hands the whole of it to the
// server at once, so the background showing in the margins means the widgets
// are on screen too. Sampling a few pixels keeps each poll to one short round
// trip, so that the probe takes little from the program it times.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace startup {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb skyBlue{166, 202, 240};
constexpr int clientWidth = 480;

// Client-area points that no widget covers, in the calculator and in the
// floor window alike: the four corners and the middle of the right and bottom
// margins. In pixels of a window at scale 1; a larger window is a scaled one,
// and the points scale with it.
constexpr std::array<std::pair<int, int>, 6> samplePoints{{
    {2, 2},
    {477, 2},
    {2, 350},
    {477, 350},
    {472, 176},
    {240, 346},
}};

std::array<std::pair<int, int>, 6> samplePointsFor(int width)
{
    auto points = samplePoints;
    for (auto& [x, y] : points) {
        x = x * width / clientWidth;
        y = y * width / clientWidth;
    }
    return points;
}

constexpr auto paintTimeout = 30s;
constexpr auto pollInterval = 1ms;
constexpr auto settleTime = 1s;
constexpr auto closeTimeout = 5s;

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            throw Failure("cannot connect to the X server (is DISPLAY set?)");
        }
        m_setup = xcb_get_setup(m_connection);
        m_screen = xcb_setup_roots_iterator(m_setup).data;
        m_netWmPid = atom("_NET_WM_PID");
        m_wmProtocols = atom("WM_PROTOCOLS");
        m_wmDeleteWindow = atom("WM_DELETE_WINDOW");
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_window_t root() const { return m_screen->root; }
    int fileDescriptor() const { return xcb_get_file_descriptor(m_connection); }

    // Must be in force before the program starts, or its window could be
    // reparented before the probe is listening.
    void watchTopLevelWindows()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const auto cookie = xcb_change_window_attributes_checked(m_connection, root(), XCB_CW_EVENT_MASK, &mask);
        if (auto* error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            throw Failure("cannot watch the root window");
        }
    }

    // The program's window, once a window manager has framed it or, without
    // one, once it is mapped; nothing when no such event has arrived yet.
    std::optional<xcb_window_t> nextWindowOf(pid_t pid)
    {
        while (auto* raw = xcb_poll_for_event(m_connection)) {
            const auto event = own(raw);
            xcb_window_t window = XCB_NONE;
            switch (event->response_type & 0x7f) {
            case XCB_REPARENT_NOTIFY: {
                const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(raw);
                if (reparent->parent != root())
                    window = reparent->window;
                break;
            }
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<const xcb_map_notify_event_t*>(raw)->window;
                break;
            default:
                break;
            }
            if (window != XCB_NONE && pidOf(window) == pid)
                return window;
        }
        if (xcb_connection_has_error(m_connection))
            throw Failure("lost the connection to the X server");
        return std::nullopt;
    }

    // Each point's colour in the window, or nothing while the window cannot
    // be read (not mapped yet). All requests go out before the first reply is
    // awaited, so a poll costs one round trip.
    template <std::size_t N>
    std::optional<std::array<Rgb, N>> colours(xcb_window_t window, const std::array<std::pair<int, int>, N>& points)
    {
        std::array<xcb_get_image_cookie_t, N> cookies{};
        for (std::size_t i = 0; i < N; ++i) {
            cookies[i] = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                       static_cast<std::int16_t>(points[i].first),
                                       static_cast<std::int16_t>(points[i].second), 1, 1, ~std::uint32_t{0});
        }
        std::array<Rgb, N> result{};
        bool readable = true;
        for (std::size_t i = 0; i < N; ++i) {
            xcb_generic_error_t* error = nullptr;
            const auto reply = own(xcb_get_image_reply(m_connection, cookies[i], &error));
            std::free(error);
            if (!reply) {
                readable = false;
                continue;
            }
            result[i] = decode(*reply, 0);
        }
        if (!readable)
            return std::nullopt;
        return result;
    }

    struct Geometry {
        int x;
        int y;
        int width;
        int height;
    };

    Geometry clientGeometry(xcb_window_t window)
    {
        const auto geometry =
            own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        const auto origin = own(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr));
        if (!geometry || !origin)
            throw Failure("the window vanished before its geometry was read");
        return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    // The client area's pixels as the server holds them; empty while the
    // window cannot be read.
    std::vector<std::uint8_t> pixels(xcb_window_t window, int width, int height)
    {
        const auto reply = own(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~std::uint32_t{0}),
            nullptr));
        if (!reply)
            return {};
        const auto* data = xcb_get_image_data(reply.get());
        return {data, data + xcb_get_image_data_length(reply.get())};
    }

    void writeSnapshot(xcb_window_t window, int width, int height, const std::string& path)
    {
        const auto reply = own(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~std::uint32_t{0}),
            nullptr));
        if (!reply)
            throw Failure("cannot read the window for the snapshot");
        std::ofstream file(path, std::ios::binary);
        file << "P6\n" << width << ' ' << height << "\n255\n";
        for (int i = 0; i < width * height; ++i) {
            const Rgb colour = decode(*reply, i);
            const char bytes[] = {static_cast<char>(colour.red), static_cast<char>(colour.green),
                                  static_cast<char>(colour.blue)};
            file.write(bytes, sizeof bytes);
        }
        if (!file)
            throw Failure("cannot write " + path);
    }

    // What the window manager sends when the user closes the window.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_wmProtocols;
        message.data.data32[0] = m_wmDeleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        const auto reply = own(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!reply)
            throw Failure(std::string("cannot look up the atom ") + name);
        return reply->atom;
    }

    std::optional<pid_t> pidOf(xcb_window_t window)
    {
        const auto reply = own(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    const xcb_visualtype_t* visualType(xcb_visualid_t id) const
    {
        for (auto depth = xcb_screen_allowed_depths_iterator(m_screen); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data;
            }
        }
        return nullptr;
    }

    int bitsPerPixel(int depth) const
    {
        for (auto format = xcb_setup_pixmap_formats_iterator(m_setup); format.rem; xcb_format_next(&format)) {
            if (format.data->depth == depth)
                return format.data->bits_per_pixel;
        }
        throw Failure("the server names no pixmap format for depth " + std::to_string(depth));
    }

    // Pixel `index` of a Z-pixmap image whose rows carry no padding, which
    // holds for one-pixel images and for 32-bit pixels.
    Rgb decode(const xcb_get_image_reply_t& reply, int index) const
    {
        const xcb_visualtype_t* visual = visualType(reply.visual);
        if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
            throw Failure("the window does not use a true-colour visual");
        const int bytes = bitsPerPixel(reply.depth) / 8;
        if (bytes < 3)
            throw Failure("the window's depth is too small to tell colours apart");
        const auto* data = xcb_get_image_data(&reply) + static_cast<std::ptrdiff_t>(index) * bytes;
        std::uint32_t pixel = 0;
        for (int i = 0; i < bytes; ++i) {
            const int shift = m_setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST ? 8 * i : 8 * (bytes - 1 - i);
            pixel |= std::uint32_t{data[i]} << shift;
        }
        return {channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                channel(pixel, visual->blue_mask)};
    }

    // A colour channel scaled to 0..255 whatever the width of its mask.
    static int channel(std::uint32_t pixel, std::uint32_t mask)
    {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        const std::uint32_t maximum = mask >> shift;
        return static_cast<int>(((pixel & mask) >> shift) * 255u / maximum);
    }

    xcb_connection_t* m_connection;
    const xcb_setup_t* m_setup = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_atom_t m_netWmPid = XCB_NONE;
    xcb_atom_t m_wmProtocols = XCB_NONE;
    xcb_atom_t m_wmDeleteWindow = XCB_NONE;
};

class Child {
public:
    // The child's standard output goes to the probe's standard error, so that
    // the probe's standard output carries its line of figures alone.
    explicit Child(char** argv)
    {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw Failure(std::string("cannot start ") + argv[0] + ": " + std::strerror(error));
    }
    ~Child()
    {
        if (m_running) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    bool running()
    {
        if (m_running && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_running = false;
        return m_running;
    }

    // The exit code, or 128 plus the signal that ended it, as a shell reports it.
    int exitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status); }

    bool waitForExit(Clock::duration timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return !running();
    }

    void forceExit()
    {
        kill(m_pid, SIGTERM);
        if (!waitForExit(2s)) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_running = false;
        }
    }

    // User plus system CPU time in clock ticks.
    long cpuTicks() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name in parentheses may hold spaces; the fields after
        // it are plain. utime and stime are the 12th and 13th after it.
        const auto afterName = line.rfind(')');
        if (afterName == std::string::npos)
            return -1;
        std::size_t position = afterName + 2;
        for (int field = 0; field < 11; ++field)
            position = line.find(' ', position) + 1;
        char* end = nullptr;
        const long user = std::strtol(line.c_str() + position, &end, 10);
        const long system = std::strtol(end, nullptr, 10);
        return user + system;
    }

    // CPU time of every live thread, in nanoseconds: the first field of
    // schedstat, which unlike the tick counts in stat is not rounded to 10 ms.
    long long cpuNanoseconds() const
    {
        long long total = 0;
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            long long running = 0;
            if (schedstat >> running)
                total += running;
        }
        return total;
    }

    long statusKib(const std::string& key) const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':')
                return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
        }
        throw Failure("no " + key + " in the program's status");
    }

private:
    pid_t m_pid = 0;
    int m_status = 0;
    bool m_running = true;
};

// Waits for the program's window while the program starts, without polling:
// the probe sleeps in poll() until the X server reports something.
xcb_window_t awaitWindow(Display& display, Child& child, Clock::time_point deadline)
{
    pollfd descriptor{display.fileDescriptor(), POLLIN, 0};
    for (;;) {
        if (const auto window = display.nextWindowOf(child.pid()))
            return *window;
        if (!child.running())
            throw Failure("the program ended before it showed a window, exit code " + std::to_string(child.exitCode()));
        if (Clock::now() >= deadline)
            throw Failure("no window appeared within the time limit");
        ::poll(&descriptor, 1, 50);
    }
}

Clock::time_point awaitPaint(Display& display, Child& child, xcb_window_t window, int width, Clock::time_point deadline)
{
    const auto points = samplePointsFor(width);
    for (;;) {
        const auto seen = display.colours(window, points);
        const auto now = Clock::now();
        bool painted = seen.has_value();
        if (seen) {
            for (const Rgb& colour : *seen)
                painted = painted && colour == skyBlue;
        }
        if (painted)
            return now;
        if (!child.running())
            throw Failure("the program ended before its window was painted");
        if (now >= deadline)
            throw Failure("the window did not show its background within the time limit");
        std::this_thread::sleep_for(pollInterval);
    }
}

// The moment of the client area's last change before it stayed the same for
// `still`; from `painted` on, when the background showed.
Clock::time_point awaitStill(Display& display, Child& child, xcb_window_t window, int width, int height,
                             Clock::time_point painted, Clock::duration still, Clock::time_point deadline)
{
    auto previous = display.pixels(window, width, height);
    auto lastChange = painted;
    for (;;) {
        std::this_thread::sleep_for(pollInterval);
        auto current = display.pixels(window, width, height);
        const auto now = Clock::now();
        if (current != previous) {
            lastChange = now;
            previous = std::move(current);
        } else if (now - lastChange >= still) {
            return lastChange;
        }
        if (!child.running())
            throw Failure("the program ended before its window was still");
        if (now >= deadline)
            throw Failure("the window did not stay still within the time limit");
    }
}

// Idle means a settling second has passed and the program used no CPU time
// over the last fifth of a second; a program that keeps working is measured
// after four seconds anyway.
void awaitIdle(Child& child)
{
    std::this_thread::sleep_for(settleTime);
    const auto deadline = Clock::now() + 3s;
    long before = child.cpuTicks();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        const long after = child.cpuTicks();
        if (after == before)
            return;
        before = after;
    }
}

int run(int argc, char** argv)
{
    std::string snapshot;
    int first = 1;
    const std::string snapshotOption = "--snapshot=";
    const std::string stillOption = "--still=";
    std::optional<std::chrono::milliseconds> still;
    for (bool more = true; more && first < argc;) {
        const std::string argument = argv[first];
        more = false;
        if (argument.rfind(snapshotOption, 0) == 0) {
            snapshot = argument.substr(snapshotOption.size());
            more = true;
        } else if (argument.rfind(stillOption, 0) == 0) {
            still = std::chrono::milliseconds(std::atoi(argument.c_str() + stillOption.size()));
            more = true;
        }
        first += more ? 1 : 0;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--snapshot=FILE.ppm] [--still=MS] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }

    Display display;
    display.watchTopLevelWindows();

    const auto started = Clock::now();
    Child child(argv + first);
    const auto deadline = started + paintTimeout;
    const xcb_window_t window = awaitWindow(display, child, deadline);
    // The size tells the scale; the window manager may still move the window.
    const int width = display.clientGeometry(window).width;
    const auto background = awaitPaint(display, child, window, width, deadline);
    auto painted = background;
    if (still) {
        const int height = display.clientGeometry(window).height;
        painted = awaitStill(display, child, window, width, height, background, *still, deadline);
    }
    // With --still this is read once the window has been still for a while,
    // so it includes the CPU time of that while.
    const long long cpuAtPaint = child.cpuNanoseconds();
    const auto geometry = display.clientGeometry(window);
    if (!snapshot.empty())
        display.writeSnapshot(window, geometry.width, geometry.height, snapshot);

    awaitIdle(child);
    const long rss = child.statusKib("VmRSS");
    const long hwm = child.statusKib("VmHWM");

    display.askToClose(window);
    if (!child.waitForExit(closeTimeout)) {
        std::fprintf(stderr, "startup_probe: the program did not close its window; ended with SIGTERM\n");
        child.forceExit();
    }

    const double milliseconds = std::chrono::duration<double, std::milli>(painted - started).count();
    if (still) {
        std::printf("background_ms=%.3f ", std::chrono::duration<double, std::milli>(background - started).count());
    }
    std::printf("startup_ms=%.3f cpu_ms=%.3f rss_kib=%ld hwm_kib=%ld origin=%d,%d size=%dx%d exit=%d\n", milliseconds,
                static_cast<double>(cpuAtPaint) / 1e6, rss, hwm, geometry.x, geometry.y, geometry.width,
                geometry.height, child.exitCode());
    return 0;
}

}  // namespace startup

int main(int argc, char** argv)
{
    try {
        return startup::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_probe: %s\n", error.what());
        return 1;
    }
}
