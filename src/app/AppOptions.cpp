/*
 * Turns the command line into an AppOptions and holds the copy that the rest of the program reads.
 * ParseArguments goes through the arguments once from left to right, checks each value as it meets
 * it and stops at the first error; a switch given twice keeps its last value. Parsing leaves the
 * shared copy alone: that changes only through SetCurrent.
 */
#include "app/AppOptions.h"

#include "android/Device.h"
#include "core/CloudTypes.h"

#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace LumoApp {

namespace {
// Created on first use, so Current() answers the defaults until SetCurrent is called.
AppOptions& CurrentRef() {
    static AppOptions o;
    return o;
}
}  // namespace

const AppOptions& AppOptions::Current() { return CurrentRef(); }
// Assigns into the same object, so a reference obtained earlier from Current() sees the new
// values.
void AppOptions::SetCurrent(const AppOptions& options) { CurrentRef() = options; }

std::string Usage() {
    return "usage: lumo-letters [--headless] [--frames N] [--device DIR] [--assets DIR]\n"
           "                    [--log-level info|warning|error|exception|off] [--size WxH]\n"
           "                    [--screenshot FILE] [--script FILE] [--cloud-env NAME] [--package ID]\n"
           "                    [--splash company|mini] [--open-url URL] [--creatives]\n";
}

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    // Answers a copy of the result so far, including the switches already read and a help request
    // met before the error.
    auto fail = [&](std::string e) {
        r.ok = false;
        r.error = std::move(e);
        return r;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only the first equals sign splits: "--script=a=b.txt" gives the name "--script" and the
        // value "a=b.txt". Names without the double dash are left whole, so "-h=1" ends as an
        // unknown switch.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // Fetches the value only for switches that want one. Taking the next argument advances i,
        // so the loop does not read it again as a switch; it is taken as it stands, even with
        // leading dashes.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (name == "--headless") {
            r.options.headless = true;
        } else if (name == "--help" || name == "-h") {
            r.helpRequested = true;
        } else if (name == "--frames") {
            if (!takeValue()) return fail("--frames needs a number");
            auto n = Engine::NumberText::ParseInt(value);
            // The default of -1, no limit, cannot be typed; 0 is accepted.
            if (!n || *n < 0) return fail("--frames needs a number of frames, got [" + value + "]");
            r.options.frames = *n;
        } else if (name == "--device") {
            // "--device=" passes takeValue with an empty value, which is refused here because an
            // empty root stands for the default one.
            if (!takeValue() || value.empty()) return fail("--device needs a folder");
            r.options.deviceRoot = value;
        } else if (name == "--assets") {
            if (!takeValue() || value.empty()) return fail("--assets needs a folder");
            r.options.assetsRoot = value;
        } else if (name == "--log-level") {
            if (!takeValue() || !Engine::ParseLogLevel(value)) return fail("--log-level needs info, warning, error, exception or off");
            r.options.logLevel = value;
        } else if (name == "--size") {
            if (!takeValue()) return fail("--size needs WxH");
            auto x = value.find('x');
            // "1280x720" splits at index 4 into 1280 and 720. Without a lowercase x both halves
            // stay empty and the check below refuses the value.
            auto w = x == std::string::npos ? std::nullopt : Engine::NumberText::ParseInt(value.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : Engine::NumberText::ParseInt(value.substr(x + 1));
            if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) return fail("--size needs WxH, got [" + value + "]");
            r.options.width = *w;
            r.options.height = *h;
            // Lets a reader tell a size that was asked for from the defaults.
            r.options.sizeGiven = true;
        } else if (name == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("--screenshot needs a file");
            r.options.screenshotFile = value;
        } else if (name == "--script") {
            if (!takeValue() || value.empty()) return fail("--script needs a file");
            r.options.scriptFile = value;
        } else if (name == "--splash") {
            if (!takeValue() || (value != "company" && value != "mini")) return fail("--splash needs company or mini");
            r.options.splash = value;
        } else if (name == "--package") {
            if (!takeValue() || !Android::Device::IsValidPackageId(value)) return fail("--package needs a package id, got [" + value + "]");
            r.options.packageId = value;
        } else if (name == "--creatives") {
            r.options.creatives = true;
        } else if (name == "--open-url") {
            if (!takeValue() || value.empty()) return fail("--open-url needs a link");
            r.options.openUrl = value;
        } else if (name == "--cloud-env") {
            if (!takeValue() || value.empty()) return fail("--cloud-env needs a name");
            // Checked here so that StartUp's own conversion of the same name finds a value.
            if (!Engine::EnumFromString<LumoCore::EnvType>(value))
                return fail("--cloud-env needs LocalHost, Dev, Staging or Prod, not [" + value + "]");
            r.options.cloudEnv = value;
        } else {
            // Quotes the argument as typed, with any "=value" part that was cut from name.
            return fail("unknown switch [" + args[i] + "]");
        }
    }
    return r;
}

}  // namespace LumoApp
