/*
 * Declares the event records as a family under EventDataBase, which holds the fields they have in
 * common. The factories fill a record, then GetRequestObject reads it and asks GetData for the
 * values of its own type. The number written as "type" comes from the type field and not from the
 * C++ class, so the two have to be set to match. Library and Snapshot each cover several kinds of
 * event under one EventType, and there the first data element tells the kinds apart.
 */
#pragma once
// Analytics event records. Each record writes itself as the JSON object that
// the queue keeps on disk and the upload sends.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CloudTypes.h"
#include "core/SceneMap.h"
#include "engine/util/EnumNames.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "presentation/gates/ParentalGateEvents.h"

namespace LumoCore::Analytics {

// The numbers go into the queued JSON as they are, so an existing entry has to keep its value. The
// values have gaps at 13 to 18 and at 20 and 21. A new entry also needs a row in the name table
// below to have a name.
enum class EventType : int {
    None = 0,
    DeviceNew = 1,
    DeviceModified = 2,
    DownloadInstall = 3,
    DownloadUpdate = 4,
    GameResume = 5,
    GamePause = 6,
    SceneOpen = 7,
    Alive = 8,
    ParentalGateOpened = 9,
    ParentalGateClosed = 10,
    ParentalGateFailed = 11,
    ParentalGateSucceeded = 12,
    GameStart = 19,
    IdleStarted = 22,
    IdleEnded = 23,
    Feature_GameUpdate = 24,
    Library = 25,
    RateUs = 26,
    GameContent = 27,
    Snapshot = 28,
    UserInteraction = 29,
    GameEvent = 30,
};

// In this enum and the four after it the number is sent as text in the first data element:
// CTAButtonClick goes out as "3".
enum class GameUpdateEventType : int { None = 0, PopupOpen = 1, CloseButtonClick = 2, CTAButtonClick = 3 };
enum class LibraryEventType : int { None = 0, GamePageOpen = 1, GamePageCTAClick = 2, GamePageClose = 3 };
enum class RateUsEventType : int { None = 0, WidgetClick = 1, EmojiClick = 2, CloseClick = 3 };
enum class GameContentEventType : int { None = 0, SelectionClick = 1, GamePlayClick = 2, PlayNextClick = 3 };
enum class SnapshotEventType : int { None = 0, SaveScreenshotClick = 1, BannerClick = 2 };
// The library's game tile shapes (the library data keeps the same numbers).
enum class AppearanceType : int { Regular = 0, Round = 1, Numbered = 2, RegularBig = 3, RoundBig = 4, NumberedBig = 5 };

using DataList = std::vector<std::optional<std::string>>;

// A new record is not yet a complete event: id, gameId, buildNumber, type and timestamp start at
// 0, and GetRequestObject writes whatever it finds without checking.
class EventDataBase {
public:
    // Written into each event from this constant, with no field of its own, so a record cannot
    // carry another value.
    static constexpr int STRUCTURE_VERSION = 4;
    // ChangeTrackingManager also compares this with the saved value, so raising it queues a
    // DownloadUpdate even when the build number stays the same.
    static constexpr int LUMOCORE_VERSION = 58;

    // Stays 0 when there is no AnalyticsManager to draw an id from.
    int32_t id = 0;
    int32_t gameId = 0;
    int32_t lumocoreVersion = LUMOCORE_VERSION;
    int32_t buildNumber = 0;
    EventType type = EventType::None;
    // Written as a JSON number, unlike the targetTimestamp of EventDataAlive, which goes out as
    // text in the data list.
    int64_t timestamp = 0;

    // Needs to be virtual because EventDataFactory::Finish destroys the derived records through a
    // pointer to this base.
    virtual ~EventDataBase() = default;
    // The event's JSON object, keys in their fixed order; "data" only when the type carries data.
    virtual Engine::Json::Value GetRequestObject() const;
    // The "data" elements; nullopt for a type without data.
    virtual std::optional<DataList> GetData() const { return std::nullopt; }

