/*
 * Gives each test a clean engine by running the same Reset before and after it, so scenes,
 * templates and settings do not leak between tests. Derived fixtures that override SetUp or
 * TearDown must call these.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppLifecycleListener.h"
#include "core/Loader.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

// Fresh engine, in-memory settings store, the real configuration assets, a log capture.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        capture = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        capture.reset();
        Reset();
    }
    static void Reset() {
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        Engine::Templates::Clear();
        // Closing comes first so that DeleteAll does not empty the store file, which
        // DeviceCoreTest::RunAs opens again after Reset.
        Engine::Prefs::Close();
        Engine::Prefs::DeleteAll();
    }
    Engine::CaptureSink& Log() { return capture->Sink(); }
    std::unique_ptr<Engine::ScopedLogCapture> capture;
};

// Host for routines in the active scene.
class HostComponent : public Engine::Component {
public:
    ENGINE_CLONEABLE(HostComponent)
};
