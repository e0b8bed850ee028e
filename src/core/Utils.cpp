/*
 * Supplies static helpers for saved settings, delayed calls, files, text encoding, screen geometry
 * and loading indicators. Features of higher layers are reached through installed receivers such
 * as SoundMuting and LibraryState, while settings and files come through the SettingsManager and
 * FileManager instances, whose absence is handled here. Delayed calls run as routines on a host
 * component that the caller passes in. Several layout helpers read UI objects and hand plain
 * numbers to an arithmetic function, which can be used without any UI. ResetForTests sets the
 * static platform flags, thread id and forced platform to fixed values.
 */
#include "core/Utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "android/Device.h"
#include "core/CloudEnvironmentSource.h"
#include "core/FileManager.h"
#include "core/GameModeFlags.h"
#include "core/LibraryState.h"
#include "core/LoadingOverlay.h"
#include "core/ParentalGateOpener.h"
#include "core/ParentsArea.h"
#include "core/RateUsWindow.h"
#include "core/SoundMuting.h"
#include "core/SettingsManager.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/util/Clock.h"
#include "engine/util/Crypto.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace LumoCore {

// ---------------------------------------------------------------- flags, logging

void Utils::SystemLog(const std::string& message) { Engine::Log::Info(message); }
void Utils::SystemLogError(const std::string& message) { Engine::Log::Error(message); }

void Utils::SetMainThreadID() { _mainThreadId = std::this_thread::get_id(); }
// Meaningful only after SetMainThreadID has run on the main thread. After ResetForTests the stored
// id is a default one, which equals no running thread, so the answer is false.
bool Utils::IsMainThread() { return std::this_thread::get_id() == _mainThreadId; }

// Only writes the choice to the saved settings; the current run keeps its platform until
// LoadEditorForcePlatformIfNeeded reads the key.
void Utils::SetForcePlatformForNextPlayMode(EditorForcePlatformType type) {
    if (!IsEditor) return;
    Engine::Prefs::SetInt(EDITOR_FORCE_PLATFORM_KEY, static_cast<int>(type));
    SystemLog("Forcing " + Engine::EnumToString(type) + " behaviour in next PlayMode.");
}

void Utils::LoadEditorForcePlatformIfNeeded() {
    if (!IsEditor || !Engine::Prefs::HasKey(EDITOR_FORCE_PLATFORM_KEY)) return;
    _editorForcePlatform = static_cast<EditorForcePlatformType>(Engine::Prefs::GetInt(EDITOR_FORCE_PLATFORM_KEY, 0));
    Engine::Log::Warning("Forcing " + Engine::EnumToString(_editorForcePlatform) + " behaviour in editor!");
    // The key is used once: deleting it here makes the run after this one start unforced unless
    // the choice is saved again.
    Engine::Prefs::DeleteKey(EDITOR_FORCE_PLATFORM_KEY);
}

// ---------------------------------------------------------------- clock, environment

int64_t Utils::GetTimeNow() { return Engine::Clock::NowUnixMs(); }

// For example 19800 gives "+05:30" and -12600 gives "-03:30". An offset of 1800 gives "00:30"
// without a sign, because its hour part is 0, while -1800 still gives "-00:30".
std::string Utils::FormatUtcOffset(int offsetSeconds) {
    // "hh:mm:ss" with '-' when negative, '+' only when the hour part is positive; ":ss" dropped.
    bool negative = offsetSeconds < 0;
    // The sign is taken off before dividing, so hours and minutes both come out non-negative and
    // the minus is put in front once.
    int a = std::abs(offsetSeconds);
    int hours = a / 3600, minutes = (a / 60) % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", hours, minutes);
    if (negative) return std::string("-") + buf;
    if (hours > 0) return std::string("+") + buf;
    return buf;
}

std::string Utils::GetLocalTimeZoneDSTOffset() { return FormatUtcOffset(Engine::Clock::LocalUtcOffsetSeconds()); }

EnvType Utils::CloudEnvironment() { return CloudEnvironmentSource::Get().Environment(); }