    // The data list holds only texts and nulls, so flags travel as "1" and "0".
    static std::string GetStringFromBool(bool value) { return value ? "1" : "0"; }
};

// Device description shared by DeviceNew and DeviceModified.
struct DeviceDescription {
    std::string system, language, country, timezone;
};

// Sends eight elements: the platform as a number and the simulator flag as "1" or "0", the rest as
// plain texts.
class EventDataDeviceNew final : public EventDataBase {
public:
    std::string model, system;
    PlatformType platform = PlatformType::None;
    std::string identifierForVendor;
    bool isSimulator = false;
    std::string language, country, timezone;
    std::optional<DataList> GetData() const override;
};

class EventDataDeviceModified final : public EventDataBase {
public:
    std::string system, language, country, timezone;
    std::optional<DataList> GetData() const override;
};

class EventDataDownloadBase : public EventDataBase {
public:
    int32_t newBuildNumber = 0;
    // The factories leave this at its default, so it equals the lumocoreVersion field of the same
    // event.
    int32_t newLumocoreVersion = LUMOCORE_VERSION;
    std::optional<DataList> GetData() const override;
};
// Install and update send the same two values; in the JSON only the type number tells them apart.
class EventDataDownloadInstall final : public EventDataDownloadBase {};
class EventDataDownloadUpdate final : public EventDataDownloadBase {};

// This class and the four after it inherit the GetData that returns nullopt, so their JSON has no
// "data" key.
class EventDataGameResume final : public EventDataBase {};
class EventDataGamePause final : public EventDataBase {};
class EventDataGameStart final : public EventDataBase {};
class EventDataIdleStarted final : public EventDataBase {};
class EventDataIdleEnded final : public EventDataBase {};

class EventDataSceneOpen final : public EventDataBase {
public:
    SceneName scene = SceneName::None;
    // Sent even when empty, so the list keeps its two elements.
    std::string gameSceneName;
    std::optional<DataList> GetData() const override;
};

class EventDataAlive final : public EventDataBase {
public:
    // The game and time that the event is about. The base gameId and timestamp still describe this
    // app and the moment the event was made.
    int32_t targetGameId = 0;
    int64_t targetTimestamp = 0;
    std::optional<DataList> GetData() const override;
};

// The four gate events share this single-element list and differ only in their type number.
class EventDataParentalGateBase : public EventDataBase {
public:
    ParentalGateType gateType = ParentalGateType::None;
    std::optional<DataList> GetData() const override;
};
class EventDataParentalGateOpened final : public EventDataParentalGateBase {};
class EventDataParentalGateClosed final : public EventDataParentalGateBase {};
class EventDataParentalGateFailed final : public EventDataParentalGateBase {};
class EventDataParentalGateSucceeded final : public EventDataParentalGateBase {};

class GameUpdateEventData final : public EventDataBase {
public:
    GameUpdateEventType gameUpdateEventType = GameUpdateEventType::None;
    std::optional<DataList> GetData() const override;
};

// Used directly for the page's CTA click and close, which send nothing but their kind; opening a
// page has a derived record with more values.
class LibraryEventData : public EventDataBase {
public:
    LibraryEventType libraryEventType = LibraryEventType::None;
    std::optional<DataList> GetData() const override;
};

// Sends eight elements: the kind, then the fields below in the order they are declared. Numbers
// and the flag come first, and the last two go out as enum names.
class LibraryEventDataGamePageOpen final : public LibraryEventData {
public:
    enum class SourceType : int { Section = 0, FeaturedGame = 1 };
    int32_t targetGameId = 0;
    bool isInstall = false;
    int32_t sectionId = 0;
    int32_t gameScrollPosition = 0;
    int32_t sectionScrollPosition = 0;
    AppearanceType appearanceType = AppearanceType::Regular;
    SourceType sourceType = SourceType::Section;
    std::optional<DataList> GetData() const override;
};

class RateUsEventData final : public EventDataBase {
public:
    RateUsEventType rateUsEventType = RateUsEventType::None;
    // No value and an empty text stay distinct in the JSON: the first is null, the second "".
    std::optional<std::string> extraData;
    std::optional<DataList> GetData() const override;
};

class GameContentEventData final : public EventDataBase {
public:
    GameContentEventType gameContentEventType = GameContentEventType::None;
    std::string contentId;
    int32_t position = 0;
    std::optional<DataList> GetData() const override;
};

class SnapshotEventData : public EventDataBase {
public:
    SnapshotEventType snapshotEventType = SnapshotEventType::None;
    std::optional<DataList> GetData() const override;
};
class SnapshotEventDataSaveScreenshotClick final : public SnapshotEventData {};
// Sends four elements, the kind followed by the three fields below in their order.
class SnapshotEventDataBannerClick final : public SnapshotEventData {
public:
    int32_t targetGameId = 0;
    int32_t position = 0;
    bool isInstalled = false;
    std::optional<DataList> GetData() const override;
};

// Free lists of texts (user interactions, game events).
class EventDataItems : public EventDataBase {
public:
    // Each text becomes one element in the same order, empty and repeated ones included, and there
    // is no limit on their number here.
    std::vector<std::string> items;
    std::optional<DataList> GetData() const override;
};
class EventDataUserInteraction final : public EventDataItems {};
class EventDataGameEvent final : public EventDataItems {};

}  // namespace LumoCore::Analytics

