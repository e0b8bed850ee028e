/*
 * Keeps one process-wide list of unique layer names in which a name's index is its sorting value,
 * so inserting a layer shifts the values of those behind it.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

#include "engine/core/TestReset.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default", "AboveDefault"};
    return layers;
}
}  // namespace

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    auto& l = Layers();
    auto it = std::find(l.begin(), l.end(), name);
    // The list only grows or is reset with "Default" in it, so this second search always succeeds.
    if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
    return static_cast<int>(it - l.begin());
}

bool SortingLayer::Exists(const std::string& name) {
    auto& l = Layers();
    return std::find(l.begin(), l.end(), name) != l.end();
}

void SortingLayer::Add(const std::string& name) {
    if (!Exists(name)) Layers().push_back(name);
}

// Inserting "Glow" before "AboveDefault" into the initial list gives Glow 1 and moves AboveDefault
// from 1 to 2.
void SortingLayer::AddBefore(const std::string& name, const std::string& before) {
    if (Exists(name)) return;
    auto& l = Layers();
    auto it = std::find(l.begin(), l.end(), before);
    l.insert(it, name);
}

const std::vector<std::string>& SortingLayer::layers() { return Layers(); }

void SortingLayer::ResetForTests() { Layers() = {"Default", "AboveDefault"}; }

LUMO_TEST_RESET(Engine, SortingLayer::ResetForTests);

}  // namespace Engine
