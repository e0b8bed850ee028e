/*
 * Runs a full-screen web page inside its own app scene and answers the commands that page sends
 * back. OpenScene turns the screen, keeps the return scene and wanted path in static state, and
 * loads the scene; the component then probes the host with a HEAD request and creates the browser
 * view. Page addresses go through BuildUrl, which puts a signed token first in the query and
 * checks that the result still lies under the configured base. Messages come back through
 * OnWebViewMessage, which ignores origins other than the page's own. Two flags, _isLoaded and
 * _loadingInProgress, decide when the view may be shown and whether a resume or reload is
 * accepted. Leaving should go through CloseScene or OpenLibrary, which clear IsSceneOpen before
 * the next scene loads.
 */
#include "parents/ForParentsManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "android/Activity.h"
#include "android/Device.h"
#include "android/Intent.h"
#include "android/JavaException.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "core/TextUtils.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/JsonRecord.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "online/CloudEnvironments.h"
#include "online/JWTService.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"
#include "presentation/scenes/ScreenOrientationManager.h"
#include "presentation/sound/BackgroundMusic.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::ForParents {

using LumoCloud::JWTService;
using LumoCloud::LumoCloudManager;
using LumoCloud::User;

namespace {
// Gives at least one piece, so callers may read pieces[0] unchecked: text without the separator
// comes back whole, and empty pieces are kept. The separator must not be empty, or the search
// would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Puts back together what Split took apart, starting at piece from; when from is past the end the
// result is empty.
std::string Join(const std::vector<std::string>& pieces, size_t from, const std::string& separator) {
    std::string out;
    for (size_t i = from; i < pieces.size(); ++i) {
        if (i > from) out += separator;
        out += pieces[i];
    }
    return out;
}

// An unset variable reads as empty text, because a std::string must not be built from a null
// pointer.
std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Removes every slash at the end, so a base can be followed directly by a path that starts with
// one.
std::string WithoutTrailingSlash(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// The page's path inside its base: "" for an address without one.
std::string PathOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    // The search starts after the three characters of "://", so the slashes of the scheme are not
    // taken for the path. If "?" or "#" comes before any slash, the address has no path.
    const size_t start = url.find_first_of("/?#", scheme + 3);
    if (start == std::string::npos || url[start] != '/') return "";
    const size_t end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Decodes one level of query encoding so a parameter name can be compared as a server would read
// it: "j%77t" becomes "jwt", and "+" becomes a space.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both characters after "%" must exist and be hex digits, otherwise std::stoi could throw
        // or read too little; an incomplete escape such as "%2" at the end is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// ".", "..", and their encoded forms (".%2e", "%2E%2e", ...), which browsers resolve.
bool IsDotSegment(const std::string& segment) {
    // Lower case first, so one search finds both "%2e" and "%2E". For example ".%2E" turns into
    // ".%2e" and then "..".
    std::string lower = segment;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t at = lower.find("%2e"); at != std::string::npos; at = lower.find("%2e", at + 1)) lower.replace(at, 3, ".");
    return lower == "." || lower == "..";
}

// Nine digits at most keeps a later std::stoi in range: 999999999 still fits a 32-bit int, while
// ten digits might not. Signs, spaces and empty text are refused.
bool IsDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Tells "no connection" apart from other failures of the HEAD request by its text. The first pair
// must match the whole message, the second list may appear anywhere in it, and case does not
// matter.
bool IsNoInternetHeadError(const std::string& error) {
    std::string lower = error;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The engine's own texts first, then what the HTTP library reports for the same two cases.
    for (const char* text : {"cannot connect to destination host", "cannot resolve destination host"})
        if (lower == text) return true;
    for (const char* text : {"couldn't connect", "failed to connect", "could not connect", "could not resolve host",
                             "couldn't resolve host"})
        if (lower.find(text) != std::string::npos) return true;
    return false;
}

// Has the page report its path and query as "location", relative to the base and without
// its token: the reload puts a fresh token and the base in front again.
std::string ResumeScript(const std::string& basePath) {
    // Going through a JSON value makes dump() return a quoted and escaped literal that can be
    // placed straight into the script.
    Engine::Json::Value base = basePath;
    // With base "/app", a page at "/app/games/?jwt=T&x=1" reports "/games/?x=1". The "/?" form
    // matters, because IsAcceptedPath and BuildUrl split path from query at exactly that pair.
    return "(function(){var base=" + base.dump() +
           ";var p=window.location.pathname;if(base&&p.indexOf(base)===0)p=p.slice(base.length);if(!p)p='/';"
           "var q=new URLSearchParams(window.location.search);q.delete('jwt');var s=q.toString();"
           "window.location.assign('appmsg:location?'+p+(s?'?'+s:''));})();";
}

}  // namespace

