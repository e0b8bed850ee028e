/*
 * Builds an event's JSON: GetRequestObject writes the common fields, then calls the virtual
 * GetData for the values of the concrete type. Those values form a list of texts without names, so
 * a value is known only by its position. Inserting or reordering elements therefore changes the
 * meaning of the ones after them.
 */
#include "engine/util/JsonRecord.h"
#include "online/analytics/EventData.h"

namespace LumoCore::Analytics {

namespace {
// Enums are written as their number. Plain integers pick the overloads below instead, which keeps
// a 64-bit timestamp from being cut to int.
template <class E>
std::string Num(E value) {
    return std::to_string(static_cast<int>(value));
}
std::string Num(int64_t value) { return std::to_string(value); }
std::string Num(int32_t value) { return std::to_string(value); }
}  // namespace

Engine::Json::Value EventDataBase::GetRequestObject() const {
    Engine::Json::Value o = Engine::Json::Value::object();
    o["structureVersion"] = STRUCTURE_VERSION;
    o["gameId"] = gameId;
    o["lumocoreVersion"] = lumocoreVersion;
    o["buildNumber"] = buildNumber;
    o["id"] = id;
    o["type"] = static_cast<int>(type);
    o["timestamp"] = timestamp;
    // With nullopt the key is left out, while an empty list, as from EventDataItems without items,
    // still writes an empty array.
    if (auto data = GetData()) {
        Engine::Json::Value list = Engine::Json::Value::array();
        for (const auto& item : *data) {
            // A missing value becomes JSON null instead of being skipped, which keeps later
            // elements in place. A RateUs WidgetClick without extra text gives ["1", null].
            if (item)
                list.push_back(*item);
            else
                list.push_back(nullptr);
        }
        o["data"] = std::move(list);
    }
    return o;
}

std::optional<DataList> EventDataDeviceNew::GetData() const {
    return DataList{model, system, Num(platform), identifierForVendor, GetStringFromBool(isSimulator), language, country, timezone};
}

std::optional<DataList> EventDataDeviceModified::GetData() const { return DataList{system, language, country, timezone}; }

std::optional<DataList> EventDataDownloadBase::GetData() const {
    return DataList{Num(newBuildNumber), Num(newLumocoreVersion)};
}

std::optional<DataList> EventDataSceneOpen::GetData() const { return DataList{Num(scene), gameSceneName}; }

std::optional<DataList> EventDataAlive::GetData() const { return DataList{Num(targetGameId), Num(targetTimestamp)}; }

// Sent by name, not by number, so renaming the gate type's entry in its name table changes the
// uploaded text.
std::optional<DataList> EventDataParentalGateBase::GetData() const { return DataList{Engine::EnumToString(gateType)}; }

std::optional<DataList> GameUpdateEventData::GetData() const { return DataList{Num(gameUpdateEventType)}; }

std::optional<DataList> LibraryEventData::GetData() const { return DataList{Num(libraryEventType)}; }

std::optional<DataList> LibraryEventDataGamePageOpen::GetData() const {
    // The qualified call runs the base version, not this override again, and that version always
    // returns a list, so it can be dereferenced. The event kind thus stays the first element.
    DataList data = *LibraryEventData::GetData();
    data.insert(data.end(), {Num(targetGameId), GetStringFromBool(isInstall), Num(sectionId), Num(gameScrollPosition),
                             Num(sectionScrollPosition), Engine::EnumToString(appearanceType), Engine::EnumToString(sourceType)});
    return data;
}

std::optional<DataList> RateUsEventData::GetData() const { return DataList{Num(rateUsEventType), extraData}; }

std::optional<DataList> GameContentEventData::GetData() const {
    return DataList{Num(gameContentEventType), contentId, Num(position)};
}

std::optional<DataList> SnapshotEventData::GetData() const { return DataList{Num(snapshotEventType)}; }

std::optional<DataList> SnapshotEventDataBannerClick::GetData() const {
    DataList data = *SnapshotEventData::GetData();
    data.insert(data.end(), {Num(targetGameId), Num(position), GetStringFromBool(isInstalled)});
    return data;
}

std::optional<DataList> EventDataItems::GetData() const {
    DataList data;
    for (const auto& item : items) data.emplace_back(item);
    return data;
}

}  // namespace LumoCore::Analytics
