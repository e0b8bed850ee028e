#pragma once
// Shared fixture of the engine core tests: a clean world per test and a
// component that records every hook it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/util/Log.h"

namespace CoreTest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Records "<tag>.<Hook>" for each hook.
class Probe : public Engine::Component {
public:
    ENGINE_CLONEABLE(Probe)
    std::string tag = "p";
    std::function<void(Probe&, const std::string&)> onHook;

    void OnCreated() override { Note("OnCreated"); }
    void OnStarted() override { Note("OnStarted"); }
    void OnActivated() override { Note("OnActivated"); }
    void OnDeactivated() override { Note("OnDeactivated"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
    void OnAppPause(bool p) override { Note(p ? "OnAppPause(true)" : "OnAppPause(false)"); }
    void OnAppFocus(bool f) override { Note(f ? "OnAppFocus(true)" : "OnAppFocus(false)"); }
    void OnAppQuit() override { Note("OnAppQuit"); }

private:
    void Note(const std::string& hook) {
        Journal().push_back(tag + "." + hook);
        if (onHook) onHook(*this, hook);
    }
};

// Lines of the journal that start with one of the given hook names (after the tag).
inline std::vector<std::string> Only(const std::vector<std::string>& hooks) {
    std::vector<std::string> out;
    for (auto& line : Journal()) {
        auto dot = line.find('.');
        std::string hook = line.substr(dot + 1);
        for (auto& h : hooks)
            if (hook == h) out.push_back(line);
    }
    return out;
}

class CoreTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Journal().clear();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Journal().clear();
    }
    Engine::ScopedLogCapture log;
};

}  // namespace CoreTest
