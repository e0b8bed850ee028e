/*
 * Counts ended play sessions by incrementing an integer kept in the preferences.
 */
#include "core/Utils.h"

namespace LumoCore {

void Utils::OnGamePlaySessionEnded() { IncrementPrefsInt(FINISH_GAME_KEY); }

}  // namespace LumoCore
