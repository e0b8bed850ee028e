/*
 * Turns the JSON object attached to an answer into an optional popup and optional text fields, and
 * acts on the popup when asked. The constructor does the filtering: incomplete popups, refused
 * addresses and blank fields are dropped there, so TryShowPopup mainly has to choose between
 * opening an address at once and showing the window. Both ways lead to the parents' area through
 * OpenCTAUrl.
 */
#include "online/ClientMessage.h"

#include <cctype>

#include "core/ParentsArea.h"
#include "core/TextUtils.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::LumoCloud {

bool ClientMessage::Popup::IsValid() const { return !IsBlank(title) && !IsBlank(description) && !IsBlank(cta); }

bool ClientMessage::IsAcceptedAddress(const std::string& url) {
    if (url.size() < 1 || url[0] != '/') return false;
    if (url.size() > 1 && (url[1] == '/' || url[1] == '\\')) return false;  // "//host" leaves the page's host
    // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 text, cannot turn negative and
    // be caught by the < 0x20 test. Thus "/news" passes, while a path holding a line break or a
    // backslash is refused.
    for (unsigned char c : url)
        if (c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

namespace {
std::string Text(const Engine::Json::Value& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return "";
    return Utils::CastValueFromJson<std::string>(*it);
}
std::optional<std::string> Address(const Engine::Json::Value& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    std::string value = Utils::CastValueFromJson<std::string>(*it);
    Utils::SystemLog(std::string(key) + ": [" + value + "]");
    // A blank value is returned as it is, while a missing or refused one gives nullopt;
    // TryShowPopup treats all three as no address.
    if (IsBlank(value)) return value;
    if (!ClientMessage::IsAcceptedAddress(value)) {
        Utils::SystemLogError(std::string(key) + " refused: only a path on the parents' page is accepted[" + value + "]");
        return std::nullopt;
    }
    return value;
}
}  // namespace

ClientMessage::ClientMessage(const Engine::Json::Value& clientMessage) {
    if (!clientMessage.is_object()) return;
    auto p = clientMessage.find("popup");
    if (p != clientMessage.end() && p->is_object()) {
        Popup popupValue;
        popupValue.title = Text(*p, "title");
        popupValue.description = Text(*p, "description");
        popupValue.cta = Text(*p, "cta");
        popupValue.ctaUrl = Address(*p, "ctaUrl");
        popupValue.closeUrl = Address(*p, "closeUrl");
        popupValue.isForcedMessage = Text(*p, "isForcedMessage") == "1";
        popupValue.showLogo = Text(*p, "showLogo") == "1";
        popupValue.autoOpenUrl = Text(*p, "autoOpenUrl") == "1";
        if (popupValue.IsValid()) popup = std::move(popupValue);
    }
    auto f = clientMessage.find("fields");
    if (f != clientMessage.end() && f->is_object()) {
        std::map<std::string, std::string> kept;
        for (auto it = f->begin(); it != f->end(); ++it) {
            std::string value = Utils::CastValueFromJson<std::string>(it.value());
            if (!IsBlank(value)) kept[it.key()] = value;
        }
        // An object whose values are all blank still sets fields, to an empty map; nullopt means
        // there was no such object.
        fields = std::move(kept);
    }
}

bool ClientMessage::TryShowPopup() const {
    if (!popup || !popup->IsValid()) return false;
    const Popup& p = *popup;
    bool hasCta = p.ctaUrl && !IsBlank(*p.ctaUrl);
    // Without a usable address autoOpenUrl has no effect and the popup goes on to the window.
    if (hasCta && p.autoOpenUrl) {
        OpenCTAUrl(*p.ctaUrl);
        return true;
    }
    std::function<void()> onCta, onClose;
    // The callback keeps its own copy of the address, since it may run after this message is gone.
    if (hasCta) onCta = [url = *p.ctaUrl] { OpenCTAUrl(url); };
    if (p.closeUrl && !IsBlank(*p.closeUrl)) onClose = [url = *p.closeUrl] { OpenCTAUrl(url); };
    if (!WindowManager::instance) {
        Utils::SystemLogError("messageWindow is null!");
        return true;
    }
    WindowManager::instance->ShowMessage(p.title, p.description, p.cta, onCta, !p.isForcedMessage, onClose, p.showLogo);
    return true;
}

void ClientMessage::OpenCTAUrl(const std::string& url) {
    ParentsArea& area = ParentsArea::Get();
    if (area.IsOpen()) {
        area.ShowInWebView(url);
        return;
    }
    if (!area.OpenAt(url)) Utils::SystemLogError("Parents' area is not available: url[" + url + "]");
}

}  // namespace LumoCore::LumoCloud
