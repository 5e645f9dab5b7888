#pragma once

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Another program on the same computer: a child process that runs `start`, tells whether it
// succeeded and then stays, holding whatever it took, until crash() ends it. Locks are tested
// against it because only another process shows what the system does between two programs.
class OtherProgram
{
public:
    explicit OtherProgram(const std::function<bool()> &start)
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(report[0]);
            const char started = start() ? 1 : 0;
            if (::write(report[1], &started, 1) != 1)
                _exit(2);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        char started = 0;
        m_started = m_pid > 0 && ::read(report[0], &started, 1) == 1 && started == 1;
        ::close(report[0]);
    }
    ~OtherProgram() { crash(); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool started() const { return m_started; }
    // Ends the program as a crash would: nothing of its own clean-up runs.
    void crash()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
};
