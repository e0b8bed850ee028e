#include "online/analytics/CreativeReceiver.h"

#include "engine/core/TestReset.h"

namespace LumoCore::Analytics {

namespace {
CreativeReceiver* installed = nullptr;
void Uninstall() { installed = nullptr; }
}  // namespace

void CreativeReceiver::Install(CreativeReceiver* receiver) { installed = receiver; }

CreativeReceiver* CreativeReceiver::Installed() { return installed; }

LUMO_TEST_RESET(Online, Uninstall);

}  // namespace LumoCore::Analytics
