/*
 * Checks two parts of the localization UI: the mirroring of layouts for right-to-left languages
 * and the language picker scene. The flip tests build small panels, mirror them by a direct call
 * or by activation, and read anchors, order and alignment back. The picker tests go through Open,
 * which creates the manager, loads a counting scene and puts the picker on top of it. They then
 * tap tiles through their handlers, step frames, and look at the manager, the saved settings and
 * the loaded scenes. A locale has to be set before the manager is created, because the manager
 * chooses its country at that moment.
 */
#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizationFixture.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"

namespace {

using namespace LocalizationTest;
using LumoCore::FlagCubeController;
using LumoCore::FlipLayout;
using LumoCore::FlipParams;
using LumoCore::LanguagesController;

Engine::RectTransform* RectChild(Engine::Transform* parent, const std::string& name) {
    // Creating the object with a RectTransform makes the downcast succeed, so callers use the
    // result without checking it.
    return dynamic_cast<Engine::RectTransform*>(Engine::GameObject::Create<Engine::RectTransform>(name, parent)->transform());
}

class FlipTest : public LocalizationTest::Fixture {
protected:
    // Every call makes a canvas of its own, so several panels in one test share no siblings.
    Engine::GameObject* Panel() {
        Engine::GameObject* canvas = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::RectTransform* panel = RectChild(canvas->transform(), "Panel");
        panel->SetSizeDelta({1000, 400});
        return panel->gameObject();
    }
    // Names in sibling order, which is the order a layout group places them in.
    static std::vector<std::string> Order(Engine::GameObject* go) {
        std::vector<std::string> out;
        for (Engine::Transform* t : go->transform()->children()) out.push_back(t->gameObject()->name);
        return out;
    }
};

TEST_F(FlipTest, GroupsMirrorCornerAlignmentAndOrder) {
    using A = Engine::TextAnchor;
    Engine::GameObject* row = Panel();
    for (const char* n : {"A", "B", "C"}) RectChild(row->transform(), n);
    auto* h = row->AddComponent<Engine::HorizontalLayoutGroup>();
    h->childAlignment = A::MiddleLeft;
    // Flip must run once in all. A second pass, for example one at creation, would restore the
    // order A, B, C and fail the next check.
    row->AddComponent<FlipLayout>()->Flip();
    EXPECT_EQ(Order(row), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(h->childAlignment, A::MiddleRight);

    Engine::GameObject* column = Panel();
    for (const char* n : {"A", "B", "C"}) RectChild(column->transform(), n);
    auto* v = column->AddComponent<Engine::VerticalLayoutGroup>();
    // A column has no left-to-right order to reverse, and a centred alignment is its own mirror,
    // so both stay as they were.
    v->childAlignment = A::UpperCenter;
    column->AddComponent<FlipLayout>()->Flip();
    EXPECT_EQ(Order(column), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(v->childAlignment, A::UpperCenter);

    using C = Engine::GridLayoutGroup::Corner;
    const std::pair<C, C> corners[] = {{C::UpperLeft, C::UpperRight}, {C::UpperRight, C::UpperLeft}, {C::LowerLeft, C::LowerRight},
                                       {C::LowerRight, C::LowerLeft}};
    // Every corner is tried with the alignment switch off and on. Left and right swap while upper
    // and lower stay, and the child alignment follows only when the switch is set.
    for (bool withAlignment : {false, true})
        for (auto [from, to] : corners) {
            Engine::GameObject* g = Panel();
            auto* grid = g->AddComponent<Engine::GridLayoutGroup>();
            grid->startCorner = from;
            grid->childAlignment = A::LowerLeft;
            auto* flip = g->AddComponent<FlipLayout>();
            // Set before the call, since Flip reads it at that point.
            flip->gridChildAlignment = withAlignment;
            flip->Flip();
            EXPECT_EQ(grid->startCorner, to);
            EXPECT_EQ(grid->childAlignment, withAlignment ? A::LowerRight : A::LowerLeft);
        }
}

TEST_F(FlipTest, ChildrenWithoutAGroupMirrorAnchorPivotAndPosition) {
    Engine::GameObject* panel = Panel();
    Engine::RectTransform* left = RectChild(panel->transform(), "Left");
    // Mirroring takes 1 - x for anchors and pivot and negates the x position: anchor 0 becomes 1,
    // pivot 0.2 becomes 0.8, and 40 becomes -40. The y values are untouched.
    left->SetAnchors({0, 1}, {0, 1});
    left->SetPivot({0.2f, 0.5f});
    left->SetAnchoredPosition({40, -30});
    Engine::RectTransform* stretched = RectChild(panel->transform(), "Stretched");
    // The mirrored ends have to trade places: min x 0 turns into max 1, and max 1 into min 0. The
    // stretch stays the same and only the offset changes sign.
    stretched->SetAnchors({0, 0}, {1, 1});
    stretched->SetAnchoredPosition({10, 5});
    Engine::RectTransform* kept = RectChild(panel->transform(), "Kept");
    kept->SetAnchors({1, 0}, {1, 0});
    kept->SetAnchoredPosition({-70, 20});
    // Takes the child out of the flip completely, so its anchor and position must both survive.
    kept->gameObject()->AddComponent<FlipParams>()->param.dontFlip = true;
    Engine::RectTransform* pivotOnly = RectChild(panel->transform(), "PivotOnly");
    pivotOnly->SetAnchors({1, 0.5f}, {1, 0.5f});
    pivotOnly->SetAnchoredPosition({-50, 0});
    // With anchor and position both held, the pivot is what is left to mirror, and 0.5 maps to
    // itself.
    auto& p = pivotOnly->gameObject()->AddComponent<FlipParams>()->param;
    p.dontChangeAnchor = true;
    p.dontChangePosition = true;

    panel->AddComponent<FlipLayout>()->Flip();
    EXPECT_EQ(left->anchorMin(), (Engine::Vector2{1, 1}));
    EXPECT_EQ(left->anchorMax(), (Engine::Vector2{1, 1}));
    EXPECT_FLOAT_EQ(left->pivot().x, 0.8f);
    EXPECT_FLOAT_EQ(left->anchoredPosition().x, -40);
    EXPECT_FLOAT_EQ(left->anchoredPosition().y, -30);
    EXPECT_EQ(stretched->anchorMin(), (Engine::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(stretched->anchoredPosition().x, -10);
    EXPECT_FLOAT_EQ(kept->anchoredPosition().x, -70);
    EXPECT_EQ(kept->anchorMin(), (Engine::Vector2{1, 0}));
    EXPECT_EQ(pivotOnly->anchorMin(), (Engine::Vector2{1, 0.5f}));
    EXPECT_FLOAT_EQ(pivotOnly->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(pivotOnly->anchoredPosition().x, -50);
}

TEST_F(FlipTest, MirrorsAtCreationOnlyForRightToLeftLanguages) {
    for (const char* locale : {"en_US", "he_IL"}) {
        // The first round saves its choice in the settings. Without these resets the second locale
        // would start from the saved country and not from the device.
        Engine::Application::ResetForTests();
        LocalizationManager::ResetForTests();
        Engine::Prefs::DeleteAll();
        SetLocale(locale);
        Manager(Table());
        Engine::GameObject* panel = Panel();
        // Kept inactive while it is filled, so the component's creation step runs at
        // SetActive(true), when the child is already in place.
        panel->SetActive(false);
        Engine::RectTransform* child = RectChild(panel->transform(), "Child");
        child->SetAnchors({0, 0}, {0, 0});
        child->SetAnchoredPosition({25, 0});
        panel->AddComponent<FlipLayout>();
        panel->SetActive(true);
        // No Flip call and no frame comes before this: activation alone turns 25 into -25 for
        // Hebrew and leaves English as it was.
        EXPECT_FLOAT_EQ(child->anchoredPosition().x, std::string(locale) == "he_IL" ? -25 : 25) << locale;
    }
}

// The picker scene over a scene "Beneath", with the tests' table.
class PickerTest : public LocalizationTest::Fixture {
protected:
    void SetUp() override {
        LocalizationTest::Fixture::SetUp();
        // The loaders are registered once per process. The static flag keeps later tests from
        // adding the same ones again.
        static bool loaders = false;
        if (!loaders) {
            loaders = true;
            Engine::Graphics::RegisterImageLoaders();
            // Language-name pictures of given widths.
            Engine::Resources::RegisterCodeLoader<Engine::Sprite>([](const std::string& path) -> std::shared_ptr<Engine::Sprite> {
                const std::string prefix = std::string(FlagCubeController::FLAGS_RESOURCES_PATH) + "test_width_";
                // Returning null leaves all other paths to the remaining loaders, so real pictures
                // still load. A path ending in test_width_300 gives a 300x60 sprite, and the part
                // after the prefix must start with a number.
                if (path.rfind(prefix, 0) != 0) return nullptr;
                int width = std::stoi(path.substr(prefix.size()));
                return Engine::Sprite::Create(std::make_shared<Engine::Texture2D>(width, 60));
            });
        }
        // The shipped templates and hooks.
        LumoCore::RegisterLocalization();
        // The callback holds this fixture, which lives for one test, so the scene is registered
        // anew in each SetUp.
        Engine::SceneList::Register(0, "Beneath", [this](Engine::Scene& scene) {
            ++beneathLoads;
            scene.CreateGameObject("Thing");
        });
        Engine::SceneList::Register(1, LumoCore::LANGUAGES_SCENE, LumoCore::BuildLanguagesScene);
    }
    // Loads the scene beneath first and steps a frame, so beneathLoads is 1 when the picker is
    // added on top. Returns null when the picker's canvas can't be found.
    LanguagesController* Open(const LocalizationManager::Country_SupportedLanguages& table) {
        manager = Manager(table);
        Engine::SceneManager::LoadScene("Beneath");
        Frames(1);
        Engine::SceneManager::LoadScene(LumoCore::LANGUAGES_SCENE, Engine::LoadSceneMode::Additive);
        Frames(2);
        Engine::GameObject* go = Engine::GameObject::Find("LanguagesCanvas");
        return go ? go->GetComponent<LanguagesController>() : nullptr;
    }
    // Country tiles are found by title alone. On the language level several tiles share one title,
    // so a language number picks the tile that holds just that language. Returns null when nothing
    // matches.
    static FlagCubeController* Tile(LanguagesController* c, const std::string& title, int language = -1) {
        for (FlagCubeController* t : c->Tiles())
            if (t->country.title == title && (language < 0 || (t->languages.size() == 1 && t->languages[0].systemLanguage == language)))
                return t;
        return nullptr;
    }
    static bool SceneLoaded(const std::string& name) {
        for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
            if (Engine::SceneManager::GetSceneAt(i).name() == name) return true;
        return false;
    }
    LocalizationManager* manager = nullptr;
    int beneathLoads = 0;
};

TEST_F(PickerTest, CountryLevelShowsEachCountryWithItsState) {
    // With false, Germany's only language counts as not localized, which gives the disabled tile
    // checked below.
    LanguagesController* c = Open(Table(false));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Tiles().size(), 4u);
    FlagCubeController* usa = Tile(c, "USA");
    EXPECT_TRUE(usa->selected->activeSelf());
    EXPECT_FALSE(Tile(c, "Israel")->selected->activeSelf());
    EXPECT_TRUE(usa->button->interactable());
    EXPECT_FALSE(usa->soon->activeSelf());
    // No material means the flag is drawn undimmed. Germany's tile carries one on both the flag
    // and the name.
    EXPECT_EQ(usa->flag->material, nullptr);
    ASSERT_NE(usa->flag->sprite, nullptr);

    // Only language not localized: the badge and the dimming stay, taps are ignored.
    FlagCubeController* germany = Tile(c, "Germany");
    EXPECT_FALSE(germany->button->interactable());
    EXPECT_TRUE(germany->soon->activeSelf());
    EXPECT_NE(germany->flag->material, nullptr);
    EXPECT_NE(germany->text->material, nullptr);

    // Three languages, one localized: the count and a live tile.
    FlagCubeController* belgium = Tile(c, "Belgium");
    EXPECT_TRUE(belgium->button->interactable());
    EXPECT_TRUE(belgium->langsCountText->activeSelf());
    // The count replaces the name picture, so only one of the two is visible on a tile.
    EXPECT_FALSE(belgium->text->gameObject()->activeSelf());
    EXPECT_EQ(belgium->langsCountText->GetComponent<Engine::Text>()->text, "3 languages");
    EXPECT_FALSE(c->backButton->activeSelf());
}

TEST_F(PickerTest, TappingTheCurrentSingleLanguageCloses) {
    LanguagesController* c = Open(Table());
    // The handler is called directly, without going through the button, and the frames after it
    // give the picker time to unload.
    Tile(c, "USA")->OnTap();
    Frames(3);
    EXPECT_FALSE(SceneLoaded(LumoCore::LANGUAGES_SCENE));
    // Still the one load from Open: choosing what is already current doesn't reload the scene
    // beneath.
    EXPECT_EQ(beneathLoads, 1);
}

TEST_F(PickerTest, SeveralLanguagesOpenTheirLevelAndBackReturns) {
    SetLocale("he_IL");
    LanguagesController* c = Open(Table());
    ASSERT_EQ(manager->currentCountry.title, "Israel");
    Tile(c, "Israel")->OnTap();
    Frames(1);
    // Israel has two languages, Hebrew (17) and English (10), so the tap opens a second level with
    // one tile for each. The current language is the marked one.
    auto tiles = c->Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_TRUE(Tile(c, "Israel", 17)->selected->activeSelf());
    EXPECT_FALSE(Tile(c, "Israel", 10)->selected->activeSelf());
    EXPECT_TRUE(c->backButton->activeSelf());
    c->OnTapBack();
    // The tiles are rebuilt, so the country tile has to be looked up again, not reused from before
    // the tap.
    Frames(1);
    EXPECT_EQ(c->Tiles().size(), 4u);
    EXPECT_FALSE(c->backButton->activeSelf());
    EXPECT_TRUE(Tile(c, "Israel")->selected->activeSelf());
}

TEST_F(PickerTest, ChoosingAppliesSavesAndReloadsTheSceneBeneath) {
    LanguagesController* c = Open(Table());
    Tile(c, "Israel")->OnTap();
    Frames(1);
    Tile(c, "Israel", 17)->OnTap();
    // Checked before any frame is stepped: the choice and both saved values are in place as soon
    // as the tap returns. The scene work follows in the next frames.
    EXPECT_EQ(manager->currentLanguage.systemLanguage, 17);
    EXPECT_EQ(Engine::Prefs::GetString(LocalizationManager::COUNTRY_KEY), "Israel");
    EXPECT_EQ(Engine::Prefs::GetInt(LocalizationManager::LANGUAGE_KEY), 17);
    Frames(2);
    // The second load is the reload that lets the scene beneath come up in the new language.
    EXPECT_EQ(beneathLoads, 2);
    EXPECT_FALSE(SceneLoaded(LumoCore::LANGUAGES_SCENE));
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Beneath");
}

TEST_F(PickerTest, NamePicturesScaleDownWhenWide) {
    auto table = Table();
    // A 300 wide picture is scaled to 0.6 and a 200 wide one stays at 1. The size itself remains
    // 300, because the shrinking is done by scale.
    table[0].second.supportedLanguages[0].textAssetName = "test_width_300";
    table[1].second.supportedLanguages[0].textAssetName = "test_width_200";
    // Reduced to one language, so that the tile shows a name picture and not a language count.
    table[2].second.supportedLanguages.resize(1);
    table[2].second.supportedLanguages[0].textAssetName = "no_such_picture";
    LanguagesController* c = Open(table);
    Engine::Transform* wide = Tile(c, "USA")->text->transform();
    EXPECT_FLOAT_EQ(wide->localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(wide->localScale().z, 1);
    EXPECT_FLOAT_EQ(Tile(c, "USA")->text->rectTransform()->sizeDelta().x, 300);
    EXPECT_FLOAT_EQ(Tile(c, "Germany")->text->transform()->localScale().x, 1);
    // A missing picture falls back to the English name's.
    auto fallback = Engine::Resources::Load<Engine::Sprite>("LumoCore/Art/flags/lang_en_text");
    ASSERT_NE(fallback, nullptr);
    // Compares pointers, so this holds only if both loads return the same cached sprite.
    EXPECT_EQ(Tile(c, "Israel")->text->sprite, fallback);
}

TEST_F(PickerTest, OpeningPopsTheTilesAndFadesTheBackground) {
    LanguagesController* c = Open(Table());
    Engine::Transform* container = c->FlagsContainer.Get();
    // Open steps just two frames after adding the picker, so the animations are still under way
    // here.
    EXPECT_LT(container->localScale().x, 1);
    EXPECT_LT(c->bg->color.a, 0.9f);
    EXPECT_FLOAT_EQ(c->xButton->transform()->localScale().x, 0);  // it waits for the tiles
    // One second is enough for all of them to finish: the tiles end at full scale, the close
    // button at 0.7 and the background at 0.93.
    Engine::Application::StepFor(1.0);
    EXPECT_NEAR(container->localScale().x, 1, 1e-4);
    EXPECT_NEAR(c->xButton->transform()->localScale().x, 0.7f, 1e-4);
    EXPECT_NEAR(c->bg->color.a, 0.93f, 1e-4);
    // The grid sized to its tiles: 4 columns of 340 with 48 between.
    EXPECT_NEAR(dynamic_cast<Engine::RectTransform*>(container)->rect().width, 4 * 340 + 3 * 48, 0.01);
}

}  // namespace
