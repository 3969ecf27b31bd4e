#pragma once

// The built game binary run as a child process the test can stop at any moment (SIGKILL) or
// change the limits of while it runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class GameChild {
  public:
    struct Launch {
        std::vector<std::string> args;  // after the binary's name
        // Writes past a file-size limit then fail with EFBIG instead of killing the game, as
        // writes to a full disk fail.
        bool ignoreFileSizeSignal = false;
        bool pipeStderr = false;  // else stdout and stderr go to /dev/null
    };

    explicit GameChild(const Launch& launch) {
        int errPipe[2] = {-1, -1};
        if (launch.pipeStderr && pipe2(errPipe, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        std::string binary = VANTRY_GAME_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> args = launch.args;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(launch.pipeStderr ? errPipe[1] : devNull, STDERR_FILENO);
            if (launch.ignoreFileSizeSignal)
                signal(SIGXFSZ, SIG_IGN);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (launch.pipeStderr) {
            close(errPipe[1]);
            stderr_ = errPipe[0];
        }
    }
    ~GameChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stderr_ >= 0)
            close(stderr_);
    }
    GameChild(const GameChild&) = delete;
    GameChild& operator=(const GameChild&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    void kill() const { ::kill(pid_, SIGKILL); }

    // The exit status, or 128 + the signal that ended it.
    int wait() {
        int raw = 0;
        if (waitpid(pid_, &raw, 0) != pid_)
            return -1;
        reaped_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    }

    // Everything the child writes to stderr until it closes it.
    std::string readStderr() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while (stderr_ >= 0 && (n = read(stderr_, buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

  private:
    pid_t pid_ = -1;
    int stderr_ = -1;
    bool reaped_ = false;
};
