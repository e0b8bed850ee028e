#pragma once
// Command-line switches of lumo-letters. The window, screenshot and script
// facilities read the fields they own from AppOptions::Current().
#include <optional>
#include <string>
#include <vector>

namespace LumoApp {

struct AppOptions {
    bool headless = false;
    int frames = -1;              // headless: frames to run then quit; -1 runs until quit
    std::string deviceRoot;       // "" = the default device root
    std::string assetsRoot;       // "" = assets beside the executable
    std::string logLevel = "info";
    int width = 1920;             // --size WxH
    int height = 1080;
    bool sizeGiven = false;
    std::string screenshotFile;   // --screenshot FILE
    std::string scriptFile;       // --script FILE
    std::string cloudEnv;         // --cloud-env NAME
    std::string packageId;        // --package ID: this copy of the app is that app ("" = the device's own)
    std::string splash = "company";  // --splash company|mini: what scene 1 carries
    std::string openUrl;          // --open-url URL: the link that starts the app
    bool creatives = false;       // --creatives: the analytics answers' creatives are shown

    static const AppOptions& Current();
    static void SetCurrent(const AppOptions& options);
};

struct ParseResult {
    AppOptions options;
    bool ok = true;
    bool helpRequested = false;
    std::string error;
};

// argv[0] is skipped. Accepts "--name value" and "--name=value".
ParseResult ParseArguments(const std::vector<std::string>& args);
std::string Usage();

}  // namespace LumoApp
