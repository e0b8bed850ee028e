/*
 * Builds the localization objects in code: the manager with its countries table, the flag tile,
 * localized labels, the languages button and the full-screen language picker. RegisterLocalization
 * ties the manager and tile builders to template names, and the loader and the picker's controller
 * are given only those names, so it has to run before either template is used. Font settings take
 * another path, through a receiver that passes them to the living manager. The builders themselves
 * only create objects and hand their pointers to controller components, which hold the behavior.
 */
#include "presentation/localization/LocalizationSetup.h"

#include "core/Loader.h"
#include "core/SettingsManager.h"
#include "core/SettingsReceivers.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "presentation/localization/LanguagePicker.h"
#include "presentation/localization/LanguagesLayout.h"
#include "presentation/localization/LocalizationInfo.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoCore {

namespace {

// One row of the table file. Rows are kept as a list, so the order that decides the default
// country survives reading.
struct CountryEntry {
    LocalizationManager::Country country;
    LocalizationManager::SupportedLanguages languages;
    LUMO_RECORD_FIELDS(country, languages)
};
struct CountriesRecord {
    std::vector<CountryEntry> countries;
    LUMO_RECORD_FIELDS(countries)
};

// The fallback for an unusable table. It is returned without passing through CheckTable, so it has
// to satisfy those rules by itself: one country with one language. Fields not set here keep their
// defaults, which makes English available, left-to-right and drawn with the English font type.
LocalizationManager::Country_SupportedLanguages DefaultTable() {
    LocalizationManager::Country us{"United States", "flag_us", {"US"}};
    LocalizationManager::SupportedLanguage en;
    en.systemLanguage = 10;
    en.textAssetName = "lang_en_text";
    en.languageKey = "localizedText_en";
    return {{us, {{en}}}};
}

// Returns the image even when its picture fails to load, so callers set its fields without a null
// check. Aspect is preserved unless the caller turns it off, as the stretched frames and
// backgrounds do.
Engine::Image* Picture(Engine::GameObject* go, const std::string& path) {
    auto* image = go->AddComponent<Engine::Image>();
    image->preserveAspect = true;
    if (path.empty()) return image;  // filled in later
    image->sprite = Engine::Resources::Load<Engine::Sprite>(path);
    if (!image->sprite) Engine::Log::Error("Languages: no picture at " + path);
    return image;
}

// Loaded on first use and then shared by every label that CreateLocalizedLabel makes.
std::shared_ptr<Engine::Font> LabelFont() {
    static std::shared_ptr<Engine::Font> font = Engine::Font::Load(LABEL_FONT);
    return font;
}

// Tiles of languages not available yet draw through this dimming material.
std::shared_ptr<Engine::Material> UnavailableMaterial() {
    // The lambda runs once, and all tiles share the result for both flag and text, so changing its
    // color at run time would show on every image still using it.
    static std::shared_ptr<Engine::Material> m = [] {
        auto mat = Engine::Material::Create(Engine::MaterialType::Sprite);
        mat->name = "FlagUnavailable";
        mat->color = {0.62f, 0.62f, 0.66f, 0.55f};
        return mat;
    }();
    return m;
}

void BuildFlagCube(Engine::GameObject& root) {
    root.name = "FlagCube";
    // The rect transform goes in before anything is sized or attached, because the children below
    // hang on root.transform().
    auto* rect = root.ReplaceTransform<Engine::RectTransform>();
    rect->SetSizeDelta({340, 300});
    auto* background = Picture(&root, std::string(PICKER_ART_FOLDER) + "Tile");
    background->preserveAspect = false;
    auto* button = root.AddComponent<Engine::Button>();
    auto* tile = root.AddComponent<FlagCubeController>();
    tile->background = background;
    tile->button = button;

    Engine::RectTransform* selectedRect = Engine::UI::StretchedChild(root.transform(), "Selected");
    // On stretched anchors the size delta is added to the parent's size, so around a 340 by 300
    // tile the ring measures 364 by 324 and stands out past the edge.
    selectedRect->SetSizeDelta({24, 24});
    Engine::GameObject* selected = selectedRect->gameObject();
    auto* ring = Picture(selected, std::string(PICKER_ART_FOLDER) + "Selected");
    ring->preserveAspect = false;
    // The pictures on top of the tile do not catch taps, which leaves them to the background on
    // the same object as the button.
    ring->raycastTarget = false;
    selected->SetActive(false);
    tile->selected = selected;

    Engine::GameObject* flag = Engine::UI::ChildAtCorner(root.transform(), "Flag", {0.5f, 1}, {0, -34}, {240, 160})->gameObject();
    auto* flagImage = Picture(flag, "");
    flagImage->raycastTarget = false;
    flagImage->material = UnavailableMaterial();
    tile->flag = flagImage;

    Engine::RectTransform* textRect = Engine::UI::ChildAtCorner(root.transform(), "Text", {0.5f, 0}, {0, 30}, {180, 60});
    textRect->SetPivot({0.5f, 0.5f});
    Engine::GameObject* text = textRect->gameObject();
    auto* textImage = Picture(text, "");
    textImage->preserveAspect = false;
    textImage->raycastTarget = false;
    textImage->material = UnavailableMaterial();
    tile->text = textImage;

    Engine::GameObject* count = CreateLocalizedLabel(root.transform(), "LangsCount", "", {0.5f, 0}, {0, 26}, {320, 70}, 44);
    // Replaces the white that CreateLocalizedLabel gives its labels.
    count->GetComponent<Engine::Text>()->color = {0.22f, 0.25f, 0.42f, 1};
    count->SetActive(false);
    tile->langsCountText = count;

    Engine::GameObject* soon = Engine::UI::ChildAtCorner(root.transform(), "Soon", {1, 1}, {14, 14}, {200, 72})->gameObject();
    auto* badge = Picture(soon, std::string(PICKER_ART_FOLDER) + "Soon");
    badge->preserveAspect = false;
    badge->raycastTarget = false;
    Engine::GameObject* soonLabel = CreateLocalizedLabel(soon->transform(), "Label", "library_coming_soon_cta", {0.5f, 0.5f},
                                                         {0, 0}, {190, 64}, 30);
    // Translations differ in length, so the label may shrink from 30 down to 14 to stay inside its
    // 190 by 64 box.
    soonLabel->GetComponent<Engine::Text>()->resizeTextForBestFit = true;
    soonLabel->GetComponent<Engine::Text>()->resizeTextMinSize = 14;
    soonLabel->GetComponent<Engine::Text>()->resizeTextMaxSize = 30;
    tile->soon = soon;
}

void BuildManager(Engine::GameObject& root) {
    auto* manager = root.AddComponent<LocalizationManager>();
    // The table is part of the template because the manager makes its choice in OnCreated; filling
    // it afterwards would be too late for that choice.
    manager->supportedCountries = LoadSupportedCountries(SUPPORTED_COUNTRIES_RESOURCE);
}

class LocalizationManagerSettings final : public LocalizationSettingsReceiver {
public:
    // Settings that arrive while there is no manager are dropped; nothing here keeps them for one
    // created later.
    void InitSettings(const GameLocalizationSettings& settings) override {
        if (LocalizationManager::instance) LocalizationManager::instance->InitSettings(settings);
    }
};

}  // namespace

