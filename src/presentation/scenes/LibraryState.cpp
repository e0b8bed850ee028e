/*
 * Gives readers the installed state, or constant defaults while none is installed; just the
 * pointer is kept, so an installed state must outlive its use.
 */
#include "presentation/scenes/LibraryState.h"

#include "engine/core/TestReset.h"

namespace LumoCore {

namespace {
const LibraryState defaults;
const LibraryState* installed = nullptr;

void Uninstall() { installed = nullptr; }
}  // namespace

void LibraryState::Install(const LibraryState* state) { installed = state; }

const LibraryState& LibraryState::Get() { return installed ? *installed : defaults; }

LUMO_TEST_RESET(Presentation, Uninstall);

}  // namespace LumoCore
