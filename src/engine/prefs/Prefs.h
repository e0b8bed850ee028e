#pragma once
// Persistent key-value settings store on SQLite. Reads answer from memory; every
// Set is written through at once (WAL journal), so a killed process keeps every
// value it had set. A store that fails its check at open (not a database,
// truncated, another layout, a folder, a damaged page) is moved aside beside
// itself ("<name>.broken-<UTC time>") and what can still be read is carried into
// a fresh one; a write that fails later is retried once on a reopened store.
// Values are typed: GetInt on a key stored as a string answers the default.
// Thread-safe. Without Open(), an in-memory store serves (tests, tools).
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Prefs {
public:
    // Opens (creating folders and file as needed) the store at `path`; closes any open one.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static std::string Path();  // "" for the in-memory store

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Values are already on disk; this checkpoints the journal into the main file.
    static void Save();

    static std::vector<std::string> Keys();
};

}  // namespace Engine
