#include "library/LibraryGame.h"

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/util/NumberText.h"

namespace LumoCore::Library {

// The pointer leads into this entry's own platforms field, so it must not be kept beyond the entry
// or a change to that field.
const LibraryGame::Platforms::StoreInfo* LibraryGame::GetStoreInfo() const {
    if (!platforms) return nullptr;
    if (Utils::IsIOS) return platforms->ios ? &*platforms->ios : nullptr;
    // Stands in while there is no SettingsManager, so the store is then the one a
    // default-constructed GameSettings names.
    static const GameSettings defaults;
    const GameSettings& settings = SettingsManager::instance ? SettingsManager::instance->MainSettings() : defaults;
    switch (settings.androidStore) {
        case GameSettings::AndroidStoreType::GooglePlay: return platforms->googlePlay ? &*platforms->googlePlay : nullptr;
        case GameSettings::AndroidStoreType::AmazonAppStore: return platforms->amazon ? &*platforms->amazon : nullptr;
        case GameSettings::AndroidStoreType::HUAWEIAppGallery: return platforms->appGallery ? &*platforms->appGallery : nullptr;
    }
    Utils::SystemLogError("No case found for storeType[" + std::to_string(static_cast<int>(settings.androidStore)) + "]");
    return nullptr;
}

// The answer is a copy and may outlive the entry. A record with an empty bundleId gives an empty
// string, not nullopt.
std::optional<std::string> LibraryGame::GetBundleId() const {
    const auto* info = GetStoreInfo();
    return info ? std::optional<std::string>(info->bundleId) : std::nullopt;
}

std::optional<std::string> LibraryGame::GetStoreUrl() const {
    const auto* info = GetStoreInfo();
    return info ? std::optional<std::string>(info->storeUrl) : std::nullopt;
}

// An entry without a store record counts as not coming soon.
bool LibraryGame::IsComingSoon() const {
    const auto* info = GetStoreInfo();
    return info && info->isComingSoon;
}

int64_t LibraryGame::GetStoreID() const {
    const auto* info = GetStoreInfo();
    // A missing record and an empty storeId take the same path: one log line and -1.
    const std::string text = info ? info->storeId : "";
    if (text.empty()) {
        Utils::SystemLogError("storeIdString is null or empty!");
        return -1;
    }
    auto value = Engine::NumberText::ParseInt64(text);
    if (!value) {
        Utils::SystemLogError("Failed to parst to int! storeIdString[" + text + "]");
        return -1;
    }
    return *value;
}

StoreLinks LibraryGame::GetStoreLinks() const {
    // A store record the entry lacks counts as empty identifiers.
    StoreLinks links;
    links.gameId = id;
    if (!platforms) return links;
    if (platforms->googlePlay) links.googlePlayBundleId = platforms->googlePlay->bundleId;
    if (platforms->amazon) links.amazonBundleId = platforms->amazon->bundleId;
    if (platforms->appGallery) {
        links.appGalleryBundleId = platforms->appGallery->bundleId;
        links.appGalleryStoreId = platforms->appGallery->storeId;
    }
    return links;
}

std::string LibraryGame::GetScrollItemTextureUrl(AppearanceType appearance) const {
    const std::string suffix = "appearanceType[" + Engine::EnumToString(appearance) + "] gameId[" + std::to_string(id) + "]";
    const std::string* url = nullptr;
    // Six appearances share two pictures: RoundBig takes roundUrl, while NumberedBig takes
    // regularUrl. A value outside the enum leaves url null and is caught below.
    switch (appearance) {
        case AppearanceType::Round:
        case AppearanceType::RoundBig: url = &roundUrl; break;
        case AppearanceType::Regular:
        case AppearanceType::Numbered:
        case AppearanceType::RegularBig:
        case AppearanceType::NumberedBig: url = &regularUrl; break;
    }
    if (!url) {
        Utils::SystemLogError("No case found for " + suffix);
        return "";
    }
    if (url->empty()) Utils::SystemLogError("textureUrl is null or empty for " + suffix);
    return *url;
}

}  // namespace LumoCore::Library
