#include "engine/render/PendingLoads.h"

#include <utility>

namespace engine {

namespace {
std::function<void()>& finisher() {
    static std::function<void()> f;
    return f;
}
}  // namespace

void PendingLoads::set(std::function<void()> finish) {
    finisher() = std::move(finish);
}

void PendingLoads::clear() {
    finisher() = nullptr;
}

bool PendingLoads::finish() {
    // Taken out first: finishing asks the caches again, which must not come back here.
    std::function<void()> f = std::move(finisher());
    finisher() = nullptr;
    if (!f)
        return false;
    f();
    return true;
}

}  // namespace engine
