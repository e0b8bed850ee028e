#pragma once
// A message from the server attached to any cloud answer: a popup shown in the
// message window and/or extra text fields.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::LumoCloud {

class ClientMessage {
public:
    struct Popup {
        std::string title, description, cta;
        std::optional<std::string> ctaUrl, closeUrl;
        bool isForcedMessage = false;
        bool showLogo = false;
        bool autoOpenUrl = false;
        bool IsValid() const;
    };

    std::optional<Popup> popup;
    std::optional<std::map<std::string, std::string>> fields;

    explicit ClientMessage(const Engine::Json::Value& clientMessage);

    // Whether something was shown or opened.
    bool TryShowPopup() const;
    static void OpenCTAUrl(const std::string& url);

    // A server address is taken only as a path on the parents' page ("/..."),
    // never as an address of another host or scheme.
    static bool IsAcceptedAddress(const std::string& url);
};

}  // namespace LumoCore::LumoCloud