// Production uses the bare key; other environments put their enum name and an underscore in front,
// so their saved values stay apart on one device. Changing an enum name would orphan the values
// saved under it.
std::string Utils::GetKeyForEnvironment(const std::string& key) {
    EnvType env = CloudEnvironment();
    if (env == EnvType::Prod) return key;
    return Engine::EnumToString(env) + "_" + key;
}

bool Utils::CanShowUrlLog() { return CloudEnvironment() == EnvType::Dev; }

Analytics::PlatformType Utils::GetPlatformTypeForCloud() {
    // Stands in while no settings manager exists. It must live as long as the reference below,
    // hence a local of the whole function.
    GameSettings fresh;
    const GameSettings& settings = SettingsManager::instance ? SettingsManager::instance->MainSettings() : fresh;
    if (settings.androidStore == GameSettings::AndroidStoreType::GooglePlay) return Analytics::PlatformType::GooglePlay;
    // Google Play is the one store mapped here; another setting is logged and reported as None.
    SystemLogError("No case found for appstore[" + Engine::EnumToString(settings.androidStore) + "]");
    return Analytics::PlatformType::None;
}

// ---------------------------------------------------------------- scheduling

namespace {
// The routines take their arguments by value because the coroutine frame outlives the call that
// created it; a reference parameter could dangle after the first co_await.
Engine::Routine TimerRoutine(float duration, std::function<void()> action) {
    co_await Engine::Wait::Seconds(duration);
    if (action) action();
}
Engine::Routine NextFrameRoutine(std::function<void()> action) {
    co_await Engine::Wait::Frame();
    if (action) action();
}
Engine::Routine EndOfFrameRoutine(std::function<void()> action) {
    co_await Engine::Wait::EndOfFrame();
    if (action) action();
}
Engine::Routine ConditionRoutine(std::function<bool()> condition, std::function<void()> action, float checkInterval,
                                 float maxWaitTime, std::function<void()> onMaxWaitTimeReached) {
    float waited = 0.0f;
    while (true) {
        if (condition && condition()) {
            if (action) action();
            co_return;
        }
        co_await Engine::Wait::Seconds(checkInterval);
        waited += checkInterval;  // summed, not read from a clock
        if (maxWaitTime > 0.0f && waited >= maxWaitTime) {
            if (onMaxWaitTimeReached) onMaxWaitTimeReached();
            co_return;
        }
    }
}
}  // namespace

// Without a host there is nothing to run the routine: an empty handle comes back and the action is
// never called. The same holds for the other scheduling helpers below.
Engine::RoutineHandle Utils::SetTimer(Engine::Component* host, float duration, std::function<void()> action) {
    if (!host) return {};
    return host->StartRoutine(TimerRoutine(duration, std::move(action)));
}

Engine::RoutineHandle Utils::ExecuteNextFrame(Engine::Component* host, std::function<void()> action) {
    if (!host) return {};
    return host->StartRoutine(NextFrameRoutine(std::move(action)));
}

Engine::RoutineHandle Utils::ExecuteAfterEndOfFrame(Engine::Component* host, std::function<void()> action) {
    if (!host) return {};
    return host->StartRoutine(EndOfFrameRoutine(std::move(action)));
}

Engine::RoutineHandle Utils::ExecuteOnCondition(Engine::Component* host, std::function<bool()> condition, std::function<void()> action,
                                                float checkInterval, float maxWaitTime, std::function<void()> onMaxWaitTimeReached) {
    // The floor also keeps the loop's sum growing: with an interval of 0, waited would stay at 0
    // and maxWaitTime could never be reached.
    if (checkInterval < 0.1f) {
        SystemLogError("checkInterval can't be below 0.1f!");
        checkInterval = 0.1f;
    }
    if (!host) return {};
    return host->StartRoutine(
        ConditionRoutine(std::move(condition), std::move(action), checkInterval, maxWaitTime, std::move(onMaxWaitTimeReached)));
}

// ---------------------------------------------------------------- saved settings

