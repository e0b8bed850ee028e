#pragma once
// The framework's toolbox: platform flags, logging, clock, environment keys,
// deferred actions on a host component, JSON lookup, saved records, hashing,
// small text/collection helpers, screen-shape queries and first-scene loading.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/CloudTypes.h"
#include "core/SceneMap.h"
#include "core/StoreLinks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/util/EnumNames.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"

namespace Engine {
class Component;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
class Sprite;
class Texture2D;
}  // namespace Engine

namespace LumoCore {

enum class ScreenType : int { LandscapeTablet = 0, Wide = 1, VeryWide = 2, PortraitTablet = 3, Tall = 4, VeryTall = 5 };
enum class EditorForcePlatformType : int { None = 0, Android = 1, IOS = 2 };
using SpriteMeshType = Engine::SpriteMeshType;

class Utils {
public:
    // ---- platform flags (this build is the Android one; tests and switches may change them)
    static inline bool IsEditor = false;
    static inline bool IsAndroid = true;
    static inline bool IsIOS = false;
    static bool IsAndroidBuild() { return IsAndroid; }
    static bool IsStandaloneBuild() { return false; }

    static constexpr const char* EDITOR_FORCE_PLATFORM_KEY = "LumoCore_EditorForcePlatform";

    static void SystemLog(const std::string& message);
    static void SystemLogError(const std::string& message);
    static void SetMainThreadID();
    static bool IsMainThread();
    static void SetForcePlatformForNextPlayMode(EditorForcePlatformType type);
    static void LoadEditorForcePlatformIfNeeded();
    static EditorForcePlatformType EditorForcePlatform() { return _editorForcePlatform; }

    // ---- clock, environment, cloud platform
    static int64_t GetTimeNow();
    static std::string GetLocalTimeZoneDSTOffset();
    static std::string FormatUtcOffset(int offsetSeconds);
    static std::string GetKeyForEnvironment(const std::string& key);
    static bool CanShowUrlLog();
    static Analytics::PlatformType GetPlatformTypeForCloud();

    // ---- scheduling: routines on `host`; the handle may be stopped
    static Engine::RoutineHandle SetTimer(Engine::Component* host, float duration, std::function<void()> action);
    static Engine::RoutineHandle ExecuteNextFrame(Engine::Component* host, std::function<void()> action);
    static Engine::RoutineHandle ExecuteAfterEndOfFrame(Engine::Component* host, std::function<void()> action);
    static Engine::RoutineHandle ExecuteOnCondition(Engine::Component* host, std::function<bool()> condition,
                                                    std::function<void()> action, float checkInterval = 0.1f,
                                                    float maxWaitTime = 0.0f, std::function<void()> onMaxWaitTimeReached = nullptr);

    // ---- saved settings
    static void IncrementPrefsInt(const std::string& key);
    // Counts a finished play under "lumocore_finish_game".
    static constexpr const char* FINISH_GAME_KEY = "lumocore_finish_game";
    static void OnGamePlaySessionEnded();
    // 1 once the user asked never to see rate-us again.
    static constexpr const char* HIDE_RATE_US_FOREVER_KEY = "lumocore_hide_rate_us_forever";
    static bool ShouldRateUsButtonBeVisible();
    static void SetLongPrefs(const std::string& key, int64_t value);
    static int64_t GetLongPrefs(const std::string& key, int64_t defaultValue = 0);

    // ---- records and resources (on false, obj is null)
    template <class T>
    static bool TryLoadSerializableClassFromString(const std::string& dataString, std::shared_ptr<T>& obj);
    template <class T>
    static bool TryLoadSerializableClassFromPrefs(const std::string& prefsKey, std::shared_ptr<T>& obj);
    template <class T>
    static bool TryLoadSerializableClassFromResources(const std::string& path, std::shared_ptr<T>& obj);
    template <class T>
    static bool TryLoadSerializableClassFromTextFile(const std::string& fileName, std::shared_ptr<T>& obj);
    template <class T>
    static bool TryLoadSerializableClassFromSharedTextFile(const std::string& fileName, std::shared_ptr<T>& obj);
    template <class T>
    static std::shared_ptr<T> LoadFromResources(const std::string& path);

    // Private and shared text files, answered by the file store.
    static bool TryLoadTextFile(const std::string& fileName, std::string& text);
    static bool TryLoadSharedTextFile(const std::string& fileName, std::string& text);

