#pragma once
// The kinds, corners and events of creatives (server-fed promotions).
#include <optional>
#include <string>

#include "engine/util/EnumNames.h"

namespace LumoCore::Creative {

enum class CreativeType : int {
    None = 0,
    CrossPromotion = 1,
    PlayNext = 2,
    RateUs = 3,
    LibraryScene = 6,
    BundleCrossPromotion = 8,
    CustomUrl = 9,
};

// The corners of the screen a widget slot sits in (CreativeWidgetArea::Type).
enum class CreativeWidgetAreaType : int { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

// What a cross-promotion's call to action opens: the page window or the app/store itself.
enum class CTAType : int { LibraryGamePage = 0, Popup = 1 };

}  // namespace LumoCore::Creative

namespace LumoCore::Analytics {
enum class CreativeEventType : int {
    PopupImpression = 0,
    WidgetImpression = 1,
    WidgetClick = 2,
    PopupCTAClick = 3,
    PopupCloseClick = 4,
    PassParentalGate = 5,
    Conversion = 6,
};
}  // namespace LumoCore::Analytics

LUMO_ENUM_NAMES(LumoCore::Creative::CreativeType, {LumoCore::Creative::CreativeType::None, "None"},
                {LumoCore::Creative::CreativeType::CrossPromotion, "CrossPromotion"},
                {LumoCore::Creative::CreativeType::PlayNext, "PlayNext"}, {LumoCore::Creative::CreativeType::RateUs, "RateUs"},
                {LumoCore::Creative::CreativeType::LibraryScene, "LibraryScene"},
                {LumoCore::Creative::CreativeType::BundleCrossPromotion, "BundleCrossPromotion"},
                {LumoCore::Creative::CreativeType::CustomUrl, "CustomUrl"})
LUMO_ENUM_NAMES(LumoCore::Creative::CreativeWidgetAreaType, {LumoCore::Creative::CreativeWidgetAreaType::BottomLeft, "BottomLeft"},
                {LumoCore::Creative::CreativeWidgetAreaType::TopLeft, "TopLeft"},
                {LumoCore::Creative::CreativeWidgetAreaType::TopRight, "TopRight"},
                {LumoCore::Creative::CreativeWidgetAreaType::BottomRight, "BottomRight"})
LUMO_ENUM_NAMES(LumoCore::Creative::CTAType, {LumoCore::Creative::CTAType::LibraryGamePage, "LibraryGamePage"},
                {LumoCore::Creative::CTAType::Popup, "Popup"})
LUMO_ENUM_NAMES(LumoCore::Analytics::CreativeEventType,
                {LumoCore::Analytics::CreativeEventType::PopupImpression, "PopupImpression"},
                {LumoCore::Analytics::CreativeEventType::WidgetImpression, "WidgetImpression"},
                {LumoCore::Analytics::CreativeEventType::WidgetClick, "WidgetClick"},
                {LumoCore::Analytics::CreativeEventType::PopupCTAClick, "PopupCTAClick"},
                {LumoCore::Analytics::CreativeEventType::PopupCloseClick, "PopupCloseClick"},
                {LumoCore::Analytics::CreativeEventType::PassParentalGate, "PassParentalGate"},
                {LumoCore::Analytics::CreativeEventType::Conversion, "Conversion"})

namespace LumoCore::Creative {

// Server names of enum members (case ignored), or the number of a member. Unlike the
// general reader, a number that names no member is refused: a server value must not
// turn into an enum value that no code path handles.
template <class E>
std::optional<E> ParseDefinedEnum(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto value = Engine::EnumFromString<E>(text);
    if (!value) return std::nullopt;
    for (const auto& [member, name] : Engine::EnumNames<E>::Entries())
        if (member == *value) return value;
    return std::nullopt;
}

template <class E>
E ParseDefinedEnum(const std::string& text, E fallback) {
    auto value = ParseDefinedEnum<E>(text);
    return value ? *value : fallback;
}

}  // namespace LumoCore::Creative