// ---------------------------------------------------------------- addresses

std::string ForParentsManager::GetBaseUrl(EnvType env) {
    // An unset host variable gives an empty base. BuildUrl then refuses to build an address and
    // IsPageOrigin accepts no origin, so callers need no check of their own.
    switch (env) {
    case EnvType::Prod: return WithoutTrailingSlash(EnvText("LUMO_PARENTS_HOST"));
    case EnvType::Dev:
    case EnvType::Staging: return WithoutTrailingSlash(EnvText("LUMO_PARENTS_DEV_HOST"));
    case EnvType::LocalHost: {
        // The local cloud serves the page itself, at its own origin.
        std::string url = EnvText("LUMO_PARENTS_LOCALHOST_URL");
        if (url.empty()) url = Engine::WebView::OriginOf(LumoCloud::CloudEnvironments::Get(EnvType::LocalHost).baseUrl);
        return WithoutTrailingSlash(url);
    }
    }
    Utils::SystemLogError("No case found for Env[" + std::to_string(static_cast<int>(env)) + "]");
    return "";
}

// Accepts a path relative to the base, optionally followed by "/?" and a query. "/games/?x=1"
// passes; "/games?x=1" does not, since its "?" is not preceded by a slash and stays in the path
// part; "/games/?j%77t=x" fails because the name decodes to "jwt". Empty text is refused, so
// callers that allow it must test for that first.
bool ForParentsManager::IsAcceptedPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // A second slash or a backslash here can make a browser read what follows as a host name.
    if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) return false;
    // Browsers treat a backslash like a slash and drop tabs and line breaks from addresses, so
    // text containing them could be read differently from what is checked here.
    for (unsigned char c : path)
        if (c == '\\' || c < 0x20 || c == 0x7f) return false;
    const std::vector<std::string> pieces = Split(path, "/?");
    // The path itself: a "?" or "#" in it would put the token into another
    // parameter or into the fragment, and dot segments are resolved by the
    // browser after our check (".." in any case or encoding).
    const std::string& own = pieces[0];
    if (own.find_first_of("?#") != std::string::npos) return false;
    for (const std::string& segment : Split(own, "/"))
        if (IsDotSegment(segment)) return false;
    // The query the path brings may not carry a token of its own.
    for (size_t i = 1; i < pieces.size(); ++i)
        for (const std::string& parameter : Split(pieces[i].substr(0, pieces[i].find('#')), "&"))
            if (PercentDecoded(parameter.substr(0, parameter.find('='))) == "jwt") return false;
    return true;
}

// Joins base, path, token and extra query: base B, token T and "/games/?x=1" give
// "B/games/?jwt=T&x=1", while no path gives "B/?jwt=T&". Returns nullopt, after logging a redacted
// text, when the path is refused or the finished address fails the checks at the end.
std::optional<std::string> ForParentsManager::BuildUrl(const std::string& baseUrl, const std::string& token,
                                                       const std::optional<std::string>& urlPathAddition) {
    const std::string request = urlPathAddition.value_or("");
    std::string path, extra;
    // Empty text and "/" both mean the root page. They skip the path check, which would refuse the
    // empty one.
    if (!request.empty() && request != "/") {
        if (!IsAcceptedPath(request)) {
            Utils::SystemLogError("ForParents: refused page path[" + RedactToken(request) + "]");
            return std::nullopt;
        }
        std::vector<std::string> pieces = Split(request, "/?");
        path = pieces[0];
        // Only the first "/?" separates path from query; later ones belong to the query and are
        // put back as they were.
        extra = Join(pieces, 1, "/?");
    }
    std::string url = baseUrl + path + "/?jwt=" + token + "&" + extra;
    // The search continues three characters on, just behind the "%20" it has inserted.
    for (size_t at = url.find(' '); at != std::string::npos; at = url.find(' ', at + 3)) url.replace(at, 1, "%20");
    // The address as a browser reads it must still be the page's host, under the
    // page's own path, with the token as the first parameter of its query.
    const std::string origin = Engine::WebView::OriginOf(url);
    const std::string basePath = PathOf(baseUrl);
    const std::string builtPath = PathOf(url);
    const size_t authority = url.find("://");
    // Finds where the query or fragment begins. A "#" found first makes the comparison with
    // "?jwt=" below fail, so the token cannot end up in the fragment.
    const size_t query = authority == std::string::npos ? std::string::npos : url.find_first_of("?#", authority + 3);
    // A plain prefix test is not enough: with base path "/app", "/app/games" belongs to it but
    // "/application" does not, hence the check that the next character is a slash. An empty base
    // path accepts any path.
    const bool underBase = builtPath.compare(0, basePath.size(), basePath) == 0 &&
                           (builtPath.size() == basePath.size() || basePath.empty() || builtPath[basePath.size()] == '/');
    // The 5 is the length of "?jwt=", so the comparison covers the parameter name and the whole
    // token.
    if (origin.empty() || origin != Engine::WebView::OriginOf(baseUrl) || !underBase || query == std::string::npos ||
        url.compare(query, 5 + token.size(), "?jwt=" + token) != 0) {
        Utils::SystemLogError("ForParents: the page address left its host[" + RedactToken(url) + "]");
        return std::nullopt;
    }
    return url;
}