void Utils::IncrementPrefsInt(const std::string& key) {
    // Saturates: a counter at its top stays there instead of wrapping negative.
    const int value = Engine::Prefs::GetInt(key, 0);
    if (value < std::numeric_limits<int>::max()) Engine::Prefs::SetInt(key, value + 1);
}

// The value is kept as decimal text, so the full 64-bit range survives. Read it back with
// GetLongPrefs, not with an integer read of the same key.
void Utils::SetLongPrefs(const std::string& key, int64_t value) { Engine::Prefs::SetString(key, Engine::NumberText::ToString(value)); }

// A missing key, an empty text and a text that does not parse all give defaultValue, without a log
// entry.
int64_t Utils::GetLongPrefs(const std::string& key, int64_t defaultValue) {
    std::string text = Engine::Prefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    auto v = Engine::NumberText::ParseInt64(text);
    return v ? *v : defaultValue;
}

// ---------------------------------------------------------------- files

bool Utils::TryLoadTextFile(const std::string& fileName, std::string& text) {
    // Once the file manager exists its answer is final; the private folder below is not tried
    // after a failure there.
    if (FileManager::instance) return FileManager::instance->TryLoadTextFile(fileName, text);
    // Until the file store exists: the app's private folder, plain names only.
    auto path = Engine::Files::SafeJoin(Android::Device::PersistentDataPath(), fileName);
    // A name that SafeJoin rejects and a device that is not open both count as a failed load,
    // before any disk access.
    if (!path || !Android::Device::IsOpen()) return false;
    std::string error;
    auto content = Engine::Files::ReadAll(*path, &error);
    if (!content) {
        // A file that does not exist is an ordinary outcome and stays silent; only one that is
        // present but unreadable is logged. In both cases text keeps its earlier content.
        if (Engine::Files::Exists(*path)) Engine::Log::Error("Utils.TryLoadTextFile: " + error);
        return false;
    }
    text = std::move(*content);
    return true;
}

bool Utils::TryLoadSharedTextFile(const std::string& fileName, std::string& text) {
    // The folder shared between the maker's apps does not exist before its store is built.
    return FileManager::instance && FileManager::instance->TryLoadSharedTextFile(fileName, text);
}

// ---------------------------------------------------------------- JSON

std::string Utils::JsonValueText(const JsonValue& value) {
    // Signed and unsigned integers have separate cases so that values above the int64 range are
    // not squeezed through a signed type. Booleans are capitalised, unlike in JSON, and arrays and
    // objects fall to the default case as JSON text.
    switch (value.type()) {
        case JsonValue::value_t::null: return "";
        case JsonValue::value_t::string: return value.get<std::string>();
        case JsonValue::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case JsonValue::value_t::number_integer: return Engine::NumberText::ToString(value.get<int64_t>());
        case JsonValue::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        case JsonValue::value_t::number_float: return Engine::NumberText::ToString(value.get<double>());
        default: return value.dump();
    }
}

// ---------------------------------------------------------------- text, hashing

std::string Utils::CalculateMD5Hash(const std::string& input) {
    // UTF-8 bytes: the same as ASCII for ASCII names, no collisions for the rest.
    return Engine::Crypto::ToHex(Engine::Crypto::Md5(input), true);
}

std::string Utils::CalculateSHA1(const std::string& input) { return Engine::Crypto::ToHex(Engine::Crypto::Sha1(input), false); }

namespace {
// Walks the text one sequence at a time: the lead byte gives the length, then each following byte
// must be a continuation byte.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte select 1 to 4 bytes; 0 marks a byte that cannot start a
        // sequence. For example 0xC3 shifted right by 5 is 6, so two bytes are expected, and a
        // following 0xA9 passes because its top two bits are 10.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length test must come before the loop, which would otherwise read past the end of a
        // cut-off sequence.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}
}  // namespace

// Failure is logged and returns "", which is also the result for empty input, so a caller can't
// tell the two apart by the return value.
std::string Utils::ConvertStringToBase64String(const std::string& text) {
    if (!IsValidUtf8(text)) {
        SystemLogError("Failed to convert string to Base64String! stringToConvert[" + text + "] Exception: text is not valid UTF-8");
        return "";
    }
    return Engine::Crypto::Base64Encode(text);
}

