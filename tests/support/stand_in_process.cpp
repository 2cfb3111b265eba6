/*
 * Starts a child process with posix_spawnp and keeps its id in m_pid until the child is reaped.
 * Stop and Wait both reap it and set m_pid to 0, so whichever comes second, the destructor
 * included, finds nothing left to do.
 */
#include "stand_in_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "text/whole_file.h"

extern char** environ;

StandInProcess::StandInProcess(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment) {
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    // The pointers refer into `words`, which must not change or go before the spawn.
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    const int spawned = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
}

StandInProcess::~StandInProcess() { Stop(); }

std::vector<std::string> StandInProcess::SleepingAs(const std::string& firstElement, int seconds) {
    // Bash takes the word after the script as $0, and exec keeps the process id, so pid() is that
    // of the sleep itself.
    return {"bash", "-c", "exec -a \"$0\" sleep " + std::to_string(seconds), firstElement};
}

void StandInProcess::Stop() {
    // Passing 0 to kill would signal the whole process group of the tests.
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

int StandInProcess::Wait() {
    if (m_pid <= 0) return -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FirstCommandLineElement(pid_t pid) {
    const std::string content =
        ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline").value_or(std::string());
    // NUL bytes separate the elements; without one, the whole content is returned.
    return content.substr(0, content.find('\0'));
}
