#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object. Objects start with a count of
// zero; RefPtr takes the first reference. Not thread-safe: the engine is single-threaded.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release();
    int32_t getReferenceCount() const { return refCount_; }

    // Number of engine objects alive right now; tests use it to prove nothing leaks.
    static int64_t liveObjectCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    int32_t refCount_ = 0;
};

}  // namespace engine