// Reads the table or falls back to DefaultTable, so the caller gets a table with at least one
// country and one language and needs no error handling. The fallback is all or nothing: a single
// repeated title, code or language number discards the whole file, and the log tells which rule
// was broken.
LocalizationManager::Country_SupportedLanguages LoadSupportedCountries(const std::string& resourcePath) {
    auto asset = Engine::Resources::Load<Engine::TextAsset>(resourcePath);
    if (!asset) {
        Utils::SystemLogError("LocalizationManager: no countries table at " + resourcePath + "; only English");
        return DefaultTable();
    }
    CountriesRecord record;
    std::string error;
    if (!Engine::Json::TryParse(asset->text(), record, &error)) {
        Utils::SystemLogError("LocalizationManager: unreadable countries table " + resourcePath + " " + error + "; only English");
        return DefaultTable();
    }
    LocalizationManager::Country_SupportedLanguages table;
    // Rows are added in file order, which keeps the first one as the default country.
    for (auto& e : record.countries) table.emplace_back(e.country, e.languages);
    std::string broken = LocalizationManager::CheckTable(table);
    if (!broken.empty()) {
        Utils::SystemLogError("LocalizationManager: countries table " + resourcePath + ": " + broken + "; only English");
        return DefaultTable();
    }
    return table;
}

