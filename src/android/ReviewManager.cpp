/*
 * Runs a two-step review flow in which a request hands out a one-time token and a launch spends it
 * to put up a star sheet. Tokens belong to the manager instance that issued them, while the open
 * sheet, the outcome list and the token counter sit in one process-wide State, so all managers
 * share a single sheet. Answers that need no user are posted to the application; a shown sheet
 * instead holds its task until CloseSheet completes it. The sheet's buttons, the scrim, the back
 * key and the loss of the sheet's window all end in CloseSheet, where outcomes are recorded.
 */
#include "android/ReviewManager.h"

#include <algorithm>

#include "android/Device.h"
#include "engine/core/Application.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace Android {

namespace {

constexpr int SHEET_SORTING_ORDER = 31200;  // above the app and its dialogs, below notices
const Color STAR_ON{0.98f, 0.74f, 0.02f, 1};
const Color STAR_OFF{0.74f, 0.74f, 0.74f, 1};

// The open sheet's widgets are held as Refs because their objects can be destroyed from elsewhere,
// so code calls Get() and checks the result before touching one. `stars` holds the five star
// labels, while `stars_` is the number currently chosen.
struct Sheet {
    Ref<GameObject> root;
    std::vector<Ref<Text>> stars;
    Ref<Button> submit;
    Ref<Text> submitLabel;
    int stars_ = 0;
    std::shared_ptr<Task<bool>> task;
};

struct State {
    std::vector<ReviewManager::SheetOutcome> outcomes;
    std::unique_ptr<Sheet> sheet;
    bool systemInstalled = false;
    int nextToken = 1;
};
State& S() {
    static State s;
    return s;
}

// Null covers both a closed device and a device without the store package; both flows answer
// either case with PLAY_STORE_NOT_FOUND.
const InstalledPackage* Store() {
    return Device::IsOpen() ? Device::Profile().FindPackage(ReviewManager::STORE_PACKAGE) : nullptr;
}

// Ends the flow for the open sheet and does nothing when there is none, so a second close in the
// same frame adds no second outcome.
void CloseSheet(bool submitted) {
    State& s = S();
    if (!s.sheet) return;
    // Taking the sheet out of the State first means everything below already sees no sheet as
    // open, while the local pointer keeps the star count and the task alive to the end.
    std::unique_ptr<Sheet> sheet = std::move(s.sheet);
    if (GameObject* root = sheet->root.Get()) Destroy(root);
    // A star count is kept only on submit: tapping the fourth star and then "Not now" records {0,
    // false}, while submitting records {4, true}.
    s.outcomes.push_back({submitted ? sheet->stars_ : 0, submitted});
    Log::Info(std::string("Android: review sheet closed ") + (submitted ? "submitted stars[" + std::to_string(sheet->stars_) + "]" : "without a review"));
    // The flow ends once the sheet is gone, whatever the user chose.
    sheet->task->complete = true;
    sheet->task->successful = true;
}

// `count` runs from 0 to 5 and the stars fill from the left: with 3, indexes 0, 1 and 2 turn on
// and 3 and 4 go grey. Zero also disables Submit, so the user has to pick a star before
// submitting.
void SetStars(int count) {
    Sheet* sheet = S().sheet.get();
    if (!sheet) return;
    sheet->stars_ = count;
    for (size_t i = 0; i < sheet->stars.size(); ++i)
        if (Text* t = sheet->stars[i].Get()) t->color = static_cast<int>(i) < count ? STAR_ON : STAR_OFF;
    if (Button* b = sheet->submit.Get()) b->SetInteractable(count > 0);
    if (Text* t = sheet->submitLabel.Get()) t->color = count > 0 ? Color{0.0f, 0.53f, 0.48f, 1} : Color{0.7f, 0.7f, 0.7f, 1};
}

void InstallBackKeySystem() {
    // The system is registered once and then stays for later sheets; it looks up the current sheet
    // on each run instead of capturing one.
    if (S().systemInstalled) return;
    S().systemInstalled = true;
    Application::RegisterSystem(FramePhase::Input, 101, [] {
        State& s = S();
        // Without this step a sheet whose root was destroyed would stay in the State: its task
        // would never complete, and later launches would take the branch for a sheet that is
        // already open.
        if (s.sheet && !s.sheet->root) {  // its window went with the world: the flow ends
            CloseSheet(false);
            return;
        }
        if (!s.sheet || !Input::backKeyDown()) return;
        // The press is used up here so that the app under the sheet does not act on the same key.
        for (KeyCode key : {KeyCode::Escape, KeyCode::Backspace, KeyCode::AndroidBack}) Input::ConsumeKey(key);
        CloseSheet(false);
    });
}

// Expects that no sheet is open, which launchReviewFlow checks beforehand. Replacing an open one
// would drop its task without completing it.
void ShowSheet(std::shared_ptr<Task<bool>> task) {
    InstallBackKeySystem();
    auto sheet = std::make_unique<Sheet>();
    sheet->task = std::move(task);
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // Density-independent pixels; a very small screen shrinks the sheet to fit.
    const float dp = std::clamp(std::min({W / 360.0f, H / 260.0f, 4.0f}), 0.5f, 4.0f);

    auto* rootGo = GameObject::Create<RectTransform>("Android ReviewSheet");
    // Keeps the sheet across scene loads; otherwise a load would destroy the root and the flow
    // would end as if the user had declined.
    DontDestroyOnLoad(rootGo);
    auto* canvas = rootGo->AddComponent<Canvas>();
    canvas->sortingOrder = SHEET_SORTING_ORDER;
    canvas->UpdateLayout();

    RectTransform* scrim = UI::NewRect(rootGo->transform(), "Scrim");
    scrim->SetAnchors({0, 0}, {1, 1});
    scrim->SetSizeDelta({0, 0});
    scrim->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    // The scrim covers the whole screen, so a tap outside the panel lands here and closes the
    // sheet without a review.
    auto* scrimButton = scrim->gameObject()->AddComponent<Button>();
    scrimButton->transition = Transition::None;
    scrimButton->onClick.Add([] { CloseSheet(false); });

    // With dp at 3 on a 1080 pixel wide screen, 420 dp would be 1260 pixels, so the sheet is held
    // to the full 1080.
    const float sheetW = std::min(W, 420 * dp);
    const float sheetH = 220 * dp;
    RectTransform* panel = UI::NewRect(rootGo->transform(), "Panel");
    panel->SetAnchors({0.5f, 0}, {0.5f, 0});
    panel->SetPivot({0.5f, 0});
    panel->SetSizeDelta({sheetW, sheetH});
    panel->SetAnchoredPosition({0, 0});
    panel->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 1};
    panel->gameObject()->AddComponent<Button>()->transition = Transition::None;  // its taps stay on it

