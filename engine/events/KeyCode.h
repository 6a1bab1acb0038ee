#pragma once

namespace engine {

// Engine key codes. BACK is 6: Escape on desktop and the Android back key both map to it.
enum class KeyCode : int {
    None = 0,
    Pause = 1,
    ScrollLock = 2,
    Print = 3,
    SysReq = 4,
    Break = 5,
    Back = 6,
    Backspace = 7,
    Tab = 8,
    Enter = 35,
    Space = 59,
    F1 = 47,
    F2 = 48,
    F3 = 49,
    Menu = 15,
    Other = 1000,
};

}  // namespace engine