// Makes a centered white label that lets taps through to whatever lies under it. The key is handed
// to the LocalizedText component and no text is set here; callers adjust color or fitting on the
// returned object's Text.
Engine::GameObject* CreateLocalizedLabel(Engine::Transform* parent, const std::string& name, const std::string& key,
                                         Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size, int fontSize) {
    Engine::GameObject* go = Engine::UI::ChildAtCorner(parent, name, anchor, position, size)->gameObject();
    auto* text = go->AddComponent<Engine::Text>();
    text->font = LabelFont();
    text->fontSize = fontSize;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->color = {1, 1, 1, 1};
    go->AddComponent<LocalizedText>()->key = key;
    return go;
}

LanguagesButton* CreateLanguagesButton(Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position, float size) {
    Engine::GameObject* go = Engine::UI::ChildAtCorner(parent, "LanguagesButton", anchor, position, {size, size})->gameObject();
    Picture(go, std::string(PICKER_ART_FOLDER) + "FlagButton");
    go->AddComponent<Engine::Button>();
    // The flag scales with the button: a size of 200 gives a flag area of 124 by 84. It has no
    // sprite yet and is handed to the LanguagesButton component below.
    Engine::GameObject* flag = Engine::UI::ChildAtCorner(go->transform(), "Flag", {0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.42f})->gameObject();
    auto* flagImage = flag->AddComponent<Engine::Image>();
    flagImage->raycastTarget = false;
    flagImage->preserveAspect = true;
    auto* button = go->AddComponent<LanguagesButton>();
    button->flag = flagImage;
    return button;
}

