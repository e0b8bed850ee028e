#include "core/KeychainManager.h"

#include <filesystem>

#include "android/Device.h"
#include "android/KeychainApi.h"
#include "core/AndroidKeycainManager.h"
#include "core/IOSLumoAPI.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/NumberText.h"

namespace fs = std::filesystem;

namespace LumoCore {

namespace {
constexpr size_t MAX_EDITOR_FILE_BYTES = 4 * 1024 * 1024;

// Logs and returns null when the manager has not been created; callers turn that into a failed
// write or no value.
AndroidKeycainManager* Android() {
    if (!AndroidKeycainManager::Instance) Utils::SystemLogError("KeychainManager: AndroidKeycainManager is missing!");
    return AndroidKeycainManager::Instance;
}
}  // namespace

std::string KeychainManager::GetKeyForEnvironment(const std::string& key) { return Utils::GetKeyForEnvironment(key); }

bool KeychainManager::SetString(const std::string& key, const std::string& value) {
    const std::string stored = GetKeyForEnvironment(key);
    bool ok = false;
    if (Utils::IsEditor)
        ok = EditorSetString(stored, value);
    else if (Utils::IsAndroid)
        ok = Android() && Android()->SetString(stored, value);
    else if (Utils::IsIOS)
        ok = IOSLumoAPI::SetKeychainString(stored, value);
    // The cache changes only after the back end has accepted the value, so a failed write leaves
    // earlier reads as they were. A platform with no branch above ends here too.
    if (!ok) return false;
    _cache[stored] = value;
    return true;
}

std::optional<std::string> KeychainManager::GetString(const std::string& key) {
    const std::string stored = GetKeyForEnvironment(key);
    if (auto it = _cache.find(stored); it != _cache.end()) return it->second;
    std::optional<std::string> value;
    if (Utils::IsEditor)
        value = EditorGetString(stored);
    else if (Utils::IsAndroid) {
        if (Android()) value = Android()->GetString(stored);
    } else if (Utils::IsIOS)
        value = IOSLumoAPI::GetKeychainString(stored);
    // A missing value is cached as well, so asking again for an absent key does not reach the back
    // end until the cache is cleared or the key is written or deleted.
    _cache[stored] = value;
    return value;
}

bool KeychainManager::DeleteKey(const std::string& key) {
    const std::string stored = GetKeyForEnvironment(key);
    bool ok = false;
    if (Utils::IsEditor)
        ok = EditorDeleteKey(stored);
    else if (Utils::IsAndroid)
        ok = Android() && Android()->DeleteKey(stored);
    else if (Utils::IsIOS)
        ok = IOSLumoAPI::RemoveKeychain(stored);
    if (!ok) return false;
    // Erased rather than cached as missing, so the next read asks the back end.
    _cache.erase(stored);
    return true;
}

// Numbers are stored in one format on every device language, so another app
// (or this one after a language change) reads back the same value.
bool KeychainManager::SetInt(const std::string& key, int value) { return SetString(key, Engine::NumberText::ToString(value)); }
bool KeychainManager::SetFloat(const std::string& key, float value) { return SetString(key, Engine::NumberText::ToString(value)); }

// Missing, empty and unparsable text all give 0, and only the last is logged; a caller cannot tell
// them from a stored 0. Empty counts as missing because the editor answers "" for an absent key.
// GetFloat follows the same rules.
int KeychainManager::GetInt(const std::string& key) {
    auto text = GetString(key);
    if (!text || text->empty()) return 0;
    if (auto v = Engine::NumberText::ParseInt(*text)) return *v;
    Utils::SystemLogError("value in key[" + key + "] is not an int!");
    return 0;
}

float KeychainManager::GetFloat(const std::string& key) {
    auto text = GetString(key);
    if (!text || text->empty()) return 0.0f;
    if (auto v = Engine::NumberText::ParseFloat(*text)) return *v;
    Utils::SystemLogError("value in key[" + key + "] is not a float!");
    return 0.0f;
}

void KeychainManager::OnGameResume() {
    if (!_cache.empty()) _cache.clear();
    // Another of the maker's apps may have written while this one was away.
    if (Utils::IsAndroid) Android::lumoapi::KeychainApi::ForgetReads();
}

// ---------------------------------------------------------------- editor back end

void KeychainManager::EditorInitIfNEeded() {
    // A non-empty path means the setup is done. EditorDeleteAllData and ResetForTests empty it,
    // and the next operation then runs the setup again.
    if (!_editorDataFilePath.empty()) return;
    std::string data = Android::Device::PersistentDataPath();
    const auto cut = data.rfind('/');
    // Drops the last folder: /data/GameA gives /data/SharedKeychain/SharedKeychain.json, so apps
    // whose data folders share a parent use one file.
    if (cut != std::string::npos) data = data.substr(0, cut);
    const fs::path folder = fs::path(data) / EDITOR_FOLDER;
    std::error_code ec;
    // With the error code passed, a failure does not throw here; the load or save that follows
    // finds no usable file and logs it.
    fs::create_directories(folder, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    _editorDataFilePath = (folder / EDITOR_FILE).string();
    // An empty object lets the first load succeed with no keys instead of failing on a missing
    // file. Mode 0600, like the folder's owner-only rights, keeps other users out.
    if (!Engine::Files::Exists(_editorDataFilePath)) Engine::Files::WriteAtomic(_editorDataFilePath, "{}", nullptr, 0600);
}

// An empty map and nullopt differ: the first is a readable file without keys, the second stops the
// callers from writing.
std::optional<KeychainManager::Data> KeychainManager::EditorLoadData() {
    EditorInitIfNEeded();
    std::error_code ec;
    const auto size = fs::file_size(_editorDataFilePath, ec);
    if (ec || size > MAX_EDITOR_FILE_BYTES) {
        Utils::SystemLogError("EditorLoadData: Failed! path[" + _editorDataFilePath + "] Exception[" +
                              (ec ? ec.message() : std::string("file too large")) + "]");
        return std::nullopt;
    }
    std::string error;
    auto text = Engine::Files::ReadRegularFile(_editorDataFilePath, MAX_EDITOR_FILE_BYTES, &error);
    if (!text) {
        Utils::SystemLogError("EditorLoadData: Failed! path[" + _editorDataFilePath + "] Exception[" + error + "]");
        return std::nullopt;
    }
    Data data;
    try {
        auto json = Engine::Json::ParseText(*text);
        if (!json.is_object()) throw Engine::Json::ParseError("not an object");
        // Entries that are not strings are left out: with a set to "1" and b set to 5, only a is
        // loaded.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.value().is_string()) data[it.key()] = it.value().get<std::string>();
    } catch (const std::exception& e) {
        Utils::SystemLogError("EditorLoadData: Failed! path[" + _editorDataFilePath + "] Exception[" + e.what() + "]");
        return std::nullopt;
    }
    return data;
}

bool KeychainManager::EditorSaveData(const Data& data) {
    EditorInitIfNEeded();
    Engine::Json::Value json = Engine::Json::Value::object();
    for (auto& [k, v] : data) json[k] = v;
    std::string error;
    if (!Engine::Files::WriteAtomic(_editorDataFilePath, json.dump(), &error, 0600)) {
        Utils::SystemLogError("EditorSaveData: Failed! path[" + _editorDataFilePath + "] Exception[" + error + "]");
        return false;
    }
    return true;
}

bool KeychainManager::EditorSetString(const std::string& key, const std::string& value) {
    auto data = EditorLoadData();
    if (!data) return false;  // an unreadable file is kept rather than replaced by this one key
    (*data)[key] = value;
    return EditorSaveData(*data);
}

std::string KeychainManager::EditorGetString(const std::string& key) {
    auto data = EditorLoadData();
    if (!data) return "";
    auto it = data->find(key);
    return it == data->end() ? "" : it->second;
}

bool KeychainManager::EditorDeleteKey(const std::string& key) {
    auto data = EditorLoadData();
    // Deleting an absent key gives false and leaves the file unwritten.
    if (!data || !data->erase(key)) return false;
    return EditorSaveData(*data);
}

// Does nothing until an editor operation has set the path. The cache goes with the file, or reads
// would still return deleted values.
void KeychainManager::EditorDeleteAllData() {
    if (_editorDataFilePath.empty()) return;
    Engine::Files::Remove(_editorDataFilePath);
    _editorDataFilePath.clear();
    _cache.clear();
}

// Forgets the path but leaves the file on disk, unlike EditorDeleteAllData.
void KeychainManager::ResetForTests() {
    _cache.clear();
    _editorDataFilePath.clear();
}

LUMO_TEST_RESET(Core, KeychainManager::ResetForTests);

}  // namespace LumoCore
