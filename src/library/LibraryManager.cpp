/*
 * Opens the library scene, builds its screen, builds it again when the screen's shape changes, and
 * returns to the scene it was opened from. OpenScene leaves library type, load mode and return
 * scene in statics, because the instance that needs them comes to life with the loaded scene.
 * Building is a routine: featured section and rows are made, laid out once, then freed from their
 * layout components before the pictures are told to start. The same class keeps account of which
 * image shows which texture, so that a texture can leave memory with its last user. Counts held
 * from outside the scene are static and outlive the instance.
 */
#include "library/LibraryManager.h"

#include <algorithm>

#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/GlobalEvents.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGameBundleWindow.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryGamesScroll.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "online/analytics/AnalyticsManager.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::Library {

namespace {

LibraryData* CurrentData() { return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr; }

// The names are template files below SECTIONS_TEMPLATES_FOLDER. A value outside the enum gives
// null, and InitSections then logs and skips the section.
const char* SectionTemplateName(LibraryGame::AppearanceType appearance) {
    switch (appearance) {
        case LibraryGame::AppearanceType::Regular: return "RegularGamesScroll";
        case LibraryGame::AppearanceType::Round: return "RoundGamesScroll";
        case LibraryGame::AppearanceType::Numbered: return "NumberedGamesScroll";
        case LibraryGame::AppearanceType::RegularBig: return "RegularBigGamesScroll";
        case LibraryGame::AppearanceType::RoundBig: return "RoundBigGamesScroll";
        case LibraryGame::AppearanceType::NumberedBig: return "NumberedBigGamesScroll";
    }
    return nullptr;
}

// The portrait shapes fall to the default and use the template name without a suffix.
std::string FeaturedSuffix(ScreenType type) {
    switch (type) {
        case ScreenType::Wide:
        case ScreenType::VeryWide: return "_Landscape";
        case ScreenType::LandscapeTablet: return "_LandscapeIPad";
        default: return "";
    }
}

}  // namespace

const Engine::Template* LibraryManager::LoadTemplate(const std::string& path) {
    const Engine::Template* found = Engine::Templates::Find(path);
    // The path is logged here, so callers need just a null check before they go on without the
    // template.
    if (!found) Utils::SystemLogError("Asset of type[Template] is null for path[" + path + "]");
    return found;
}

// ---------------------------------------------------------------- static entry points

void LibraryManager::OpenScene(LibraryType libraryType, Engine::LoadSceneMode loadSceneMode, const std::string& forcePreviousScene) {
    if (Instance) {
        Utils::SystemLogError("LibraryManager.Instance != null");
        return;
    }
    // Instance covers a living library; this flag also covers the time between the request and the
    // creation of the manager. It is therefore set before LoadScene, and a second request in that
    // gap is refused.
    if (IsSceneOpen) {
        Utils::SystemLogError("Library is already open!");
        return;
    }
    IsSceneOpen = true;
    CurrentLibraryType = libraryType;
    _currentLoadSceneMode = loadSceneMode;
    // A forced name wins over what is loaded. Otherwise the return scene must be read before
    // LoadScene: the last one in the list for additive loading, the active one for single. With no
    // scene loaded the name stays empty, and closing falls back to "Home".
    if (!forcePreviousScene.empty()) {
        _previousSceneName = forcePreviousScene;
    } else if (loadSceneMode == Engine::LoadSceneMode::Additive) {
        const int count = Engine::SceneManager::sceneCount();
        _previousSceneName = count > 0 ? Engine::SceneManager::GetSceneAt(count - 1).name() : std::string();
    } else {
        _previousSceneName = Engine::SceneManager::GetActiveScene().name();
    }
    Engine::SceneManager::LoadScene(SCENE_NAME, loadSceneMode);
}

void LibraryManager::IncrementTextureOutsideOfSceneRefCount(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return;
    }
    // A name not yet in the map starts at 0, so the first call makes it 1. Two increments need two
    // decrements.
    ++_texturesRefCountOutsideOfScene[textureName];
}

