#include "online/DeepLinkManager.h"

#include "android/Activity.h"
#include "core/PersistentInstance.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "online/JWTService.h"
#include "online/User.h"

namespace LumoCore {

namespace {
// Links carry a token signed with the account's key: the log gets its length only.
std::string MaskToken(const std::string& token) { return "<" + std::to_string(token.size()) + " chars>"; }
// A link's content comes from outside and may be megabytes: the log gets its start.
constexpr size_t LOGGED_CONTENT_CHARS = 300;
std::string CutForLog(const std::string& text) {
    if (text.size() <= LOGGED_CONTENT_CHARS) return text;
    size_t cut = LOGGED_CONTENT_CHARS;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " chars)";
}
std::string MaskUrl(const std::string& url) {
    size_t q = url.find('?');
    return q == std::string::npos ? CutForLog(url) : CutForLog(url.substr(0, q + 1)) + MaskToken(url.substr(q + 1));
}
}  // namespace

void DeepLinkManager::OnCreated() {
    // A duplicate leaves before subscribing and with _isInstance false, so its OnDestroyed touches
    // neither the subscription nor Instance.
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    Engine::Ref<DeepLinkManager> self(this);
    _linkToken = Android::Activity::deepLinkActivated.Add([self](const std::string& url) {
        if (auto* manager = self.Get()) manager->OnDeepLinkActivated(url);
    });
    // The link that started the app may have come before the subscription above, so it is fetched
    // separately.
    std::string launchUrl = Android::Activity::getLaunchUrl();
    if (!launchUrl.empty()) OnDeepLinkActivated(launchUrl);
}

void DeepLinkManager::OnDestroyed() {
    if (!_isInstance) return;
    Android::Activity::deepLinkActivated.Remove(_linkToken);
    if (Instance == this) Instance = nullptr;
}

void DeepLinkManager::OnDeepLinkActivated(const std::string& url) {
    if (url.empty()) return;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t q = url.find('?', start);
        parts.push_back(url.substr(start, q == std::string::npos ? std::string::npos : q - start));
        if (q == std::string::npos) break;
        start = q + 1;
    }
    if (parts.size() < 2) return;
    const std::string& token = parts[1];
    // Without an account there is no key to check the link with: an empty key would
    // accept a token anyone can sign.
    std::string accessToken = LumoCloud::User::GetAccessToken();
    if (accessToken.empty()) {
        Utils::SystemLogError("OnDeepLinkActivated: no access token to verify the link! url[" + MaskUrl(url) + "]");
        return;
    }
    auto json = LumoCloud::JWTService::Decode(token, accessToken, true);
    if (!json || json->empty()) {
        Utils::SystemLogError("OnDeepLinkActivated: json is null or empty! jwt[" + MaskToken(token) + "] url[" + MaskUrl(url) + "]");
        return;
    }
    // Read here rather than through the record loader, whose failure line would quote the whole payload.
    auto data = std::make_shared<Data>();
    std::string error;
    if (!Engine::Json::TryParse(*json, *data, &error)) {
        Utils::SystemLogError("OnDeepLinkActivated: Can't get data! json[" + CutForLog(*json) + "] url[" + MaskUrl(url) + "] Exception[" +
                              CutForLog(error) + "]");
        return;
    }
    _lastContent = data->appContentData;
    if (!_lastContent) {
        Utils::SystemLogError("LastContent is null! json[" + CutForLog(*json) + "] url[" + MaskUrl(url) + "]");
        return;
    }
    Utils::SystemLog("OnDeepLinkActivated: content[" + CutForLog(Engine::Json::ToJson(*_lastContent).dump()) + "] gameId[" +
                     std::to_string(data->gameId) + "]");
}

std::string DeepLinkManager::AddDataToUrl(const std::string& url, const AppContentData& appContentData) const {
    // Default settings stand in when there is no SettingsManager. They are static because settings
    // only refers to them.
    static const GameSettings fresh;
    const GameSettings& settings = SettingsManager::instance ? SettingsManager::instance->MainSettings() : fresh;
    Data data;
    data.gameId = settings.gameId;
    data.buildNumber = settings.bundleVersionCode;
    data.appContentData = appContentData;
    // Without an access token this is the marker "SECRET_ERROR", which no app can verify.
    std::string token = LumoCloud::JWTService::GenerateToken(data, LumoCloud::User::GetAccessToken());
    // The url should hold no '?' of its own, because the receiver takes the text after the first
    // one as the token.
    return url + "?" + token;
}

void DeepLinkManager::ResetForTests() {
    Instance = nullptr;
}

LUMO_TEST_RESET(Online, DeepLinkManager::ResetForTests);

}  // namespace LumoCore
