#pragma once

#include <functional>

namespace engine {

// A load left running in the background (the rest of a loading screen's work, say) leaves
// here how to finish it at once. A cache asked for a frame or an animation it lacks finishes
// it first and looks again, so nothing asked for is missed for having come early. Main thread.
class PendingLoads {
  public:
    // Replaces any finisher set before.
    static void set(std::function<void()> finish);
    static void clear();
    // Runs the finisher and forgets it; false when there was none.
    static bool finish();
};

}  // namespace engine
