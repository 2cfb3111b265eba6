// A process that the tests start to stand in for the running game, stopped when it goes.
// POSIX only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "non_copyable.h"

class StandInProcess : NonCopyable {
public:
    // Starts `argv` (argv[0] looked up in PATH) with standard input, output and error on
    // /dev/null and the environment of this process plus `environment` ("NAME=value").
    // Throws std::runtime_error when it cannot be started.
    explicit StandInProcess(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment = {});
    ~StandInProcess();

    // A process that sleeps `seconds` with `firstElement` as the first element of its command
    // line, as bash's `exec -a` sets it.
    static std::vector<std::string> SleepingAs(const std::string& firstElement, int seconds = 60);

    pid_t pid() const { return m_pid; }

    // Kills the process and waits for it; does nothing when it was stopped already.
    void Stop();

    // Waits until the process ends by itself; answers its exit status, or -1 when it was
    // killed or stopped already.
    int Wait();

private:
    pid_t m_pid = 0;
};

// The first element of /proc/`pid`/cmdline, or "" when it cannot be read.
std::string FirstCommandLineElement(pid_t pid);
