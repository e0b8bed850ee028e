/*
 * Builds the support windows, checks what the user typed and sends it to the cloud, or shows a
 * legal text. For the forms, a tap on the send button passes SendStep through the cloud manager's
 * user-action gate; SendStep validates, raises the loading overlay and sends, and OnResponse
 * lowers the overlay and reports the outcome. Callbacks hold a reference to their window and test
 * it, since the window may be gone when they run. RegisterSupportWindows must have run before one
 * of these windows is opened by name.
 */
#include "parents/SupportForms.h"

#include <cctype>

#include "core/TextUtils.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"
#include "parents/ParentsWindowArt.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowTemplates.h"

namespace LumoCore {

namespace {
const Engine::Color TOPIC_PROMPT_COLOR{50 / 255.f, 50 / 255.f, 50 / 255.f, 128 / 255.f};
}  // namespace

// ---------------------------------------------------------------- both forms

float SupportFormBase::PanelScale() {
    // Wide shapes get a smaller panel, because its height is what has to fit: 1500 units at 0.65
    // come to 975, at 0.85 to 1275.
    switch (Utils::GetScreenType()) {
    case ScreenType::PortraitTablet: return 0.85f;
    case ScreenType::LandscapeTablet:
    case ScreenType::Wide:
    case ScreenType::VeryWide: return 0.65f;
    case ScreenType::Tall:
    case ScreenType::VeryTall: return 1.0f;
    }
    // Reached only by a screen type that the switch doesn't list.
    return 1.0f;
}

void SupportFormBase::OnCreated() {
    // Only the panel is scaled, not the root, so the shade keeps covering the full area.
    if (auto* panel = _window.Get()) {
        const float s = PanelScale();
        panel->SetLocalScale({s, s, s});
    }
}

void SupportFormBase::CloseWindow() {
    // A second call while the window is closing, from a quick double tap for instance, does
    // nothing. Otherwise the end step follows directly, with no wait in between.
    if (IsClosing()) return;
    Window::CloseWindow();
    CloseWindowEnd();
}

// A field that isn't there reads as empty text, so the checks for required fields treat it like
// one left blank.
std::string SupportFormBase::Name() const { return _nameInputField ? _nameInputField->text() : ""; }
std::string SupportFormBase::Email() const { return _emailInputField ? _emailInputField->text() : ""; }
std::string SupportFormBase::Message() const { return _messageInputField ? _messageInputField->text() : ""; }

void SupportFormBase::ShowError(const std::string& text) {
    if (WindowManager::instance)
        WindowManager::instance->ShowErrorMessage(text);
    else
        Utils::SystemLogError("messageWindow is null!");
}

void SupportFormBase::OnSubmitButtonClick() {
    auto* cloud = LumoCloud::LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("OnSubmitButtonClick: no cloud manager");
        ShowError("Unknown Error");
        return;
    }
    Engine::Ref<SupportFormBase> self(this);
    // The gate gets a callback instead of a direct call, so the form's checks run only once the
    // gate lets the action through. If the form has gone by then, nothing is sent.
    cloud->TryPerformUserAction([self] {
        if (self) self->SendStep();
    });
}

void SupportFormBase::OnResponse(const std::shared_ptr<LumoCloud::Response>& response, const char* successText) {
    // Comes before any branch, so that the overlay goes away after a failure too. A null response
    // counts as a failure. On failure the form stays open with its text, and the user can try
    // again.
    Utils::HideAvalibleLoading();
    if (!response || !response->IsResultOk()) {
        ShowError("Unknown Error");
        return;
    }
    // Closing ends the form's life, so the code after this point uses only the argument and the
    // window manager, none of the form's members.
    CloseWindow();
    if (WindowManager::instance) WindowManager::instance->ShowSuccessMessage(successText);
}

// ---------------------------------------------------------------- contact form

std::optional<std::string> ContactUs::Validate(const std::string& name, const std::string& email, const std::string& message,
                                               bool topicChosen) {
    // The order decides which message the user sees, as only one is returned: with an empty
    // message and a bad address, it is the one about the empty message.
    if (IsBlank(message)) return std::string(EMPTY_MESSAGE);
    if (!LumoCloud::User::IsEmailValid(email)) return std::string(INVALID_EMAIL);
    if (IsBlank(name)) return std::string(EMPTY_NAME);
    if (!topicChosen) return std::string(NO_TOPIC);
    return std::nullopt;
}

