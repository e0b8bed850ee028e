// The two parental gates in the running app, in a landscape and a portrait
// window: opened through the window manager, answered with real pointer taps,
// the outcome read back from the rendered frame. LUMO_SCREENSHOT_DIR keeps the
// frames for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppMain.h"
#include "support/AppSteps.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Clock.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/windows/WindowManager.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

// One window size the suite runs in. The name becomes both the test's suffix and the end of the
// screenshot's file name, so it has to be unique and made of letters, digits or underscores.
struct Shape {
    const char* name;
    int width, height;
};

// Each test starts the whole app afresh and shuts it down again, once per Shape, so no window or
// callback carries over from one test to the next.
class ParentalGateE2E : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Ids are reused, so a
        // folder left by an earlier run is cleared first.
        device = fs::temp_directory_path() / ("lumo_gate_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
        // 1 June 2026, midday: adults were born before 2008.
        Engine::Clock::SetNowProvider([] { return int64_t{1780315200} * 1000; });
        // The clock is fixed before the start, so whatever reads the date while the app comes up
        // sees the same day as the gate.
        ASSERT_TRUE(AppTest::StartApp(
            AppTest::HeadlessOptions(device.string(), GetParam().width, GetParam().height)));
        // The wait is bounded: a start that never reaches Home ends after 1200 frames and fails at
        // the assertion below instead of hanging.
        for (int i = 0; i < 1200 && Engine::SceneManager::GetActiveScene().name() != "Home"; ++i) Engine::Application::Step(1);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "Home");
        ASSERT_NE(WindowManager::instance, nullptr);
        // A portrait window first turns the home screen round under the input blocker.
        for (int i = 0; i < 600 && WindowManager::instance->clickBlocker->activeSelf(); ++i) Engine::Application::Step(1);
        ASSERT_FALSE(WindowManager::instance->clickBlocker->activeSelf());
    }
    // Runs even when an assertion in SetUp failed. The app goes down first, while its fixed clock
    // and its folder are still there.
    void TearDown() override {
        LumoApp::ShutDown();
        Engine::Clock::SetNowProvider(nullptr);
        fs::remove_all(device);
    }

    // A null root gives null, so lookups can be chained and Tap reports the missing object.
    static Engine::GameObject* Find(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // The object's world position is used directly as the pointer's pixel position. Press and
    // release get a frame each, so the app sees two separate events. A null target fails the test
    // but returns only from this helper; the test goes on.
    static void Tap(Engine::GameObject* target) {
        ASSERT_NE(target, nullptr);
        const Engine::Vector3 p = target->transform()->position();
        Engine::TestInput::Press({p.x, p.y});
        Engine::Application::Step(1);
        Engine::TestInput::Release({p.x, p.y});
        Engine::Application::Step(1);
    }
    // Dark ink pixels inside an object's rectangle in the frame just drawn.
    static int InkIn(Engine::GameObject* object) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(object->transform());
        auto frame = Engine::Graphics::CaptureScreenshotAsTexture();
        // -1 fails the "no ink" checks as well as the "more than" checks, so a missing frame can't
        // pass for an empty one.
        if (!rect || !frame) return -1;
        Engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        int count = 0;
        // Corner 0 is bottom left, 1 top left and 2 top right. Clamping to the frame leaves out
        // what lies off screen; an object wholly outside counts 0.
        for (int y = std::max(0, int(c[0].y)); y < std::min(frame->height(), int(c[1].y)); ++y)
            for (int x = std::max(0, int(c[0].x)); x < std::min(frame->width(), int(c[2].x)); ++x) {
                Engine::Color32 p = frame->GetPixel32(x, y);
                // All three channels must be dark: (100, 90, 120) counts, (100, 105, 120) does not
                // because of its green.
                count += p.r < 110 && p.g < 100 && p.b < 130;
            }
        return count;
    }
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR"))
            Engine::Graphics::SaveScreenshot(std::string(dir) + "/" + name + "_" + GetParam().name + ".png");
    }

    fs::path device;
};

