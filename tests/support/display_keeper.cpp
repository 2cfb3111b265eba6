// kwob_display_keeper start PIDFILE | stop PIDFILE: holds one connection to the X display of
// a test run from its first test to its last. An X server resets when its last client
// leaves, and while it resets it refuses new connections: a test that started its toolkit
// just then found no display ("Unable to initialize GTK+"), the more often the busier the
// machine. CTest runs "start" before the tests that use the display and "stop" after them
// (the fixture "display", tests/CMakeLists.txt).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Connects, then leaves a process of its own holding the connection until the display goes
// or the process is stopped; writes its id to `pidFile`. Returns the exit status.
int Start(const std::string& pidFile) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "kwob_display_keeper: cannot open the display \""
                  << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
                  << "\": run the tests under xvfb-run\n";
        return 1;
    }
    const pid_t keeper = fork();
    if (keeper < 0) {
        std::cerr << "kwob_display_keeper: fork failed: " << std::strerror(errno) << '\n';
        return 1;
    }
    if (keeper > 0) {
        std::ofstream(pidFile) << keeper << '\n';
        return 0;
    }
    // The keeper: out of CTest's way (its output and its process group), waiting for events
    // that never come; the connection's loss ends it.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    XEvent event;
    for (;;) XNextEvent(display, &event);
}

// Stops the keeper named in `pidFile`, if that process is still a keeper. Returns 0.
int Stop(const std::string& pidFile) {
    pid_t keeper = 0;
    std::ifstream(pidFile) >> keeper;
    std::string name;
    std::ifstream("/proc/" + std::to_string(keeper) + "/comm") >> name;
    // The kernel keeps the first 15 bytes of a program's name.
    if (keeper > 0 && name == std::string("kwob_display_keeper").substr(0, 15)) {
        kill(keeper, SIGTERM);
    }
    unlink(pidFile.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "start") return Start(argv[2]);
    if (command == "stop") return Stop(argv[2]);
    std::cerr << "usage: kwob_display_keeper start|stop PIDFILE\n";
    return 2;
}
