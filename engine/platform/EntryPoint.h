#pragma once

// The program's entry function, written as
//
//     ENGINE_MAIN(int argc, char** argv) { ... }
//
// On desktop it is the C `main`. On Android there is no process to start: SDL's activity
// loads the native library ("libmain.so") and calls its exported C function SDL_main on
// SDL's own thread, with the app's arguments; returning from it finishes the activity.
#ifdef __ANDROID__
#define ENGINE_MAIN extern "C" __attribute__((visibility("default"))) int SDL_main
#else
#define ENGINE_MAIN int main
#endif