TEST_P(ParentalGateE2E, BirthYearGateShakesOffAChildsYearAndLetsAnAdultThrough) {
    int right = 0, wrong = 0;
    // The last argument chooses the gate: true asks for the birth year, false for a
    // multiplication.
    WindowManager::instance->OpenPerentalControlWithAction([&] { ++right; }, [&] { ++wrong; }, true);
    Engine::GameObject* gate = WindowManager::instance->ParentalGateDateObject();
    ASSERT_NE(gate, nullptr);
    Engine::Application::Step(4);
    EXPECT_EQ(gate->name, std::string("ParentalGateDate_") + (GetParam().width > GetParam().height ? "Landscape" : "Portrait"));
    Engine::Application::Step(2);
    // Digits count from 0, so this is the fourth box, filled only by a complete year. Its zero ink
    // now is the baseline for the checks below.
    Engine::GameObject* lastDigit = Find(gate, "Window/Digit3");
    ASSERT_NE(lastDigit, nullptr);
    EXPECT_EQ(InkIn(lastDigit), 0);

    // Undo must take back the 9 alone: 2, 9, Undo, 0, 1, 5 gives 2015. Had it cleared the 2 as
    // well, only three digits would stand and the last box would stay empty.
    Tap(Find(gate, "Window/Key2"));
    Tap(Find(gate, "Window/Key9"));
    Tap(Find(gate, "Window/Undo"));
    for (char d : std::string("015")) Tap(Find(gate, std::string("Window/Key") + d));
    // 2015: a child. The digits show while the panel shakes, then clear.
    EXPECT_GT(InkIn(lastDigit), 40);
    Keep("date_gate_wrong");
    Engine::Application::Step(30);
    EXPECT_EQ(InkIn(lastDigit), 0);
    EXPECT_TRUE(gate->activeSelf());
    // Both counters only grow, so a sum of 0 means neither callback ran: a child's year is not
    // reported as a wrong answer.
    EXPECT_EQ(right + wrong, 0);

    // Three digits leave the gate open, so its title can be measured before the 4 completes 1984.
    // Without that ink, the zero at the end would prove nothing.
    for (char d : std::string("198")) Tap(Find(gate, std::string("Window/Key") + d));
    Keep("date_gate");
    Engine::GameObject* title = Find(gate, "Window/Title");
    EXPECT_GT(InkIn(title), 50);
    Tap(Find(gate, "Window/Key4"));
    Engine::Application::Step(30);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(right, 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(InkIn(title), 0);  // the panel is gone from the frame
}

TEST_P(ParentalGateE2E, MultiplicationGateIgnoresTapsWhileOpeningAndTakesOneAnswer) {
    int right = 0, wrong = 0;
    WindowManager::instance->OpenPerentalControlWithAction([&] { ++right; }, [&] { ++wrong; }, false);
    Engine::GameObject* gate = WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    auto* math = gate->GetComponent<ParentalGateMath>();
    ASSERT_NE(math, nullptr);
    const std::string answer = "Window/Answer" + std::to_string(math->CorrectAnswerIndex());
    Engine::Application::Step(2);
    // The same button is tapped again once the gate is open, so a final count of 1 shows that this
    // early tap was not taken.
    Tap(Find(gate, answer));  // still opening
    EXPECT_TRUE(gate->activeSelf());
    Engine::Application::Step(60);
    EXPECT_GT(InkIn(Find(gate, "Window/Drill")), 100);
    Keep("math_gate");
    Tap(Find(gate, answer));
    Engine::Application::Step(40);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(right, 1);
    EXPECT_EQ(wrong, 0);
}

TEST_P(ParentalGateE2E, MessageAndToastShowAndTheOkButtonTakesATap) {
    int ok = 0;
    WindowManager::instance->ShowErrorMessage("Something went wrong. Please try again later.", [&] { ++ok; });
    WindowManager::instance->OpenNotification("Picture saved!");
    Engine::Application::Step(40);
    Engine::GameObject* message = Find(WindowManager::instance->gameObject(), "MessageNoLogo");
    ASSERT_NE(message, nullptr);
    EXPECT_GT(InkIn(Find(message, "Window/Title")), 50);
    Keep("message_toast");
    Tap(Find(message, "Window/CtaButton"));
    Engine::Application::Step(1);
    EXPECT_EQ(ok, 1);
    // Unlike the gates, which stay as inactive objects, the message leaves the window manager's
    // tree. It is looked up again because the old pointer may no longer be valid.
    EXPECT_EQ(Find(WindowManager::instance->gameObject(), "MessageNoLogo"), nullptr);
}

TEST_P(ParentalGateE2E, GateTextsFollowTheLanguageChosenBeforeEachOpening) {
    auto* localization = LocalizationManager::instance;
    ASSERT_NE(localization, nullptr);
    WindowManager::instance->OpenPerentalControlWithAction(nullptr, nullptr, true);
    Engine::GameObject* gate = WindowManager::instance->ParentalGateDateObject();
    Engine::Text* title = Find(gate, "Window/Title")->GetComponent<Engine::Text>();
    EXPECT_EQ(title->text, "For grown-ups");
    // Closes the first gate by its handler rather than a tap, then gives it 30 frames before the
    // language changes.
    WindowManager::instance->ParentalGateDateObject()->GetComponent<ParentalGateDate>()->OnTapClose();
    Engine::Application::Step(30);

    ASSERT_TRUE(AppSteps::ChooseLanguage("localizedText_de"));
    WindowManager::instance->OpenPerentalControlWithAction(nullptr, nullptr, false);
    Engine::GameObject* math = WindowManager::instance->ParentalGateMathObject();
    // Read before any frame has run since the opening, so the texts must already be translated
    // when the gate opens.
    EXPECT_EQ(Find(math, "Window/Title")->GetComponent<Engine::Text>()->text, "Für Erwachsene");
    EXPECT_EQ(Find(math, "Window/Subtitle")->GetComponent<Engine::Text>()->text, "Tippe auf die richtige Antwort");
    Engine::Application::Step(40);
    Keep("math_gate_de");
    AppSteps::ChooseLanguage("localizedText_en");  // the choice outlives this run of the app
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParentalGateE2E,
                         ::testing::Values(Shape{"landscape", 1280, 720}, Shape{"portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
