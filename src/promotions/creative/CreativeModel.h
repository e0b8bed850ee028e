/*
 * Declares the shared state that the manager, the views and the call to action work on for one
 * creative. The model owns its call to action, but refers to its views without owning them.
 */
#pragma once
// One parsed creative of a scene: its record, its call to action, its views,
// the events it recorded and the picture downloads started for it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/RemoteTexturesManager.h"
#include "engine/core/Object.h"
#include "promotions/creative/CreativeData.h"
#include "promotions/creative/CreativeTypes.h"

namespace LumoCore::Creative {

class CreativeCTA;
class CreativeView;

using WidgetAreaKeyType = std::pair<CreativeWidgetAreaType, int>;

class CreativeModel : public std::enable_shared_from_this<CreativeModel> {
public:
    CreativeModel(const std::string& sceneName, CreativeType creativeType, std::shared_ptr<Serializable::CreativeDataBase> data);
    ~CreativeModel();
    // Not copyable: the call to action is built with this model's address, which a copy would not
    // match.
    CreativeModel(const CreativeModel&) = delete;
    CreativeModel& operator=(const CreativeModel&) = delete;

    int id = 0;
    int64_t timestamp = 0;
    std::string sceneName;
    CreativeType creativeType = CreativeType::None;
    std::shared_ptr<Serializable::CreativeDataBase> data;
    // Counted from app start by SecondsSinceStart, so it cannot be compared with timestamp, which
    // the parser's log treats as Unix time.
    int64_t timeOfCreation = 0;
    std::unique_ptr<CreativeCTA> creativeCTA;
    int64_t offerDuration = 0;
    // Set to false when ClearCurrentCreatives removes a view of this model.
    bool isRelevant = true;
    Engine::Ref<CreativeView> widgetView;
    Engine::Ref<CreativeView> popupView;
    bool hasWidget = false;
    bool hasPopup = false;
    std::vector<std::shared_ptr<RemoteTexturesManager::TextureDownloadRequest>> textureRequests;
    // Corner and slot number; slots 1 and 2 are the ones the manager looks up.
    WidgetAreaKeyType WidgetAreaKey{CreativeWidgetAreaType::BottomLeft, 0};

    void SendAnalyticsEventIfNeeded(Analytics::CreativeEventType eventType);
    bool HasSentAnalyticsEvent(Analytics::CreativeEventType eventType) const { return _sentAnalyticsEvents.count(eventType) > 0; }
    int64_t GetTimeLeft() const;
    // A duration of 0 means the offer does not run out.
    bool HasTimer() const { return offerDuration > 0; }

    // Whole seconds since the app started.
    static int64_t SecondsSinceStart();

private:
    std::set<Analytics::CreativeEventType> _sentAnalyticsEvents;
};

std::string WidgetAreaKeyText(const WidgetAreaKeyType& key);

}  // namespace LumoCore::Creative
