// A screen turned or resized while a scene runs looks as if the app had been
// started in that shape: for each (start size, turned size) every scene's
// canvases, buttons, windows and sprites sit where a fresh open of the scene
// at the turned size puts them, after the same time in the scene. The app runs
// against the local cloud (the library and its pages have their document).
// LUMO_SCREENSHOT_DIR keeps the fresh and the turned frames for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/prefs/Prefs.h"
#include "game/GameData.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/shared/EndSceneButton.h"
#include "game/shared/GameSceneBuilder.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "parents/GameUpdateWindow.h"
#include "presentation/localization/LanguagePicker.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/RateUs.h"
#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"

using LumoCore::Library::LibraryManager;

namespace {

using AppSteps::Pump;

struct Size {
    int w, h;
};

std::string Name(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Screen rectangles (pixels) of what is drawn, by the path of names from the root.
using Snapshot = std::map<std::string, Engine::Rect>;

Engine::Rect Bounds(const Engine::Vector2* p, int n) {
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The heart's shine and beat run on a clock of the button's own (made again at a turn); the library's
// badges go with the games that its random sort orders put in each place.
bool LeftOut(const std::string& name) { return name == "Shine" || name == "Heart" || name == "Badge"; }

void Walk(Engine::GameObject* go, const std::string& parentPath, std::map<std::string, int>& seen, Snapshot& out) {
    if (!go->activeInHierarchy() || LeftOut(go->name)) return;
    std::string path = parentPath + "/" + go->name;
    if (int n = seen[path]++; n > 0) path += "#" + std::to_string(n);
    auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform());
    if (auto* canvas = rect ? go->GetComponentInParent<Engine::Canvas>() : nullptr) {
        Engine::Canvas* root = canvas->rootCanvas();
        if (root->enabled()) {
            Engine::Vector3 c[4];
            rect->GetWorldCorners(c);
            const Engine::Affine2D toScreen = root->WorldToTarget();
            Engine::Vector2 p[4];
            for (int i = 0; i < 4; ++i) p[i] = toScreen.Apply({c[i].x, c[i].y});
            out[path] = Bounds(p, 4);
        }
    } else if (auto* sprite = go->GetComponent<Engine::SpriteRenderer>(); sprite && sprite->enabled()) {
        Engine::Vector2 w[4];
        Engine::Camera* camera = Engine::Camera::main();
        if (camera && sprite->WorldCorners(w)) {
            const Engine::Affine2D toScreen = camera->WorldToTarget();
            for (auto& p : w) p = toScreen.Apply(p);
            out[path] = Bounds(w, 4);
        }
    }
    std::map<std::string, int> childSeen;
    for (Engine::Transform* child : go->transform()->children()) Walk(child->gameObject(), path, childSeen, out);
}

Snapshot Take() {
    Engine::Canvas::ForceUpdateCanvases();
    Snapshot out;
    std::vector<Engine::Scene> scenes{Engine::SceneManager::GetPersistentScene()};
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) scenes.push_back(Engine::SceneManager::GetSceneAt(i));
    for (Engine::Scene scene : scenes) {
        std::map<std::string, int> seen;
        for (Engine::GameObject* root : scene.GetRootGameObjects()) Walk(root, scene.name(), seen, out);
    }
    return out;
}

// The differences, one a line (at most a screenful).
std::string Differences(const Snapshot& fresh, const Snapshot& turned) {
    std::ostringstream out;
    int n = 0;
    auto line = [&](const std::string& text) {
        if (n++ < 25) out << "  " << text << "\n";
    };
    auto str = [](const Engine::Rect& r) {
        std::ostringstream s;
        s << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x" << std::lround(r.height) << ")";
        return s.str();
    };
    for (const auto& [path, r] : fresh) {
        auto it = turned.find(path);
        if (it == turned.end()) {
            line("only fresh: " + path + " " + str(r));
            continue;
        }
        const Engine::Rect& t = it->second;
        if (std::fabs(r.x - t.x) > 1.5f || std::fabs(r.y - t.y) > 1.5f || std::fabs(r.width - t.width) > 1.5f ||
            std::fabs(r.height - t.height) > 1.5f)
            line(path + " fresh " + str(r) + " turned " + str(t));
    }
    for (const auto& [path, r] : turned)
        if (!fresh.count(path)) line("only turned: " + path + " " + str(r));
    if (n > 25) out << "  ... " << n - 25 << " more\n";
    return out.str();
}