void LibraryManager::DecrementTextureOutsideOfSceneRefCount(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return;
    }
    auto it = _texturesRefCountOutsideOfScene.find(textureName);
    if (it == _texturesRefCountOutsideOfScene.end()) return;
    // The entry is erased at zero because the release code asks whether a name is present, not how
    // high its count is.
    if (--it->second <= 0) _texturesRefCountOutsideOfScene.erase(it);
}

int LibraryManager::TextureOutsideOfSceneRefCount(const std::string& textureName) {
    // A lookup with find leaves no zero entry behind, which would count as a hold on the texture.
    auto it = _texturesRefCountOutsideOfScene.find(textureName);
    return it == _texturesRefCountOutsideOfScene.end() ? 0 : it->second;
}

void LibraryManager::ResetForTests() {
    Instance = nullptr;
    IsSceneOpen = false;
    CurrentLibraryType = LibraryType::Regular;
    _previousSceneName.clear();
    _currentLoadSceneMode = Engine::LoadSceneMode::Single;
    _texturesRefCountOutsideOfScene.clear();
    OnSceneOpen.Clear();
    OnSceneClose.Clear();
}

// ---------------------------------------------------------------- creation and destruction

void LibraryManager::OnCreated() {
    Instance = this;
    // OnDestroyed undoes the steps below only when this flag is set.
    _isInstance = true;
    if (!IsSceneOpen) Utils::SystemLogError("Please use the method OpenScene to open the Library scene!");
    Engine::Ref<LibraryManager> self(this);
    // The token is kept so that OnDestroyed can remove the handler again. Through the handle, a
    // call after the manager's end answers false.
    _backButtonToken = WindowManager::OnBackButtonAction.Add([self] { return self && self->OnBackButton(); });
    Utils::SetGameSoundMute(true, {SOUND_CHANNEL});
    // The engine mixes to one output: there is no listener to add in single mode.
    FitCanvasToScreen();
    Engine::Ref<LibraryManager> screenSelf(this);
    _screenHandler.Set([screenSelf] {
        if (screenSelf) screenSelf->OnScreenChanged();
    });
    // Raised last, so listeners already find Instance set and the canvas fitted.
    OnSceneOpen.Raise();
    GlobalEvents::OnCoreSceneOpen.Raise(SCENE_NAME);
}

void LibraryManager::FitCanvasToScreen() {
    Engine::Canvas* canvas = _canvas.Get();
    auto* scaler = canvas ? canvas->GetComponent<Engine::CanvasScaler>() : nullptr;
    if (!scaler) return;
    // Each fit starts from the authored (portrait) values.
    if (!_authoredReference) {
        // Stored the first time only. Later fits start from these values, so turning the screen
        // repeatedly does not swap sides that were already swapped.
        _authoredReference = scaler->referenceResolution;
        _authoredMatch = scaler->matchWidthOrHeight;
    }
    Engine::Vector2 reference = *_authoredReference;
    float match = _authoredMatch;
    if (Utils::IsLandscape()) {
        match = Utils::GetScreenType() == ScreenType::LandscapeTablet ? 0.262f : 1.0f;
        // Landscape swaps the sides of the reference: an authored 1000 by 2000 would become 2000
        // by 1000.
        reference = {reference.y, reference.x};
    }
    // An unchanged fit ends here and spares the scaler the switch off and on.
    if (scaler->referenceResolution == reference && scaler->matchWidthOrHeight == match) return;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    // Both values are in place before the scaler is switched off and on, so enabling it sees the
    // new pair.
    scaler->SetEnabled(false);
    scaler->SetEnabled(true);
}

