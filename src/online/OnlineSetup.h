#pragma once
// Registers the online managers' templates with the loader.
namespace LumoCore {
class Loader;
}

namespace LumoCore::LumoCloud {
void RegisterCloudManager();
// The loader's template fields of the online managers.
void SetOnlineManagerTemplates(Loader& loader);
}  // namespace LumoCore::LumoCloud
