/*
 * Drives the two parental gates through the window manager: one takes a birth year typed digit by
 * digit, the other a choice among three answers to a multiplication. Open passes callbacks that
 * count right and wrong endings, and the tests then type or tap, step the time and compare the
 * counters, the gate's visibility and the reported events. The callbacks run after the closing
 * animation, so a check made too early still sees zero. Both gates ignore input while they are
 * busy, so the waits between steps matter.
 */
#include <set>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"
#include "presentation/windows/GateFixtures.h"
#include "presentation/windows/WindowWithCat.h"

using namespace LumoCore;
using namespace PresentationTest;
using Kind = ParentalGateEvents::Kind;
using Analytics::ParentalGateType;

namespace {

// 1 June 2026, 12:00 UTC.
constexpr int64_t JUNE_2026 = 1780315200;

class DateGateTest : public RealWindowFixture {
protected:
    void SetUp() override {
        RealWindowFixture::SetUp();
        // Pins the year to 2026, on which the expected ages depend. The provider gives
        // milliseconds, hence the factor; the offset below is in seconds.
        Engine::Clock::SetNowProvider([] { return JUNE_2026 * 1000; });
        Engine::Clock::SetUtcOffsetProvider([] { return 0; });
        closes = {};
        ParentalGateDate::OnCloseAction.Add([this](bool right) { closes.push_back(right); });
    }
    // Can be called again while the gate is open: it restarts the gate and refreshes both
    // pointers, which matters because a portrait screen uses another object.
    void Open() {
        wm()->OpenPerentalControlWithAction([this] { ++right; }, [this] { ++wrong; }, true);
        gateObject = wm()->ParentalGateDateObject();
        ASSERT_NE(gateObject, nullptr);
        gate = gateObject->GetComponent<ParentalGateDate>();
    }
    // Feeds the digits in without stepping a frame. The fourth one completes the year and starts
    // the check.
    void Type(const std::string& digits) {
        for (char c : digits) gate->OnTapNumber(c - '0');
    }
    // Shows an empty cell as an underscore, so 19 typed into a fresh row reads 19__.
    std::string Shown() const {
        std::string s;
        for (auto& t : gate->_dateDigitsTexts) s += t->text.empty() ? "_" : t->text;
        return s;
    }
    Engine::Transform* panel() const { return gate->_window.Get(); }

