// Store links of the maker's apps, opening them on the device, and rate-the-app.
#include <cctype>
#include <optional>

#include "android/Activity.h"
#include "android/Intent.h"
#include "android/JavaException.h"
#include "android/ReviewManager.h"
#include "core/GameModeFlags.h"
#include "core/GameSettings.h"
#include "core/LibraryState.h"
#include "core/ParentalGateOpener.h"
#include "core/RateUsWindow.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Component.h"

namespace LumoCore {

namespace {

using StoreType = GameSettings::AndroidStoreType;

constexpr const char* AMAZON_WEB = "http://www.amazon.com/gp/mas/dl/android?p=";
// The store id is joined directly to the final C, so id 123 ends the address in C123.
constexpr const char* APPGALLERY_WEB = "https://appgallery.huawei.com/marketshare/app/C";
constexpr const char* GOOGLE_PLAY_WEB = "https://play.google.com/store/apps/details?id=";

// The in-app review client of the last direct rating and the token between its two steps.
std::shared_ptr<Android::ReviewManager> g_reviewManager;
// Filled once the request step succeeds and cleared when the launch step completes, whether or not
// that step succeeded.
std::optional<Android::ReviewInfo> g_reviewInfo;

// Until a SettingsManager instance exists, the store is taken to be Google Play.
StoreType CurrentStore() {
    return SettingsManager::instance ? SettingsManager::instance->MainSettings().androidStore : StoreType::GooglePlay;
}

// Ids come from the cloud's library document: only unreserved characters go into a link as they are.
std::string PercentEncode(const std::string& text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned char because a negative value would be undefined for isalnum
    // and would index HEX out of range. Each byte is encoded by itself: a space, 0x20, becomes
    // %20, and a two-byte UTF-8 letter becomes two such groups.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// Answers true when the activity was started without a Java exception. A device without a matching
// app is an expected case, so the exception is logged as a plain message and the caller can try
// its next link.
bool TryStartView(const std::string& url, const std::string& package) {
    try {
        Android::Intent intent(Android::Intent::ACTION_VIEW, Android::Uri::parse(url));
        // Without a package the system is free to choose which app handles the link.
        if (!package.empty()) intent.setPackage(package);
        Android::Activity::startActivity(intent);
        return true;
    } catch (const Android::JavaException& e) {
        Utils::SystemLog(std::string("OpenSpecialUrlAndroid: ") + e.what());
        return false;
    }
}

// RateAppDirect is a routine and needs a component to run on: the library's host is preferred,
// then the settings manager. With neither, the error is logged and no page opens.
void StartRateAppDirect() {
    Engine::Component* host = LibraryState::Get().RoutineHost();
    if (!host) host = SettingsManager::instance;
    if (!host) {
        Utils::SystemLogError("RateAppDirect: no host to run on!");
        return;
    }
    host->StartRoutine(Utils::RateAppDirect());
}

void ShowRateUs(const std::function<void(bool)>& onFinish) {
    if (RateUsWindow::Get().Show(onFinish)) return;
    Utils::SystemLogError("window is not of type RateUs!");
    // No window will ever report a choice: the flow ends here, unrated.
    if (onFinish) onFinish(false);
}

void OpenStorePage(const std::string& url, const std::string& package, const std::string& fallback) {
    Utils::OpenSpecialUrlAndroid(url, package, fallback, nullptr);
}


}  // namespace

// A key that was never saved reads as 0, so the button shows until the stored value is exactly 1.
bool Utils::ShouldRateUsButtonBeVisible() { return Engine::Prefs::GetInt(HIDE_RATE_US_FOREVER_KEY, 0) != 1; }

// The three outputs are filled in every case. A missing id is only logged, and the caller gets no
// failure result to check.
void Utils::GetAndroidStoreUrl(const StoreLinks& game, std::string& url, std::string& urlFallback,
                               std::string& package) {
    const std::string gameId = std::to_string(game.gameId);
    switch (CurrentStore()) {
        case StoreType::AmazonAppStore: {
            const std::string& bundleId = game.amazonBundleId;
            if (bundleId.empty()) SystemLogError("bundleId is null or empty for gameId[" + gameId + "]");
            url = "amzn://apps/android?p=" + PercentEncode(bundleId);
            package = "com.amazon.venezia";
            urlFallback = AMAZON_WEB + PercentEncode(bundleId);
            break;
        }
        case StoreType::HUAWEIAppGallery: {
            const std::string& bundleId = game.appGalleryBundleId;
            const std::string& storeId = game.appGalleryStoreId;
            // The two ids serve different links, the bundle id the store app and the store id the
            // web page, so the error is kept for when both are missing.
            if (bundleId.empty() && storeId.empty())
                SystemLogError("bundleId and storeId are null or empty for gameId[" + gameId + "]");
            url = "appmarket://details?id=" + PercentEncode(bundleId);
            package = "com.huawei.appmarket";
            urlFallback = APPGALLERY_WEB + PercentEncode(storeId);
            break;
        }
        case StoreType::GooglePlay:
        // Shares the Google Play case, so a store value without a case of its own gets Google Play
        // links.
        default: {
            const std::string& bundleId = game.googlePlayBundleId;
            if (bundleId.empty()) SystemLogError("bundleId is null or empty for gameId[" + gameId + "]");
            url = "market://details?id=" + PercentEncode(bundleId);
            package = "com.android.vending";
            urlFallback = GOOGLE_PLAY_WEB + PercentEncode(bundleId);
            break;
        }
    }
}

// Tries the app link first, then the web page. fallbackAction runs only when the app link was
// given but did not start and there is no web page to try.
void Utils::OpenSpecialUrlAndroid(const std::string& url, const std::string& package, const std::string& fallbackUrl,
                                  std::function<void()> fallbackAction) {
    if (url.empty() && fallbackUrl.empty()) {
        SystemLogError("url and fallbackUrl are null or empty!");
        return;
    }
    if (!url.empty() && TryStartView(url, package)) return;
    if (fallbackUrl.empty()) {
        if (fallbackAction) fallbackAction();
        return;
    }
    // Any app that takes the page: the browser, or the store itself.
    TryStartView(fallbackUrl, "");
}

// What happens after a right answer is prepared first, then run at once or handed to the parental
// gate. onFinish may be null, and each path here checks it or passes it on to ShowRateUs, which
// does.
void Utils::RateApp(bool withParentalGate, std::function<void(bool)> onFinish) {
    const bool inReview = GameModeFlags::IsGameInReview();
    std::function<void()> onRight;
    if (inReview) {
        onRight = [onFinish] {
            StartRateAppDirect();
            // Reported right after the routine is started, not when it ends, so true here does not
            // mean that a rating was given.
            if (onFinish) onFinish(true);
        };
    } else {
        onRight = [onFinish] { ShowRateUs(onFinish); };
    }
    if (!withParentalGate) {
        onRight();
        return;
    }
    // Holds its own copy of onFinish, so it stays valid if the gate answers after RateApp has
    // returned.
    auto onWrong = [onFinish] {
        if (onFinish) onFinish(false);
    };
    // onRight is moved from here and must not be used afterwards; onWrong is passed without a
    // move, so it can still report the failed opening below.
    if (ParentalGateOpener::Get().Open(std::move(onRight), onWrong)) return;
    SystemLogError("RateApp: no parental gate to ask!");
    onWrong();
}

Engine::Routine Utils::RateAppDirect() {
    std::string url, fallback, package;
    {
        const std::optional<StoreLinks> game = LibraryState::Get().CurrentGameStoreLinks();
        if (!game) {
            SystemLogError("game is null!");
            co_return;
        }
        // Worked out before the store is checked, because both failure paths of the in-app review
        // open the same page.
        GetAndroidStoreUrl(*game, url, fallback, package);
    }
    if (CurrentStore() != StoreType::GooglePlay) {
        OpenStorePage(url, package, fallback);
        co_return;
    }

    g_reviewManager = Android::ReviewManagerFactory::create();
    // The local pointer keeps this run's client alive across the waits, even if another run
    // replaces g_reviewManager meanwhile.
    std::shared_ptr<Android::ReviewManager> manager = g_reviewManager;
    std::shared_ptr<Android::Task<Android::ReviewInfo>> request = manager->requestReviewFlow();
    // The wait condition holds only a raw pointer; request lives in the routine's frame and keeps
    // the task alive while it is polled.
    Android::Task<Android::ReviewInfo>* requestTask = request.get();
    co_await Engine::Wait::Until([requestTask] { return requestTask->isComplete(); });
    if (!request->isSuccessful()) {
        SystemLogError("RateAppDirect: requestReviewFlow failed errorCode[" + Android::ReviewErrorCodeName(request->errorCode) + "]");
        OpenStorePage(url, package, fallback);
        co_return;
    }

    g_reviewInfo = request->result;
    std::shared_ptr<Android::Task<bool>> launch = manager->launchReviewFlow(*g_reviewInfo);
    Android::Task<bool>* launchTask = launch.get();
    co_await Engine::Wait::Until([launchTask] { return launchTask->isComplete(); });
    // Dropped before the result is checked, so success and failure both leave no token behind.
    g_reviewInfo.reset();
    // Success means only that the review flow ended; Google Play does not tell the app whether the
    // user rated. The store page is opened only on failure.
    if (!launch->isSuccessful()) {
        SystemLogError("RateAppDirect: launchReviewFlow failed errorCode[" + Android::ReviewErrorCodeName(launch->errorCode) + "]");
        OpenStorePage(url, package, fallback);
    }
}

}  // namespace LumoCore