void LibraryManager::OnScreenChanged() {
    FitCanvasToScreen();
    // Before a first build there is nothing to replace, and a resize within the same screen type
    // needs just the canvas fit above.
    if (!_builtFor || *_builtFor == Utils::GetScreenType()) return;
    Engine::ScrollRect* scroll = _scrollRect.Get();
    Engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // A build still waiting for its next frame must end first, or it would resume on content that
    // is being taken apart and mark the screen as built.
    StopRoutines("BuildScreen");
    // The pages are made per shape: the shown one goes and comes again in the new shape.
    bool pageShown = false;
    for (Engine::Component* page : {static_cast<Engine::Component*>(_gameWindow.Get()),
                                    static_cast<Engine::Component*>(_gameBundleWindow.Get())}) {
        if (!page) continue;
        // Read before the page is destroyed; one active page of the two is enough to bring the
        // last one shown back later.
        pageShown = pageShown || page->gameObject()->activeSelf();
        page->transform()->SetParent(nullptr, false);
        Engine::Destroy(page->gameObject());
    }
    // Cleared handles make sure that nothing here reaches the destroyed pages.
    _gameWindow.Reset();
    _gameBundleWindow.Reset();
    // The sections go (out of the content at once), the column that stacks them comes back, the build runs again.
    std::vector<Engine::Transform*> sections = content->children();
    for (Engine::Transform* section : sections) {
        section->SetParent(nullptr, false);
        Engine::Destroy(section->gameObject());
    }
    _featuredSection.Reset();
    content->SetAnchoredPosition({0, 0});
    // FreeLayouts destroyed the column and its fitter after the last build. Without new ones the
    // fresh sections would not be stacked.
    AddContentLayout(*content->gameObject());
    // Must be false before the wait below begins; a leftover true would let the page open over a
    // screen that is still being built.
    _isBuilt = false;
    // The opening voice is left out, as the player has been in the library all along.
    StartRoutine("BuildScreen", BuildScreen(false));
    // A negative id means that no page was recorded. The pair is copied, so the delayed call uses
    // the values of this moment.
    if (pageShown && _lastShownPage.first >= 0) {
        const auto [gameId, referrer] = _lastShownPage;
        Engine::Ref<LibraryManager> self(this);
        // The wait also ends when the manager is gone; the action then finds no self and does
        // nothing.
        Utils::ExecuteOnCondition(this, [self] { return !self || self->_isBuilt; }, [self, gameId, referrer] {
            if (self) self->ShowGameWindow(gameId, referrer);
        });
    }
}

// Rows take the full width but keep their own height, and the fitter sets the content's height to
// match. Two rows of 300 need 620 with the spacing, plus the padding.
void LibraryManager::AddContentLayout(Engine::GameObject& content) {
    auto* column = content.AddComponent<Engine::VerticalLayoutGroup>();
    column->padding = {0, 0, 10, 80};
    column->spacing = 20;
    column->childAlignment = Engine::TextAnchor::UpperCenter;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    auto* fitter = content.AddComponent<Engine::ContentSizeFitter>();
    fitter->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
}

void LibraryManager::OnDestroyed() {
    // Stands before the early return, so screen changes stop reaching this object in every case.
    _screenHandler.Reset();
    // An object that never ran OnCreated took neither token nor mute, so it has nothing to give
    // back. While the application quits, the rest of the clean-up is skipped.
    if (!_isInstance || AppLifecycleListener::IsApplicationQuitting) return;
    // Checked first, so that a newer manager already stored in Instance is not wiped out by an
    // older one going away.
    if (Instance == this) Instance = nullptr;
    // CloseSceneImplement clears this flag before it unloads. If it is still set, the scene went
    // away by another path, and OpenScene would refuse each later request unless it is cleared
    // here.
    if (IsSceneOpen) {
        Utils::SystemLogError("Please use the method CloseScene to close the Library scene!");
        IsSceneOpen = false;
    }
    WindowManager::OnBackButtonAction.Remove(_backButtonToken);
    Utils::SetGameSoundMute(false, {});
    OnSceneClose.Raise();
    GlobalEvents::OnCoreSceneClose.Raise(SCENE_NAME);
}

bool LibraryManager::OnBackButton() {
    // The whole library goes, a page shown over it too; gates and windows are served before this.
    CloseScene();
    return true;
}

// ---------------------------------------------------------------- building the screen

void LibraryManager::OnStarted() { StartRoutine("BuildScreen", BuildScreen()); }