// Signs a description of this device, app build and user with the device's passphrase. LoadPage
// calls it for each address, so the token reflects the installed games and sign-in state at that
// moment. Returns empty text when signing fails.
std::string ForParentsManager::CreateToken() {
    const GameSettings& settings = SettingsManager::CurrentMainSettings();
    Engine::Json::Value payload = Engine::Json::Value::object();
    payload["device_token"] = User::GetDeviceToken();
    payload["lumocore_version"] = LumoCloudManager::LUMOCORE_VERSION;
    payload["game_id"] = settings.gameId;
    payload["build_number"] = settings.bundleVersionCode;
    payload["cms_version"] = LumoCloudManager::CMS_VERSION;
    Engine::Json::Value installed = Engine::Json::Value::array();
    // Without a library manager the list is still sent, as an empty array.
    if (Library::LibraryDataManager::Instance)
        for (int id : Library::LibraryDataManager::Instance->GetInstalledGames()) installed.push_back(id);
    payload["installed_games"] = std::move(installed);
    payload["platform"] = static_cast<int>(Utils::GetPlatformTypeForCloud());
    payload["is_web_view"] = true;
    const std::string accessToken = User::GetAccessToken();
    // The field is left out altogether when nobody is signed in, rather than sent empty.
    if (!accessToken.empty()) payload["access_token"] = accessToken;
    auto token = JWTService::TryGenerateToken(payload.dump(), User::GetJwtPassphrase());
    if (!token) {
        Utils::SystemLogError("ForParents: the page token cannot be signed without the device's passphrase");
        return "";
    }
    return *token;
}

// Used before addresses and messages are logged: "?jwt=abc&x=1" becomes "?jwt=***&x=1". It
// recognises a token only by the "jwt=" in front of it, so a bare token has to be kept out of the
// log by the caller.
std::string ForParentsManager::RedactToken(const std::string& text) {
    std::string out = text;
    for (size_t at = out.find("jwt="); at != std::string::npos; at = out.find("jwt=", at + 4)) {
        const size_t start = at + 4;
        // The value ends at "&", "#" or a space; without one of these, everything to the end of
        // the text is replaced.
        const size_t end = out.find_first_of("&# ", start);
        out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
    }
    return out;
}

bool ForParentsManager::IsPageOrigin(const std::string& origin) {
    const EnvType env = Utils::CloudEnvironment();
    const std::string base = Engine::WebView::OriginOf(GetBaseUrl(env));
    // The empty test comes first because an empty origin would otherwise equal an empty base and
    // be accepted.
    if (base.empty() || origin != base) return false;
    // Plain http counts as the page's origin only in the local environment.
    return base.rfind("https://", 0) == 0 || env == EnvType::LocalHost;
}

// ---------------------------------------------------------------- opening and closing

void ForParentsManager::OpenScene(const std::optional<std::string>& urlPathAddition) {
    if (IsSceneOpen) {
        Utils::SystemLog("ForParents is already open!");
        return;
    }
    // Set before the screen turns, since that may finish later; a second call in the meantime is
    // stopped by the check above.
    IsSceneOpen = true;
    auto* orientation = ScreenOrientationManager::Instance();
    auto then = [urlPathAddition](bool success) {
        if (!success) {
            // Clearing the flag lets a later call try again after a failed turn.
            IsSceneOpen = false;
            Utils::SystemLogError("ForParents OpenScene: Screen Orientation Error!");
            return;
        }
        if (SoundManager::instance) SoundManager::instance->Play("soundNotif");
        // Must be read before LoadScene, while the scene to return to is still the active one.
        // Both values are static because the component that uses them belongs to the scene about
        // to load.
        _previousSceneName = Engine::SceneManager::GetActiveScene().name();
        _urlPathAddition = urlPathAddition;
        Engine::SceneManager::LoadScene(SCENE_NAME);
    };
    // No orientation manager counts as a failed turn, so the scene does not open.
    if (orientation)
        orientation->EnterPortrait(then);
    else
        then(false);
}

