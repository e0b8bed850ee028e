#include "android/Intent.h"

#include <algorithm>
#include <cctype>

#include "android/Activity.h"
#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace Android {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Store apps the device knows: the scheme each one owns and the web host of its pages.
struct StoreApp {
    const char* package;
    const char* label;
    const char* scheme;
    const char* webHost;
};
constexpr StoreApp STORE_APPS[] = {
    {"com.android.vending", "Google Play Store", "market", "play.google.com"},
    {"com.amazon.venezia", "Amazon Appstore", "amzn", "www.amazon.com"},
    {"com.huawei.appmarket", "AppGallery", "appmarket", "appgallery.huawei.com"},
};

bool IsWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool Installed(const std::string& package) { return Device::IsOpen() && Device::Profile().FindPackage(package) != nullptr; }

// Tells whether a package named by the intent can view the address. The browser needs no entry in
// the profile; a store must be installed.
bool Takes(const std::string& package, const Uri& uri) {
    const std::string scheme = uri.getScheme();
    if (scheme.empty()) return false;
    // The browser is part of the system: always there.
    if (package == Intents::BROWSER_PACKAGE) return IsWeb(scheme);
    if (!Installed(package)) return false;
    // A store takes its own scheme, or a web address whose host equals its web host exactly. Both
    // sides compare in lower case because Uri lowers scheme and host.
    for (const StoreApp& app : STORE_APPS)
        if (package == app.package) return scheme == app.scheme || (IsWeb(scheme) && uri.getHost() == app.webHost);
    // An installed package that is not in the store table takes no address.
    return false;
}

std::vector<StartedActivity>& StartedList() {
    static std::vector<StartedActivity> list;
    return list;
}

struct ToastState {
    // Has to be tested before use, since the object can be destroyed while this state lives on.
    Ref<GameObject> root;
    std::string text;
};
ToastState& T() {
    static ToastState s;
    return s;
}

}  // namespace

Uri Uri::parse(const std::string& text) {
    Uri uri;
    uri._text = text;
    return uri;
}

std::string Uri::getScheme() const {
    const size_t colon = _text.find(':');
    // Without a colon, or with one in first place, there is no scheme. The second case also
    // ensures that the first character checked below belongs to the scheme.
    if (colon == std::string::npos || colon == 0) return "";
    // RFC 3986: a letter, then letters, digits, '+', '-' or '.'.
    if (!std::isalpha(static_cast<unsigned char>(_text[0]))) return "";
    for (size_t i = 1; i < colon; ++i) {
        const char c = _text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    }
    return Lower(_text.substr(0, colon));
}

std::string Uri::getHost() const {
    const size_t colon = _text.find(':');
    // The scheme test comes first because it also proves that a colon was found; colon + 1 is then
    // at most the text's length, which compare accepts.
    if (getScheme().empty() || _text.compare(colon + 1, 2, "//") != 0) return "";
    const size_t start = colon + 3;
    // The authority ends at the first '/', '?' or '#', or with the text if none follows.
    size_t end = _text.find_first_of("/?#", start);
    if (end == std::string::npos) end = _text.size();
    std::string authority = _text.substr(start, end - start);
    // User details go before the port, as they may hold a colon themselves: "a:b@Shop:80" becomes
    // "Shop:80", then "Shop", and is returned as "shop". Cutting at the colon first would leave
    // "a".
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (size_t port = authority.find(':'); port != std::string::npos) authority = authority.substr(0, port);
    return Lower(authority);
}

// Answers the handler's package, or "" when nothing can take the intent. Actions other than main
// and view are not handled.
std::string Intents::Resolve(const Intent& intent) {
    // A launch intent starts its own package, while it is installed with a launcher entry.
    if (intent.getAction() == Intent::ACTION_MAIN) {
        const InstalledPackage* p = Device::IsOpen() ? Device::Profile().FindPackage(intent.getPackage()) : nullptr;
        return p && p->hasLaunchIntent ? intent.getPackage() : "";
    }
    if (intent.getAction() != Intent::ACTION_VIEW) return "";
    const Uri& uri = intent.getData();
    // A named package is binding: if it cannot take the address, the answer is "" and no other app
    // is tried.
    if (!intent.getPackage().empty()) return Takes(intent.getPackage(), uri) ? intent.getPackage() : "";
    const std::string scheme = uri.getScheme();
    // Web pages open in the browser; a store's own scheme in that store.
    if (IsWeb(scheme)) return BROWSER_PACKAGE;
    for (const StoreApp& app : STORE_APPS)
        if (scheme == app.scheme && Installed(app.package)) return app.package;
    return "";
}

