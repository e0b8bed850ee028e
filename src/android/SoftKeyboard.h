#pragma once
// The simulated device's on-screen keyboard: a panel that rises from the
// bottom of the screen while a text field has the focus. Its keys type for
// real (as the window's keyboard does); the panel slides away when the edit ends.
namespace Android {

class SoftKeyboard {
public:
    // Follows the engine's keyboard requests from now on (idempotent).
    static void Install();
    static void Uninstall();
    static bool IsShown();
};

}  // namespace Android
