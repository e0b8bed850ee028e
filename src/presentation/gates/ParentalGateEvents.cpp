/*
 * Passes each gate report to the instance Get() returns; the base class ignores it.
 */
#include "presentation/gates/ParentalGateEvents.h"

#include "engine/core/TestReset.h"

namespace LumoCore {

void ParentalGateEvents::Raise(Kind kind, Analytics::ParentalGateType gateType) { Get().Report(kind, gateType); }

LUMO_TEST_RESET(Presentation, ParentalGateEvents::Uninstall);

}  // namespace LumoCore