std::string Utils::ConvertBase64StringToString(const std::string& base64String) {
    auto decoded = Engine::Crypto::Base64Decode(base64String);
    if (!decoded) {
        SystemLogError("Failed to convert Base64String to string! base64String[" + base64String +
                       "] Exception: The input is not a valid Base-64 string");
        return "";
    }
    // Valid Base64 can still decode to arbitrary bytes, so the result is checked again before it
    // is handed out as text.
    if (!IsValidUtf8(*decoded)) {
        SystemLogError("Failed to convert Base64String to string! base64String[" + base64String +
                       "] Exception: The decoded bytes are not valid UTF-8");
        return "";
    }
    return *decoded;
}

// Pass a generator to control the sequence, for instance a seeded one; otherwise a new local
// generator is used for this call. A length of 0 or less gives an empty string.
std::string Utils::GenerateRandomString(int length, Engine::Random* random) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    Engine::Random local;
    Engine::Random& r = random ? *random : local;
    std::string out;
    // 62 is 26 + 26 + 10, the number of characters in kChars; index 62 itself is the terminating
    // zero. Change both together.
    for (int i = 0; i < length; ++i) out += kChars[r.Range(0, 62)];
    return out;
}

// Each upper-case letter after the first character starts a new word: "GamePlay" becomes
// "game_play", and "MyURL" becomes "my_u_r_l". Letters are tested byte by byte.
std::string Utils::ConvertCamelCaseToUnderscoreCase(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (i > 0 && std::isupper(c)) out += '_';
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

// Up to 50 the exact count is shown, without a plus even when one is asked for. Above that it is
// rounded down to tens: 128 gives "120" or "+120". Without library data the text falls back to 50.
std::string Utils::GetGamesAmountToView(bool addPlusIfNeeded) {
    const LibraryState::Games info = LibraryState::Get().GamesInfo();
    if (!info.hasInstance || !info.hasData) {
        SystemLogError(!info.hasInstance ? "LibraryDataManager.Instance is null!" : "LibraryDataManager.Instance.CurrentData is null!");
        return addPlusIfNeeded ? "+50" : "50";
    }
    int n = info.count;
    if (n <= 50) return Engine::NumberText::ToString(n);
    // Integer division drops the last digit before multiplying, so the number shown never exceeds
    // the real count.
    std::string rounded = Engine::NumberText::ToString(n / 10 * 10);
    return addPlusIfNeeded ? "+" + rounded : rounded;
}

// ---------------------------------------------------------------- screen

Engine::Vector2 Utils::ScreenSize() {
    return {static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height())};
}

// 2400 x 1080 has ratio 2.22 and is VeryWide, 1920 x 1080 has 1.78 and is Wide, 1024 x 768 has
// 1.33 and is a LandscapeTablet. The portrait limits 0.5 and 0.625 are the inverses of 2.0 and
// 1.6, so turning the screen gives the matching type. A square screen takes the portrait branch.
ScreenType Utils::GetScreenType(float width, float height) {
    float r = width / height;
    if (width > height) {
        if (r >= 2.0f) return ScreenType::VeryWide;
        if (r >= 1.6f) return ScreenType::Wide;
        return ScreenType::LandscapeTablet;
    }
    if (r <= 0.5f) return ScreenType::VeryTall;
    if (r <= 0.625f) return ScreenType::Tall;
    return ScreenType::PortraitTablet;
}

ScreenType Utils::GetScreenType() {
    auto s = ScreenSize();
    return GetScreenType(s.x, s.y);
}

float Utils::GetScreenAspectRatio() {
    auto s = ScreenSize();
    return s.x / s.y;
}
// A square screen is neither landscape nor portrait, so one test is not the negation of the other.
bool Utils::IsLandscape() {
    auto s = ScreenSize();
    return s.x > s.y;
}
bool Utils::IsPortrait() {
    auto s = ScreenSize();
    return s.x < s.y;
}
// These tests overlap, unlike the values of GetScreenType: a ratio of 2.2 is both wide and very
// wide.
bool Utils::IsWideScreen() { return GetScreenAspectRatio() >= 1.6f; }
bool Utils::IsVeryWideScreen() { return GetScreenAspectRatio() >= 2.0f; }
bool Utils::IsTallScreen() { return GetScreenAspectRatio() <= 0.625f; }
bool Utils::IsVeryTallScreen() { return GetScreenAspectRatio() <= 0.5f; }

