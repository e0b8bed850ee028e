#pragma once
// The answer of "getSnapshot" (games to recommend, scroll interval, headlines,
// how many cards) and the builder of cards from it over the games library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/Response.h"
#include "promotions/EndSessionData.h"

namespace LumoCore::EndSession {

class EndSessionResponse : public LumoCloud::Response {
public:
    static constexpr const char* SNAPSHOT_DATA_KEY = "snapshot_data";

    std::vector<int> gameIds;
    int64_t cardsInterval = 0;  // milliseconds
    std::string bottomTitleText;
    std::string topTitleText;
    int cardsAmount = 0;
    // The first check that failed ("" when all held).
    std::string failedCheck;

    explicit EndSessionResponse(const std::string& responseText);

private:
    void ReadSnapshot();
    void MarkError(const char* check);
};

class EndSessionCardsLibraryAlternative {
public:
    static constexpr const char* BOTTOM_TITLE_KEY = "explore_lumo";
    static constexpr const char* TOP_TITLE_KEY = "play_next";

    // One single-game card set per listed game that the library knows and that is not
    // installed, at most cardsAmount of them (a negative amount: no limit); null when none.
    static std::optional<std::vector<CardsModel>> Init(const std::vector<int>& gamesToShow, int64_t cardsInterval,
                                                       const std::string& bottomTitleText, const std::string& topTitleText,
                                                       int cardsAmount);
};

}  // namespace LumoCore::EndSession
