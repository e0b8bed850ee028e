/*
 * Holds one installed receiver without owning it, and falls back to a base-class object that
 * ignores the data when none is installed.
 */
#include "online/analytics/CreativeReceiver.h"

#include "engine/core/TestReset.h"

namespace LumoCore::Analytics {

namespace {
CreativeReceiver dropsThem;
CreativeReceiver* installed = nullptr;
void Uninstall() { installed = nullptr; }
}  // namespace

void CreativeReceiver::Install(CreativeReceiver* receiver) { installed = receiver; }

CreativeReceiver& CreativeReceiver::Get() { return installed ? *installed : dropsThem; }

LUMO_TEST_RESET(Online, Uninstall);

}  // namespace LumoCore::Analytics