void ContactUs::OnCreated() {
    SupportFormBase::OnCreated();
    if (auto* dropdown = _topicDropdown.Get()) {
        Engine::Ref<ContactUs> self(this);
        // Listens for the fact that the value changed; SendStep reads the value itself later.
        dropdown->onValueChanged.Add([self](int index) {
            if (self) self->OnTopicChanged(index);
        });
    }
}

void ContactUs::OnStarted() { StartRoutine(SetUpCaption()); }

Engine::Routine ContactUs::SetUpCaption() {
    // Waiting for the end of the frame puts the prompt after anything the dropdown writes to its
    // caption during that frame.
    co_await Engine::Wait::EndOfFrame();
    Engine::Dropdown* dropdown = _topicDropdown.Get();
    Engine::Text* caption = dropdown ? dropdown->captionText.Get() : nullptr;
    if (!caption) co_return;
    caption->text = SELECT_TOPIC;
    // The colour has to be saved before the next line replaces it; OnTopicChanged puts it back.
    _originalTopicDropdownTextColor = caption->color;
    caption->color = TOPIC_PROMPT_COLOR;
}

void ContactUs::OnTopicChanged(int) {
    // Only the first choice matters here: it marks the topic as chosen and ends the prompt's faded
    // look. Later changes leave flag and colour alone.
    if (_didUserChooseTopic) return;
    _didUserChooseTopic = true;
    if (Engine::Dropdown* dropdown = _topicDropdown.Get())
        if (Engine::Text* caption = dropdown->captionText.Get()) caption->color = _originalTopicDropdownTextColor;
}

void ContactUs::SendStep() {
    Engine::Dropdown* dropdown = _topicDropdown.Get();
    // Without a dropdown the index is -1, which fails the range check below just like a list with
    // nothing selected.
    const int index = dropdown ? dropdown->value() : -1;
    // A topic counts only once the user picked one (a list that starts on its first entry says nothing).
    const bool topicChosen = _didUserChooseTopic && dropdown && index >= 0 && index < static_cast<int>(dropdown->options.size());
    if (auto error = Validate(Name(), Email(), Message(), topicChosen)) {
        ShowError(*error);
        return;
    }
    // Reached only with topicChosen true, which already implies that the dropdown exists and the
    // index lies within its options.
    const std::string topic = dropdown->options[static_cast<size_t>(index)].text;
    // Raised only after the checks have passed, so a rejected form never leaves the overlay up.
    Utils::ShowAvalibleLoading();
    Engine::Ref<ContactUs> self(this);
    // The answer may arrive after the form has closed. The overlay must come down even then, so
    // the callback does that itself; no message is shown in that case.
    LumoCloud::LumoCloudManager::Instance->SendContactUsEmail(
        Name(), Email(), topic, Message(), [self](const std::shared_ptr<LumoCloud::Response>& response) {
            if (self)
                self->OnResponse(response, SUCCESS);
            else
                Utils::HideAvalibleLoading();
        });
}

// ---------------------------------------------------------------- feedback form

std::optional<std::string> Feedback::Validate(const std::string& name, const std::string& message) {
    // The address isn't checked, since it is optional in this form; SendStep passes it on as
    // typed, even when empty.
    if (IsBlank(message)) return std::string(EMPTY_MESSAGE);
    if (IsBlank(name)) return std::string(EMPTY_NAME);
    return std::nullopt;
}

void Feedback::SendStep() {
    if (auto error = Validate(Name(), Message())) {
        ShowError(*error);
        return;
    }
    // Same sequence as in the contact form: overlay up after the checks, and down again whether or
    // not the form still exists when the answer comes.
    Utils::ShowAvalibleLoading();
    Engine::Ref<Feedback> self(this);
    LumoCloud::LumoCloudManager::Instance->SendFeedbackEmail(
        Name(), Email(), Message(), [self](const std::shared_ptr<LumoCloud::Response>& response) {
            if (self)
                self->OnResponse(response, SUCCESS);
            else
                Utils::HideAvalibleLoading();
        });
}

// ---------------------------------------------------------------- legal texts

void LegalTextWindow::OnStarted() {
    // The subclass only names the resource; loading happens here, when the window starts. If the
    // asset can't be loaded, the window shows an empty text.
    auto* label = text.Get();
    if (!label) return;
    auto asset = Utils::LoadFromResources<Engine::TextAsset>(ResourcePath());
    label->text = asset ? asset->text() : "";
}