    // `size` is given in dp and scaled inside, whereas `top` and `height` must arrive already
    // multiplied by dp. `top` counts downwards from the panel's upper edge, hence the negated
    // position.
    auto text = [&](const std::string& name, const std::string& value, float size, FontStyle style, Color color, float top,
                    float height) {
        RectTransform* r = UI::NewRect(panel, name);
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetSizeDelta({sheetW - 48 * dp, height});
        r->SetAnchoredPosition({24 * dp, -top});
        auto* t = r->gameObject()->AddComponent<Text>();
        t->text = value;
        t->fontSize = static_cast<int>(size * dp);
        t->fontStyle = style;
        t->color = color;
        t->raycastTarget = false;
        return t;
    };
    text("Title", "Rate this app", 20, FontStyle::Bold, {0.13f, 0.13f, 0.13f, 1}, 20 * dp, 28 * dp);
    text("App", Device::Profile().appPackageId, 14, FontStyle::Normal, {0.38f, 0.38f, 0.38f, 1}, 50 * dp, 20 * dp);
    text("Hint", "Tap a star to rate it on Google Play.", 14, FontStyle::Normal, {0.38f, 0.38f, 0.38f, 1}, 72 * dp, 20 * dp);

    const float starSize = 44 * dp;
    for (int i = 0; i < 5; ++i) {
        RectTransform* r = UI::NewRect(panel, "Star" + std::to_string(i + 1));
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        r->SetPivot({0.5f, 1});
        r->SetSizeDelta({starSize, starSize});
        // Centres the row on the third star: the steps are 52 dp, so the offsets run -104, -52, 0,
        // 52 and 104 dp.
        r->SetAnchoredPosition({(static_cast<float>(i) - 2.0f) * (starSize + 8 * dp), -100 * dp});
        // The image is what receives the tap, since the star's label is not a raycast target.
        auto* hit = r->gameObject()->AddComponent<Image>();
        hit->color = {1, 1, 1, 1};
        auto* button = r->gameObject()->AddComponent<Button>();
        button->transition = Transition::None;
        button->onClick.Add([i] { SetStars(i + 1); });
        RectTransform* lr = UI::NewRect(r, "Label");
        UI::Stretch(lr);
        auto* t = lr->gameObject()->AddComponent<Text>();
        t->text = "\xE2\x98\x85";  // ★
        t->fontSize = static_cast<int>(36 * dp);
        t->alignment = TextAnchor::MiddleCenter;
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        t->color = STAR_OFF;
        t->raycastTarget = false;
        sheet->stars.emplace_back(t);
    }