// ---------------------------------------------------------------- layout

Utils::TextFit Utils::FitWidthToText(float preferredWidth, float currentWidth, int fontSize, float minDelta, float maxWidth,
                                     bool shrinkTextIfNeeded) {
    // The result starts as "nothing changed", so the early return below hands back the current
    // width and font size.
    TextFit fit;
    fit.newWidth = currentWidth;
    fit.newFontSize = fontSize;
    float p = preferredWidth, w = currentWidth;
    // Text that leaves more than minDelta to spare keeps its box. With width 100 and minDelta 10,
    // a text of 80 changes nothing, while one of 95 gives a new width of 105.
    if (p < w - minDelta) return fit;
    if (p + minDelta > maxWidth && shrinkTextIfNeeded)
        fit.newFontSize = static_cast<int>(static_cast<float>(fontSize) * maxWidth / (p + minDelta));
    // The font is scaled by maxWidth over the wanted width: size 40, text 180, minDelta 20 and
    // maxWidth 150 give 40 * 150 / 200 = 30. The width is then held between 0 and maxWidth, so
    // widthChange is negative when the box was wider than the limit.
    float width = p + minDelta;
    width = width < 0 ? 0 : (width > maxWidth ? maxWidth : width);
    fit.newWidth = width;
    fit.widthChange = width - w;
    fit.changed = true;
    return fit;
}

// With both sides considered the scale covers the screen, and the rect may overhang on one side.
// For a 1920 x 1080 screen and a 1000 x 1000 rect, height gives 1.08; the scaled width of 1080
// falls short of 1920, so the scale becomes 1.92. With width alone the scale starts at 1 and
// changes only if the rect is narrower than the screen.
std::optional<float> Utils::FitScaleToScreen(Engine::Vector2 screen, Engine::Rect rect, bool considerWidth, bool considerHeight) {
    float s = 1.0f;
    // A zero side would give an infinite scale: keep the current one instead.
    if (considerHeight) {
        if (rect.height == 0.0f) return std::nullopt;
        s = screen.y / rect.height;
    }
    if (considerWidth && screen.x > s * rect.width) {
        if (rect.width == 0.0f) return std::nullopt;
        s = screen.x / rect.width;
    }
    if (!std::isfinite(s)) return std::nullopt;
    return s;
}

Engine::Vector2 Utils::GetScrollRectCenteredNormalizedPosition(const ScrollRectGeometry& g) {
    // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    auto size = [](const std::array<Engine::Vector3, 4>& c) {
        // Sides are measured as distances between corners rather than as coordinate differences,
        // so a rotated rect still gives its own width and height.
        return Engine::Vector2(Engine::Vector2::Distance(c[0].xy(), c[3].xy()), Engine::Vector2::Distance(c[0].xy(), c[1].xy()));
    };
    Engine::Vector2 viewportCenter = (g.viewportCorners[0].xy() + g.viewportCorners[2].xy()) * 0.5f;
    Engine::Vector2 d = viewportCenter - g.centerOnPosition.xy();
    // The distance the content can travel. With content 300 wide, a viewport of 100 and a target
    // 50 to the right of the centre, range.x is 200 and d.x is -50, so the normalized position
    // rises by 0.25.
    Engine::Vector2 range = size(g.contentCorners) - size(g.viewportCorners);
    Engine::Vector2 result = g.normalizedPosition;
    // An axis whose content fits the viewport cannot scroll: it keeps its position.
    if (range.x != 0.0f) result.x -= d.x / range.x;
    if (range.y != 0.0f) result.y -= d.y / range.y;
    // Keeps non-finite numbers out of the scroll position: NaN becomes 0, and an infinite value
    // goes back to the position passed in.
    if (!std::isfinite(result.x)) result.x = std::isnan(result.x) ? 0.0f : g.normalizedPosition.x;
    if (!std::isfinite(result.y)) result.y = std::isnan(result.y) ? 0.0f : g.normalizedPosition.y;
    // Only unrestricted movement may leave the 0 to 1 range; otherwise a target near an edge stops
    // at the end of the content and is not fully centred.
    if (!g.unrestricted) {
        result.x = result.x < 0 ? 0 : (result.x > 1 ? 1 : result.x);
        result.y = result.y < 0 ? 0 : (result.y > 1 ? 1 : result.y);
    }
    return result;
}

