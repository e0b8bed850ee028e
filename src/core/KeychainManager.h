#pragma once
// The keychain as the rest of the system sees it: string values by key,
// shared by the maker's apps on one device. Keys get the cloud environment's
// prefix, reads are cached until the next resume, and each operation goes to
// the platform's back end: the maker's Android keychain, or in the editor a
// JSON file beside the app's data folder.
#include <map>
#include <optional>
#include <string>

namespace LumoCore {

class KeychainManager {
public:
    static constexpr const char* EDITOR_FOLDER = "SharedKeychain";
    static constexpr const char* EDITOR_FILE = "SharedKeychain.json";

    static bool SetString(const std::string& key, const std::string& value);
    // nullopt: no value (Android's null; the editor answers "" instead).
    static std::optional<std::string> GetString(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static std::string GetKeyForEnvironment(const std::string& key);
    static void OnGameResume();

    // Editor back end: the whole file is read or written by every operation.
    using Data = std::map<std::string, std::string>;
    // nullopt when the file cannot be read or parsed (logged).
    static std::optional<Data> EditorLoadData();
    static bool EditorSaveData(const Data& data);
    static bool EditorSetString(const std::string& key, const std::string& value);
    static std::string EditorGetString(const std::string& key);
    static bool EditorDeleteKey(const std::string& key);
    static void EditorInitIfNEeded();
    static void EditorDeleteAllData();
    static const std::string& EditorDataFilePath() { return _editorDataFilePath; }

    // Dropped whenever what the back end answers may have changed under us.
    static void ClearCache() { _cache.clear(); }
    static size_t CacheSizeForTests() { return _cache.size(); }
    static void ResetForTests();

private:
    static inline std::map<std::string, std::optional<std::string>> _cache;
    static inline std::string _editorDataFilePath;
};

}  // namespace LumoCore
