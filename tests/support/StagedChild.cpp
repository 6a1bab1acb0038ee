#include "support/StagedChild.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

StagedChild::StagedChild(const std::function<void()>& setUp, const std::function<bool()>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (child == 0) {
        close(fds[0]);
        setUp();
        char stage = kStarted;
        if (write(fds[1], &stage, 1) != 1)
            _exit(1);
        stage = kDone;
        if (!work() || write(fds[1], &stage, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(fds[1]);
    pid_ = child;
    fd_ = fds[0];
}

StagedChild::~StagedChild() {
    kill();
}

void StagedChild::note(char stage) {
    if (stage == kDone || (stage == kStarted && furthest_ == kNone))
        furthest_ = static_cast<Stage>(stage);
}

StagedChild::Stage StagedChild::next(int timeoutMs) {
    if (fd_ < 0)
        return kNone;
    pollfd p{fd_, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, timeoutMs) != 1 || read(fd_, &c, 1) != 1)
        return kNone;
    note(c);
    return static_cast<Stage>(c);
}

StagedChild::Stage StagedChild::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (fd_ >= 0) {
        // The child is gone, so the pipe ends after whatever it managed to say.
        char c;
        while (read(fd_, &c, 1) == 1)
            note(c);
        close(fd_);
        fd_ = -1;
    }
    return furthest_;
}
