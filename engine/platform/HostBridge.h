#pragma once

namespace engine {

// Calls into the app's host side, outside the native library: on Android, static Java methods
// of a host class reached through SDL's Java environment. Main thread only.
//
// A host that is absent is not an error: when the class or method cannot be found the call is
// skipped (any pending Java exception is cleared) and the caller goes on. Platforms without a
// host (desktop) write one debug line per call and do nothing else.
class HostBridge {
  public:
    // Calls the static method `method` of signature "()V" on `className`, a slash-separated
    // Java class path such as "org/example/GameActivity". True when the host method ran.
    static bool callStaticVoid(const char* className, const char* method);
};

}  // namespace engine
