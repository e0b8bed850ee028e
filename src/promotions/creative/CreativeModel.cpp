/*
 * Builds a model from its parsed record and answers questions about its age. Values are copied
 * from the record once, at construction, so later changes to the record do not reach those fields.
 */
#include "promotions/creative/CreativeModel.h"

#include "core/Utils.h"
#include "engine/core/Time.h"
#include "promotions/creative/CreativeCTA.h"

namespace LumoCore::Creative {

int64_t CreativeModel::SecondsSinceStart() { return static_cast<int64_t>(Engine::Time::realtimeSinceStartup()); }

CreativeModel::CreativeModel(const std::string& sceneName_, CreativeType creativeType_,
                             std::shared_ptr<Serializable::CreativeDataBase> data_)
    : sceneName(sceneName_), creativeType(creativeType_), data(std::move(data_)) {
    if (data) {
        id = data->id;
        timestamp = data->timestamp;
        offerDuration = data->offerDuration;
        hasWidget = data->hasWidget;
        hasPopup = data->hasPopup;
    }
    timeOfCreation = SecondsSinceStart();
    if (hasWidget && data) {
        auto type = ParseDefinedEnum<CreativeWidgetAreaType>(data->widgetAreaType);
        if (!type) Utils::SystemLogError("Failed to parse widgetAreaTypeString[" + data->widgetAreaType + "]");
        // An unknown area name is logged and falls back to BottomLeft, with the order from the
        // record kept.
        WidgetAreaKey = {type.value_or(CreativeWidgetAreaType::BottomLeft), data->widgetAreaTypeOrder};
    }
    isRelevant = true;
    creativeCTA = std::make_unique<CreativeCTA>(this);
}

CreativeModel::~CreativeModel() = default;

// Only records the type; repeating one changes nothing.
void CreativeModel::SendAnalyticsEventIfNeeded(Analytics::CreativeEventType eventType) { _sentAnalyticsEvents.insert(eventType); }

// With an offer of 3600 created at second 100, second 400 gives 3600 + 100 - 400 = 3300. Past the
// end the result is negative.
int64_t CreativeModel::GetTimeLeft() const { return offerDuration + timeOfCreation - SecondsSinceStart(); }

std::string WidgetAreaKeyText(const WidgetAreaKeyType& key) {
    return "(" + Engine::EnumToString(key.first) + ", " + std::to_string(key.second) + ")";
}

}  // namespace LumoCore::Creative
