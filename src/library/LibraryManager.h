#pragma once
// The games library screen (scene "Library"): its controller, and the static
// entry points other screens call without the scene loaded (open it, ask
// whether it is open, count library pictures shown outside it). The
// controller keeps the book of which picture each image of the scene shows,
// so closing the scene frees every picture nothing outside still shows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Core.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/core/Screen.h"
#include "core/Utils.h"
#include "library/LibraryData.h"
#include "presentation/windows/BackButtonActionChain.h"

namespace Engine {
class Canvas;
class Template;
class Image;
class ScrollRect;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryFeaturedSectionBase;
class LibraryGameWindow;
class LibraryGameBundleWindow;

class LibraryManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryManager)
    static constexpr int SOUND_CHANNEL = 2147483647;
    static constexpr const char* SCENE_NAME = "Library";
    static constexpr const char* BUTTON_CLICK_SOUND = "Library_ButtonClick";
    static constexpr const char* OPENED_VOICE_SOUND = "LUMO_Voice_8";
    static constexpr const char* FEATURED_TEMPLATES_FOLDER = "LumoCore/Library/Templates/Sections/Featured/";
    static constexpr const char* SECTIONS_TEMPLATES_FOLDER = "LumoCore/Library/Templates/Sections/";
    static constexpr const char* SECTION_SPACING_TEMPLATE = "LumoCore/Library/Templates/Sections/SectionSpacing";
    static constexpr const char* WINDOWS_TEMPLATES_FOLDER = "LumoCore/Library/Templates/Windows/";

    // ---- scene data
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::ScrollRect> _scrollRect;
    // The pages, made on first use and reused.
    Engine::Ref<LibraryGameWindow> _gameWindow;
    Engine::Ref<LibraryGameBundleWindow> _gameBundleWindow;
    Engine::Ref<LibraryFeaturedSectionBase> _featuredSection;
    // Items inside this world box load their pictures at once.
    Engine::Bounds _loadingTexturesAreaBounds;
    std::unordered_map<std::string, std::unordered_set<Engine::Ref<Engine::Image>>> _textureNameForImageUsages;
    bool IsSceneClosing = false;

    // ---- static entry points
    static inline LibraryManager* Instance = nullptr;
    static inline bool IsSceneOpen = false;
    static inline LibraryType CurrentLibraryType = LibraryType::Regular;
    static inline Engine::Event<> OnSceneOpen;
    static inline Engine::Event<> OnSceneClose;

    static void OpenScene(LibraryType libraryType, Engine::LoadSceneMode loadSceneMode, const std::string& forcePreviousScene = "");
    static void IncrementTextureOutsideOfSceneRefCount(const std::string& textureName);
    static void DecrementTextureOutsideOfSceneRefCount(const std::string& textureName);
    static int TextureOutsideOfSceneRefCount(const std::string& textureName);
    static const std::string& PreviousSceneName() { return _previousSceneName; }
    static Engine::LoadSceneMode CurrentLoadSceneMode() { return _currentLoadSceneMode; }

    // ---- the open screen
    void CloseScene();
    void OnBackButtonClick();
    // Opens the game page or the bundle page; referrerSectionId is -1 for the featured section.
    void ShowGameWindow(int gameId, int referrerSectionId);
    // A page closed: the featured trailer plays on.
    void OnGameWindowClose();
    void PlaySound(const std::string& soundName);
    LibraryGame* GetCurrentlyShownFeaturedGame() const;

    // Puts the picture of `url` on `image`; answers its texture name at once.
    // onFinish hears whether it landed; a load overtaken by a newer one for
    // the same image (or by its release) is dropped without an answer.
    std::string AssignTextureToImage(Engine::Image* image, const std::string& url, std::function<void(bool)> onFinish);
    void RemoveTextureUsageForImage(const std::string& textureName, Engine::Image* image);
    bool IsPointInsideLoadingTextureAreaBounds(Engine::Vector2 point) const;
    bool IsBuilt() const { return _isBuilt; }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    static void ResetForTests();
    // A template by path; a missing one is logged and answers null.
    static const Engine::Template* LoadTemplate(const std::string& path);
    // The column that stacks the sections of the scroll's content (freed once they are placed).
    static void AddContentLayout(Engine::GameObject& content);

private:
    Engine::Routine BuildScreen(bool playOpenedSound = true);
    // A new screen shape builds the screen again for it, and shows again the page shown at the time.
    void OnScreenChanged();
    void InitSections();
    void FreeLayouts();
    void FitCanvasToScreen();
    void CloseSceneImplement();
    void AddTextureUsageForImage(const std::string& textureName, Engine::Image* image);
    void ClearTexturesUsage();
    void ForgetPendingAssign(Engine::Image* image);
    bool IsAssignPendingFor(const std::string& textureName) const;
    bool OnBackButton();

    static inline std::string _previousSceneName;
    static inline Engine::LoadSceneMode _currentLoadSceneMode = Engine::LoadSceneMode::Single;
    static inline std::map<std::string, int> _texturesRefCountOutsideOfScene;

    struct PendingAssign {
        uint64_t serial = 0;
        std::string textureName;
    };
    // The latest load asked for each image; older completions are dropped.
    std::unordered_map<Engine::Ref<Engine::Image>, PendingAssign> _pendingAssigns;
    uint64_t _assignSerial = 0;
    BackButtonActionChain::Token _backButtonToken = 0;
    bool _isInstance = false;
    bool _isBuilt = false;
    std::optional<ScreenType> _builtFor;
    std::optional<Engine::Vector2> _authoredReference;
    float _authoredMatch = 0;
    // The page last asked for: an entry and the section it was opened from.
    std::pair<int, int> _lastShownPage{-1, -1};
    Engine::ScreenSizeHandler _screenHandler;
};

}  // namespace LumoCore::Library

namespace LumoCore::Library {
// The library scene's templates and the hooks other screens reach it through.
void RegisterLibraryScreen();
}  // namespace LumoCore::Library