void ForParentsManager::CloseScene() {
    auto then = [](bool success) {
        // Cleared whether or not the screen turned, so the user can still leave. It has to happen
        // before LoadScene: OnDestroyed takes a flag that is still set as a sign that the scene
        // was left some other way.
        IsSceneOpen = false;
        if (!success) Utils::SystemLogError("ForParents CloseScene: Screen Orientation Error!");
        if (SoundManager::instance) SoundManager::instance->Play("Library_ButtonClick");
        std::string scene = _previousSceneName;
        if (scene.empty()) {
            Utils::SystemLogError("_previousSceneName is null or empty!");
            scene = "Home";
        }
        User::InitIfNeeded();
        Engine::SceneManager::LoadScene(scene);
    };
    if (auto* orientation = ScreenOrientationManager::Instance())
        orientation->ReturnToGameOrientationIfNeeded(then);
    else
        then(false);
}

// Leaves for the library instead of the previous scene, but passes that scene's name along. The
// outcome of the turn is ignored, so the library opens either way.
void ForParentsManager::OpenLibrary() {
    auto then = [](bool) {
        IsSceneOpen = false;
        Library::LibraryManager::OpenScene(Library::LibraryType::Regular, Engine::LoadSceneMode::Single, _previousSceneName);
    };
    if (auto* orientation = ScreenOrientationManager::Instance())
        orientation->ReturnToGameOrientationIfNeeded(then);
    else
        then(false);
}

void ForParentsManager::RateApp() {
    if (LumoCloudManager::Instance)
        LumoCloudManager::Instance->TryPerformUserAction([] { Utils::RateApp(false, nullptr); });
}

void ForParentsManager::ShowLoading() {
    if (auto* loading = _loading.Get()) loading->SetActive(true);
}
void ForParentsManager::HideLoading() {
    if (auto* loading = _loading.Get()) loading->SetActive(false);
}

// ---------------------------------------------------------------- scene life

void ForParentsManager::OnCreated() {
    // A second component leaves _isInstance unset, which turns its OnStarted and OnDestroyed into
    // no-ops; the first keeps the handlers and the music state.
    if (Instance && Instance != this) return;
    Instance = this;
    _isInstance = true;
    // The handlers look up Instance when they run instead of holding this. The tokens are kept so
    // that OnDestroyed can remove exactly these two.
    _backToken = WindowManager::OnBackButtonAction.Add([] {
        if (!Instance) return false;
        Instance->CloseScene();
        return true;
    });
    _resumeToken = AppLifecycleListener::OnGameResumeAction.Add([] {
        if (Instance) Instance->OnGameResume();
    });
    if (BackgroundMusic::instance) BackgroundMusic::instance->SetMute(true);
}

void ForParentsManager::OnStarted() {
    if (_isInstance) Engine::Component::StartRoutine(StartStep());
}

// Probes the host first, so a missing connection gives a clear message before any browser is
// created, and so the page's Last-Modified value is known before OpenWebView decides about the
// cache.
Engine::Routine ForParentsManager::StartStep() {
    const std::string base = GetBaseUrl(Utils::CloudEnvironment());
    // Shared with the HTTP callback, so an answer that arrives after this routine has ended still
    // has a valid place to be written.
    auto result = std::make_shared<std::optional<Engine::Http::Result>>();
    Engine::Http::Request request;
    request.method = Engine::Http::Method::Head;
    request.url = base.empty() ? "" : base + "/";
    request.followRedirects = true;  // carries nothing of ours
    request.connectTimeoutMs = 10000;
    request.totalTimeoutMs = 15000;
    Engine::Http::Send(std::move(request), [result](Engine::Http::Result r) { *result = std::move(r); });
    // The raw pointer stays valid during the wait because result, held by this routine, keeps the
    // object alive.
    auto* pending = result.get();
    co_await Engine::Wait::Until([pending] { return pending->has_value(); });
    const Engine::Http::Result& head = **result;
    // Other network errors, a timeout for instance, do not stop the opening; the web view tries
    // for itself and reports through its own error callback.
    if (head.networkError && IsNoInternetHeadError(head.error)) {
        ShowError("No internet connection");
        co_return;
    }
    // The header of an error answer is not used, since OpenWebView would take it for a new version
    // of the page and clear the cache.
    if (!head.networkError && !head.IsHttpError()) lastModified = head.lastModified;

    std::string reason;
    const bool available = Engine::WebView::IsAvailable(&reason);
    // With no device open the level is 0, which the Android test below rejects; it needs API level
    // 21 or higher.
    const int sdk = Android::Device::IsOpen() ? Android::Device::Profile().SDK_INT : 0;
    if (!available) Utils::SystemLogError("The parents' area needs a display to show its page (" + reason + ")");
    if (available && (!Utils::IsAndroid || sdk > 20) && !Utils::IsEditor)
        OpenWebView();
    else
        ShowError("Unsupported Device");
}

