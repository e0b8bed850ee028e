#pragma once
// Replays a plain text file of input commands, one a line:
//   FRAME press X Y | FRAME move X Y | FRAME release X Y | FRAME back
//   FRAME screenshot FILE | FRAME quit | FRAME pause | FRAME resume | FRAME resize W H
//   FRAME open-url URL
// FRAME is the frame number (Time::frameCount, 1 for the first frame); X Y
// are screen pixels with the origin at the top left. Commands are played at
// the start of that frame, ahead of its notifications and input: pointer
// commands and back are that frame's input; pause is the device's home
// button (the app loses focus and is paused), resume brings it back (resumed,
// then focused); resize makes the screen W x H pixels, as a window resized or
// a device turned would; open-url hands the running app a link that opens it
// (as the device delivers a tapped link); screenshot saves that frame once drawn; quit asks the
// app to stop after that frame. Empty lines and lines starting with '#' are skipped;
// malformed lines are logged and skipped.
#include <string>
#include <vector>

namespace Engine {

struct ScriptCommand {
    enum Kind { Press, Move, Release, Back, Screenshot, Quit, Pause, Resume, Resize, OpenUrl } kind;
    int frame = 0;
    float x = 0, y = 0;
    std::string file;
};

class InputScript {
public:
    // Parses text; bad lines are logged ("Input script line N: ...") and skipped.
    static std::vector<ScriptCommand> Parse(const std::string& text);
    // Loads a file and starts replaying it. False (logged) when unreadable.
    static bool Start(const std::string& path);
    static void Start(std::vector<ScriptCommand> commands);
    static void Stop();
    static bool isRunning();
    // How a resize command reaches the screen: the window sets its own size;
    // null (off-screen) sets the screen's size directly.
    static inline void (*resizeHook)(int width, int height) = nullptr;
    // Where an open-url command goes (the device's link delivery); unset, it is logged and dropped.
    static inline void (*openUrlHook)(const std::string& url) = nullptr;
};

}  // namespace Engine
