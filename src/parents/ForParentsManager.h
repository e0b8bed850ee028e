#pragma once
// The parents' area: the scene "ForParents", shown in portrait, whose whole
// content is the maker's parents' page in a web view. The page gets a token
// signed with the device's passphrase in its address and talks back by
// navigating to "appmsg:" addresses ("appmsg:close", "appmsg:login?<token>", ...).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CloudTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/webview/WebView.h"
#include "presentation/windows/BackButtonActionChain.h"

namespace Engine {
class GameObject;
}

namespace LumoCore::ForParents {

class ForParentsManager final : public Engine::Component {
public:
    static constexpr const char* SCENE_NAME = "ForParents";
    static constexpr const char* LAST_MODIFIED_KEY = "lumocore_webview_last_modified";
    // The scene's support bar (contact, feedback, privacy, terms) below the page.
    static constexpr float SUPPORT_BAR_HEIGHT = 0.08f;

    static inline ForParentsManager* Instance = nullptr;
    static inline bool IsSceneOpen = false;

    // Set by the scene.
    Engine::Ref<Engine::GameObject> _loading;

    static void OpenScene(const std::optional<std::string>& urlPathAddition);
    void CloseScene();
    void ReturnToWebView(const std::string& path);
    void OpenLibrary();
    void ShowLoading();
    void HideLoading();
    void RateApp();

    // The page's base address for a cloud environment ("" when none is set up).
    static std::string GetBaseUrl(EnvType env);
    // The page address for a requested path, or nothing when the path would
    // leave the page's host (logged).
    static std::optional<std::string> BuildUrl(const std::string& baseUrl, const std::string& token,
                                               const std::optional<std::string>& urlPathAddition);
    // Paths the app takes from the page or the server: one "/" first, no
    // second "/" or "\" after it, no control characters.
    static bool IsAcceptedPath(const std::string& path);
    // The signed page token for this device now.
    static std::string CreateToken();
    // The address with its token hidden, for logs.
    static std::string RedactToken(const std::string& text);
    // Whether a command from this origin is the parents' page's own.
    static bool IsPageOrigin(const std::string& origin);

    // The web view's callbacks (also driven directly by tests).
    void OnWebViewMessage(const std::string& message, const std::string& origin);
    void OnWebViewError(const std::string& error);
    void OnWebViewHttpError(const std::string& text);
    void OnWebViewLoaded(const std::string& url);
    void OnWebViewStarted(const std::string& url);
    void OnWebViewHooked(const Engine::WebView::Navigation& navigation);
    Engine::WebView::NavigationDecision DecideNavigation(const Engine::WebView::Navigation& navigation) const;

    // The load error's text as the message shows it.
    static std::string GetWebViewTextError(const std::string& message);

    bool IsLoaded() const { return _isLoaded; }
    bool IsLoadingInProgress() const { return _loadingInProgress; }
    bool IsCalledError() const { return _isCalledError; }
    Engine::WebView* webView() const { return _webView.get(); }
    static const std::string& PreviousSceneName() { return _previousSceneName; }
    static const std::optional<std::string>& UrlPathAddition() { return _urlPathAddition; }

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(ForParentsManager)

    static void ResetForTests();

private:
    Engine::Routine StartStep();
    void OpenWebView();
    void LoadPage(const std::optional<std::string>& path);
    void ShowError(const std::string& text);
    void DestroyWebView();
    void OnGameResume();
    void HandleLogin(const std::vector<std::string>& pieces);
    // Tells the page how a command went.
    void AnswerPage(const std::string& command, bool ok, const std::string& detail = "");
    void OpenOutside(const std::string& url);

    std::shared_ptr<Engine::WebView> _webView;  // shared only so the component stays copyable as a template
    bool _isLoaded = false;
    bool _loadingInProgress = false;
    bool _isCalledError = false;
    std::string lastModified;
    BackButtonActionChain::Token _backToken = 0;
    Engine::EventToken _resumeToken = 0;
    bool _isInstance = false;
    bool _hiddenForWindow = false;

    static inline std::string _previousSceneName;
    static inline std::optional<std::string> _urlPathAddition;
};

}  // namespace LumoCore::ForParents
