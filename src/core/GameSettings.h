#pragma once
// Identity of the app (assets/Config/GameSettings.json).
#include <string>

#include "engine/util/EnumNames.h"
#include "engine/util/RecordFields.h"

namespace LumoCore {

struct GameSettings {
    // The numbers start at 1, so a zero is none of the listed stores. A new store needs its name
    // in the table below as well.
    enum class AndroidStoreType : int { GooglePlay = 1, AmazonAppStore = 2, HUAWEIAppGallery = 3 };

    std::string iconsPathRelativeToAssetsFolder;
    AndroidStoreType androidStore = AndroidStoreType::GooglePlay;
    int gameId = 0;
    std::string schemeUrl;
    std::string productName;
    std::string companyName;
    std::string version;
    int bundleVersionCode = 0;
    std::string androidIdentifier;
    std::string iosIdentifier;
    std::string huaweiStoreId;
    LUMO_RECORD_FIELDS(iconsPathRelativeToAssetsFolder, androidStore, gameId, schemeUrl, productName, companyName, version,
                       bundleVersionCode, androidIdentifier, iosIdentifier, huaweiStoreId)
};

// True for the Huawei store alone; Google Play and Amazon both give false.
inline bool IsUDP(GameSettings::AndroidStoreType storeType) { return storeType == GameSettings::AndroidStoreType::HUAWEIAppGallery; }

}  // namespace LumoCore

LUMO_ENUM_NAMES(LumoCore::GameSettings::AndroidStoreType, {LumoCore::GameSettings::AndroidStoreType::GooglePlay, "GooglePlay"},
                {LumoCore::GameSettings::AndroidStoreType::AmazonAppStore, "AmazonAppStore"},
                {LumoCore::GameSettings::AndroidStoreType::HUAWEIAppGallery, "HUAWEIAppGallery"})