// The browser draws over the app's window: while one of the app's windows is open
// (a support form, a message), the page steps aside so the window can be seen.
void ForParentsManager::OnFrame() {
    // Until the page is loaded the view is hidden anyway, and showing it from here would reveal an
    // unfinished page.
    if (!_webView || !_isLoaded) return;
    const bool windowOpen = WindowManager::instance && WindowManager::instance->AreThereAnyVisibleWindows();
    // Acts only when the state changes, not on each frame.
    if (windowOpen == _hiddenForWindow) return;
    _hiddenForWindow = windowOpen;
    _webView->SetVisibility(!windowOpen);
}

void ForParentsManager::OnDestroyed() {
    // A duplicate registered nothing, so it must not clear the instance, unmute the music or
    // remove handlers.
    if (!_isInstance) return;
    // Runs before the quitting check, so the view is released on that path too; the remaining
    // cleanup is skipped when the app quits.
    DestroyWebView();
    if (AppLifecycleListener::IsApplicationQuitting) return;
    // Still set means the scene was replaced without CloseScene or OpenLibrary, so the orientation
    // is restored here and the flag cleared; otherwise OpenScene would refuse from then on.
    if (IsSceneOpen) {
        Utils::SystemLogError("Please use the method CloseScene to close the ForParents scene!");
        if (auto* orientation = ScreenOrientationManager::Instance())
            orientation->ReturnToGameOrientationIfNeeded([](bool success) {
                if (!success) Utils::SystemLogError("ForParents OnDestroyed: Screen Orientation Error!");
            });
        IsSceneOpen = false;
    }
    if (Instance == this) Instance = nullptr;
    if (BackgroundMusic::instance) BackgroundMusic::instance->SetMute(false);
    WindowManager::OnBackButtonAction.Remove(_backToken);
    AppLifecycleListener::OnGameResumeAction.Remove(_resumeToken);
}

// ---------------------------------------------------------------- the web view

void ForParentsManager::OpenWebView() {
    Engine::WebView::Options options;
    options.transparent = false;
    options.zoom = false;
    options.forceDark = false;
    // Keeps a strip of SUPPORT_BAR_HEIGHT at the bottom free of the page.
    options.bottomInset = SUPPORT_BAR_HEIGHT;
    if (Android::Device::IsOpen()) options.dataDirectory = Android::Device::PackageDataPath(Android::Device::Profile().appPackageId) + "/app_webview";
    Engine::WebView::Callbacks callbacks;
    // The callbacks hold this reference instead of a bare this and test it on each call, as the
    // component may be gone when the browser reports something.
    Engine::Ref<ForParentsManager> self(this);
    callbacks.onMessage = [self](const std::string& message, const std::string& origin) {
        if (self) self->OnWebViewMessage(message, origin);
    };
    callbacks.onError = [self](const std::string& error) {
        if (self) self->OnWebViewError(error);
    };
    callbacks.onHttpError = [self](const std::string& text) {
        if (self) self->OnWebViewHttpError(text);
    };
    callbacks.onLoaded = [self](const std::string& url) {
        if (self) self->OnWebViewLoaded(url);
    };
    callbacks.onStarted = [self](const std::string& url) {
        if (self) self->OnWebViewStarted(url);
    };
    callbacks.onHooked = [self](const Engine::WebView::Navigation& navigation) {
        if (self) self->OnWebViewHooked(navigation);
    };
    callbacks.decideNavigation = [self](const Engine::WebView::Navigation& navigation) {
        // With no component left to judge the address, the navigation is refused.
        return self ? self->DecideNavigation(navigation) : Engine::WebView::NavigationDecision::Refuse;
    };
    _webView = Engine::WebView::Create(options, std::move(callbacks));
    if (!_webView) {
        ShowError("Unsupported Device");
        return;
    }
    // A Last-Modified value that differs from the stored one means the page changed, so cached
    // files are dropped before the first load. An empty value, from a failed probe or a missing
    // header, leaves the cache alone.
    if (!lastModified.empty() && lastModified != Engine::Prefs::GetString(LAST_MODIFIED_KEY, "")) {
        Engine::Prefs::SetString(LAST_MODIFIED_KEY, lastModified);
        _webView->ClearCache();
    }
    _webView->SetTextZoom(100);
    // Stays hidden until OnWebViewLoaded, so the loading indicator is not covered by a blank page.
    _webView->SetVisibility(false);
    std::optional<std::string> path = _urlPathAddition;
    LoadPage(path.value_or(""));
    // The wanted path is used once; a later opening without a path starts at the root.
    _urlPathAddition.reset();
}

