#pragma once
// Replays a plain text file of input commands, one a line:
//   FRAME press X Y | FRAME move X Y | FRAME release X Y | FRAME back
//   FRAME screenshot FILE | FRAME quit
// FRAME is the frame number (Time::frameCount, 1 for the first frame); X Y
// are screen pixels with the origin at the top left. Pointer commands and
// back are queued in that frame's Input phase; screenshot saves that frame
// once drawn; quit asks the app to stop after that frame. Empty lines and
// lines starting with '#' are skipped; malformed lines are logged and skipped.
#include <string>
#include <vector>

namespace Engine {

struct ScriptCommand {
    enum Kind { Press, Move, Release, Back, Screenshot, Quit } kind;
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
};

}  // namespace Engine