    // `right` is the distance in pixels from the panel's right edge to the button's right edge.
    // The button and its label are returned so that SetStars can reach those of Submit later.
    auto button = [&](const std::string& name, const std::string& label, float right, std::function<void()> onClick) {
        RectTransform* r = UI::NewRect(panel, name);
        r->SetAnchors({1, 0}, {1, 0});
        r->SetPivot({1, 0});
        r->SetSizeDelta({96 * dp, 36 * dp});
        r->SetAnchoredPosition({-right, 12 * dp});
        auto* bg = r->gameObject()->AddComponent<Image>();
        bg->color = {1, 1, 1, 1};
        auto* b = r->gameObject()->AddComponent<Button>();
        b->targetGraphic = Ref<Graphic>(bg);
        b->onClick.Add(std::move(onClick));
        RectTransform* lr = UI::NewRect(r, "Label");
        UI::Stretch(lr);
        auto* t = lr->gameObject()->AddComponent<Text>();
        t->text = label;
        t->fontSize = static_cast<int>(15 * dp);
        t->fontStyle = FontStyle::Bold;
        t->alignment = TextAnchor::MiddleCenter;
        t->color = {0.0f, 0.53f, 0.48f, 1};
        t->raycastTarget = false;
        return std::pair{b, t};
    };
    auto [submit, submitLabel] = button("SubmitButton", "Submit", 16 * dp, [] { CloseSheet(true); });
    // Submit takes 96 dp beginning 16 dp from the edge, so the extra 104 dp leaves a gap of 8 dp
    // between the two buttons.
    button("NotNowButton", "Not now", 16 * dp + 104 * dp, [] { CloseSheet(false); });
    sheet->submit = Ref<Button>(submit);
    sheet->submitLabel = Ref<Text>(submitLabel);
    sheet->root = Ref<GameObject>(rootGo);
    // The sheet has to be in the State before SetStars(0), which looks it up there and would
    // otherwise return early, leaving Submit enabled with no star chosen.
    S().sheet = std::move(sheet);
    SetStars(0);
    Log::Info("Android: review sheet shown");
}

// Answers in the next frame, as the store's service does.
template <class T>
void CompleteLater(std::shared_ptr<Task<T>> task, bool successful, int errorCode, T result = {}) {
    // The closure shares ownership of the task, so the answer has somewhere to go even if the
    // caller lets go of it. `complete` is set last, after the other fields hold their final
    // values.
    Application::Post([task, successful, errorCode, result] {
        task->result = result;
        task->errorCode = errorCode;
        task->successful = successful;
        task->complete = true;
    });
}

}  // namespace