void LegalTextWindow::CloseWindow() {
    if (IsClosing()) return;
    Window::CloseWindow();
    CloseWindowEnd();
}

// ---------------------------------------------------------------- templates

namespace {
using namespace ParentsArt;
// Positions inside the panel are measured from its centre, so its top edge is at y = 750 and its
// right edge at x = 470.
constexpr Engine::Vector2 PANEL{940, 1500};

// Lays down what both forms have in common and hands the panel back through the reference
// parameter, so the caller can place its fields on it. The shade must come before the panel to lie
// beneath it.
template <class T>
T* FormFrame(Engine::GameObject& root, const std::string& title, Engine::RectTransform*& panel) {
    StretchWithShade(root);
    auto* form = root.AddComponent<T>();
    panel = Panel(root.transform(), {0, 0}, PANEL);
    // SupportFormBase::OnCreated scales the form through this reference.
    form->_window = panel;
    // The title is 680 wide and so ends at x = 340, just where the close button begins: its centre
    // is at 400 and it is 120 wide.
    LocalizeLabel(Label(panel, "Title", {0, PANEL.y / 2 - 100}, {PANEL.x - 260, 100}, 64, INK, true, ""), title);
    Engine::Ref<T> ref(form);
    CloseButton(panel, {PANEL.x / 2 - 70, PANEL.y / 2 - 70})->onClick.Add([ref] {
        if (ref) ref->CloseWindow();
    });
    return form;
}

// Templated on the form so that the callback can hold a reference of the form's own type.
template <class T>
void SendButton(Engine::RectTransform* panel, T* form, float y) {
    Engine::Ref<T> ref(form);
    Button(panel, "SendButton", {0, y}, {420, 130}, "ButtonGreen", "support_send")->onClick.Add([ref] {
        if (ref) ref->OnSubmitButtonClick();
    });
}

}  // namespace

void ContactUs::Build(Engine::GameObject& root) {
    Engine::RectTransform* panel = nullptr;
    auto* form = FormFrame<ContactUs>(root, "support_contact_title", panel);
    form->_nameInputField = Field(panel, "Name", {0, 440}, {800, 110}, "support_your_name", false);
    Engine::InputField* email = Field(panel, "Email", {0, 300}, {800, 110}, "support_your_email", false);
    // Affects input only; the address is still checked by Validate before sending.
    email->contentType = Engine::ContentType::EmailAddress;
    form->_emailInputField = email;

    // The topic: nothing chosen until the user picks one.
    Engine::RectTransform* topicRect = Engine::UI::Centered(panel, "Topic", {0, 160}, {800, 110});
    Picture(topicRect, "DigitBox", true)->raycastTarget = true;
    auto* dropdown = topicRect->gameObject()->AddComponent<Engine::Dropdown>();
    Engine::Text* caption = Label(topicRect, "Caption", {0, 0}, {740, 90}, 40, INK, false, "");
    caption->alignment = Engine::TextAnchor::MiddleLeft;
    caption->resizeTextForBestFit = false;
    dropdown->captionText = caption;
    dropdown->itemHeight = 90;
    dropdown->itemFontSize = 38;
    dropdown->maxVisibleItems = 5;
    // SendStep sends the option's text, not its index, so the wording shown here is what the
    // receiver gets, while the order is free to change.
    for (const char* topic : {"support_topic_game", "support_topic_broken", "support_topic_account", "support_topic_purchases",
                              "support_topic_privacy", "support_topic_other"})
        dropdown->AddOptions({LocalizedString(topic)});
    // Selects nothing, and does so without raising onValueChanged, which OnTopicChanged would take
    // for the user's choice.
    dropdown->SetValueWithoutNotify(-1);
    form->_topicDropdown = dropdown;

    // Spans y = 70 down to -430, between the topic row, which ends at 105, and the send button,
    // which starts at -505.
    form->_messageInputField = Field(panel, "Message", {0, -180}, {800, 500}, "support_how_can_we_help", true);
    SendButton(panel, form, -570);
    form->openWindowSoundName = "Button Appears";
}

