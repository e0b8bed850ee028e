/*
 * Turns JSON text into typed records and reads typed values out of parsed JSON. The record loaders
 * fetch text from prefs, resources or the file store and all pass through
 * TryLoadSerializableClassFromString into ParseRecord. The value readers walk a dictionary or list
 * and convert each value they reach with CastValueFromJson. Failures do not reach the caller as
 * parse exceptions: a loader answers false with a null obj, and a reader answers a default T or an
 * empty list.
 */
#pragma once
// Utils' readers of records and JSON values. They are apart from Utils.h so that
// only the files that read JSON compile the JSON library.
#include "core/Utils.h"
#include "engine/util/JsonRecord.h"

namespace LumoCore {

// Success is judged by obj alone, so obj must be null on entry; an older record left in it would
// count as a success after a failed parse. TryLoadSerializableClassFromString clears it first.
template <class T>
bool Utils::ParseRecord(const std::string& dataString, std::shared_ptr<T>& obj) {
    const std::string name = Engine::Json::TypeName<T>();
    try {
        // Read into a local record and handed over only when complete, so an exception halfway
        // leaves obj null instead of half filled.
        auto parsed = std::make_shared<T>();
        Engine::Json::Read(Engine::Json::ParseText(dataString), *parsed, "");
        obj = std::move(parsed);
    } catch (const std::exception& e) {
        SystemLogError("TryLoadSerializableClassFromString<" + name + "> dataString[" + dataString + "] Exception[" + e.what() + "]");
    }
    // After an exception this adds a second error line to the one already logged above.
    if (!obj) SystemLogError("TryLoadSerializableClassFromString<" + name + ">: object is null! dataString[" + dataString + "]");
    return obj != nullptr;
}

template <class T>
bool Utils::TryLoadSerializableClassFromString(const std::string& dataString, std::shared_ptr<T>& obj) {
    obj = nullptr;
    if (dataString.empty()) {
        SystemLogError("TryLoadSerializableClassFromString<" + Engine::Json::TypeName<T>() + ">: dataString is null or empty!");
        return false;
    }
    return ParseRecord(dataString, obj);
}

template <class T>
bool Utils::TryLoadSerializableClassFromPrefs(const std::string& prefsKey, std::shared_ptr<T>& obj) {
    obj = nullptr;
    if (prefsKey.empty()) {
        SystemLogError("TryLoadSerializableClassFromPrefs<" + Engine::Json::TypeName<T>() + ">: prefsKey is null or empty!");
        return false;
    }
    std::string text = Engine::Prefs::GetString(prefsKey, "");
    // A key that was never saved and one saved as empty text look the same here. Both are ordinary
    // cases and return false without an error, which the string loader would otherwise log.
    if (text.empty()) return false;
    return TryLoadSerializableClassFromString(text, obj);
}

template <class T>
std::shared_ptr<T> Utils::LoadFromResources(const std::string& path) {
    auto asset = Engine::Resources::Load<T>(path);
    if (!asset) SystemLogError("Asset of type[" + Engine::Json::TypeName<T>() + "] is null for path[" + path + "]");
    return asset;
}

template <class T>
bool Utils::TryLoadSerializableClassFromResources(const std::string& path, std::shared_ptr<T>& obj) {
    obj = nullptr;
    if (path.empty()) {
        SystemLogError("TryLoadSerializableClassFromResources<" + Engine::Json::TypeName<T>() + ">: path is null or empty!");
        return false;
    }
    auto text = LoadFromResources<Engine::TextAsset>(path);
    // No message is needed here, because LoadFromResources has already logged the missing asset.
    if (!text) return false;
    // An asset that exists but is empty goes on to the string loader and is logged there as an
    // error, unlike empty prefs or an empty text file.
    return TryLoadSerializableClassFromString(text->text(), obj);
}

template <class T>
bool Utils::TryLoadSerializableClassFromTextFile(const std::string& fileName, std::shared_ptr<T>& obj) {
    obj = nullptr;
    if (fileName.empty()) {
        SystemLogError("TryLoadSerializableClassFromTextFile<" + Engine::Json::TypeName<T>() + ">: fileName is null or empty!");
        return false;
    }
    std::string text;
    // A file that cannot be loaded and an empty one both answer false quietly; only text that is
    // present but unreadable is logged as an error.
    if (!TryLoadTextFile(fileName, text) || text.empty()) return false;
    return TryLoadSerializableClassFromString(text, obj);
}

template <class T>
bool Utils::TryLoadSerializableClassFromSharedTextFile(const std::string& fileName, std::shared_ptr<T>& obj) {
    obj = nullptr;
    if (fileName.empty()) {
        SystemLogError("TryLoadSerializableClassFromSharedTextFile<" + Engine::Json::TypeName<T>() + ">: fileName is null or empty!");
        return false;
    }
    std::string text;
    if (!TryLoadSharedTextFile(fileName, text) || text.empty()) return false;
    return TryLoadSerializableClassFromString(text, obj);
}

// The branch is picked at compile time from the exact T, so other number types, such as unsigned
// or short, land in the last branch with the records and lists.
template <class T>
T Utils::CastValueFromJson(const JsonValue& value) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t>) {
        if constexpr (std::is_same_v<T, int>) {
            // Already a 32-bit integer: no text round trip.
            if (value.is_number_integer()) {
                auto v = value.get<int64_t>();
                // A number outside the int range, such as 3000000000, is not cut down here but
                // goes on to the text parse below.
                if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
            }
        }
        std::string text = JsonValueText(value);
        if (auto v = ParseNumber<T>(text)) return *v;
        SystemLogError("Cant parse to int stringValue[" + text + "]");
        // The caller gets 0 and cannot tell it from a stored 0; only the log shows the difference.
        return T{};
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        std::string text = JsonValueText(value);
        if (auto v = ParseNumber<T>(text)) return *v;
        SystemLogError("Cant parse to float stringValue[" + text + "]");
        return T{};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonValueText(value);
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Strict on purpose of type: the number 1 or the string "true" is logged and read as
        // false.
        if (value.is_boolean()) return value.get<bool>();
        SystemLogError("Wrong type! T[Boolean] and got type " + std::string(Engine::Json::KindName(value)));
        return false;
    } else {
        // Records, lists, dictionaries: the value must already have the shape of T.
        try {
            return Engine::Json::FromJson<T>(value);
        } catch (const std::exception&) {
            SystemLogError("Wrong type! T[" + Engine::Json::TypeName<T>() + "] and got type " + Engine::Json::KindName(value));
            return T{};
        }
    }
}

