/*
 * Checks the order in which TestReset::All undoes global state: the game objects go first, then
 * the registered hooks run by layer as engine, core, game, and two hooks of one layer keep the
 * order they were registered in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"

using namespace Engine;

namespace {

// Registered here out of layer order on purpose.
std::vector<std::string> g_runs;
bool g_worldGoneBeforeResets = false;

void ResetGameThing() { g_runs.push_back("game"); }
void ResetCoreThing() { g_runs.push_back("core"); }
void ResetEngineThing() {
    g_worldGoneBeforeResets = GameObject::Find("Left over") == nullptr;
    g_runs.push_back("engine");
}
void ResetSecondEngineThing() { g_runs.push_back("engine 2"); }

LUMO_TEST_RESET(Game, ResetGameThing);
LUMO_TEST_RESET(Core, ResetCoreThing);
LUMO_TEST_RESET(Engine, ResetEngineThing);
LUMO_TEST_RESET(Engine, ResetSecondEngineThing);

TEST(TestResetTest, TheWorldGoesFirstThenTheLayersFromTheEngineUp) {
    TestReset::All();
    GameObject::Create("Left over");
    // The first All ran these hooks too, so their entries are dropped before the run that is
    // compared.
    g_runs.clear();
    TestReset::All();
    EXPECT_TRUE(g_worldGoneBeforeResets);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"engine", "engine 2", "core", "game"}));
    EXPECT_EQ(GameObject::Find("Left over"), nullptr);
}

}  // namespace