Engine::Routine LibraryManager::BuildScreen(bool playOpenedSound) {
    if (Utils::IsEditor && !LibraryDataManager::Instance) {
        // Started alone in the editor: bring up the managers first.
        Engine::SceneManager::LoadScene("Start", Engine::LoadSceneMode::Additive);
        co_await Engine::Wait::Frame();
        // LoadScene does not wait for the managers, so the build pauses until the data manager
        // exists and reports ready.
        Engine::Wait::Until ready([] { return LibraryDataManager::Instance && LibraryDataManager::Instance->IsReady(); });
        co_await ready;
        // No OpenScene call recorded a return scene in this case, so closing needs one set by
        // hand.
        _previousSceneName = "Home";
    }
    // Missing data does not stop the build: the screen is laid out without featured section and
    // rows, and still ends up marked as built.
    LibraryData* data = CurrentData();
    if (data) data->RefreshSectionsIfNeeded();
    else Utils::SystemLogError("LibraryManager: there is no library data!");

    Engine::ScrollRect* scroll = _scrollRect.Get();
    Engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (auto* rect = scroll ? scroll->rectTransform() : nullptr) {
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Taking minimum and maximum over all four corners makes the result independent of their
        // order. Corners from (-5, -3) to (5, 3) give centre (0, 0) and size (10, 6).
        // IsPointInsideLoadingTextureAreaBounds tests against this box.
        Engine::Vector3 lo = corners[0], hi = corners[0];
        for (const auto& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
        _loadingTexturesAreaBounds.center = (lo + hi) * 0.5f;
        _loadingTexturesAreaBounds.size = hi - lo;
    }
    if (!content) {
        Utils::SystemLogError("LibraryManager: the scroll view has no content!");
        co_return;
    }

    const ScreenType screenType = Utils::GetScreenType();
    // Remembered so that OnScreenChanged can tell a new shape from a mere resize.
    _builtFor = screenType;
    const std::string featuredPath = std::string(FEATURED_TEMPLATES_FOLDER) + "RegularFeaturedSection" + FeaturedSuffix(screenType);
    if (data) {
        if (const Engine::Template* featured = LoadTemplate(featuredPath)) {
            Engine::GameObject* go = Engine::Instantiate(*featured, content);
            // The rows rely on this place: LibraryGamesScroll::Init takes the child at index 1 to
            // be the neighbour of the featured section.
            go->transform()->SetAsFirstSibling();
            _featuredSection = go->GetComponent<LibraryFeaturedSectionBase>();
            // The featured section has to be set up before InitSections, since a row asks for the
            // featured game while it is being filled.
            if (LibraryFeaturedSectionBase* section = _featuredSection.Get()) section->Init();
            else Utils::SystemLogError("LibraryManager: the featured template has no featured section!");
        }
    }
    if (screenType == ScreenType::PortraitTablet) {
        if (const Engine::Template* spacer = LoadTemplate(SECTION_SPACING_TEMPLATE)) {
            Engine::GameObject* go = Engine::Instantiate(*spacer, content);
            if (auto* rect = go->rectTransform())
                rect->SetSizeDelta({rect->sizeDelta().x, 70});
        }
    }
    if (data) InitSections();

    // Positions must be computed while the layout groups still exist; FreeLayouts removes them
    // right after.
    Engine::LayoutRebuilder::RebuildAll();
    FreeLayouts();

    // The pictures are told a frame later, when the rows have their final places.
    co_await Engine::Wait::Frame();
    for (LibraryTextureComponent* picture : content->GetComponentsInChildren<LibraryTextureComponent>(false))
        picture->OnItemReady();
    if (playOpenedSound) PlaySound(OPENED_VOICE_SOUND);
    // Set at the very end, because a page waiting to be shown again after a change of shape polls
    // this flag.
    _isBuilt = true;
}

void LibraryManager::InitSections() {
    LibraryData* data = CurrentData();
    LibraryStructureBase* structure = data ? data->GetStructure(static_cast<int>(CurrentLibraryType)) : nullptr;
    Engine::RectTransform* content = _scrollRect ? _scrollRect->content.Get() : nullptr;
    if (!structure || !content) return;
    LibraryDataManager* manager = LibraryDataManager::Instance;
    for (LibrarySection& section : structure->sections) {
        if (section.games.empty()) continue;
        // EntriesInOrder drops installed bundles, so a section made of nothing else would become a
        // title over an empty row. One single game among them keeps the section. Without a data
        // manager no bundle counts as installed.
        const bool allInstalledBundles = std::all_of(section.games.begin(), section.games.end(), [&](int id) {
            return manager && manager->IsGameBundleInstalled(id);
        });
        if (allInstalledBundles) continue;
        const LibraryGame::AppearanceType appearance = section.GetGamesAppearanceType();
        const char* name = SectionTemplateName(appearance);
        if (!name) {
            Utils::SystemLogError("No case found for sectionType[" + std::to_string(static_cast<int>(appearance)) + "]");
            continue;
        }
        const Engine::Template* scrollTemplate = LoadTemplate(std::string(SECTIONS_TEMPLATES_FOLDER) + name);
        if (!scrollTemplate) continue;
        Engine::GameObject* go = Engine::Instantiate(*scrollTemplate, content);
        if (auto* scroll = go->GetComponent<LibraryGamesScroll>())
            scroll->Init(section);
        else
            Utils::SystemLogError(std::string("LibraryManager: no games scroll in ") + name);
    }
}

void LibraryManager::FreeLayouts() {
    Engine::Canvas* canvas = _canvas.Get();
    Engine::GameObject* root = canvas ? canvas->gameObject() : gameObject();
    // Positions are computed once; without the groups they stay where they are.
    for (auto* fitter : root->GetComponentsInChildren<Engine::ContentSizeFitter>(true)) Engine::DestroyImmediate(fitter);
    // Destroyed at once, not at some later point, since a living group could move the children
    // again when their offsets change below.
    for (auto* group : root->GetComponentsInChildren<Engine::LayoutGroup>(true)) Engine::DestroyImmediate(group);
    Engine::RectTransform* content = _scrollRect ? _scrollRect->content.Get() : nullptr;
    if (!content) return;
    LibraryFeaturedSectionBase* featured = _featuredSection.Get();
    const bool veryWide = Utils::IsVeryWideScreen();
    for (Engine::Transform* child : content->children()) {
        auto* rect = child->rectTransform();
        if (!rect) continue;
        const bool isFeatured = featured && featured->gameObject() == child->gameObject();
        // Read before the anchors change, because the vertical offsets are written back afterwards
        // and changing anchors may disturb them.
        const Engine::Vector2 min = rect->offsetMin(), max = rect->offsetMax();
        // Stretches the child across the content's width and pins it to the top edge.
        rect->SetAnchors({0, 1}, {1, 1});
        // On very wide screens the rows begin 60 from the left, while the featured section keeps
        // the full width.
        rect->SetOffsetMin({isFeatured ? 0.0f : (veryWide ? 60.0f : 0.0f), min.y});
        rect->SetOffsetMax({0, max.y});
        // Comes after the new offsets, as it works from the width the viewport has at that moment.
        if (auto* scroll = child->gameObject()->GetComponent<LibraryGamesScroll>()) scroll->FixWidthIfScaled();
    }
}

// ---------------------------------------------------------------- closing

void LibraryManager::CloseScene() {
    // A second request (the back key and the back button in one frame) would unload twice.
    if (IsSceneClosing) return;
    IsSceneClosing = true;
    Engine::Ref<LibraryManager> self(this);
    // Closing waits for the end of the frame, so the button or key handler that asked for it can
    // finish before its scene is unloaded.
    Utils::ExecuteAfterEndOfFrame(this, [self] {
        if (self) self->CloseSceneImplement();
    });
}

void LibraryManager::OnBackButtonClick() {
    PlaySound(BUTTON_CLICK_SOUND);
    CloseScene();
}

void LibraryManager::CloseSceneImplement() {
    // Cleared before the unload; OnDestroyed would otherwise report that the scene was not closed
    // through CloseScene.
    IsSceneOpen = false;
    ClearTexturesUsage();
    // Empty when OpenScene found no loaded scene to return to.
    if (_previousSceneName.empty()) {
        Utils::SystemLogError("_previousSceneName is null or empty!");
        _previousSceneName = "Home";
    }
    switch (_currentLoadSceneMode) {
        case Engine::LoadSceneMode::Additive: {
            // Analytics hears of the scene beneath as opened again.
            if (auto* analytics = Analytics::AnalyticsManager::Instance) analytics->SendSceneOpenEventIfNeeded(_previousSceneName);
            // The scene beneath was never unloaded, so removing this one is enough. In single mode
            // the previous scene has to be loaded anew.
            Engine::SceneManager::UnloadSceneAsync(gameObject()->scene().name());
            break;
        }
        case Engine::LoadSceneMode::Single:
            Engine::SceneManager::LoadScene(_previousSceneName, Engine::LoadSceneMode::Single);
            break;
        default:
            Utils::SystemLogError("No case found for _currentLoadSceneMode[" +
                                  std::to_string(static_cast<int>(_currentLoadSceneMode)) + "]");
    }
}

// ---------------------------------------------------------------- pages and featured section

void LibraryManager::OnGameWindowClose() {
    // With no featured section, or one without a video, closing a page has nothing to resume.
    LibraryFeaturedSectionBase* featured = _featuredSection.Get();
    if (LibraryVideoComponent* video = featured ? featured->VideoComponent.Get() : nullptr) video->TryPlayVideo();
}

void LibraryManager::PlaySound(const std::string& soundName) {
    if (SoundManager::instance) SoundManager::instance->Play(soundName, 1.0f, 1.0f, SOUND_CHANNEL);
}

LibraryGame* LibraryManager::GetCurrentlyShownFeaturedGame() const {
    // Null before the featured section is built and for a section of another kind; the rows then
    // keep their order.
    auto* regular = dynamic_cast<LibraryRegularFeaturedSection*>(_featuredSection.Get());
    return regular ? regular->MyGame() : nullptr;
}

bool LibraryManager::IsPointInsideLoadingTextureAreaBounds(Engine::Vector2 point) const {
    const Engine::Vector3 lo = _loadingTexturesAreaBounds.min(), hi = _loadingTexturesAreaBounds.max();
    // Points on the edge count as inside. A 2D point is taken to lie at z = 0, so the box must
    // also span that depth.
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && lo.z <= 0 && hi.z >= 0;
}

// ---------------------------------------------------------------- the picture book

std::string LibraryManager::AssignTextureToImage(Engine::Image* image, const std::string& url, std::function<void(bool)> onFinish) {
    // Several lambdas below need the callback, so they share one copy. It may be empty, and answer
    // then does nothing.
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(onFinish));
    auto answer = [finish](bool success) {
        if (*finish) (*finish)(success);
    };
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    if (!cache) {
        Utils::SystemLogError("LibraryManager: RemoteTexturesManager.Instance is null!");
        answer(false);
        return "";
    }
    const Engine::Ref<LibraryManager> self(this);
    const Engine::Ref<Engine::Image> imageRef(image);
    // The number tells loads for one image apart. If picture A got 7 and picture B then gets 8,
    // the entry holds 8, and A fails the current check when it arrives. A load found overtaken
    // there ends without calling onFinish.
    const uint64_t serial = ++_assignSerial;
    // Entered before RequestTexture, because an answer given during that call would otherwise find
    // no entry and be dropped. The name is stored so that IsAssignPendingFor can see which
    // textures are awaited.
    if (image) _pendingAssigns[imageRef] = {serial, url.empty() ? std::string() : cache->GetTextureNameForUrl(url)};
    // Still the latest load asked for this image?
    auto current = [self, imageRef, serial] {
        if (!self) return false;
        auto it = self->_pendingAssigns.find(imageRef);
        return it != self->_pendingAssigns.end() && it->second.serial == serial;
    };
    auto assign = [self, imageRef, answer, current](const std::string& textureName) {
        if (!self || !imageRef || !FileManager::instance) {
            // Erased just when the entry belongs to this load; a newer load for the same image
            // keeps its own.
            if (current()) self->_pendingAssigns.erase(imageRef);
            answer(false);
            return;
        }
        if (!current()) return;  // released or given another picture meanwhile
        FileManager::instance->TryLoadSharedTextureAsync(textureName, [self, imageRef, textureName, answer,
                                                                       current](FileManager::Texture texture) {
            if (!self) return answer(false);
            // A second check, since the image can be released or given another picture while the
            // file loads. The texture is dropped only if no image uses it, no outside count holds
            // it and no living image awaits it: when an overtaken load and another image's pending
            // one share a name, it stays.
            if (!current()) {
                // Nobody shows it now: do not keep it in memory for a load that was overtaken.
                if (texture && !self->_textureNameForImageUsages.count(textureName) &&
                    !_texturesRefCountOutsideOfScene.count(textureName) && !self->IsAssignPendingFor(textureName) &&
                    FileManager::instance)
                    FileManager::instance->RemoveSharedTextureFromMemory(textureName);
                return;
            }
            // Erased before the answer, so that a callback which starts another load for this
            // image does not lose its new entry.
            self->_pendingAssigns.erase(imageRef);
            Engine::Image* target = imageRef.Get();
            if (!target || !texture) return answer(false);
            target->sprite = Utils::CreateSprite(texture, SpriteMeshType::FullRect);
            // Recorded together with the sprite; this entry is what a later release by texture
            // name looks for.
            self->AddTextureUsageForImage(textureName, target);
            answer(true);
        });
    };
    auto onFailure = [self, imageRef, answer, current] {
        Utils::SystemLogError("Failed to get texture!");
        // The failure is logged in any case, but an overtaken load must neither erase the newer
        // entry nor report false to its caller.
        if (!current()) return;
        self->_pendingAssigns.erase(imageRef);
        answer(false);
    };
    return cache->RequestTexture(url, assign, onFailure);
}