void ForParentsManager::LoadPage(const std::optional<std::string>& path) {
    if (!_webView) return;
    // Address and token are built anew for each load.
    auto url = BuildUrl(GetBaseUrl(Utils::CloudEnvironment()), CreateToken(), path);
    if (!url) {
        // A refused path opens the page's root instead of another host.
        url = BuildUrl(GetBaseUrl(Utils::CloudEnvironment()), CreateToken(), std::nullopt);
        if (!url) {
            ShowError("Error in server\n(ERROR)");
            return;
        }
    }
    // Both flags are set before Load, so that its loaded event is accepted. While
    // _loadingInProgress holds, resume, ReturnToWebView and the "location" command do nothing.
    _isLoaded = false;
    _loadingInProgress = true;
    _webView->Load(*url);
}

void ForParentsManager::DestroyWebView() { _webView.reset(); }

// Ends the visit: the callback given to the message window closes the scene. Without a window
// manager only a log entry is made and the scene stays open.
void ForParentsManager::ShowError(const std::string& text) {
    HideLoading();
    // The browser draws above the app's windows, so the message would be hidden behind a visible
    // page.
    if (_webView) _webView->SetVisibility(false);
    if (!WindowManager::instance) {
        Utils::SystemLogError("messageWindow is null!");
        return;
    }
    WindowManager::instance->ShowErrorMessage(text, [] {
        if (Instance) Instance->CloseScene();
    });
}

void ForParentsManager::OnWebViewLoaded(const std::string& url) {
    if (Utils::CanShowUrlLog()) Utils::SystemLog("CallOnLoaded[" + RedactToken(url) + "]");
    // Repeated events are ignored, and after an error a late loaded event must not bring the page
    // back over the message.
    if (_isLoaded || _isCalledError) return;
    _isLoaded = true;
    _loadingInProgress = false;
    HideLoading();
    if (_webView) _webView->SetVisibility(true);
}

void ForParentsManager::OnWebViewStarted(const std::string& url) {
    if (Utils::CanShowUrlLog()) Utils::SystemLog("CallOnStarted[" + RedactToken(url) + "]");
}

// On Android three codes for a missing connection become one plain message, and others are shown
// in brackets under a server error. Elsewhere the extracted text is shown as it is.
void ForParentsManager::OnWebViewError(const std::string& error) {
    if (Utils::CanShowUrlLog()) Utils::SystemLogError("CallOnError[" + RedactToken(error) + "]");
    _isCalledError = true;
    std::string t = GetWebViewTextError(error);
    if (Utils::IsAndroid) {
        if (t == "ERR_INTERNET_DISCONNECTED" || t == "ERR_NAME_NOT_RESOLVED" || t == "ERR_ADDRESS_UNREACHABLE")
            t = "No internet connection";
        else
            t = "Error in server\n(" + t + ")";
    }
    ShowError(t);
}

void ForParentsManager::OnWebViewHttpError(const std::string& text) {
    if (Utils::CanShowUrlLog()) Utils::SystemLogError("CallOnHttpError[" + RedactToken(text) + "]");
    // Once the page is on screen, an HTTP error is only logged and does not take the page away.
    if (_isLoaded) return;
    _isCalledError = true;
    ShowError("Error in server\n(" + RedactToken(text) + ")");
}

// Passes an address on only if the user tapped it or it asked for a new window, so a script cannot
// send the user to another app unprompted. OpenOutside still checks the scheme.
void ForParentsManager::OnWebViewHooked(const Engine::WebView::Navigation& navigation) {
    if (Utils::CanShowUrlLog()) Utils::SystemLog("CallOnHooked[" + RedactToken(navigation.url) + "]");
    // Another host: the system's browser (or mail app) takes it, never the parents' view.
    if (navigation.isUserGesture || navigation.isNewWindow) OpenOutside(navigation.url);
    else Utils::SystemLogError("ForParents: a navigation the page did not ask for was stopped[" + RedactToken(navigation.url) + "]");
}

// Loads only addresses of the page's own origin in the same window; a request for a new window is
// refused even for that origin, as is an address with no readable origin.
Engine::WebView::NavigationDecision ForParentsManager::DecideNavigation(const Engine::WebView::Navigation& navigation) const {
    const std::string origin = Engine::WebView::OriginOf(navigation.url);
    if (!navigation.isNewWindow && !origin.empty() && IsPageOrigin(origin)) return Engine::WebView::NavigationDecision::Load;
    return Engine::WebView::NavigationDecision::Refuse;
}

std::string ForParentsManager::GetWebViewTextError(const std::string& message) {
    if (IsBlank(message)) return "ERROR";
    if (Utils::IsAndroid) {
        std::vector<std::string> pieces = Split(message, "\t");
        // The second tab-separated field carries the code; dropping five characters removes the
        // "net::" prefix, so "net::ERR_NAME_NOT_RESOLVED" gives the name OnWebViewError compares.
        // A field of five characters or fewer falls through to the search below.
        if (pieces.size() >= 2 && pieces[1].size() > 5) return pieces[1].substr(5);
    }
    const size_t http = message.find("http");
    if (http == std::string::npos) {
        if (Utils::CanShowUrlLog())
            Utils::SystemLogError("GetWebViewTextError: Failed! message: [" + message + "] Exception: [no address in the message]");
        return "ERROR";
    }
    // Keeps the text in front of the address, which also keeps the address and its token off the
    // screen.
    return message.substr(0, http);
}