// Collects the geometry from the live objects and leaves the arithmetic to the overload above. A
// missing view or content rect keeps the corner values that ScrollRectGeometry starts with.
Engine::Vector2 Utils::GetScrollRectCenteredNormalizedPosition(const Engine::ScrollRect& scrollRect,
                                                               const Engine::Transform& centerOn) {
    ScrollRectGeometry g;
    Engine::Vector3 corners[4];
    if (Engine::RectTransform* view = scrollRect.viewRect()) {
        view->GetWorldCorners(corners);
        std::copy(corners, corners + 4, g.viewportCorners.begin());
    }
    if (Engine::RectTransform* content = scrollRect.content.Get()) {
        content->GetWorldCorners(corners);
        std::copy(corners, corners + 4, g.contentCorners.begin());
    }
    g.centerOnPosition = centerOn.position();
    g.normalizedPosition = scrollRect.normalizedPosition();
    g.unrestricted = scrollRect.movementType == Engine::MovementType::Unrestricted;
    return GetScrollRectCenteredNormalizedPosition(g);
}

// Applies the same rule as FitWidthToText directly to the objects and returns the change in width,
// which is 0 when nothing was resized or an argument is null. Keep the two in step when changing
// the rule.
float Utils::FitRectTransfromWidthToText(Engine::RectTransform* rect, Engine::Text* text, float minDelta,
                                         float maxWidth, bool shrinkTextIfNeeded) {
    if (!rect || !text) return 0.0f;
    const float p = text->preferredWidth();
    const float w = rect->sizeDelta().x;
    if (p < w - minDelta) return 0.0f;
    if (p + minDelta > maxWidth && shrinkTextIfNeeded && p + minDelta > 0)
        text->fontSize = static_cast<int>(static_cast<float>(text->fontSize) * maxWidth / (p + minDelta));
    // std::clamp needs its lower bound not to exceed the upper one, so a negative maxWidth is
    // raised to 0 first.
    const float newWidth = std::clamp(p + minDelta, 0.0f, std::max(0.0f, maxWidth));
    rect->SetSizeDelta({newWidth, rect->sizeDelta().y});
    return newWidth - w;
}

std::shared_ptr<Engine::Sprite> Utils::CreateSprite(std::shared_ptr<Engine::Texture2D> texture, SpriteMeshType meshType) {
    if (!texture) return nullptr;
    auto sprite = Engine::Sprite::Create(std::move(texture));
    sprite->meshType = meshType;
    sprite->extrude = 1;
    return sprite;
}

// Returns the scale in force after the call, read from the x axis when nothing was changed, or 0
// for a null transform.
float Utils::FitUIContentToScreen(Engine::Transform* transformToScale, Engine::Vector2 screen, Engine::Rect rectToConsider,
                                  bool considerWidth, bool considerHeight) {
    if (!transformToScale) return 0.0f;
    float current = transformToScale->localScale().x;
    // A width of 0 means that the caller gave no rect: the transform's own rect replaces the whole
    // argument, its height included.
    if (rectToConsider.width == 0.0f) {
        auto* rt = transformToScale->rectTransform();
        if (!rt) {
            SystemLogError("No rect info to use!");
            return current;
        }
        rectToConsider = rt->rect();
    }
    auto s = FitScaleToScreen(screen, rectToConsider, considerWidth, considerHeight);
    if (!s) return current;  // a zero-sized rect would give an infinite scale
    transformToScale->SetLocalScale(Engine::Vector3(*s, *s, *s));
    return *s;
}