    Engine::GameObject* gateObject = nullptr;
    ParentalGateDate* gate = nullptr;
    int right = 0, wrong = 0;
    std::vector<bool> closes;
};

// Both ends are excluded: in 2026 the year 1926 gives 100 and fails, 1927 gives 99 and passes,
// 2007 gives 19 and passes, 2008 gives 18 and fails.
TEST_F(DateGateTest, AdultYearsLieStrictlyInsideTheAgeRange) {
    struct Case {
        int year;
        bool adult;
    };
    for (const Case& c : {Case{1926, false}, Case{1927, true}, Case{1980, true}, Case{2007, true}, Case{2008, false},
                          Case{2026, false}, Case{2031, false}, Case{0, false}, Case{9999, false}})
        EXPECT_EQ(ParentalGateDate::IsAdultBirthYear(c.year, 2026), c.adult) << c.year;
}

TEST_F(DateGateTest, TheCurrentYearIsTheLocalClocksYear) {
    // 31 Dec 2026 23:30 UTC is already 2027 an hour east, still 2026 an hour west.
    constexpr int64_t NEW_YEARS_EVE = 1798759800;
    Engine::Clock::SetNowProvider([] { return NEW_YEARS_EVE * 1000; });
    Engine::Clock::SetUtcOffsetProvider([] { return 3600; });
    EXPECT_EQ(ParentalGateDate::CurrentLocalYear(), 2027);
    Engine::Clock::SetUtcOffsetProvider([] { return -3600; });
    EXPECT_EQ(ParentalGateDate::CurrentLocalYear(), 2026);
    // At that moment 2008 is a child's year west of Greenwich and an adult's east of it.
    Open();
    Type("2008");
    // Half a second lets the shake end and the row clear; digits typed earlier would be ignored.
    // The second try then counts 2027 - 2008 = 19 and passes.
    Seconds(0.5);
    EXPECT_EQ(right, 0);
    Engine::Clock::SetUtcOffsetProvider([] { return 3600; });
    Type("2008");
    Seconds(0.5);
    EXPECT_EQ(right, 1);
}

TEST_F(DateGateTest, AChildsYearShakesAndClearsThenAnAdultsYearPasses) {
    Open();
    EXPECT_TRUE(gateObject->activeSelf());
    EXPECT_EQ(Shown(), "____");
    Type("2015");
    EXPECT_EQ(Shown(), "2015");
    // Two frames are 0.1 s, in the middle of the shake.
    Frames(2);
    EXPECT_NE(panel()->localEulerAngles().z, 0.0f);  // shaking
    Type("19");  // ignored while it shakes
    EXPECT_EQ(Shown(), "2015");
    Seconds(0.3);
    EXPECT_EQ(Shown(), "____");
    EXPECT_NEAR(panel()->localEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_TRUE(gateObject->activeSelf());

    bool hiddenDuringCallback = false;
    // Opening the gate while it is already open replaces its callbacks and reports Opened once
    // more, which explains the second Opened below. The new callback notes whether the gate was
    // hidden by the time it ran.
    wm()->OpenPerentalControlWithAction([&] { hiddenDuringCallback = !gateObject->activeSelf(); }, nullptr, true);
    Type("1984");
    Seconds(0.1);
    EXPECT_TRUE(gateObject->activeSelf());  // shrinking
    Seconds(0.3);
    EXPECT_FALSE(gateObject->activeSelf());
    EXPECT_TRUE(hiddenDuringCallback);
    // The failed year adds nothing here, because the gate stayed open.
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(events, (std::vector<GateEvent>{{Kind::Opened, ParentalGateType::Date},
                                             {Kind::Failed, ParentalGateType::Date},
                                             {Kind::Opened, ParentalGateType::Date},
                                             {Kind::Succeeded, ParentalGateType::Date}}));
}

TEST_F(DateGateTest, LeadingZerosCountAsTheYearTheyWrite) {
    Open();
    // Read as the year 198, an age of 1828, so it is refused. The zero fills a cell and is not
    // skipped.
    Type("0198");
    Seconds(0.4);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(Shown(), "____");
}

// The callback runs as the gate finishes closing. What is left of that closing must not hide or
// block the gate that was just opened again.
TEST_F(DateGateTest, ARightAnswerCallbackThatOpensTheGateAgainKeepsItOpen) {
    wm()->OpenPerentalControlWithAction([this] { Open(); }, nullptr, true);
    // Set by hand, because the Open helper first runs inside the callback.
    gate = wm()->ParentalGateDateObject()->GetComponent<ParentalGateDate>();
    Type("1990");
    Seconds(0.4);
    EXPECT_TRUE(wm()->ParentalGateDateObject()->activeSelf());
    EXPECT_EQ(Shown(), "____");
    EXPECT_FALSE(gate->IsBusy());
}

TEST_F(DateGateTest, UndoStepsBackAndDoesNothingMoreOnAnEmptyRow) {
    Open();
    gate->OnTapUndo();
    // Undo on an empty row must not push the position below 0.
    EXPECT_EQ(gate->CurrentDigit(), 0);
    Type("19");
    gate->OnTapUndo();
    EXPECT_EQ(Shown(), "1___");
    // The 1 that was left and these three digits make 1985, an adult's year.
    Type("985");
    Seconds(0.4);
    EXPECT_EQ(right, 1);
}

TEST_F(DateGateTest, CloseButtonAndBackKeyCloseAlike) {
    for (bool backKey : {false, true}) {
        right = wrong = 0;
        closes.clear();
        events.clear();
        Open();
        Type("19");
        if (backKey)
            PressBack();
        else
            gate->OnTapClose();
        // These digits would complete 1985 and pass, so a right count of 0 below shows that they
        // were dropped.
        Type("85");  // ignored while it closes
        // The wrong callback is due once the gate has gone: not after 0.2 s, but by 0.4 s.
        Seconds(0.2);
        EXPECT_TRUE(gateObject->activeSelf());
        EXPECT_EQ(wrong, 0);
        Seconds(0.2);
        EXPECT_FALSE(gateObject->activeSelf()) << backKey;
        EXPECT_EQ(right, 0);
        EXPECT_EQ(wrong, 1) << backKey;
        EXPECT_EQ(closes, std::vector<bool>{false});
        EXPECT_EQ(events, (std::vector<GateEvent>{{Kind::Opened, ParentalGateType::Date},
                                                 {Kind::Closed, ParentalGateType::Date}}));
    }
}

TEST_F(DateGateTest, OpeningAgainStopsTheOldCloseAndShakeAndRestoresThePanel) {
    Open();
    // Taken before the closing starts to shrink the panel, as the size to which a new opening must
    // return.
    const Engine::Vector3 startScale = panel()->localScale();
    gate->OnTapClose();
    Seconds(0.1);
    Open();  // the old close must not hide this opening
    EXPECT_EQ(panel()->localScale(), startScale);
    Seconds(0.5);
    EXPECT_TRUE(gateObject->activeSelf());
    // Opening again cancels the old close together with its callback, so nothing is counted as
    // wrong.
    EXPECT_EQ(wrong, 0);

    Type("2020");
    Seconds(0.1);
    Open();  // mid-shake
    EXPECT_NEAR(panel()->localEulerAngles().z, 0.0f, 1e-3f);
    // Accepted at once, so the new opening has also ended the busy state of the shake.
    Type("19");
    Seconds(0.5);  // the old shake's end must not clear these digits
    EXPECT_EQ(Shown(), "19__");
}

TEST_F(DateGateTest, OnAPortraitTabletThePanelIsSmaller) {
    SetScreen({1536, 2048});
    Open();
    EXPECT_EQ(gateObject->name, "ParentalGateDate_Portrait");
    EXPECT_FLOAT_EQ(panel()->localScale().x, 0.7f);
    Type("1975");
    Seconds(0.5);
    Open();
    // The scale is set anew and not multiplied at each opening, which would give 0.7 x 0.7 = 0.49
    // here.
    EXPECT_FLOAT_EQ(panel()->localScale().x, 0.7f);
}

// ---------------------------------------------------------------- multiplication

class MathGateTest : public RealWindowFixture {
protected:
    void Open() {
        wm()->OpenPerentalControlWithAction([this] { ++right; }, [this] { ++wrong; }, false);
        gateObject = wm()->ParentalGateMathObject();
        ASSERT_NE(gateObject, nullptr);
        gate = gateObject->GetComponent<ParentalGateMath>();
    }
    Engine::GameObject* gateObject = nullptr;
    ParentalGateMath* gate = nullptr;
    int right = 0, wrong = 0;
};

TEST_F(MathGateTest, EverySeedShowsOneRightAnswerAndTwoDistinctWrongOnes) {
    Open();
    std::set<std::string> drills;
    // Fixed seeds make a failure repeatable, and 3000 draws are plenty to meet the 16 possible
    // pairs.
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Engine::Random random(seed);
        // Draws a new drill on the gate that is already open, with the test's own generator.
        gate->Init(nullptr, nullptr, random);
        const std::string drill = gate->drill->text;
        ASSERT_EQ(drill.size(), 4u) << drill;
        // The factors are single digits at positions 0 and 2; formatting them again must give the
        // same text.
        const int a = drill[0] - '0', b = drill[2] - '0';
        ASSERT_EQ(ParentalGateMath::FormatDrill(a, b), drill);
        ASSERT_TRUE(a >= 2 && a <= 5 && b >= 2 && b <= 5) << drill;
        drills.insert(drill);
        std::set<int> shown;
        int products = 0;
        for (int i = 0; i < ParentalGateMath::ANSWERS; ++i) {
            // Text that is not a number becomes -1, which falls outside the range checked below.
            const int v = Engine::NumberText::ParseInt(gate->answersTexts[static_cast<size_t>(i)]->text).value_or(-1);
            shown.insert(v);
            if (v == a * b) {
                ++products;
                EXPECT_EQ(i, gate->CorrectAnswerIndex()) << seed;
            } else {
                EXPECT_TRUE(v >= 1 && v <= 27) << v;
            }
        }
        EXPECT_EQ(products, 1) << seed;
        // Three different values, of which one is the product, leave two distinct wrong answers.
        EXPECT_EQ(shown.size(), 3u) << seed;
    }
    EXPECT_EQ(drills.size(), 16u);  // every pair of 2..5 came up, 5x5 among them
}

TEST_F(MathGateTest, TapsDuringTheOpeningDoNothingAndOneAnswerCloses) {
    Open();
    Seconds(0.2);
    // At 0.2 s the gate is still opening, so neither the right answer nor the close button may
    // have an effect.
    gate->Hide(gate->CorrectAnswerIndex());
    gate->OnCloseButtonClick();
    Seconds(0.5);
    EXPECT_TRUE(gateObject->activeSelf());
    EXPECT_EQ(events, (std::vector<GateEvent>{{Kind::Opened, ParentalGateType::Math}}));

    bool hiddenDuringCallback = false;
    wm()->OpenPerentalControlWithAction([&] { hiddenDuringCallback = !gateObject->activeSelf(); }, nullptr, false);
    Seconds(0.6);
    gate->Hide(gate->CorrectAnswerIndex());
    // Were this second answer taken, a Failed event would follow the Succeeded one and the count
    // of three below would not hold.
    gate->Hide((gate->CorrectAnswerIndex() + 1) % 3);  // closing: ignored
    Seconds(0.6);
    EXPECT_FALSE(gateObject->activeSelf());
    EXPECT_TRUE(hiddenDuringCallback);
    EXPECT_EQ(events.back(), (GateEvent{Kind::Succeeded, ParentalGateType::Math}));
    EXPECT_EQ(events.size(), 3u);
}

// On this gate the back key counts as a wrong answer and reports Failed before Closed, while the
// date gate reports just Closed.
TEST_F(MathGateTest, AWrongAnswerAndTheBackKeyFailThenClose) {
    for (bool backKey : {false, true}) {
        right = wrong = 0;
        events.clear();
        Open();
        Seconds(0.6);
        if (backKey)
            PressBack();
        else
            gate->Hide((gate->CorrectAnswerIndex() + 2) % 3);
        Seconds(0.3);
        EXPECT_EQ(wrong, 0);
        Seconds(0.3);
        EXPECT_FALSE(gateObject->activeSelf());
        EXPECT_EQ(wrong, 1) << backKey;
        EXPECT_EQ(right, 0);
        EXPECT_EQ(events, (std::vector<GateEvent>{{Kind::Opened, ParentalGateType::Math},
                                                 {Kind::Failed, ParentalGateType::Math},
                                                 {Kind::Closed, ParentalGateType::Math}}));
    }
}

TEST_F(MathGateTest, CloseButtonClosesWithoutAFailure) {
    Open();
    Seconds(0.6);
    gate->OnCloseButtonClick();
    Seconds(0.6);
    EXPECT_FALSE(gateObject->activeSelf());
    // Closing by the button reports no failure but still runs the wrong callback.
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(events, (std::vector<GateEvent>{{Kind::Opened, ParentalGateType::Math}, {Kind::Closed, ParentalGateType::Math}}));
}

TEST_F(MathGateTest, AGateOpenedFromTheRightAnswerCallbackKeepsItsOpeningGuard) {
    wm()->OpenPerentalControlWithAction([this] { Open(); }, nullptr, false);
    gateObject = wm()->ParentalGateMathObject();
    gate = gateObject->GetComponent<ParentalGateMath>();
    Seconds(0.6);
    gate->Hide(gate->CorrectAnswerIndex());
    // Eleven frames are enough for the gate to close and for its callback to reopen it, yet few
    // enough to catch the new opening in progress.
    Seconds(0.55);  // closed, and opened again by the callback
    ASSERT_TRUE(gateObject->activeSelf());
    EXPECT_TRUE(gate->_windowWithCat->IsTweenInProgress());
    gate->Hide(gate->CorrectAnswerIndex());  // during the new opening: ignored
    Seconds(0.6);
    EXPECT_TRUE(gateObject->activeSelf());
    // Had the tap during the opening been taken, the gate would by now be closed and right would
    // be 1.
    EXPECT_EQ(right, 0);
}

}  // namespace