// Coming back to the app reloads the page with a fresh token. The script only asks the page where
// it is; its "location" answer then rebuilds the view.
void ForParentsManager::OnGameResume() {
    if (!_webView || _loadingInProgress) return;
    // Cleared so that OnFrame does not show the view again while the answer is awaited.
    // _loadingInProgress is left unset on purpose here: the "location" command would otherwise be
    // dropped.
    _isLoaded = false;
    _webView->SetVisibility(false);
    ShowLoading();
    _webView->EvaluateJS(ResumeScript(PathOf(GetBaseUrl(Utils::CloudEnvironment()))));
}

void ForParentsManager::ReturnToWebView(const std::string& path) {
    if (_loadingInProgress) return;
    // Checked before anything is hidden, so a refused path leaves the current page on screen. An
    // empty path is refused as well.
    if (!IsAcceptedPath(path)) {
        Utils::SystemLogError("ForParents: refused page path[" + RedactToken(path) + "]");
        return;
    }
    ShowLoading();
    // A new page is not shown until it reports itself loaded: no blank view meanwhile.
    if (_webView) _webView->SetVisibility(false);
    LoadPage(path);
}

// ---------------------------------------------------------------- page commands

void ForParentsManager::OnWebViewMessage(const std::string& message, const std::string& origin) {
    // The origin is tested before the message is read at all, because commands can sign in, sign
    // out or open other apps.
    if (!IsPageOrigin(origin)) {
        Utils::SystemLogError("ForParents: a command from another origin was ignored[" + origin + "]");
        return;
    }
    if (IsBlank(message)) {
        Utils::SystemLogError("msg is null or white space!");
        return;
    }
    std::vector<std::string> pieces = Split(message, "?");
    const std::string& command = pieces[0];
    const size_t q = message.find('?');
    // Everything after the first "?" is kept, later question marks included, so an address with
    // its own query survives. pieces[1] ends at the second "?" and suits only arguments that
    // contain none.
    const std::string argument = q == std::string::npos ? "" : message.substr(q + 1);
    // A login message carries its token without "jwt=" in front, which RedactToken would miss, so
    // only the command name is logged.
    if (Utils::CanShowUrlLog()) Utils::SystemLog("msg: " + (command == "login" ? command : RedactToken(message)));

    if (command == "location") {
        if (_loadingInProgress) return;
        std::string path = argument;
        // One trailing slash goes, because BuildUrl adds its own "/?": "/games/" becomes "/games",
        // and "/" becomes empty, meaning the root.
        if (!path.empty() && path.back() == '/') path.pop_back();
        if (!path.empty() && !IsAcceptedPath(path)) {
            Utils::SystemLogError("ForParents: refused page path[" + RedactToken(path) + "]");
            AnswerPage(command, false, "refused");
            return;
        }
        // Set now, although loading starts a frame later, so that a second "location" message or a
        // resume in between is ignored.
        _loadingInProgress = true;
        _isLoaded = false;
        ShowLoading();
        DestroyWebView();
        // OpenWebView, run on the next frame, takes the path from here just as it does after
        // OpenScene.
        _urlPathAddition = path;
        Engine::Ref<ForParentsManager> self(this);
        Utils::ExecuteNextFrame(this, [self] {
            if (self) self->OpenWebView();
        });
    } else if (command == "logout") {
        User::DeleteUserData();
        AnswerPage(command, true);
    } else if (command == "close") {
        CloseScene();
    } else if (command == "url") {
        OpenOutside(argument);
    } else if (command == "game") {
        if (pieces.size() < 2 || !IsDecimal(pieces[1])) {
            Utils::SystemLogError("ForParents: not a game id[" + (pieces.size() < 2 ? std::string() : pieces[1]) + "]");
            AnswerPage(command, false, "not a game id");
            return;
        }
        // Cannot throw, since IsDecimal has limited the text to one to nine digits.
        const int id = std::stoi(pieces[1]);
        if (!Library::LibraryDataManager::Instance) {
            AnswerPage(command, false, "no library");
            return;
        }
        // The result may arrive after the scene has closed, so the callback checks the reference
        // before answering.
        Engine::Ref<ForParentsManager> self(this);
        Library::LibraryDataManager::Instance->OpenGame(id, false, nullptr, [self](bool opened) {
            if (self) self->AnswerPage("game", opened);
        });
    } else if (command == "library") {
        OpenLibrary();
    } else if (command == "login") {
        HandleLogin(pieces);
    } else if (Utils::CanShowUrlLog()) {
        Utils::SystemLogError("Not found case for massage CallFromJS[" + RedactToken(message) + "]");
    }
}