void Intents::StartActivity(const Intent& intent) {
    const std::string handler = Resolve(intent);
    if (handler.empty()) {
        std::string what = "android.content.ActivityNotFoundException: No Activity found to handle Intent { act=" +
                           intent.getAction() + " dat=" + intent.getData().toString();
        if (!intent.getPackage().empty()) what += " pkg=" + intent.getPackage();
        throw JavaException(what + " }");
    }
    // Keeps the requested package beside the handler, because the request may name none. Reached
    // only after the check above, so a start that threw is not listed.
    StartedList().push_back({intent.getAction(), intent.getData().toString(), intent.getPackage(), handler});
    Log::Info("Android: startActivity act[" + intent.getAction() + "] dat[" + intent.getData().toString() + "] handler[" +
              handler + "]");
    Toast::Show("Opened in " + Label(handler) + ": " + intent.getData().toString(), Toast::LENGTH_LONG);
}

const std::vector<StartedActivity>& Intents::Started() { return StartedList(); }

void Intents::ClearStartedForTests() { StartedList().clear(); }

std::string Intents::Label(const std::string& package) {
    if (package == BROWSER_PACKAGE) return "Browser";
    for (const StoreApp& app : STORE_APPS)
        if (package == app.package) return app.label;
    return package;
}

void Activity::startActivity(const Intent& intent) { Intents::StartActivity(intent); }

void Toast::Show(const std::string& text, float seconds) {
    ToastState& s = T();
    // A new notice replaces the one showing.
    if (GameObject* old = s.root.Get()) Destroy(old);
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const float dp = std::clamp(std::min(W, H) / 360.0f, 1.0f, 4.0f);

    auto* rootGo = GameObject::Create<RectTransform>("Android Toast");
    DontDestroyOnLoad(rootGo);
    auto* canvas = rootGo->AddComponent<Canvas>();
    canvas->sortingOrder = 31500;  // above dialogs, below the keyboard
    canvas->UpdateLayout();
    auto* group = rootGo->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // a notice never takes a touch
    group->interactable = false;

    auto* pill = UI::NewRect(rootGo->transform(), "Pill");
    auto* label = UI::NewRect(pill, "Text");
    auto* t = label->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = static_cast<int>(14 * dp);
    t->color = {1, 1, 1, 1};
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    const float maxW = std::min(W * 0.9f, 360 * dp);
    label->SetSizeDelta({maxW - 32 * dp, 10});
    const float textW = std::min(t->preferredWidth(), maxW - 32 * dp);
    label->SetSizeDelta({textW, 10});
    const float textH = std::max(t->preferredHeight(), 14 * dp);
    label->SetSizeDelta({textW, textH + 2});
    label->SetAnchoredPosition({0, 0});

    pill->SetAnchors({0.5f, 0}, {0.5f, 0});
    pill->SetPivot({0.5f, 0});
    pill->SetSizeDelta({textW + 32 * dp, textH + 24 * dp});
    pill->SetAnchoredPosition({0, 64 * dp});
    auto* bg = pill->gameObject()->AddComponent<Image>();
    bg->color = {0.2f, 0.2f, 0.2f, 0.92f};
    bg->raycastTarget = false;

    s.root = Ref<GameObject>(rootGo);
    s.text = text;
    Ref<GameObject> ref(rootGo);
    Tweens::Delay(seconds, [ref] {
        if (GameObject* go = ref.Get()) Destroy(go);
        if (T().root == ref) T().text.clear();
    }, rootGo).SetUnscaled();
}

std::string Toast::Current() {
    ToastState& s = T();
    // The toast can also vanish without its timer, so a dead root means the stored text is out of
    // date.
    if (!s.root) s.text.clear();
    return s.text;
}

}  // namespace Android
