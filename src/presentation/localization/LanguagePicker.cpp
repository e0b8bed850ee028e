/*
 * Draws the language picker and carries a choice through to the game. The controller builds one
 * tile per country from the LocalizationManager's table, and each tile reports its tap through the
 * static OnTapLanguage event, which the controller hears. A tap on a tile with several languages
 * replaces the tiles with one per language. A tap on a tile with a single language either closes
 * the picker, if that language is already in use, or sets it and reloads the bottom scene. Tiles
 * are never reused between levels: ClearFlags drops them and MakeTile creates new ones, after
 * which the layout must be applied again.
 */
#include "presentation/localization/LanguagePicker.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoCore {

namespace {

std::shared_ptr<Engine::Sprite> FlagPicture(const std::string& name) {
    return Engine::Resources::Load<Engine::Sprite>(std::string(FlagCubeController::FLAGS_RESOURCES_PATH) + name);
}

// Replaces each "{0}" in the text, so "{0} languages" with "3" gives "3 languages". The search
// resumes behind the inserted text, so an argument that itself holds "{0}" can't make it loop
// forever.
std::string Format(std::string text, const std::string& arg0) {
    for (size_t p = text.find("{0}"); p != std::string::npos; p = text.find("{0}", p + arg0.size())) text.replace(p, 3, arg0);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- button

void LanguagesButton::OnStarted() {
    // The flag is read once, at start. A changed language shows here because the picker reloads
    // the scene beneath, which starts the button anew.
    if (!flag || !LocalizationManager::instance) return;
    const std::string& name = LocalizationManager::instance->currentCountry.flagAssetName;
    if (auto sprite = FlagPicture(name))
        flag->sprite = sprite;
    else
        Utils::SystemLogError("LanguagesButton: no flag picture[" + name + "]");
}

void LanguagesButton::OnClick() {
    // Straight through the scene manager: no transition, no input blocker.
    Engine::SceneManager::LoadScene(LANGUAGES_SCENE, Engine::LoadSceneMode::Additive);
}

// ---------------------------------------------------------------- tile

void FlagCubeController::OnCreated() {
    // The handler holds a Ref rather than a bare pointer and tests it on each click, so a click
    // that arrives after the tile is gone does nothing.
    Engine::Ref<FlagCubeController> self(this);
    if (Engine::Button* b = button.Get())
        _clickToken = b->onClick.Add([self] {
            if (self) self->OnTap();
        });
}

void FlagCubeController::OnDestroyed() {
    // The button may already be gone when the tile is destroyed, hence the test; a token of 0
    // means no handler was added.
    if (Engine::Button* b = button.Get(); b && _clickToken) b->onClick.Remove(_clickToken);
    _clickToken = 0;
}

// Fills the tile from a country and its languages, and keeps copies of both for OnTapFlag to read
// later. One language shows the picture of its name; any other number shows a text with the count
// instead. The tile can be tapped if at least one of its languages is localized.
void FlagCubeController::Sync(const LocalizationManager::Country& c, const std::vector<LocalizationManager::SupportedLanguage>& langs) {
    country = c;
    languages = langs;
    if (Engine::Image* f = flag.Get()) {
        if (auto sprite = FlagPicture(c.flagAssetName))
            f->sprite = sprite;
        else
            Utils::SystemLogError("FlagCubeController: no flag picture[" + c.flagAssetName + "]");
    }
    bool enabled = false;
    if (langs.size() == 1) {
        const auto& language = langs.front();
        if (Engine::Image* t = text.Get()) {
            auto picture = FlagPicture(language.textAssetName);
            // A language without a name picture gets the fallback one. If that is missing too, the
            // width below counts as 0 and the scale is left alone.
            if (!picture) picture = FlagPicture(FALLBACK_TEXT_PICTURE);
            t->sprite = picture;
            t->gameObject()->SetActive(true);
            // Takes the size from the sprite, so it must follow the assignment above; the scale
            // below assumes the picture is at its own width.
            t->SetNativeSize();
            float width = picture ? picture->rect().width : 0;
            if (width > 0) {
                // A picture 300 wide gets 180 / 300 = 0.6 and is drawn 180 wide. One 200 wide gets
                // 0.9, which is not below 0.8, and keeps its full size.
                float a = TEXT_PICTURE_WIDTH / width;
                if (a < 0.8f) t->transform()->SetLocalScale({a, a, 1});
            }
        }
        if (langsCountText) langsCountText->SetActive(false);
        enabled = language.isLocalaized;
    } else {
        if (Engine::Image* t = text.Get()) t->gameObject()->SetActive(false);
        if (Engine::GameObject* label = langsCountText.Get()) {
            label->SetActive(true);
            // Without a manager the key itself serves as the text; it holds no "{0}", so no count
            // is shown then.
            LocalizationManager::LocalizedSentence sentence{"languages", LocalizationManager::FontType::English};
            if (LocalizationManager::instance) sentence = LocalizationManager::instance->GetLocalizedSentence("languages");
            if (auto* localized = label->GetComponent<LocalizedText>())
                localized->ChangeText(Format(sentence.sentence, std::to_string(langs.size())), sentence.fontType);
        }
        for (auto& l : langs) enabled = enabled || l.isLocalaized;
    }
    if (!enabled) {
        // Listed, not available yet: the badge and the template's dimming stay.
        if (Engine::Button* b = button.Get()) b->SetInteractable(false);
        return;
    }
    if (Engine::Button* b = button.Get()) b->SetInteractable(true);
    if (soon) soon->SetActive(false);
    // Dropping the template's material ends the dimming of an available tile.
    if (Engine::Image* f = flag.Get()) f->material = nullptr;
    if (Engine::Image* t = text.Get()) t->material = nullptr;
}

void FlagCubeController::Select() {
    if (selected) selected->SetActive(true);
}

void FlagCubeController::Deselect() {
    if (selected) selected->SetActive(false);
}

void FlagCubeController::OnTap() { OnTapLanguage.Raise(this); }

// ---------------------------------------------------------------- controller

void LanguagesController::OnCreated() {
    Engine::Ref<LanguagesController> self(this);
    // The event is static and outlives this controller, so the token is kept for OnDestroyed to
    // remove the handler.
    _tapToken = FlagCubeController::OnTapLanguage.Add([self](FlagCubeController* tile) {
        if (self) self->OnTapFlag(tile);
    });
}

void LanguagesController::OnDestroyed() {
    if (_tapToken) FlagCubeController::OnTapLanguage.Remove(_tapToken);
    _tapToken = 0;
}

void LanguagesController::OnStarted() {
    FillAllFlags();
    // The container is animated while LanguagesLayout scales its parent frame, so the two scales
    // multiply and neither overwrites the other.
    AnimatePopIn(FlagsContainer.Get(), 0, 0.4f, 0, 1);
    for (Engine::Graphic* g : {static_cast<Engine::Graphic*>(bg.Get()), static_cast<Engine::Graphic*>(title.Get())}) {
        if (!g) continue;
        // The authored alpha is saved before it is zeroed, as it is the value the fade ends at; a
        // half-transparent background returns to half, not to 1.
        float alpha = g->color.a;
        g->color.a = 0;
        Engine::Tweens::Alpha(g, alpha, 0.4f).SetEase(Engine::Ease::Linear);
    }
    // Waits 0.4 s, so the close button begins to grow just as the tiles' own 0.4 s run ends. Its
    // final scale is 0.7, not 1.
    if (xButton) AnimatePopIn(xButton->transform(), 0.4f, 0.4f, 0, 0.7f);
}

// Returns null, after logging, when the template can't be instantiated or has no
// FlagCubeController; callers then stop filling.
FlagCubeController* LanguagesController::MakeTile(const LocalizationManager::Country& country,
                                                  const std::vector<LocalizationManager::SupportedLanguage>& languages) {
    Engine::GameObject* go = Engine::Instantiate(TemplateFlagCube, FlagsContainer.Get());
    FlagCubeController* tile = go ? go->GetComponent<FlagCubeController>() : nullptr;
    if (!tile) {
        Utils::SystemLogError("LanguagesController: no tile template[" + TemplateFlagCube + "]");
        return nullptr;
    }
    tile->Sync(country, languages);
    return tile;
}

void LanguagesController::FillAllFlags() {
    LocalizationManager* manager = LocalizationManager::instance;
    if (!manager) return;
    for (auto& [country, languages] : manager->GetSupportedCountries()) {
        if (languages.supportedLanguages.empty()) continue;
        FlagCubeController* tile = MakeTile(country, languages.supportedLanguages);
        if (!tile) return;
        // Countries are matched by title, here and in OnTapFlag.
        if (country.title == manager->currentCountry.title)
            tile->Select();
        else
            tile->Deselect();
    }
    if (layout) layout->Apply();
}

void LanguagesController::ClearFlags() {
    Engine::Transform* container = FlagsContainer.Get();
    if (!container) return;
    std::vector<Engine::GameObject*> children;
    // The children are gathered first, so the container's list is not walked while its objects are
    // being disabled and destroyed.
    for (Engine::Transform* t : container->children()) children.push_back(t->gameObject());
    for (Engine::GameObject* child : children) {
        // Out of the layout at once; freed at the end of the frame.
        child->SetActive(false);
        Engine::Destroy(child);
    }
}

void LanguagesController::OnTapFlag(FlagCubeController* flagCube) {
    LocalizationManager* manager = LocalizationManager::instance;
    if (!flagCube || !manager) return;
    const bool currentCountry = flagCube->country.title == manager->currentCountry.title;
    // Tiles of the second level hold exactly one language, so a tap there ends in this branch, as
    // does a country with a single language.
    if (flagCube->languages.size() == 1) {
        const auto& language = flagCube->languages.front();
        if (currentCountry && language.languageKey == manager->currentLanguage.languageKey) {
            Close();
            return;
        }
        manager->SetLanguage(flagCube->country, language);
        // The scene beneath, read again in the new language; this also ends the picker.
        if (Engine::SceneManager::sceneCount() > 0)
            Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneAt(0).name(), Engine::LoadSceneMode::Single);
        return;
    }
    // Copied because the tapped tile owns both values and ClearFlags destroys it along with the
    // rest.
    const LocalizationManager::Country country = flagCube->country;
    const std::vector<LocalizationManager::SupportedLanguage> languages = flagCube->languages;
    ClearFlags();
    for (auto& language : languages) {
        FlagCubeController* tile = MakeTile(country, {language});
        if (!tile) return;
        // The language key alone is not enough: the same language may be listed under several
        // countries, so the country must match too.
        if (currentCountry && language.languageKey == manager->currentLanguage.languageKey)
            tile->Select();
        else
            tile->Deselect();
    }
    if (backButton) backButton->SetActive(true);
    if (layout) layout->Apply();
}

void LanguagesController::OnTapBack() {
    ClearFlags();
    FillAllFlags();
    if (backButton) backButton->SetActive(false);
}

void LanguagesController::Close() { Engine::SceneManager::UnloadSceneAsync(LANGUAGES_SCENE); }

// Sets the start scale at once, so with startFrom 0 the object stays invisible through the delay.
// Earlier tweens on it are stopped first, or they would fight over the same scale. OutBack
// overshoots the target a little before settling on it.
void LanguagesController::AnimatePopIn(Engine::Transform* obj, float delay, float time, float startFrom, float to) {
    if (!obj) return;
    Engine::Tweens::Stop(obj);
    obj->SetLocalScale({startFrom, startFrom, 0});
    Engine::Tweens::Scale(obj, Engine::Vector3{to, to, 1}, time).SetDelay(delay).SetEase(Engine::Ease::OutBack);
}

// Inactive children are skipped, as tiles dropped by ClearFlags can remain in the container until
// the frame ends.
std::vector<FlagCubeController*> LanguagesController::Tiles() const {
    std::vector<FlagCubeController*> out;
    if (Engine::Transform* container = FlagsContainer.Get())
        for (Engine::Transform* t : container->children())
            if (t->gameObject()->activeSelf())
                if (auto* tile = t->gameObject()->GetComponent<FlagCubeController>()) out.push_back(tile);
    return out;
}

}  // namespace LumoCore
