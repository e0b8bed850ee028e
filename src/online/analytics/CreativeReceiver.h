#pragma once
// Where the creative data that comes with an analytics answer goes. The
// creatives sit above analytics: they install themselves at start when the
// game shows creatives from the server; with nothing installed the data is dropped.
#include <string>

namespace LumoCore::Analytics {

class CreativeReceiver {
public:
    virtual ~CreativeReceiver() = default;
    virtual void ReceiveCreatives(const std::string& creativeData) {}

    // Null puts the default back.
    static void Install(CreativeReceiver* receiver);
    static CreativeReceiver& Get();
};

}  // namespace LumoCore::Analytics
