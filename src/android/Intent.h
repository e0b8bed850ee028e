#pragma once
// Intents of the simulated device: a view intent names a link and, when
// restricted with setPackage, the one app that must take it. The activity
// starts it when an installed app takes the link (a store app its own scheme
// and web pages, the device's browser any http or https page), records it and
// shows the system's notice naming the app; otherwise it fails as the device
// does, with android.content.ActivityNotFoundException.
#include <string>
#include <vector>

namespace Android {

class Uri {
public:
    // Never fails, as on the device: a text without a scheme is a relative reference.
    static Uri parse(const std::string& text);
    const std::string& toString() const { return _text; }
    // Lower case; empty when the text has no scheme.
    std::string getScheme() const;
    // Lower case; empty for links without an authority.
    std::string getHost() const;

private:
    std::string _text;
};

class Intent {
public:
    static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";
    static constexpr const char* ACTION_MAIN = "android.intent.action.MAIN";
    Intent(std::string action, Uri data) : _action(std::move(action)), _data(std::move(data)) {}
    Intent& setPackage(const std::string& package) {
        _package = package;
        return *this;
    }
    const std::string& getAction() const { return _action; }
    const Uri& getData() const { return _data; }
    const std::string& getPackage() const { return _package; }

private:
    std::string _action;
    Uri _data;
    std::string _package;
};

struct StartedActivity {
    std::string action;
    std::string data;
    std::string package;  // the intent's restriction, empty when none
    std::string handler;  // the app that took it
};

class Intents {
public:
    static constexpr const char* BROWSER_PACKAGE = "com.android.browser";
    // The app that would take the intent, or "" when none would.
    static std::string Resolve(const Intent& intent);
    // Throws JavaException (ActivityNotFoundException) when no app takes it.
    static void StartActivity(const Intent& intent);
    static const std::vector<StartedActivity>& Started();
    static void ClearStartedForTests();
    // The name the system shows for an app.
    static std::string Label(const std::string& package);
};

// The system's short notice at the bottom of the screen.
class Toast {
public:
    static constexpr float LENGTH_SHORT = 2.0f;
    static constexpr float LENGTH_LONG = 3.5f;
    static void Show(const std::string& text, float seconds = LENGTH_SHORT);
    // The notice showing now, or "".
    static std::string Current();
};

}  // namespace Android