    // ---- JSON values
    using JsonValue = Engine::Json::Value;
    template <class T>
    static T CastValueFromJson(const JsonValue& value);
    template <class T, class... Keys>
    static T GetValueFromJsonDictionary(const JsonValue* dictionary, const Keys&... keys);
    template <class T>
    static T GetValueFromJsonDictionaryPath(const JsonValue* dictionary, const std::vector<std::string>& keys);
    template <class T>
    static std::vector<T> GetListFromJsonList(const JsonValue* list);
    template <class T>
    static std::vector<T> GetListFromString(const std::string& text);
    template <class T>
    static T GetEnumFromString(const std::string& text, T defaultValue);
    template <class T>
    static bool TryGetEnumFromString(const std::string& text, T& value);

    // ---- text, hashing, collections
    static std::string CalculateMD5Hash(const std::string& input);
    static std::string CalculateSHA1(const std::string& input);
    static std::string ConvertStringToBase64String(const std::string& text);
    static std::string ConvertBase64StringToString(const std::string& base64String);
    static std::string GenerateRandomString(int length, Engine::Random* random = nullptr);
    static std::string ConvertCamelCaseToUnderscoreCase(const std::string& text);
    template <class T>
    static void ShuffleIList(std::vector<T>& list, Engine::Random* random = nullptr);
    static std::string GetGamesAmountToView(bool addPlusIfNeeded);
    template <class T>
    static std::vector<T*> GetComponentsInImmediateChildren(const Engine::Transform* transform);


    // ---- layout and presentation
    // Screen size in pixels, as Engine::Screen has it.
    static Engine::Vector2 ScreenSize();
    static ScreenType GetScreenType();
    static ScreenType GetScreenType(float width, float height);
    static float GetScreenAspectRatio();
    static bool IsLandscape();
    static bool IsPortrait();
    static bool IsWideScreen();
    static bool IsVeryWideScreen();
    static bool IsTallScreen();
    static bool IsVeryTallScreen();

    // Width fitting of a text's rect, on plain numbers (the UI overload fills them in).
    struct TextFit {
        float widthChange = 0;   // answered value: new width - old width
        float newWidth = 0;
        int newFontSize = 0;
        bool changed = false;
    };
    static TextFit FitWidthToText(float preferredWidth, float currentWidth, int fontSize, float minDelta, float maxWidth,
                                  bool shrinkTextIfNeeded);
    // Uniform scale that fits `rect` to `screen`; nullopt when the rect gives nothing to scale by.
    static std::optional<float> FitScaleToScreen(Engine::Vector2 screen, Engine::Rect rect, bool considerWidth, bool considerHeight);
    // World corners in the order bottom-left, top-left, top-right, bottom-right.
    struct ScrollRectGeometry {
        std::array<Engine::Vector3, 4> viewportCorners;
        std::array<Engine::Vector3, 4> contentCorners;
        Engine::Vector3 centerOnPosition;
        Engine::Vector2 normalizedPosition;
        bool unrestricted = false;
    };
    static Engine::Vector2 GetScrollRectCenteredNormalizedPosition(const ScrollRectGeometry& geometry);
    // The scroll position that puts `centerOn` in the middle of the scroll view's viewport.
    static Engine::Vector2 GetScrollRectCenteredNormalizedPosition(const Engine::ScrollRect& scrollRect,
                                                                   const Engine::Transform& centerOn);
    // Widens `rect` to the text's preferred width plus minDelta (at most maxWidth,
    // shrinking the font to fit when asked); answers the change of width.
    static float FitRectTransfromWidthToText(Engine::RectTransform* rect, Engine::Text* text, float minDelta,
                                             float maxWidth, bool shrinkTextIfNeeded);

    // Whole texture, centred pivot, 100 pixels per unit, extrusion 1 and the given mesh type.
    static std::shared_ptr<Engine::Sprite> CreateSprite(std::shared_ptr<Engine::Texture2D> texture,
                                                       SpriteMeshType meshType = SpriteMeshType::Tight);
    // Scales `transformToScale` uniformly to the screen; a rect of width 0 means the transform's own rect.
    static float FitUIContentToScreen(Engine::Transform* transformToScale, Engine::Vector2 screen, Engine::Rect rectToConsider,
                                      bool considerWidth, bool considerHeight);

