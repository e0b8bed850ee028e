#pragma once
// Turns a scene's creative document (text) into creative models.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "promotions/creative/CreativeModel.h"

namespace LumoCore::Creative {

class CreativeParser {
public:
    static constexpr const char* EDITOR_SHOULD_LOG_CREATIVE_INFO_KEY = "LumoCore_Editor_Analytics_ShouldLogCreativeInfo";

    using Models = std::vector<std::shared_ptr<CreativeModel>>;
    // Null when the document does not parse; creatives that do not parse are left out.
    static std::optional<Models> Parse(const std::string& dataString);
};

}  // namespace LumoCore::Creative
