/*
 * Turns script text into a list of commands sorted by frame and plays it back through two
 * callbacks that share one state object. Start registers both: RunInput works in the Messages
 * phase and moves a cursor through the list, while RunAfterRender handles what RunInput has set
 * aside until the frame is drawn. Stop removes both callbacks and empties the lists.
 */
#include "engine/window/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {
// State of the current replay. `next` is the index of the first command not yet played, and
// `afterRender` carries commands from RunInput to RunAfterRender.
struct State {
    std::vector<ScriptCommand> commands;
    size_t next = 0;
    bool running = false;
    SystemToken inputToken = 0;
    EventToken renderToken = 0;
    std::vector<ScriptCommand> afterRender;
};
State& S() {
    static State s;
    return s;
}

// Plays commands that are due and stops at the first one with a later frame, so the list must be
// sorted. The test is <= rather than ==, so a command whose frame has already passed still runs,
// late but in order. On a screen 600 pixels high, a script y of 100 is queued as 500.
void RunInput() {
    State& s = S();
    int frame = Time::frameCount();
    while (s.next < s.commands.size() && s.commands[s.next].frame <= frame) {
        const ScriptCommand& c = s.commands[s.next++];
        // Top-left script pixels to bottom-left screen pixels.
        Vector2 p{c.x, float(Screen::height()) - c.y};
        switch (c.kind) {
        case ScriptCommand::Press: Input::QueuePointerDown(0, p); break;
        case ScriptCommand::Move: Input::QueuePointerMove(0, p); break;
        case ScriptCommand::Release: Input::QueuePointerUp(0, p); break;
        case ScriptCommand::Back: Input::QueueKey(KeyCode::Escape); break;
        case ScriptCommand::Pause:
            Application::NotifyFocus(false);
            Application::NotifyPause(true);
            break;
        case ScriptCommand::Resume:
            Application::NotifyPause(false);
            Application::NotifyFocus(true);
            break;
        case ScriptCommand::Resize:
            if (InputScript::resizeHook)
                InputScript::resizeHook(static_cast<int>(c.x), static_cast<int>(c.y));
            else
                Screen::SetPhysicalSize(static_cast<int>(c.x), static_cast<int>(c.y));
            break;
        case ScriptCommand::OpenUrl:
            if (InputScript::openUrlHook)
                InputScript::openUrlHook(c.file);
            else
                Log::Error("Input script: nothing receives links");
            break;
        // Set aside, since this frame has not been drawn yet when the Messages phase runs.
        case ScriptCommand::Screenshot:
        case ScriptCommand::Quit: s.afterRender.push_back(c); break;
        }
    }
}

void RunAfterRender() {
    State& s = S();
    // Works on a local list and leaves the shared one empty, so a command runs once.
    auto pending = std::move(s.afterRender);
    s.afterRender.clear();
    for (const ScriptCommand& c : pending) {
        if (c.kind == ScriptCommand::Screenshot) {
            if (Graphics::SaveScreenshot(c.file))
                Log::Info("Screenshot saved to " + c.file);
            else
                Log::Error("Screenshot failed: " + c.file);
        } else if (c.kind == ScriptCommand::Quit) {
            Application::Quit();
        }
    }
}
}  // namespace

std::vector<ScriptCommand> InputScript::Parse(const std::string& text) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Files with CRLF line ends leave a '\r' that getline keeps; it would otherwise end up in
        // a screenshot's file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ls(line);
        // Numbers are read with a decimal point whatever locale the process has set.
        ls.imbue(std::locale::classic());
        ScriptCommand c{};
        std::string verb;
        auto bad = [&](const std::string& why) { Log::Error("Input script line " + std::to_string(number) + ": " + why); };
        // Frame 0 is accepted and plays on the first frame, because 0 <= 1.
        if (!(ls >> c.frame) || c.frame < 0) { bad("expected a frame number"); continue; }
        if (!(ls >> verb)) { bad("expected a command"); continue; }
        bool ok = true;
        if (verb == "press" || verb == "move" || verb == "release") {
            c.kind = verb == "press" ? ScriptCommand::Press : verb == "move" ? ScriptCommand::Move : ScriptCommand::Release;
            if (!(ls >> c.x >> c.y)) { bad("expected X Y"); ok = false; }
        } else if (verb == "back") {
            c.kind = ScriptCommand::Back;
        } else if (verb == "screenshot") {
            c.kind = ScriptCommand::Screenshot;
            // Takes the rest of the line, so a file name may contain spaces.
            std::getline(ls >> std::ws, c.file);
            if (c.file.empty()) { bad("expected a file"); ok = false; }
        } else if (verb == "resize") {
            c.kind = ScriptCommand::Resize;
            int w = 0, h = 0;
            // Whole numbers are required: "800.5 600" fails, as reading stops after 800 and ".5"
            // is no integer. Sizes up to 16384 fit a float exactly, so x and y can carry them.
            if (!(ls >> w >> h) || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                bad("expected W H (1 to 16384 pixels)");
                ok = false;
            }
            c.x = static_cast<float>(w);
            c.y = static_cast<float>(h);
        } else if (verb == "open-url") {
            c.kind = ScriptCommand::OpenUrl;
            // Reads one word, so the link ends at the first blank.
            ls >> std::ws >> c.file;
            if (c.file.empty()) { bad("expected a URL"); ok = false; }
        } else if (verb == "quit") {
            c.kind = ScriptCommand::Quit;
        } else if (verb == "pause") {
            c.kind = ScriptCommand::Pause;
        } else if (verb == "resume") {
            c.kind = ScriptCommand::Resume;
        } else {
            bad("unknown command \"" + verb + "\"");
            ok = false;
        }
        if (ok) out.push_back(c);
    }
    // Stable, so commands of one frame keep their order in the text: a press and a release both on
    // frame 10 stay press first.
    std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    return out;
}

// An unreadable file returns before the other overload calls Stop, so a replay already running
// carries on.
bool InputScript::Start(const std::string& path) {
    std::string error;
    auto text = Files::ReadRegularFile(path, Files::MAX_SCRIPT_BYTES, &error);
    if (!text) {
        Log::Error("Input script not readable: " + path + " (" + error + ")");
        return false;
    }
    Start(Parse(*text));
    return true;
}

// Takes the list as it is, without sorting: with frames 5, 2 the second command would wait behind
// the first until frame 5.
void InputScript::Start(std::vector<ScriptCommand> commands) {
    // Must come before the tokens are overwritten, or the earlier callbacks could no longer be
    // removed.
    Stop();
    State& s = S();
    s.commands = std::move(commands);
    s.next = 0;
    s.running = true;
    // Before the frame's notifications are delivered, so a pause lands in its own frame.
    s.inputToken = Application::RegisterSystem(FramePhase::Messages, -1, [] { RunInput(); });
    s.renderToken = Graphics::frameRendered().Add([] { RunAfterRender(); });
}

// Does nothing when no replay is running, so it may be called repeatedly.
void InputScript::Stop() {
    State& s = S();
    if (!s.running) return;
    Application::UnregisterSystem(s.inputToken);
    Graphics::frameRendered().Remove(s.renderToken);
    s.running = false;
    s.commands.clear();
    s.afterRender.clear();
}

// Stays true after the last command has played, until Stop is called.
bool InputScript::isRunning() { return S().running; }

}  // namespace Engine