void Feedback::Build(Engine::GameObject& root) {
    Engine::RectTransform* panel = nullptr;
    auto* form = FormFrame<Feedback>(root, "support_feedback_title", panel);
    form->_nameInputField = Field(panel, "Name", {0, 440}, {800, 110}, "support_your_name", false);
    Engine::InputField* email = Field(panel, "Email", {0, 300}, {800, 110}, "support_your_email_optional", false);
    email->contentType = Engine::ContentType::EmailAddress;
    form->_emailInputField = email;
    // With no topic row the message box is taller, from 210 down to -430. Its lower edge matches
    // the contact form's, so the send button keeps its place.
    form->_messageInputField = Field(panel, "Message", {0, -110}, {800, 640}, "support_what_do_you_think", true);
    SendButton(panel, form, -570);
    form->openWindowSoundName = "Button Appears";
}

// The caller must already have stretched and shaded the root and added the window component. Only
// the frame is built here; OnStarted fills in the text.
void LegalTextWindow::Build(Engine::GameObject& root, LegalTextWindow* window, const std::string& title) {
    Engine::RectTransform* panel = Panel(root.transform(), {0, 0}, PANEL);
    {
        const float s = SupportFormBase::PanelScale();
        // Scaled here directly, because legal windows don't derive from SupportFormBase and so
        // don't get its OnCreated.
        panel->SetLocalScale({s, s, s});
    }
    LocalizeLabel(Label(panel, "Title", {0, PANEL.y / 2 - 100}, {PANEL.x - 260, 100}, 64, INK, true, ""), title);
    Engine::Ref<LegalTextWindow> ref(window);
    CloseButton(panel, {PANEL.x / 2 - 70, PANEL.y / 2 - 70})->onClick.Add([ref] {
        if (ref) ref->CloseWindow();
    });
    // The text scrolls inside the panel.
    Engine::RectTransform* viewport = Engine::UI::Centered(panel, "Scroll", {0, -60}, {PANEL.x - 140, PANEL.y - 300});
    // Clips the text to the 800 x 1200 viewport, whose top edge at y = 540 lies below the title.
    viewport->gameObject()->AddComponent<Engine::RectMask2D>();
    auto* catcher = viewport->gameObject()->AddComponent<Engine::Image>();
    // An invisible picture for drags to land on, since the label itself takes no taps.
    catcher->color = {1, 1, 1, 0};
    auto* scroll = viewport->gameObject()->AddComponent<Engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    Engine::GameObject* contentGo = Engine::GameObject::Create<Engine::RectTransform>("Text", viewport);
    auto* content = contentGo->rectTransform();
    // The content hangs from the viewport's top edge and takes its width. With the pivot at the
    // top too, a longer text grows downwards and its first line stays in place.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    auto* label = contentGo->AddComponent<Engine::Text>();
    label->fontSize = 34;
    UseScriptFont(label, false);
    label->color = INK;
    label->alignment = Engine::TextAnchor::UpperLeft;
    label->horizontalOverflow = Engine::HorizontalWrapMode::Wrap;
    label->verticalOverflow = Engine::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    // Sets the content's height from the wrapped text, which gives the scroll view its range; the
    // size delta above starts at zero.
    auto* fitter = contentGo->AddComponent<Engine::ContentSizeFitter>();
    fitter->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = viewport;
    window->text = label;
}

void RegisterSupportWindows() {
    const std::string folder = WindowManager::WINDOWS_FOLDER;
    // The key is the folder plus the window's name. The support bar opens windows by these same
    // constants.
    Engine::Templates::Register(folder + Constants::WindowsNames::CONTACT_US, ContactUs::Build);
    Engine::Templates::Register(folder + Constants::WindowsNames::FEEDBACK, Feedback::Build);
    // Legal windows need a wrapper, because Build takes the window as an argument: the subclass
    // added here determines which text is loaded. The shade again goes in before the panel.
    Engine::Templates::Register(folder + Constants::WindowsNames::PRIVACY_POLICY, [](Engine::GameObject& root) {
        StretchWithShade(root);
        LegalTextWindow::Build(root, root.AddComponent<PrivacyPolicy>(), "support_privacy_title");
    });
    Engine::Templates::Register(folder + Constants::WindowsNames::TERMS_OF_USE, [](Engine::GameObject& root) {
        StretchWithShade(root);
        LegalTextWindow::Build(root, root.AddComponent<TermsOfUse>(), "support_terms_title");
    });
}

}  // namespace LumoCore
