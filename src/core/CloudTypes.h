#pragma once
// Cloud environment and analytics platform values shared by the framework and the cloud client.
#include "engine/util/EnumNames.h"

namespace LumoCore {
enum class EnvType : int { LocalHost = 0, Dev = 1, Prod = 2, Staging = 3 };
}  // namespace LumoCore

namespace LumoCore::Analytics {
enum class PlatformType : int { None = 0, AppStore = 1, GooglePlay = 2 };
}  // namespace LumoCore::Analytics

LUMO_ENUM_NAMES(LumoCore::EnvType, {LumoCore::EnvType::LocalHost, "LocalHost"}, {LumoCore::EnvType::Dev, "Dev"},
                {LumoCore::EnvType::Prod, "Prod"}, {LumoCore::EnvType::Staging, "Staging"})
LUMO_ENUM_NAMES(LumoCore::Analytics::PlatformType, {LumoCore::Analytics::PlatformType::None, "None"},
                {LumoCore::Analytics::PlatformType::AppStore, "AppStore"},
                {LumoCore::Analytics::PlatformType::GooglePlay, "GooglePlay"})