// One state of the app to compare: how to bring it up from Home, and what must be there.
struct Stage {
    const char* name;
    std::function<bool()> open;
};

void OpenScene(const char* scene) {
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene(scene);
    Engine::Application::Step(2);
}

bool OpenGameOver() {
    OpenScene("FirstGamePlay");
    Engine::GameObject* finish = Engine::GameObject::Find(LumoGame::FINISH_BUTTON_OBJECT);
    auto* button = finish ? finish->GetComponent<EndSceneButton>() : nullptr;
    if (!button) return false;
    button->OnClick();
    if (!Pump([] { return Engine::SceneManager::GetSceneByName("GameOver").isLoaded(); }, 120)) return false;
    // The cards slide in when the cloud's answer comes, on real time: both runs wait for it,
    // so each has the same frames of sliding behind it when compared.
    Engine::Application::Step(2);
    return Pump([] { return Engine::Http::InFlight() == 0; }, 120);
}

bool OpenLibrary() {
    OpenScene("Home");
    LibraryManager::OpenScene(LumoCore::Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
    return Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 120);
}

const Stage kStages[] = {
    {"Home", [] { OpenScene("Home"); return true; }},
    {"SceneSelection", [] { OpenScene("SceneSelection"); return true; }},
    {"FirstGamePlay", [] { OpenScene("FirstGamePlay"); return true; }},
    {"SecondGamePlay", [] { OpenScene("SecondGamePlay"); return true; }},
    {"GameOver", OpenGameOver},
    {"Library", OpenLibrary},
    {"LibraryPage",
     [] {
         if (!OpenLibrary()) return false;
         LibraryManager::Instance->ShowGameWindow(105, -1);
         return true;
     }},
    {"RateUsWindow",
     [] {
         OpenScene("Home");
         return LumoCore::RateUs::OpenWindow() != nullptr;
     }},
    {"UpdatePrompt",
     [] {
         OpenScene("Home");
         const auto& games = *LumoCore::Library::LibraryDataManager::Instance->CurrentData()->games;
         LumoCore::GameUpdate::GameUpdateWindow::Open(games.front().coverPhotoUrl, false, true);
         return !LumoCore::WindowManager::instance->OpenWindows().empty();
     }},
    {"LanguagePicker",
     [] {
         OpenScene("Home");
         Engine::SceneManager::LoadScene(LumoCore::LANGUAGES_SCENE, Engine::LoadSceneMode::Additive);
         Engine::Application::Step(2);
         return Engine::SceneManager::GetSceneByName(LumoCore::LANGUAGES_SCENE).isLoaded();
     }},
    {"BirthYearGate",
     [] {
         OpenScene("Home");
         LumoCore::WindowManager::instance->OpenPerentalControlWithAction([] {}, nullptr, true);
         return true;
     }},
    {"ArithmeticGate",
     [] {
         OpenScene("Home");
         LumoCore::WindowManager::instance->OpenPerentalControlWithAction([] {}, nullptr, false);
         return true;
     }},
};

constexpr double kBeforeTurn = 1.5, kAfterTurn = 2.0;

// The stage opened at `start`, run, turned to `turned` and run on; or, with
// start == turned, the same time at one size.
Snapshot RunStage(const Stage& stage, Size start, Size turned, const std::string& shot, bool& opened) {
    Engine::Screen::SetPhysicalSize(start.w, start.h);
    Engine::Application::Step(1);
    // Each visit of the carousel centres the letter before the last one: both runs start from the same.
    Engine::Prefs::DeleteKey(SceneSelection::SceneSelectionManager::FOCUS_INDEX_KEY);
    opened = stage.open();
    Engine::Application::StepFor(kBeforeTurn);
    Engine::Screen::SetPhysicalSize(turned.w, turned.h);
    Engine::Application::StepFor(kAfterTurn);
    Snapshot snapshot = Take();
    if (!shot.empty()) AppSteps::Shot(shot);
    // Back to Home with nothing open for the next stage.
    while (!LumoCore::WindowManager::instance->OpenWindows().empty()) {
        LumoCore::WindowManager::instance->OpenWindows().back()->CloseWindowEnd();
        Engine::Application::Step(1);
    }
    for (Engine::GameObject* gate : {LumoCore::WindowManager::instance->ParentalGateDateObject(),
                                     LumoCore::WindowManager::instance->ParentalGateMathObject()})
        if (gate) gate->SetActive(false);
    if (LibraryManager::IsSceneOpen && LibraryManager::Instance) LibraryManager::Instance->CloseScene();
    Engine::SceneManager::LoadScene("Home");
    Engine::Application::StepFor(0.5);
    return snapshot;
}

