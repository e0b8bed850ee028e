/*
 * Makes the analytics events and hands them to AnalyticsManager. A Create method builds the typed
 * record with Make, sets its own fields and ends in Finish, which adds the common data and passes
 * the event on. The managers are reached through their static instances, and either may be absent.
 * Without SettingsManager the game id and build number stay 0; without AnalyticsManager the id is
 * 0 and the event is dropped.
 */
#include "online/analytics/EventDataFactory.h"

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/util/Crypto.h"
#include "online/LumoCloudManager.h"
#include "online/analytics/AnalyticsManager.h"
#include "presentation/localization/LocalizationInfo.h"

namespace LumoCore::Analytics {

namespace {
// Nothing ties the class T to its EventType, so a mismatched pair compiles and goes out under the
// wrong number. The caller has to name both correctly.
template <class T>
std::unique_ptr<T> Make(EventType type) {
    auto event = std::make_unique<T>();
    event->type = type;
    return event;
}
}  // namespace

// Runs after the Create method has set its fields and overwrites the common ones, so setting an id
// or timestamp earlier has no effect.
void EventDataFactory::AddBaseData(EventDataBase& event) {
    // The id is drawn even when analytics is off: the counter moves on either way.
    event.id = AnalyticsManager::Instance ? AnalyticsManager::Instance->DrawEventId() : 0;
    if (SettingsManager::instance) {
        event.gameId = SettingsManager::instance->MainSettings().gameId;
        event.buildNumber = SettingsManager::instance->MainSettings().bundleVersionCode;
    }
    event.lumocoreVersion = EventDataBase::LUMOCORE_VERSION;
    // The time at which the event is finished, not the time of something it reports; CreateAlive
    // carries that separately.
    event.timestamp = Utils::GetTimeNow();
}

// Takes ownership of the record and destroys it on return, so AddEventToBatch can rely on the
// reference only during the call. The common data has to be in place first, because the event is
// handed over as it stands.
void EventDataFactory::Finish(std::unique_ptr<EventDataBase> event) {
    AddBaseData(*event);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->AddEventToBatch(*event);
}

// Serves both the device events and the comparison in ChangeTrackingManager. Changing how one of
// these texts is formed therefore makes saved descriptions differ and queues a DeviceModified
// event.
DeviceDescription EventDataFactory::CurrentDevice() {
    DeviceDescription d;
    d.system = LumoCloud::LumoCloudManager::SystemDescription();
    LocalizationInfo::GetLanguageCodeAndCountryCode(d.language, d.country);
    d.timezone = Utils::GetLocalTimeZoneDSTOffset();
    return d;
}

// Generates a new value on each call and stores it nowhere, so two calls do not give the same
// identifier. When no GUID can be made, the result is "NOT_FOUND" without a prefix.
std::string EventDataFactory::NewIdentifierForVendor() {
    std::string guid = Engine::Crypto::NewGuid();
    if (guid.empty()) return "NOT_FOUND";
    // The parentheses matter: without them the GUID would be joined to the second prefix only, and
    // an editor run would return just "Editor_".
    return (Utils::IsEditor ? "Editor_" : "GUID_") + guid;
}

void EventDataFactory::CreateDeviceNew() {
    auto e = Make<EventDataDeviceNew>(EventType::DeviceNew);
    DeviceDescription d = CurrentDevice();
    e->model = LumoCloud::LumoCloudManager::DeviceName();
    e->system = d.system;
    e->platform = Utils::GetPlatformTypeForCloud();
    e->identifierForVendor = NewIdentifierForVendor();
    // Follows the same test that picks the identifier's prefix, so "1" here goes with an "Editor_"
    // identifier.
    e->isSimulator = Utils::IsEditor;
    e->language = d.language;
    e->country = d.country;
    e->timezone = d.timezone;
    Finish(std::move(e));
}

void EventDataFactory::CreateDeviceModified() {
    auto e = Make<EventDataDeviceModified>(EventType::DeviceModified);
    DeviceDescription d = CurrentDevice();
    e->system = d.system;
    e->language = d.language;
    e->country = d.country;
    e->timezone = d.timezone;
    Finish(std::move(e));
}

void EventDataFactory::CreateDownloadInstall() {
    auto e = Make<EventDataDownloadInstall>(EventType::DownloadInstall);
    // The same number that AddBaseData puts into buildNumber, repeated for the data list; it stays
    // 0 without settings.
    if (SettingsManager::instance) e->newBuildNumber = SettingsManager::instance->MainSettings().bundleVersionCode;
    Finish(std::move(e));
}

void EventDataFactory::CreateDownloadUpdate() {
    auto e = Make<EventDataDownloadUpdate>(EventType::DownloadUpdate);
    if (SettingsManager::instance) e->newBuildNumber = SettingsManager::instance->MainSettings().bundleVersionCode;
    Finish(std::move(e));
}

// These five events have no values of their own, so the fresh record goes straight to Finish.
void EventDataFactory::CreateGameResume() { Finish(Make<EventDataGameResume>(EventType::GameResume)); }
void EventDataFactory::CreateGamePause() { Finish(Make<EventDataGamePause>(EventType::GamePause)); }
void EventDataFactory::CreateGameStart() { Finish(Make<EventDataGameStart>(EventType::GameStart)); }
void EventDataFactory::CreateIdleStarted() { Finish(Make<EventDataIdleStarted>(EventType::IdleStarted)); }
void EventDataFactory::CreateIdleEnded() { Finish(Make<EventDataIdleEnded>(EventType::IdleEnded)); }

void EventDataFactory::CreateSceneOpen(SceneName sceneName, const std::string& gameSceneName) {
    auto e = Make<EventDataSceneOpen>(EventType::SceneOpen);
    e->scene = sceneName;
    e->gameSceneName = gameSceneName;
    Finish(std::move(e));
}

// The arguments describe the target, while Finish still stamps this app's id and the current time.
// For game 12 and time 1000, finished at 1060, the timestamp is 1060 and the data is ["12",
// "1000"].
void EventDataFactory::CreateAlive(int32_t gameId, int64_t timestamp) {
    auto e = Make<EventDataAlive>(EventType::Alive);
    e->targetGameId = gameId;
    e->targetTimestamp = timestamp;
    Finish(std::move(e));
}

namespace {
// Common path of the four gate events; T and type have to name the same one.
template <class T>
void Gate(EventType type, ParentalGateType gateType) {
    auto e = Make<T>(type);
    e->gateType = gateType;
    EventDataFactory::Finish(std::move(e));
}
// Copies the texts into the record, so the caller's list is left unchanged.
template <class T>
void Items(EventType type, const std::vector<std::string>& items) {
    auto e = Make<T>(type);
    e->items = items;
    EventDataFactory::Finish(std::move(e));
}
}  // namespace

void EventDataFactory::CreateParentalGateOpened(ParentalGateType t) {
    Gate<EventDataParentalGateOpened>(EventType::ParentalGateOpened, t);
}
void EventDataFactory::CreateParentalGateClosed(ParentalGateType t) {
    Gate<EventDataParentalGateClosed>(EventType::ParentalGateClosed, t);
}
void EventDataFactory::CreateParentalGateFailed(ParentalGateType t) {
    Gate<EventDataParentalGateFailed>(EventType::ParentalGateFailed, t);
}
void EventDataFactory::CreateParentalGateSucceeded(ParentalGateType t) {
    Gate<EventDataParentalGateSucceeded>(EventType::ParentalGateSucceeded, t);
}
void EventDataFactory::CreateUserInteraction(const std::vector<std::string>& items) {
    Items<EventDataUserInteraction>(EventType::UserInteraction, items);
}
void EventDataFactory::CreateGameEvent(const std::vector<std::string>& items) {
    Items<EventDataGameEvent>(EventType::GameEvent, items);
}

// The kind goes into the data, so popup and button events share the one Feature_GameUpdate type.
void GameUpdateEventDataFactory::Create(GameUpdateEventType gameUpdateEventType) {
    auto e = Make<GameUpdateEventData>(EventType::Feature_GameUpdate);
    e->gameUpdateEventType = gameUpdateEventType;
    EventDataFactory::Finish(std::move(e));
}

// The scroll positions and the section are neighbouring integers, so the compiler does not notice
// swapped arguments. With game 42, not installed, section 3, positions 7 and 2, Round and Section,
// the data is ["1", "42", "0", "3", "7", "2", "Round", "Section"].
void LibraryEventDataFactory::CreateGamePageOpen(int32_t targetGameId, bool isInstalled, int32_t sectionId,
                                                 int32_t gameScrollPosition, int32_t sectionScrollPosition,
                                                 AppearanceType appearanceType,
                                                 LibraryEventDataGamePageOpen::SourceType sourceType) {
    auto e = Make<LibraryEventDataGamePageOpen>(EventType::Library);
    e->libraryEventType = LibraryEventType::GamePageOpen;
    e->targetGameId = targetGameId;
    e->isInstall = isInstalled;
    e->sectionId = sectionId;
    e->gameScrollPosition = gameScrollPosition;
    e->sectionScrollPosition = sectionScrollPosition;
    e->appearanceType = appearanceType;
    e->sourceType = sourceType;
    EventDataFactory::Finish(std::move(e));
}

// The data is only ["2"]: the game is named in the GamePageOpen event and not here.
void LibraryEventDataFactory::CreateGamePageCTAClick() {
    auto e = Make<LibraryEventData>(EventType::Library);
    e->libraryEventType = LibraryEventType::GamePageCTAClick;
    EventDataFactory::Finish(std::move(e));
}

// Like the CTA click this names no game; its data is ["3"].
void LibraryEventDataFactory::CreateGamePageClose() {
    auto e = Make<LibraryEventData>(EventType::Library);
    e->libraryEventType = LibraryEventType::GamePageClose;
    EventDataFactory::Finish(std::move(e));
}

// Passing nullopt keeps the second element as null, so the list has two elements either way.
void RateUsEventDataFactory::Create(RateUsEventType rateUsEventType, std::optional<std::string> extraData) {
    auto e = Make<RateUsEventData>(EventType::RateUs);
    e->rateUsEventType = rateUsEventType;
    e->extraData = std::move(extraData);
    EventDataFactory::Finish(std::move(e));
}

// A GamePlayClick on content "abc" at position 4 gives ["2", "abc", "4"].
void GameContentEventDataFactory::Create(GameContentEventType gameContentEventType, const std::string& contentId,
                                         int32_t position) {
    auto e = Make<GameContentEventData>(EventType::GameContent);
    e->gameContentEventType = gameContentEventType;
    e->contentId = contentId;
    e->position = position;
    EventDataFactory::Finish(std::move(e));
}

// The record adds no fields to its base, so the data is just ["1"].
void SnapshotEventDataFactory::CreateSaveScreenshotClick() {
    auto e = Make<SnapshotEventDataSaveScreenshotClick>(EventType::Snapshot);
    e->snapshotEventType = SnapshotEventType::SaveScreenshotClick;
    EventDataFactory::Finish(std::move(e));
}

// For game 7 at position 0, already installed, the data is ["2", "7", "0", "1"].
void SnapshotEventDataFactory::CreateBannerClick(int32_t targetGameId, int32_t position, bool isInstalled) {
    auto e = Make<SnapshotEventDataBannerClick>(EventType::Snapshot);
    e->snapshotEventType = SnapshotEventType::BannerClick;
    e->targetGameId = targetGameId;
    e->position = position;
    e->isInstalled = isInstalled;
    EventDataFactory::Finish(std::move(e));
}

}  // namespace LumoCore::Analytics
