#include "engine/core/Ref.h"

#include <cassert>

namespace engine {

namespace {
int64_t g_liveObjects = 0;
}

Ref::Ref() {
    ++g_liveObjects;
}

Ref::~Ref() {
    --g_liveObjects;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) {
        delete this;
    }
}

int64_t Ref::liveObjectCount() {
    return g_liveObjects;
}

}  // namespace engine
