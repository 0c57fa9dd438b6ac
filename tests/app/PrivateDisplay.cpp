/*
 * Runs a private Xvfb server for one test and works with it. The constructor tries display numbers
 * until a server starts, and the destructor stops it. The other methods act on windows through the
 * xdotool command, or read pixels over a fresh Xlib connection. All of them use name_, which stays
 * empty when no server started.
 */
#include "PrivateDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace apptest {

namespace {

// Starts Xvfb on display :number; returns its process once it accepts clients, else -1 (the
// number is taken). The server does not reset when its last client leaves, so the test's own
// short connections never make it refuse the program's.
pid_t StartServer(int number, const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t server = fork();
    if (server == 0) {
        close(ready[0]);
        const std::string display = ":" + std::to_string(number);
        const std::string fd = std::to_string(ready[1]);
        // -displayfd makes the server write its display number to the pipe's write end. If execlp
        // fails, the child exits with 127, which closes that end so the parent's read sees end of
        // file.
        execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its copy of the write end so that the pipe reaches end of file once the
    // child is gone.
    close(ready[1]);
    // The server writes its display number once it accepts clients, and exits when the number
    // is taken.
    char answer[16] = {};
    ssize_t length = 0;
    // Reads until a newline, end of file or a full 15-byte buffer. The last byte stays zero, so
    // atoi sees a terminated string. If fork failed, server is -1 and nothing is read.
    while (server > 0 && length < static_cast<ssize_t>(sizeof(answer)) - 1) {
        const ssize_t count = read(ready[0], answer + length, sizeof(answer) - 1 - length);
        if (count <= 0) break;
        length += count;
        if (answer[length - 1] == '\n') break;
    }
    close(ready[0]);
    // A server counts as started only when it wrote exactly the requested number followed by a
    // newline. Otherwise it is sent SIGTERM and reaped, so no child is left behind.
    if (server > 0 && std::atoi(answer) == number && length > 0 && answer[length - 1] == '\n') return server;
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    return -1;
}

}  // namespace

PrivateDisplay::PrivateDisplay(const std::string& screen) {
    // Numbers far from those xvfb-run and desktops take, spread by process so parallel tests
    // rarely meet.
    const int first = 300 + static_cast<int>(getpid() % 600);
    for (int number = first; number < first + 50 && server_ < 0; ++number) {
        server_ = StartServer(number, screen);
        if (server_ > 0) name_ = ":" + std::to_string(number);
    }
}

PrivateDisplay::~PrivateDisplay() {
    // There is nothing to stop when no number gave a server.
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

std::string PrivateDisplay::Xdotool(const std::string& arguments) const {
    // Standard error is discarded, so a failing xdotool yields empty output.
    const std::string command = "DISPLAY=" + name_ + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t count = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> PrivateDisplay::Windows(const std::string& program) const {
    // The class is anchored with ^ and $ so that only that exact class matches; each nonempty
    // output line is one window id.
    std::istringstream lines(Xdotool("search --onlyvisible --class '^" + program + "$'"));
    std::vector<std::string> windows;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) windows.push_back(line);
    }
    return windows;
}

std::string PrivateDisplay::WindowName(const std::string& window) const {
    const std::string name = Xdotool("getwindowname " + window);
    // Only the first line of the output is kept, which drops the trailing newline.
    return name.substr(0, name.find('\n'));
}

PrivateDisplay::Geometry PrivateDisplay::WindowGeometry(const std::string& window) const {
    // With --shell, xdotool prints KEY=value lines. Only X, Y, WIDTH and HEIGHT are taken, and a
    // missing key leaves its field at 0.
    std::istringstream lines(Xdotool("getwindowgeometry --shell " + window));
    Geometry geometry;
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") geometry.x = value;
        if (key == "Y") geometry.y = value;
        if (key == "WIDTH") geometry.width = value;
        if (key == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

void PrivateDisplay::Click(int x, int y) const {
    // Moves the pointer to screen coordinates, not window coordinates, and clicks button 1 there.
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool PrivateDisplay::ReadPixel(const std::string& window, int x, int y, uint32_t& colour) const {
    // A separate connection is opened and closed for each pixel. The server's -noreset keeps this
    // short connection from resetting it.
    Display* display = XOpenDisplay(name_.c_str());
    if (!display) return false;
    // The window id from xdotool is decimal text and is converted to the X window; a 1×1 image at
    // (x, y) holds the one pixel.
    XImage* image = XGetImage(display, std::strtoul(window.c_str(), nullptr, 10), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image) {
        // The mask keeps the low 24 bits for red, green and blue. When no image comes back, colour
        // is left untouched and false is returned.
        colour = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr;
}

}  // namespace apptest