// GetRequestObject sends EventType as a number, so these names do not reach the JSON. Those of the
// two tables below do, because opening a library page sends its appearance and source by name.
LUMO_ENUM_NAMES(LumoCore::Analytics::EventType, {LumoCore::Analytics::EventType::None, "None"},
                {LumoCore::Analytics::EventType::DeviceNew, "DeviceNew"},
                {LumoCore::Analytics::EventType::DeviceModified, "DeviceModified"},
                {LumoCore::Analytics::EventType::DownloadInstall, "DownloadInstall"},
                {LumoCore::Analytics::EventType::DownloadUpdate, "DownloadUpdate"},
                {LumoCore::Analytics::EventType::GameResume, "GameResume"},
                {LumoCore::Analytics::EventType::GamePause, "GamePause"},
                {LumoCore::Analytics::EventType::SceneOpen, "SceneOpen"}, {LumoCore::Analytics::EventType::Alive, "Alive"},
                {LumoCore::Analytics::EventType::ParentalGateOpened, "ParentalGateOpened"},
                {LumoCore::Analytics::EventType::ParentalGateClosed, "ParentalGateClosed"},
                {LumoCore::Analytics::EventType::ParentalGateFailed, "ParentalGateFailed"},
                {LumoCore::Analytics::EventType::ParentalGateSucceeded, "ParentalGateSucceeded"},
                {LumoCore::Analytics::EventType::GameStart, "GameStart"},
                {LumoCore::Analytics::EventType::IdleStarted, "IdleStarted"},
                {LumoCore::Analytics::EventType::IdleEnded, "IdleEnded"},
                {LumoCore::Analytics::EventType::Feature_GameUpdate, "Feature_GameUpdate"},
                {LumoCore::Analytics::EventType::Library, "Library"}, {LumoCore::Analytics::EventType::RateUs, "RateUs"},
                {LumoCore::Analytics::EventType::GameContent, "GameContent"},
                {LumoCore::Analytics::EventType::Snapshot, "Snapshot"},
                {LumoCore::Analytics::EventType::UserInteraction, "UserInteraction"},
                {LumoCore::Analytics::EventType::GameEvent, "GameEvent"})

LUMO_ENUM_NAMES(LumoCore::Analytics::AppearanceType, {LumoCore::Analytics::AppearanceType::Regular, "Regular"},
                {LumoCore::Analytics::AppearanceType::Round, "Round"},
                {LumoCore::Analytics::AppearanceType::Numbered, "Numbered"},
                {LumoCore::Analytics::AppearanceType::RegularBig, "RegularBig"},
                {LumoCore::Analytics::AppearanceType::RoundBig, "RoundBig"},
                {LumoCore::Analytics::AppearanceType::NumberedBig, "NumberedBig"})

LUMO_ENUM_NAMES(LumoCore::Analytics::LibraryEventDataGamePageOpen::SourceType,
                {LumoCore::Analytics::LibraryEventDataGamePageOpen::SourceType::Section, "Section"},
                {LumoCore::Analytics::LibraryEventDataGamePageOpen::SourceType::FeaturedGame, "FeaturedGame"})