// Every key but the last must lead to an object; the last may hold any value that T accepts. For
// keys a, b, c the loop steps through a and b, and c is looked up after it. A missing key is
// logged and gives T{}.
template <class T>
T Utils::GetValueFromJsonDictionaryPath(const JsonValue* dictionary, const std::vector<std::string>& keys) {
    if (!dictionary || !dictionary->is_object()) {
        SystemLogError("dictionary is null!");
        return T{};
    }
    // Also guards keys.back() below, which is undefined on an empty list.
    if (keys.empty()) return T{};
    const JsonValue* current = dictionary;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        auto it = current->find(keys[i]);
        if (it == current->end()) {
            SystemLogError("No key found! key[" + keys[i] + "]");
            return T{};
        }
        if (!it->is_object()) {
            SystemLogError("object is not Dictionary<string, object>! key[" + keys[i] + "]");
            return T{};
        }
        // Points into the caller's tree, so nothing is copied on the way down.
        current = &*it;
    }
    auto it = current->find(keys.back());
    if (it == current->end()) {
        SystemLogError("No value found for key[" + keys.back() + "]");
        return T{};
    }
    // An explicit null counts as "no value" and gives T{} without a log line; a cast to bool, for
    // one, would report a wrong type.
    if (it->is_null()) return T{};
    return CastValueFromJson<T>(*it);
}

template <class T, class... Keys>
T Utils::GetValueFromJsonDictionary(const JsonValue* dictionary, const Keys&... keys) {
    return GetValueFromJsonDictionaryPath<T>(dictionary, std::vector<std::string>{std::string(keys)...});
}

// The result keeps the order and length of the JSON list. An element that cannot be converted
// becomes T{} instead of being dropped: read as bool, [true, 1] gives true, false.
template <class T>
std::vector<T> Utils::GetListFromJsonList(const JsonValue* list) {
    if (!list || !list->is_array()) {
        SystemLogError("list is null!");
        return {};
    }
    std::vector<T> out;
    out.reserve(list->size());
    for (const auto& e : *list) out.push_back(CastValueFromJson<T>(e));
    return out;
}

template <class T>
std::vector<T> Utils::GetListFromString(const std::string& text) {
    if (text.empty()) {
        SystemLogError("stringToParse is null or empty!");
        return {};
    }
    JsonValue parsed;
    try {
        parsed = Engine::Json::ParseText(text);
    } catch (const std::exception&) {
        // A null value is not an array, so broken text and valid text of another shape share the
        // error below.
        parsed = JsonValue();
    }
    if (!parsed.is_array()) {
        SystemLogError("result not an of List<object> type!");
        return {};
    }
    return GetListFromJsonList<T>(&parsed);
}

}  // namespace LumoCore