// Only blankness is tested: a text with at least one character that is not white space returns
// true, whatever its form. logErrorIfNotValid affects the log, not the result.
bool Utils::AssertIsValidUrl(const std::string& url, bool logErrorIfNotValid) {
    bool blank = true;
    for (char c : url)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    if (blank && logErrorIfNotValid) SystemLogError("Url Is Null Or White Space!");
    return !blank;
}

// ---------------------------------------------------------------- sound, loading overlay

void Utils::SetGameSoundMute(bool mute, const std::vector<int>& excludeChannels) {
    SoundMuting& sound = SoundMuting::Get();
    sound.SetMusicMute(mute);
    sound.SetSoundMute(mute, excludeChannels);
}

void Utils::ShowAvalibleLoading() {
    LoadingOverlay& overlay = LoadingOverlay::Get();
    overlay.SetBackButtonEnable(false);
    // One indicator is chosen: the parents' area shows its own spinner when open, otherwise the
    // overlay blocks clicks. The back button is disabled in both cases, so pair this call with
    // HideAvalibleLoading.
    if (ParentsArea::Get().IsOpen())
        ParentsArea::Get().ShowSpinner(true);
    else
        overlay.ShowClickBlocker(true);
}

void Utils::HideAvalibleLoading() {
    LoadingOverlay& overlay = LoadingOverlay::Get();
    overlay.SetBackButtonEnable(true);
    if (ParentsArea::Get().IsOpen()) ParentsArea::Get().ShowSpinner(false);
    // Cleared whether or not the parents' area is open, because that area may have opened after
    // the blocker was shown.
    overlay.ShowClickBlocker(false);
}

void Utils::ResetForTests() {
    IsEditor = false;
    IsAndroid = true;
    IsIOS = false;
    _mainThreadId = {};
    _editorForcePlatform = EditorForcePlatformType::None;
}

}  // namespace LumoCore

namespace LumoCore {

// Takes the first mapped name, or the fallback when there is no manager or no name. The check on
// start-up scenes is needed here too, since SettingsManager applies its own only to Home and only
// to loaded assets, not to those given to SetSettings. The fallback itself is exempt, so the
// caller must pass a scene that can be loaded.
void Utils::LoadFirstGameScene(Analytics::SceneName sceneName, const std::string& fallbackGameSceneName) {
    std::string name;
    if (SettingsManager::instance) name = SettingsManager::instance->ExtraSettings().sceneMap.GetFirstGameSceneName(sceneName);
    if (name.empty()) name = fallbackGameSceneName;
    // Start and the splash would run the start-up again, every frame, for ever.
    if (name != fallbackGameSceneName && Engine::SceneList::IndexOf(name) <= 1) {
        Engine::Log::Error("Scene map: first scene [" + name + "] is " +
                           (Engine::SceneList::IndexOf(name) < 0 ? "unknown" : "a start-up scene") + "; loading [" +
                           fallbackGameSceneName + "]");
        name = fallbackGameSceneName;
    }
    Engine::SceneManager::LoadScene(name, Engine::LoadSceneMode::Single);
}

// The resets keep static state and installed receivers of one test from reaching the next; a new
// receiver read by Utils needs its own entry here.
LUMO_TEST_RESET(Core, Utils::ResetForTests);
// What the higher layers installed for core (Utils is linked wherever they are read).
LUMO_TEST_RESET(Core, CloudEnvironmentSource::Uninstall);
LUMO_TEST_RESET(Core, GameModeFlags::Uninstall);
LUMO_TEST_RESET(Core, SoundMuting::Uninstall);
LUMO_TEST_RESET(Core, LoadingOverlay::Uninstall);
LUMO_TEST_RESET(Core, ParentsArea::Uninstall);
LUMO_TEST_RESET(Core, LibraryState::Uninstall);
LUMO_TEST_RESET(Core, ParentalGateOpener::Uninstall);
LUMO_TEST_RESET(Core, RateUsWindow::Uninstall);

}  // namespace LumoCore