// Signs the user in from a token the page hands over. The access token is stored only after the
// token decodes with this device's passphrase and names this device and this game; each failure is
// logged and answered with ok false, leaving the stored sign-in untouched.
void ForParentsManager::HandleLogin(const std::vector<std::string>& pieces) {
    auto fail = [this](const std::string& why) {
        Utils::SystemLogError(why);
        Utils::SystemLogError("data is null!");
        AnswerPage("login", false);
    };
    // Without its own identity the device has nothing to check the page's token against.
    if (!User::HasJwtPassPhrase() || !User::HasDeviceToken()) {
        fail("login refused: this device has no passphrase or device token yet");
        return;
    }
    if (pieces.size() < 2) return fail("array.Length < 2");
    const std::string& token = pieces[1];
    if (token.empty()) return fail("jwt is null or empty!");
    std::optional<std::string> json = JWTService::Decode(token, User::GetJwtPassphrase(), true);
    if (!json || json->empty()) return fail("json is null or empty!");
    Engine::Json::Value data;
    // Malformed JSON throws, and the exception must not escape into the browser's callback.
    try {
        data = Engine::Json::ParseText(*json);
    } catch (const std::exception& e) {
        return fail(std::string("GetDataFromMessage: Exception: ") + e.what());
    }
    // Valid JSON can also be a number or a list, which has no named fields to read.
    if (!data.is_object()) return fail("GetDataFromMessage: Exception: the payload is not an object");
    const std::string accessToken = Utils::GetValueFromJsonDictionary<std::string>(&data, "access_token");
    const std::string deviceToken = Utils::GetValueFromJsonDictionary<std::string>(&data, "device_token");
    const int gameId = Utils::GetValueFromJsonDictionary<int>(&data, "game_id");
    // A token issued for another device is refused even though it decoded.
    if (deviceToken != User::GetDeviceToken()) {
        Utils::SystemLogError("deviceToken does not match!");
        AnswerPage("login", false);
        return;
    }
    if (gameId != SettingsManager::CurrentMainSettings().gameId) {
        Utils::SystemLogError("gameId does not match!");
        AnswerPage("login", false);
        return;
    }
    if (IsBlank(accessToken)) {
        Utils::SystemLogError("accessToken is null or white space!");
        AnswerPage("login", false);
        return;
    }
    User::SetAccessToken(accessToken);
    AnswerPage("login", true);
}

// Reports a command's outcome to the page as a "lumoapp" event. Each answer also carries the
// current sign-in state, so it should be sent after that state has changed, as logout and login
// do. Without a view there is nobody to tell.
void ForParentsManager::AnswerPage(const std::string& command, bool ok, const std::string& detail) {
    if (!_webView) return;
    Engine::Json::Value answer = Engine::Json::Value::object();
    answer["command"] = command;
    answer["ok"] = ok;
    if (!detail.empty()) answer["detail"] = detail;
    answer["signedIn"] = User::HasAccessToken();
    // The dumped JSON is also a valid script object, so quotes in the detail text are already
    // escaped.
    _webView->EvaluateJS("window.dispatchEvent(new CustomEvent('lumoapp',{detail:" + answer.dump() + "}));");
}

void ForParentsManager::OpenOutside(const std::string& url) {
    const std::string lower = [&] {
        std::string s = url.substr(0, 8);
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    }();
    const bool https = lower.rfind("https://", 0) == 0 && !Engine::WebView::OriginOf(url).empty();
    const bool mailto = lower.rfind("mailto:", 0) == 0;
    // Spaces, control characters and DEL disqualify the whole address, wherever they stand.
    bool clean = true;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) clean = false;
    if ((!https && !mailto) || !clean) {
        Utils::SystemLogError("ForParents: only https and mailto addresses open outside the app[" + RedactToken(url) + "]");
        AnswerPage("url", false);
        return;
    }
    // Android throws when no installed app handles the address; the page then gets ok false
    // instead of the app failing.
    try {
        Android::Activity::startActivity(Android::Intent(Android::Intent::ACTION_VIEW, Android::Uri::parse(url)));
        AnswerPage("url", true);
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("ForParents: nothing on the device opens url[" + RedactToken(url) + "] Exception[" + e.what() + "]");
        AnswerPage("url", false);
    }
}

// Clears the static state, which outlives the scene and would carry over from one test to the
// next.
void ForParentsManager::ResetForTests() {
    Instance = nullptr;
    IsSceneOpen = false;
    _previousSceneName.clear();
    _urlPathAddition.reset();
}

LUMO_TEST_RESET(Parents, ForParentsManager::ResetForTests);

}  // namespace LumoCore::ForParents
