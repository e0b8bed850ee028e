#pragma once
// Builds analytics events: fills the shared header and hands the record to the
// analytics manager, which queues it when analytics is on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/analytics/EventData.h"

namespace LumoCore::Analytics {

class EventDataFactory {
public:
    static void CreateDeviceNew();
    static void CreateDeviceModified();
    static void CreateDownloadInstall();
    static void CreateDownloadUpdate();
    static void CreateGameResume();
    static void CreateGamePause();
    static void CreateSceneOpen(SceneName sceneName, const std::string& gameSceneName);
    static void CreateAlive(int32_t gameId, int64_t timestamp);
    static void CreateParentalGateOpened(ParentalGateType gateType);
    static void CreateParentalGateClosed(ParentalGateType gateType);
    static void CreateParentalGateFailed(ParentalGateType gateType);
    static void CreateParentalGateSucceeded(ParentalGateType gateType);
    static void CreateGameStart();
    static void CreateIdleStarted();
    static void CreateIdleEnded();
    static void CreateUserInteraction(const std::vector<std::string>& items);
    static void CreateGameEvent(const std::vector<std::string>& items);

    static void AddBaseData(EventDataBase& event);
    // Header (its id drawn from the analytics manager's queue), then to the manager.
    static void Finish(std::unique_ptr<EventDataBase> event);
    // The device's current description (system, language, country, timezone).
    static DeviceDescription CurrentDevice();
    // "GUID_" + a fresh GUID ("Editor_" in the editor).
    static std::string NewIdentifierForVendor();
};

class GameUpdateEventDataFactory {
public:
    static void Create(GameUpdateEventType gameUpdateEventType);
};

class LibraryEventDataFactory {
public:
    static void CreateGamePageOpen(int32_t targetGameId, bool isInstalled, int32_t sectionId, int32_t gameScrollPosition,
                                   int32_t sectionScrollPosition, AppearanceType appearanceType,
                                   LibraryEventDataGamePageOpen::SourceType sourceType);
    static void CreateGamePageCTAClick();
    static void CreateGamePageClose();
};

class RateUsEventDataFactory {
public:
    static void Create(RateUsEventType rateUsEventType, std::optional<std::string> extraData);
};

class GameContentEventDataFactory {
public:
    static void Create(GameContentEventType gameContentEventType, const std::string& contentId, int32_t position);
};

class SnapshotEventDataFactory {
public:
    static void CreateSaveScreenshotClick();
    static void CreateBannerClick(int32_t targetGameId, int32_t position, bool isInstalled);
};

}  // namespace LumoCore::Analytics
