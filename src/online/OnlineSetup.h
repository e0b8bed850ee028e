#pragma once
// Registers the cloud client's manager template with the loader.
namespace LumoCore::LumoCloud {
void RegisterCloudManager();
}
