/*
 * Reads the game snapshot out of a server reply and turns such values into card sets. The
 * constructor lets the base class parse the text, then ReadSnapshot fills the fields in order and
 * stops at the first failed check, so fields read earlier stay filled in a reply marked as an
 * error. Init takes the values as plain arguments, first publishes the headlines and interval to
 * the data manager, and then builds cards from the games library.
 */
#include "promotions/EndSessionResponse.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "library/LibraryDataManager.h"
#include "promotions/EndSessionDataManager.h"

namespace LumoCore::EndSession {

void EndSessionResponse::MarkError(const char* check) {
    resultType = ResultType::Error;
    failedCheck = check;
    Utils::SystemLogError(std::string("EndSessionResponse: ") + check);
}

EndSessionResponse::EndSessionResponse(const std::string& responseText)
    : Response(responseText, "EndSessionResponse") {
    // If the base class has already marked an error there is no payload worth reading, and its
    // result stands.
    if (resultType != ResultType::Error) ReadSnapshot();
}

void EndSessionResponse::ReadSnapshot() {
    const Json* payload = jwtData ? &*jwtData : nullptr;
    // The lookup is made on an object alone. Otherwise the iterator is a default one, and the next
    // condition tests the payload first, so that iterator is not compared.
    auto it = payload && payload->is_object() ? payload->find(SNAPSHOT_DATA_KEY) : Json::const_iterator();
    if (!payload || !payload->is_object() || it == payload->end() || !it->is_object() || it->empty())
        return MarkError("snapshot_data is null or empty!");
    const Json& snapshot = *it;

    if (auto games = snapshot.find("games"); games != snapshot.end() && games->is_array())
        gameIds = Utils::GetListFromJsonList<int>(&*games);
    // A missing list, or a value that is not an array, ends here too, since gameIds starts empty.
    if (gameIds.empty()) return MarkError("games is null or empty!");

    if (snapshot.contains("cards_interval")) cardsInterval = Utils::GetValueFromJsonDictionary<int64_t>(&snapshot, "cards_interval");
    if (cardsInterval == 0) return MarkError("cards_interval is 0!");

    if (snapshot.contains("bottom_title_text"))
        bottomTitleText = Utils::GetValueFromJsonDictionary<std::string>(&snapshot, "bottom_title_text");
    if (bottomTitleText.empty()) return MarkError("bottom_title_text is null or empty!");

    if (snapshot.contains("top_title_text"))
        topTitleText = Utils::GetValueFromJsonDictionary<std::string>(&snapshot, "top_title_text");
    if (topTitleText.empty()) return MarkError("top_title_text is null or empty!");

    if (snapshot.contains("cards_amount")) cardsAmount = Utils::GetValueFromJsonDictionary<int>(&snapshot, "cards_amount");
    // Zero alone is refused: -1 passes and lifts the limit in Init.
    if (cardsAmount == 0) return MarkError("cards_amount is 0!");
}

std::optional<std::vector<CardsModel>> EndSessionCardsLibraryAlternative::Init(const std::vector<int>& gamesToShow,
                                                                                int64_t cardsInterval,
                                                                                const std::string& bottomTitleText,
                                                                                const std::string& topTitleText,
                                                                                int cardsAmount) {
    // The headline and the scroll interval come from this reply even when it makes no card.
    auto reply = std::make_shared<EndSessionResponseData>();
    reply->id = -1;
    // The reply holds keys for the titles; the texts pushed below under the same two keys supply
    // the words.
    reply->snapshotBottomSectionTitleKey = BOTTOM_TITLE_KEY;
    reply->snapshotTopSectionTitleKey = TOP_TITLE_KEY;
    reply->snapshotCardsInterval = cardsInterval;
    EndSessionBaseData& base = reply->baseData.emplace();
    base.dateModified = "-1";
    base.snapshotVersion = -1;
    base.languageCode = std::string("en");
    base.requestedLanguageCode = std::string("en");
    base.localizationTexts.push_back({BOTTOM_TITLE_KEY, bottomTitleText});
    base.localizationTexts.push_back({TOP_TITLE_KEY, topTitleText});
    if (EndSessionDataManager* manager = EndSessionDataManager::Instance) {
        manager->LastResponseData = reply;
        // A separate copy, so a later change to one base data does not show in the other.
        manager->CurrentBaseData = std::make_shared<EndSessionBaseData>(base);
    }

    auto* library = Library::LibraryDataManager::Instance;
    // The manager already has the new headlines by now, even when this returns without cards.
    if (gamesToShow.empty() || !library || !library->CurrentData()) return std::nullopt;
    Library::LibraryData* data = library->CurrentData();

    std::vector<CardsModel> models;
    for (int gameId : gamesToShow) {
        // Counts the cards made, not the games visited. With an amount of 2 and games 5, 6, 7, 8
        // of which 6 is installed, the sets are for 5 and 7.
        if (cardsAmount >= 0 && static_cast<int>(models.size()) >= cardsAmount) break;
        Library::LibraryGame* game = data->GetGame(gameId);
        if (!game || library->IsGameInstalled(gameId)) continue;
        // A fresh record per card set matters: the data manager keys video players by the record's
        // address.
        auto promotion = std::make_shared<Serializable::CrossPromotionData>();
        promotion->id = -1;
        promotion->numOfCards = 1;
        Serializable::CrossPromotionData::Game entry;
        entry.localId = -1;
        entry.gameId = game->id;
        entry.assets.emplace().snapshotCardCoverPhoto = game->coverPhotoUrl;
        promotion->games.push_back(entry);
        models.emplace_back(CardsModelType::CrossPromotion, promotion);
    }
    if (models.empty()) return std::nullopt;
    return models;
}

}  // namespace LumoCore::EndSession