// Builds the picker from the outside in: canvas, background, title, tile frame, then the two
// corner buttons. The controller is added early so that each part can be stored in it as soon as
// it exists.
void BuildLanguagesScene(Engine::Scene& scene) {
    Engine::GameObject* root = scene.CreateGameObject("LanguagesCanvas");
    auto* rootRect = root->ReplaceTransform<Engine::RectTransform>();
    // Anchors at opposite corners with no size delta make the root cover its whole parent.
    rootRect->SetAnchors({0, 0}, {1, 1});
    rootRect->SetSizeDelta({0, 0});
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = LANGUAGES_CANVAS_SORTING_ORDER;
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {2048, 1536};
    // 1 scales by height alone. On a 2400 by 1080 screen the scale is 1080 / 1536, about 0.70, so
    // the canvas stays 1536 units high and becomes about 3413 wide.
    scaler->matchWidthOrHeight = 1;
    root->AddComponent<FlipLayout>();
    auto* controller = root->AddComponent<LanguagesController>();
    controller->TemplateFlagCube = FLAG_CUBE_TEMPLATE;

    // Covers the scene beneath and takes its taps.
    Engine::GameObject* bg = Engine::UI::StretchedChild(root->transform(), "Background")->gameObject();
    auto* bgImage = bg->AddComponent<Engine::Image>();
    bgImage->color = {0.12f, 0.15f, 0.30f, 0.93f};
    controller->bg = bgImage;

    Engine::GameObject* title = CreateLocalizedLabel(root->transform(), "Title", "languages_title", {0.5f, 1}, {0, -60}, {1300, 170},
                                                  static_cast<int>(LanguagesLayout::TITLE_FONT_SIZE));
    controller->title = title->GetComponent<Engine::Text>();

    // The frame's scale fits the tiles to the screen; the container inside pops in.
    Engine::RectTransform* frameRect = Engine::UI::NewRect(root->transform(), "FlagsFrame");
    // The frame is a point at the center of the screen with no size of its own, so scaling it
    // keeps the tiles centered.
    frameRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    frameRect->SetPivot({0.5f, 0.5f});
    frameRect->SetSizeDelta({0, 0});
    Engine::RectTransform* containerRect = Engine::UI::NewRect(frameRect, "FlagsContainer");
    Engine::GameObject* container = containerRect->gameObject();
    containerRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    containerRect->SetPivot({0.5f, 0.5f});
    auto* grid = container->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = LanguagesLayout::CELL_SIZE;
    grid->spacing = {LanguagesLayout::SPACING, LanguagesLayout::SPACING};
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = LanguagesLayout::MAX_COLUMNS;
    grid->childAlignment = Engine::TextAnchor::UpperCenter;
    // The container takes the size its grid asks for, so it follows the number of tiles. With its
    // pivot in the middle it grows evenly to both sides.
    auto* fitter = container->AddComponent<Engine::ContentSizeFitter>();
    fitter->horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    container->AddComponent<FlipLayout>()->gridChildAlignment = true;
    controller->FlagsContainer = container->transform();
    auto* layout = root->AddComponent<LanguagesLayout>();
    layout->scaler = scaler;
    layout->frame = frameRect;
    layout->grid = grid;
    // Reads back the title stored in the controller above, so the title has to be created before
    // the layout is wired.
    layout->title = controller->title;
    controller->layout = layout;

    // The tap handlers capture this reference by value and test it before use, so a tap that comes
    // after the controller is gone does nothing. A captured raw pointer could not be tested that
    // way.
    Engine::Ref<LanguagesController> ref(controller);
    Engine::GameObject* close = Engine::UI::ChildAtCorner(root->transform(), "CloseButton", {1, 1}, {-40, -40}, {190, 190})->gameObject();
    Picture(close, std::string(PICKER_ART_FOLDER) + "Close");
    close->AddComponent<Engine::Button>()->onClick.Add([ref] {
        if (ref) ref->Close();
    });
    controller->xButton = close;

    Engine::GameObject* back = Engine::UI::ChildAtCorner(root->transform(), "BackButton", {0, 1}, {40, -40}, {190, 190})->gameObject();
    Picture(back, std::string(PICKER_ART_FOLDER) + "Back");
    back->AddComponent<Engine::Button>()->onClick.Add([ref] {
        if (ref) ref->OnTapBack();
    });
    // Starts hidden, unlike the close button; the controller receives the object below and can
    // show it.
    back->SetActive(false);
    controller->backButton = back;
}

// Meant to run once at startup, since it ends in LocalizationInfo::Register, which the app calls a
// single time. The loader's check counts the manager as ready once its instance pointer is set,
// which happens at creation, before OnStarted has loaded any texts.
void RegisterLocalization() {
    Engine::Templates::Register(LOCALIZATION_MANAGER_TEMPLATE, BuildManager);
    Engine::Templates::Register(FLAG_CUBE_TEMPLATE, BuildFlagCube);
    Loader::RegisterManager("LocalizationManager", [] { return LocalizationManager::instance != nullptr; });
    // Static because its address is handed out: a local object would be gone when this function
    // returns.
    static LocalizationManagerSettings settings;
    LocalizationSettingsReceiver::Install(&settings);
    LocalizationInfo::Register();
}

// Gives the loader only a name, which finds its builder through the registration in
// RegisterLocalization.
void SetLocalizationManagerTemplate(Loader& loader) { loader.localizationManager = LOCALIZATION_MANAGER_TEMPLATE; }

}  // namespace LumoCore
