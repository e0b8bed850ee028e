#include "engine/core/TestReset.h"

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"

namespace Engine::TestReset {
namespace {

struct Entry {
    Layer layer;
    void (*reset)();
};

// Filled during static initialisation, so built on first use.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool Register(Layer layer, void (*reset)()) {
    auto& entries = Entries();
    // Stable: registration order holds within a layer.
    auto at = std::upper_bound(entries.begin(), entries.end(), layer,
                               [](Layer l, const Entry& e) { return l < e.layer; });
    entries.insert(at, Entry{layer, reset});
    return true;
}

void All() {
    Application::ResetForTests();
    for (const Entry& e : Entries()) e.reset();
}

}  // namespace Engine::TestReset
