/*
 * Reads a scene's creative document in two passes and returns the models in document order. The
 * outer pass yields base data, a pop-up limit and a list of items; the inner pass reads an item's
 * data text as the class its type selects. On the way the settings go into the CreativeManager
 * singleton, if there is one, so a parse also changes shared state. A bad item costs only itself,
 * while a bad outer document ends the parse before the manager is touched.
 */
#include "promotions/creative/CreativeParser.h"

#include <ctime>

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"
#include "promotions/creative/CreativeManager.h"

namespace LumoCore::Creative {

using namespace Serializable;

namespace {

// Hands the record back under its base class; null after a failed load, which makes Parse leave
// the creative out.
template <class T>
std::shared_ptr<CreativeDataBase> ParseData(const std::string& text) {
    std::shared_ptr<T> record;
    if (!Utils::TryLoadSerializableClassFromString(text, record)) return nullptr;
    return record;
}

std::string LocalTimeText(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // With a four-digit year the text takes 19 characters and a closing zero, 20 of the 32 bytes.
    // The hour runs from 01 to 12.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d/%m/%Y %I:%M:%S", &local);
    return buffer;
}

// Write needs the concrete class, so the casts are tried in turn. Null data fails them all and
// gives "{}", as does a class without a line here.
std::string DataText(const CreativeModel& model) {
    const CreativeDataBase* d = model.data.get();
    if (auto* r = dynamic_cast<const CrossPromotionData*>(d)) return Engine::Json::Write(*r).dump(2);
    if (auto* r = dynamic_cast<const BundleCrossPromotionData*>(d)) return Engine::Json::Write(*r).dump(2);
    if (auto* r = dynamic_cast<const CustomUrlData*>(d)) return Engine::Json::Write(*r).dump(2);
    if (auto* r = dynamic_cast<const RateUsData*>(d)) return Engine::Json::Write(*r).dump(2);
    if (auto* r = dynamic_cast<const LibrarySceneData*>(d)) return Engine::Json::Write(*r).dump(2);
    return "{}";
}

void LogCreativeInfo(const CreativeParser::Models& models, int maxAutoPopsAmount) {
    std::string ids;
    // Models 3 and 7 log as "[3,7]"; without models the text says "[None]" and the timestamp stays
    // 0.
    int64_t newest = 0;
    for (const auto& m : models) {
        ids += (ids.empty() ? "" : ",") + std::to_string(m->id);
        newest = std::max(newest, m->timestamp);
    }
    std::string text = "Creative IDs: [" + (ids.empty() ? std::string("None]") : ids + "]") + " Timestamp[" +
                       std::to_string(newest) + " " + LocalTimeText(newest) + "] maxAutoPopsAmount[" +
                       std::to_string(maxAutoPopsAmount) + "]\n";
    for (const auto& m : models) text += Engine::EnumToString(m->creativeType) + "\n" + DataText(*m) + "\n-----\n";
    Utils::SystemLog(text);
}

}  // namespace

std::optional<CreativeParser::Models> CreativeParser::Parse(const std::string& dataString) {
    std::shared_ptr<CreativeResponseData> response;
    if (!Utils::TryLoadSerializableClassFromString(dataString, response)) return std::nullopt;

    if (CreativeManager::Instance) {
        // Base data without a modification date leaves the manager's current one in place, but the
        // pop-up limit below is overwritten either way.
        if (response->baseData && !response->baseData->dateModified.empty())
            CreativeManager::Instance->SetBaseData(std::make_shared<CreativeBaseData>(*response->baseData));
        CreativeManager::Instance->MaxAutoPopsAmount = response->maxAutoPopsAmount;
    }

    Models models;
    // A document without a list still counts as parsed: the result is an empty vector, not null.
    if (response->list) {
        for (const auto& item : *response->list) {
            if (!item) {
                Utils::SystemLogError("creativeDataItem is null!");
                continue;
            }
            // Only member names and numbers of members count: anything else is no type.
            const CreativeType type = ParseDefinedEnum<CreativeType>(item->type, CreativeType::None);
            std::shared_ptr<CreativeDataBase> record;
            // A break goes on to the push below the switch; a continue skips to the next item.
            switch (type) {
                case CreativeType::None:
                    Utils::SystemLogError("Bad CreativeType!");
                    continue;
                case CreativeType::CrossPromotion: record = ParseData<CrossPromotionData>(item->data); break;
                case CreativeType::RateUs: record = ParseData<RateUsData>(item->data); break;
                case CreativeType::LibraryScene: record = ParseData<LibrarySceneData>(item->data); break;
                case CreativeType::BundleCrossPromotion: record = ParseData<BundleCrossPromotionData>(item->data); break;
                case CreativeType::CustomUrl: record = ParseData<CustomUrlData>(item->data); break;
                // Reached by a defined type that has no case above, so a new type needs its case
                // here and a cast in DataText.
                default:
                    Utils::SystemLogError("No case found for creativeType[" + Engine::EnumToString(type) + "]");
                    continue;
            }
            if (record) models.push_back(std::make_shared<CreativeModel>(response->sceneName, type, std::move(record)));
        }
    }

    if (Utils::IsEditor && Engine::Prefs::GetInt(EDITOR_SHOULD_LOG_CREATIVE_INFO_KEY, 0) == 1)
        LogCreativeInfo(models, response->maxAutoPopsAmount);
    return models;
}

}  // namespace LumoCore::Creative

namespace LumoCore::Creative::Serializable {

// The raw literals keep their backslashes, so the outer pass sees the data value as one string and
// unescapes it into the JSON that ParseData then reads.
std::string Creative_TEMP_TEST_DATA::Get() {
    return R"({"sceneName":"Home","maxAutoPopsAmount":1,)"
           R"("baseData":{"creativeVersion":1,"dateModified":"2026-12-01T10:00:00Z","languageCode":"en","requestedLanguageCode":"en",)"
           R"("localizationTexts":[{"key":"creative_play_now","value":"Play now!"}]},)"
           R"("list":[{"type":"CrossPromotion","data":"{\"id\":1,\"timestamp\":1764583200,\"hasWidget\":true,\"hasPopup\":true,)"
           R"(\"widgetAreaType\":\"BottomLeft\",\"widgetAreaTypeOrder\":1,\"popupCTATextKey\":\"creative_play_now\",)"
           R"(\"ctaButtonImageUrl\":\"https://example.com/cta.png\",\"closeButtonImageUrl\":\"https://example.com/close.png\",)"
           R"(\"games\":[{\"gameId\":1,\"assets\":{\"widget\":\"https://example.com/w1.png\",\"popup\":\"https://example.com/p1.png\"}}],)"
           R"(\"rotationInterval\":3600,\"ctaType\":\"Popup\"}"}]})";
}

}  // namespace LumoCore::Creative::Serializable