    static bool AssertIsValidUrl(const std::string& url, bool logErrorIfNotValid = true);

    // Through the installed SoundMuting, LoadingOverlay and ParentsArea.
    static void SetGameSoundMute(bool mute, const std::vector<int>& excludeChannels = {});
    static void ShowAvalibleLoading();
    static void HideAvalibleLoading();

    // Cloud environment, answered by the installed CloudEnvironmentSource; Prod without it.
    static EnvType CloudEnvironment();

    static void LoadFirstGameScene(Analytics::SceneName sceneName, const std::string& fallbackGameSceneName);

    // ---- store links and rate-the-app
    // The store link of a game for this build's store, its web page, and the store app's package.
    static void GetAndroidStoreUrl(const StoreLinks& game, std::string& url, std::string& urlFallback,
                                   std::string& package);
    // Opens `url` in the app `package`; failing that the web page, failing that fallbackAction.
    static void OpenSpecialUrlAndroid(const std::string& url, const std::string& package, const std::string& fallbackUrl,
                                      std::function<void()> fallbackAction = nullptr);
    static void RateApp(bool withParentalGate, std::function<void(bool)> onFinish = nullptr);
    // The store's in-app review (on Google Play), else this app's store page.
    static Engine::Routine RateAppDirect();

    static void ResetForTests();

private:
    static inline std::thread::id _mainThreadId{};
    static inline EditorForcePlatformType _editorForcePlatform = EditorForcePlatformType::None;

    template <class T>
    static bool ParseRecord(const std::string& dataString, std::shared_ptr<T>& obj);
    template <class T>
    static std::optional<T> ParseNumber(const std::string& text);
    static std::string JsonValueText(const JsonValue& value);
};

// ---------------------------------------------------------------- templates
// (the readers of records and JSON values are in core/UtilsJson.h)

template <class T>
std::optional<T> Utils::ParseNumber(const std::string& text) {
    if constexpr (std::is_same_v<T, int>) {
        return Engine::NumberText::ParseInt(text);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return Engine::NumberText::ParseInt64(text);
    } else if constexpr (std::is_same_v<T, float>) {
        return Engine::NumberText::ParseFloat(text);
    } else {
        return Engine::NumberText::ParseDouble(text);
    }
}

template <class T>
T Utils::GetEnumFromString(const std::string& text, T defaultValue) {
    if (text.empty()) return defaultValue;
    auto v = Engine::EnumFromString<T>(text);
    return v ? *v : defaultValue;
}

template <class T>
bool Utils::TryGetEnumFromString(const std::string& text, T& value) {
    value = static_cast<T>(0);
    if (text.empty()) return false;
    auto v = Engine::EnumFromString<T>(text);
    if (!v) return false;
    value = *v;
    return true;
}

template <class T>
std::vector<T*> Utils::GetComponentsInImmediateChildren(const Engine::Transform* transform) {
    std::vector<T*> out;
    if (!transform) return out;
    for (Engine::Transform* child : transform->children())
        if (T* c = child->gameObject()->template GetComponent<T>()) out.push_back(c);
    return out;
}

template <class T>
void Utils::ShuffleIList(std::vector<T>& list, Engine::Random* random) {
    Engine::Random local;
    Engine::Random& r = random ? *random : local;
    int n = static_cast<int>(list.size());
    while (n > 1) {
        int k = r.Range(0, n);
        --n;
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

}  // namespace LumoCore

LUMO_ENUM_NAMES(LumoCore::ScreenType, {LumoCore::ScreenType::LandscapeTablet, "LandscapeTablet"},
                {LumoCore::ScreenType::Wide, "Wide"}, {LumoCore::ScreenType::VeryWide, "VeryWide"},
                {LumoCore::ScreenType::PortraitTablet, "PortraitTablet"}, {LumoCore::ScreenType::Tall, "Tall"},
                {LumoCore::ScreenType::VeryTall, "VeryTall"})
LUMO_ENUM_NAMES(LumoCore::EditorForcePlatformType, {LumoCore::EditorForcePlatformType::None, "None"},
                {LumoCore::EditorForcePlatformType::Android, "Android"}, {LumoCore::EditorForcePlatformType::IOS, "IOS"})
