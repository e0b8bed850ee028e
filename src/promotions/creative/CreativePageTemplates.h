#pragma once
// The creatives' game and bundle page templates (portrait and landscape of each).

namespace LumoCore::Creative {

void RegisterCreativePages();

}  // namespace LumoCore::Creative
