#pragma once
// Links between the maker's apps: reads the signed token of a link that opened
// this app, and signs the token this app appends to links that open another.
// Tokens are signed with the account's access token, which the maker's apps share.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/util/RecordFields.h"

namespace LumoCore {

struct AppContentData {
    enum class ActionType : int { None = 0, GoToGameplay = 1, FocusOnSelection = 2 };
    ActionType actionType = ActionType::None;
    std::vector<int> appContent;
    LUMO_RECORD_FIELDS(actionType, appContent)
};

class DeepLinkManager : public Engine::Component {
public:
    static inline DeepLinkManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/DeepLinkManager";
    static constexpr int LUMOCORE_VERSION = 58;

    // The token's payload.
    struct Data {
        int gameId = 0;
        int lumocoreVersion = LUMOCORE_VERSION;
        int buildNumber = 0;
        std::optional<AppContentData> appContentData;
        LUMO_RECORD_FIELDS(gameId, lumocoreVersion, buildNumber, appContentData)
    };

    const std::optional<AppContentData>& LastContent() const { return _lastContent; }
    // url + "?" + the signed token.
    std::string AddDataToUrl(const std::string& url, const AppContentData& appContentData) const;
    void OnDeepLinkActivated(const std::string& url);

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(DeepLinkManager)

    static void ResetForTests();

private:
    std::optional<AppContentData> _lastContent;
    Engine::EventToken _linkToken = 0;
    bool _isInstance = false;
};

}  // namespace LumoCore