std::string ReviewErrorCodeName(int code) {
    // The enum's underlying type is int, so casting an unlisted number is well defined; -7 matches
    // no case and comes back as "-7".
    switch (static_cast<ReviewErrorCode>(code)) {
        case ReviewErrorCode::NO_ERROR: return "NO_ERROR";
        case ReviewErrorCode::PLAY_STORE_NOT_FOUND: return "PLAY_STORE_NOT_FOUND";
        case ReviewErrorCode::INVALID_REQUEST: return "INVALID_REQUEST";
        case ReviewErrorCode::INTERNAL_ERROR: return "INTERNAL_ERROR";
    }
    return std::to_string(code);
}

std::shared_ptr<Task<ReviewInfo>> ReviewManager::requestReviewFlow() {
    auto task = std::make_shared<Task<ReviewInfo>>();
    const InstalledPackage* store = Store();
    if (!store) {
        CompleteLater(task, false, static_cast<int>(ReviewErrorCode::PLAY_STORE_NOT_FOUND));
    } else if (store->reviewRequestError != 0) {
        CompleteLater(task, false, store->reviewRequestError);
    } else {
        // The counter is shared by all managers, so two of them never issue the same token. The
        // token is noted in `_issued` right away, although the caller first sees it when the task
        // completes.
        ReviewInfo info{"review-" + std::to_string(S().nextToken++)};
        _issued.push_back(info.token);
        CompleteLater(task, true, 0, info);
    }
    return task;
}

// The order of the checks decides what happens to the token. A missing store leaves it valid for
// another try, while a scripted launch error, an already open sheet and a shown sheet each spend
// it.
std::shared_ptr<Task<bool>> ReviewManager::launchReviewFlow(const ReviewInfo& info) {
    auto task = std::make_shared<Task<bool>>();
    const InstalledPackage* store = Store();
    auto issued = std::find(_issued.begin(), _issued.end(), info.token);
    if (!store) {
        CompleteLater(task, false, static_cast<int>(ReviewErrorCode::PLAY_STORE_NOT_FOUND));
    } else if (info.token.empty() || issued == _issued.end()) {
        // A token is good for one launch of the manager that answered it.
        CompleteLater(task, false, static_cast<int>(ReviewErrorCode::INVALID_REQUEST));
    } else if (store->reviewLaunchError != 0) {
        _issued.erase(issued);
        CompleteLater(task, false, store->reviewLaunchError);
    } else if (S().sheet) {
        // One sheet at a time: a second launch ends without showing one.
        _issued.erase(issued);
        CompleteLater(task, true, 0, true);
    } else {
        _issued.erase(issued);
        ShowSheet(task);
    }
    return task;
}

// This refers to the live list: sheets closed later append to it and may move its elements, so
// copy an entry that must outlast the next close.
const std::vector<ReviewManager::SheetOutcome>& ReviewManager::Outcomes() { return S().outcomes; }

// Also checks the root, so this is already false once the window is destroyed, even before the
// back-key system has ended the flow.
bool ReviewManager::IsSheetShowing() { return S().sheet != nullptr && S().sheet->root; }

// Drops an open sheet without recording an outcome or completing its task. The token counter and
// the back-key registration are kept.
void ReviewManager::ResetForTests() {
    State& s = S();
    if (s.sheet) {
        if (GameObject* root = s.sheet->root.Get()) Destroy(root);
        s.sheet.reset();
    }
    s.outcomes.clear();
}

std::shared_ptr<ReviewManager> ReviewManagerFactory::create() { return std::make_shared<ReviewManager>(); }

LUMO_TEST_RESET(Android, ReviewManager::ResetForTests);

}  // namespace Android
