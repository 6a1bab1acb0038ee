#pragma once

#include <sys/types.h>

#include <functional>

// A forked child that does one piece of work, saying through a pipe when it starts it and when
// it has returned, and then waits to be killed: for tests of what a kill at any moment leaves
// on disk.
class StagedChild {
  public:
    enum Stage : char { kNone = 0, kStarted = 's', kDone = 'd' };

    // Forks. The child runs `setUp` (unreported), reports kStarted, runs `work`, reports kDone
    // if it returned true, and waits. No audio or other thread of this process may hold a lock
    // at the fork.
    StagedChild(const std::function<void()>& setUp, const std::function<bool()>& work);
    // Kills and reaps a child still running.
    ~StagedChild();
    StagedChild(const StagedChild&) = delete;
    StagedChild& operator=(const StagedChild&) = delete;

    // Whether the fork worked.
    bool running() const { return pid_ > 0; }
    // The next stage the child reports within `timeoutMs`, or kNone (a stuck child fails its
    // test instead of hanging it).
    Stage next(int timeoutMs = 10000);
    // Kills the child at once, reaps it, and returns the furthest stage it reported.
    Stage kill();

  private:
    void note(char stage);

    pid_t pid_ = -1;
    int fd_ = -1;
    Stage furthest_ = kNone;
};
