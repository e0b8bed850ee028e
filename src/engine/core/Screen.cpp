/*
 * Keeps the surface's size, dpi and requested orientation in process-wide variables, and answers
 * width and height with the simulated rotation applied. A change of size or rotation only bumps a
 * version; listeners hear of it when RaiseSizeChangedIfNeeded finds that version ahead of the last
 * one raised, so several changes between two calls give one event.
 */
#include "engine/core/Screen.h"

#include "engine/core/TestReset.h"

namespace Engine {

namespace {
int g_w = 1280, g_h = 720;
float g_dpi = 160.0f;
bool g_rotated = false;
ScreenOrientation g_requested = ScreenOrientation::AutoRotation;
unsigned g_version = 1;
unsigned g_raisedVersion = 1;
}  // namespace

int Screen::width() { return g_rotated ? g_h : g_w; }
int Screen::height() { return g_rotated ? g_w : g_h; }
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) { g_dpi = dpi > 0 ? dpi : 160.0f; }
int Screen::physicalWidth() { return g_w; }
int Screen::physicalHeight() { return g_h; }
unsigned Screen::sizeVersion() { return g_version; }

void Screen::RaiseSizeChangedIfNeeded() {
    if (g_raisedVersion == g_version) return;
    // Recorded before the event, so a handler that changes the size again leaves the versions
    // unequal and the next call raises once more.
    g_raisedVersion = g_version;
    Application::screenSizeChanged.Raise();
}

ScreenOrientation Screen::orientation() {
    if (g_requested != ScreenOrientation::AutoRotation) return g_requested;
    return width() >= height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetOrientation(ScreenOrientation o) {
    g_requested = o;
    if (o == ScreenOrientation::AutoRotation) return;
    bool wantPortrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    bool physicalPortrait = g_h > g_w;
    // On 1280 by 720, Portrait gives true != false: rotated, so width() is 720 and height() 1280.
    // A square surface counts as landscape.
    SetSimulatedRotation(wantPortrait != physicalPortrait);
}

bool Screen::simulatedRotation() { return g_rotated; }
void Screen::SetSimulatedRotation(bool rotated) {
    if (rotated == g_rotated) return;
    g_rotated = rotated;
    ++g_version;
}

void Screen::SetPhysicalSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == g_w && height == g_h)) return;
    g_w = width;
    g_h = height;
    ++g_version;
}

void Screen::ResetForTests() {
    g_w = 1280;
    g_h = 720;
    g_dpi = 160.0f;
    g_rotated = false;
    g_requested = ScreenOrientation::AutoRotation;
    ++g_version;
    g_raisedVersion = g_version;
}

LUMO_TEST_RESET(Engine, Screen::ResetForTests);

}  // namespace Engine