void LibraryManager::AddTextureUsageForImage(const std::string& textureName, Engine::Image* image) {
    // The users form a set, so an image entered twice under one name still needs a single release.
    _textureNameForImageUsages[textureName].insert(Engine::Ref<Engine::Image>(image));
}

void LibraryManager::ForgetPendingAssign(Engine::Image* image) { _pendingAssigns.erase(Engine::Ref<Engine::Image>(image)); }

bool LibraryManager::IsAssignPendingFor(const std::string& textureName) const {
    // A destroyed image leaves a dead handle in the map; testing the handle keeps such an entry
    // from holding the texture in memory.
    for (const auto& [image, pending] : _pendingAssigns)
        if (pending.textureName == textureName && image) return true;
    return false;
}

void LibraryManager::RemoveTextureUsageForImage(const std::string& textureName, Engine::Image* image) {
    // A load still on its way for this image must not land after its release.
    ForgetPendingAssign(image);
    // The check follows the cancelling above, so a call with an empty name still stops a load on
    // its way.
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return;
    }
    auto it = _textureNameForImageUsages.find(textureName);
    if (it == _textureNameForImageUsages.end()) return;
    it->second.erase(Engine::Ref<Engine::Image>(image));
    // Images destroyed without a release leave dead handles behind.
    for (auto i = it->second.begin(); i != it->second.end();) i = i->IsNull() ? it->second.erase(i) : std::next(i);
    // Other images still use the texture. With two users, the first release ends here and the
    // second goes on to give the texture up.
    if (!it->second.empty()) return;
    // This image lets go of its sprite before the texture behind it may leave memory.
    if (image) image->sprite = nullptr;
    _textureNameForImageUsages.erase(it);
    // A count from outside the scene keeps the texture loaded, although its last image here is
    // gone.
    if (!_texturesRefCountOutsideOfScene.count(textureName) && FileManager::instance)
        FileManager::instance->RemoveSharedTextureFromMemory(textureName);
}

void LibraryManager::ClearTexturesUsage() {
    // Each name is handled once, however many images use it, and textures counted from outside
    // stay in memory.
    for (const auto& [name, images] : _textureNameForImageUsages)
        if (!_texturesRefCountOutsideOfScene.count(name) && FileManager::instance)
            FileManager::instance->RemoveSharedTextureFromMemory(name);
    _textureNameForImageUsages.clear();
    // Loads still on their way now find no entry, so they count as overtaken: their pictures are
    // not assigned.
    _pendingAssigns.clear();
}

LUMO_TEST_RESET(Library, LibraryManager::ResetForTests);

}  // namespace LumoCore::Library
