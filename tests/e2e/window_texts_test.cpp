// Every text that a window or gate draws comes from the chosen language's own
// text files, in that script's font: in each of the six languages, every
// window of the app is opened and each label is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "parents/GameUpdateWindow.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/LocalizedText.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowsNames.h"
#include "promotions/RateUs.h"
#include "support/AppFixture.h"
#include "support/AppSteps.h"

namespace {

using namespace LumoCore;

struct Language {
    const char* key;
    const char* font;  // the script's font in the fonts settings
};

const Language LANGUAGES[] = {{"localizedText_en", "Quicksand-Bold"}, {"localizedText_de", "Quicksand-Bold"},
                              {"localizedText_es", "Quicksand-Bold"}, {"localizedText_fr", "Quicksand-Bold"},
                              {"localizedText_he", "DejaVuSans"},     {"localizedText_ru", "DejaVuSans"}};

// The keys a language's own files define (framework and game).
std::set<std::string> OwnKeys(const std::string& languageKey) {
    std::set<std::string> keys;
    for (const char* folder : {"/LumoCore/Localization/", "/Localization/"}) {
        std::ifstream in(std::string(LUMO_ASSETS_DIR) + folder + languageKey + ".json");
        if (!in) continue;
        const nlohmann::json document = nlohmann::json::parse(in);
        for (const auto& item : document["items"]) keys.insert(item["key"].get<std::string>());
    }
    return keys;
}

// Texts that are not words: digits of the gates' keys and answers, and what
// the code fills in later (typed text, the legal text, a picked topic).
bool IsNotAWord(const std::string& text) {
    for (unsigned char c : text)
        if (!(std::isdigit(c) || c == ' ' || c == 'x' || c == '+' || c == '-' || c == '=' || c == '?')) return false;
    return true;
}

// Shown as they stand: the topic prompt the contact form fixes, and the legal
// documents, which are texts of their own in one language.
bool ShownAsGiven(const std::string& what, const Engine::Text& label) {
    if (label.text == "SELECT TOPIC") return true;
    return (what == "PrivacyPolicy" || what == "TermsOfUse") && label.gameObject()->name == "Text" && label.text.size() > 200;
}

class WindowTextsE2E : public AppTest::Fixture {
protected:
    // Each label of the object: a bound key of the language's own files, in the script's font.
    void Check(Engine::GameObject* root, const Language& language, const std::set<std::string>& keys, const std::string& what) {
        ASSERT_NE(root, nullptr) << what;
        int bound = 0;
        for (Engine::Text* label : root->GetComponentsInChildren<Engine::Text>(true)) {
            const std::string where = what + "/" + label->gameObject()->name + " [" + label->text + "]";
            ASSERT_TRUE(label->font) << where;
            EXPECT_EQ(label->font->name, language.font) << where;
            auto* localized = label->GetComponent<LocalizedText>();
            if (!localized) {
                EXPECT_TRUE(IsNotAWord(label->text) || ShownAsGiven(what, *label)) << "a text drawn as it stands: " << where;
                continue;
            }
            ++bound;
            EXPECT_TRUE(keys.count(localized->key)) << language.key << " lacks " << localized->key << " for " << where;
            EXPECT_NE(label->text, localized->key) << where;
            // A field's prompt starts where its language starts a line.
            if (label->gameObject()->name == "Placeholder") {
                const auto a = label->alignment;
                const bool right = a == Engine::TextAnchor::UpperRight || a == Engine::TextAnchor::MiddleRight;
                EXPECT_EQ(right, std::string(language.key) == "localizedText_he") << where;
            }
        }
        EXPECT_GT(bound, 0) << what;
    }
};

TEST_F(WindowTextsE2E, EveryWindowAndGateShowsTheChosenLanguageInItsScriptsFont) {
    const std::string names[] = {Constants::WindowsNames::CONTACT_US, Constants::WindowsNames::FEEDBACK,
                                 Constants::WindowsNames::PRIVACY_POLICY, Constants::WindowsNames::TERMS_OF_USE,
                                 Constants::WindowsNames::CONNECT_DEVICES,
                                 GameUpdate::GameUpdateWindow::WindowName(Utils::GetScreenType())};
    for (const Language& language : LANGUAGES) {
        SCOPED_TRACE(language.key);
        ASSERT_TRUE(AppSteps::ChooseLanguage(language.key));
        const std::set<std::string> keys = OwnKeys(language.key);
        for (const std::string& name : names) {
            Window* window = WindowManager::instance->OpenWindow(name);
            ASSERT_NE(window, nullptr) << name;
            Engine::Application::Step(1);
            Check(window->gameObject(), language, keys, name);
            window->CloseWindowEnd();
            Engine::Application::Step(2);
        }
        Window* rateUs = RateUs::OpenWindow();
        ASSERT_NE(rateUs, nullptr);
        Engine::Application::Step(1);
        Check(rateUs->gameObject(), language, keys, "RateUs");
        rateUs->CloseWindowEnd();
        Engine::Application::Step(2);
        for (bool useDate : {true, false}) {
            WindowManager::instance->OpenPerentalControlWithAction(nullptr, nullptr, useDate);
            Engine::Application::Step(1);
            Engine::GameObject* gate =
                useDate ? WindowManager::instance->ParentalGateDateObject() : WindowManager::instance->ParentalGateMathObject();
            Check(gate, language, keys, useDate ? "DateGate" : "MathGate");
            if (gate) gate->SetActive(false);
            Engine::Application::Step(2);
        }
    }
    AppSteps::ChooseLanguage("localizedText_en");
}

}  // namespace