class ScreenTurnE2E : public AppSteps::LibraryAppTest {};

TEST_F(ScreenTurnE2E, EveryStageTurnedLooksLikeItsFreshStartAtTheNewSize) {
    const std::pair<Size, Size> turns[] = {
        {{1280, 720}, {720, 1280}},
        {{720, 1280}, {1280, 720}},
        {{2400, 1080}, {1024, 768}},
        {{1024, 768}, {768, 1024}},
        {{768, 1024}, {2400, 1080}},
        {{1280, 720}, {1080, 2400}},
    };
    for (const auto& [start, turned] : turns) {
        const Size from = start, to = turned;
        int code = RunApp(from.w, from.h, [from, to] {
            int failures = 0;
            // The carousel's first-visit introduction runs before either run compared.
            bool opened = false;
            RunStage(kStages[1], to, to, "", opened);
            for (const Stage& stage : kStages) {
                bool freshOpened = false, turnedOpened = false;
                const std::string base = std::string(stage.name) + "_" + Name(to);
                const Snapshot fresh = RunStage(stage, to, to, base + "_fresh.png", freshOpened);
                const Snapshot turnedSnapshot = RunStage(stage, from, to, base + "_turned_from_" + Name(from) + ".png", turnedOpened);
                const std::string diff = Differences(fresh, turnedSnapshot);
                if (!freshOpened || !turnedOpened || !diff.empty()) {
                    ++failures;
                    std::fprintf(stderr, "%s turned %s -> %s%s:\n%s", stage.name, Name(from).c_str(), Name(to).c_str(),
                                 freshOpened && turnedOpened ? "" : " (did not open)", diff.c_str());
                }
            }
            return failures;
        });
        EXPECT_EQ(code, 0) << Name(from) << " -> " << Name(to) << ": stages that differ (see above)";
    }
}

// The picker's tiles, its title and its corner buttons stay whole on the screen and apart, at every
// shape a phone or tablet has, started there (the turn test above covers the turned ones).
TEST_F(ScreenTurnE2E, TheLanguagePickerFitsEveryShape) {
    const Size shapes[] = {{1280, 720}, {2400, 1080}, {2048, 1536}, {1536, 2048}, {720, 1280}, {1080, 2400}, {600, 1600}};
    for (const Size size : shapes) {
        int code = RunApp(size.w, size.h, [size] {
            OpenScene("Home");
            Engine::SceneManager::LoadScene(LumoCore::LANGUAGES_SCENE, Engine::LoadSceneMode::Additive);
            Engine::Application::StepFor(1.5);
            AppSteps::Shot("LanguagePicker_" + Name(size) + ".png");
            const Snapshot drawn = Take();
            const std::string root = std::string(LumoCore::LANGUAGES_SCENE) + "/LanguagesCanvas/";
            auto at = [&](const std::string& path) {
                auto it = drawn.find(root + path);
                return it == drawn.end() ? Engine::Rect{} : it->second;
            };
            auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
                return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            };
            int failures = 0, tiles = 0;
            const Engine::Rect close = at("CloseButton"), title = at("Title");
            for (const auto& [path, r] : drawn) {
                const size_t tile = path.find("/FlagsContainer/");
                if (path.rfind(root, 0) != 0 || tile == std::string::npos ||
                    path.find('/', tile + std::string("/FlagsContainer/").size()) != std::string::npos)
                    continue;
                ++tiles;
                const bool inside = r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.w + 0.5f && r.y + r.height <= size.h + 0.5f;
                if (!inside || overlap(r, title) || overlap(r, close)) {
                    ++failures;
                    std::fprintf(stderr, "%s: tile %s at (%.0f,%.0f %.0fx%.0f) off screen or under the title\n", Name(size).c_str(),
                                 path.c_str(), r.x, r.y, r.width, r.height);
                }
            }
            if (tiles < 2) ++failures, std::fprintf(stderr, "%s: %d tiles\n", Name(size).c_str(), tiles);
            if (title.width <= 0 || close.width <= 0 || overlap(title, close))
                ++failures, std::fprintf(stderr, "%s: the title and the close button overlap\n", Name(size).c_str());
            return failures;
        });
        EXPECT_EQ(code, 0) << Name(size);
    }
}

}  // namespace
