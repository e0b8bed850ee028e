/*
 * Builds and runs a carousel of game cards with its row of dots and a headline. The controller
 * asks the cloud for card sets, turns each game into a card copied from one template, and falls
 * back to a single card with the library's featured game when the request or the sets yield
 * nothing. It starts shifted out of place, and its slide-in routine waits until one of the two
 * setups has marked it ready, then moves it back and may start the automatic scrolling. Boxes are
 * handed to the scroll list in reverse, so list indexes and dot indexes mirror each other
 * everywhere.
 */
#include "promotions/EndSessionCards.h"

#include <algorithm>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "online/LumoCloudManager.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/media/TextureComponent.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "promotions/EndSessionDataManager.h"
#include "promotions/EndSessionLayout.h"
#include "promotions/EndSessionResponse.h"

namespace LumoCore::EndSession {

using Serializable::CrossPromotionData;

// ---------------------------------------------------------------- dots

void EndSessionCardsDots::Init(int count) {
    // The first child serves as the pattern: the others are thrown away and copied anew from it,
    // so calling this again with another count is fine. The pattern itself always stays, so a
    // count of 0 still leaves one dot.
    Engine::Transform* t = transform();
    if (t->childCount() == 0) return;
    Engine::GameObject* first = t->GetChild(0)->gameObject();
    // Runs from the last child down, because detaching a child shifts the indexes of those after
    // it.
    for (int i = t->childCount() - 1; i >= 1; --i) {
        Engine::GameObject* dot = t->GetChild(i)->gameObject();
        // Detached before it is destroyed, so that childCount below counts only the pattern and
        // its new copies.
        dot->transform()->SetParent(nullptr);
        Engine::Destroy(dot);
    }
    for (int i = 1; i < count; ++i) Engine::Instantiate(*first, t);
    // A centred row.
    const int n = std::max(1, count);
    // Offsets run symmetrically around 0: with three dots and a spacing of 20 they are -20, 0 and
    // 20; with two, -10 and 10.
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* rect = t->GetChild(i)->rectTransform())
            rect->SetAnchoredPosition({(static_cast<float>(i) - static_cast<float>(n - 1) / 2) * _spacing, 0});
}

// A dot's first child is its lit mark, and exactly the dot at the index gets it. An index outside
// the row turns every mark off.
void EndSessionCardsDots::SetSelected(int index) {
    Engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Engine::Transform* dot = t->GetChild(i);
        if (dot->childCount() > 0) dot->GetChild(0)->gameObject()->SetActive(i == index);
    }
}

int EndSessionCardsDots::Count() const { return transform()->childCount(); }

// Read back from the marks themselves, as no index is stored; -1 when none is lit.
int EndSessionCardsDots::Selected() const {
    Engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Engine::Transform* dot = t->GetChild(i);
        if (dot->childCount() > 0 && dot->GetChild(0)->gameObject()->activeSelf()) return i;
    }
    return -1;
}

void EndSessionCardsDots::Show() { gameObject()->SetActive(true); }
void EndSessionCardsDots::Hide() { gameObject()->SetActive(false); }

// ---------------------------------------------------------------- card

void EndSessionCard::OnCreated() {
    ButtonBase::OnCreated();
    // A component that is already set is kept. Both init methods repeat this lookup, so they do
    // not depend on this call having come first.
    if (!_textureComponent) _textureComponent = GetComponent<MediaGeneric::TextureComponent>();
}

void EndSessionCard::OnStarted() {
    auto* rect = rectTransform();
    if (!rect) return;
    float scale = SCALE;
    // The factor comes on top of the base scale and applies to width and height alike, so the card
    // keeps its proportions.
    if (Utils::GetScreenType() == ScreenType::VeryTall) scale *= VERY_TALL_SCALE;
    rect->SetSizeDelta({BASE_WIDTH * scale, BASE_HEIGHT * scale});
}

void EndSessionCard::LoadPicture(const std::string& url) {
    // Remembered even when empty, so the field tells that the card has no picture to load.
    _pictureUrl = url;
    if (url.empty()) return;
    if (MediaGeneric::TextureComponent* texture = _textureComponent.Get()) texture->LoadTexture(url);
}

// The local id finds the game inside the model; the scroll position is only passed on with the
// click event. All three are stored before the lookup, so a card whose game is missing still
// exists and repeats the lookup, and the log, when tapped.
void EndSessionCard::Init(const CardsModel& cardsModel, int localId, int scrollPosition) {
    _cardsModel = cardsModel;
    _localId = localId;
    _scrollPosition = scrollPosition;
    if (!_textureComponent) _textureComponent = GetComponent<MediaGeneric::TextureComponent>();
    if (auto* promotion = dynamic_cast<const CrossPromotionData*>(cardsModel.data.get())) {
        const CrossPromotionData::Game* game = promotion->FindGame(localId);
        if (!game) {
            Utils::SystemLogError("game is null for localId[" + std::to_string(localId) + "]");
            return;
        }
        LoadPicture(game->assets ? game->assets->snapshotCardCoverPhoto : std::string());
    } else {
        Utils::SystemLogError("No case found for cardsModelType[" + Engine::EnumToString(cardsModel.cardsModelType) + "]");
    }
}

void EndSessionCard::InitDefault() {
    // Set first: from here on a tap opens the library and GameId answers -1, even if there is no
    // featured game to picture.
    _isDefaultCard = true;
    if (!_textureComponent) _textureComponent = GetComponent<MediaGeneric::TextureComponent>();
    auto* library = Library::LibraryDataManager::Instance;
    Library::LibraryData* data = library ? library->CurrentData() : nullptr;
    Library::LibraryGame* featured = data ? data->GetFeaturedGame() : nullptr;
    if (featured) LoadPicture(featured->coverPhotoUrl);
}

// Looks the game up in the model on each call; -1 stands for the default card, a card not yet set
// up and a game that is not found.
int EndSessionCard::GameId() const {
    if (_isDefaultCard || !_cardsModel) return -1;
    auto* promotion = dynamic_cast<const CrossPromotionData*>(_cardsModel->data.get());
    const CrossPromotionData::Game* game = promotion ? promotion->FindGame(_localId) : nullptr;
    return game ? game->gameId : -1;
}

void EndSessionCard::OnClick() {
    if (_isDefaultCard) {
        // Additive loading keeps the present scene loaded beneath the library.
        Library::LibraryManager::OpenScene(Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
        return;
    }
    if (!_cardsModel) {
        Utils::SystemLogError("_cardsModel == null");
        return;
    }
    auto* promotion = dynamic_cast<const CrossPromotionData*>(_cardsModel->data.get());
    if (!promotion) {
        Utils::SystemLogError("No case found for cardsModelType[" + Engine::EnumToString(_cardsModel->cardsModelType) + "]");
        return;
    }
    const CrossPromotionData::Game* game = promotion->FindGame(_localId);
    if (!game) {
        Utils::SystemLogError("game is null for localId[" + std::to_string(_localId) + "]");
        return;
    }
    auto* library = Library::LibraryDataManager::Instance;
    // Without a library the game counts as not installed. The click event is created before the
    // library check below, so a tap is reported even when the game cannot be opened.
    const bool installed = library && library->IsGameInstalled(game->gameId);
    Analytics::SnapshotEventDataFactory::CreateBannerClick(game->gameId, _scrollPosition, installed);
    if (!library) {
        Utils::SystemLogError("LibraryDataManager.Instance is null!");
        return;
    }
    library->OpenGame(game->gameId, true, nullptr, nullptr);
}

// ---------------------------------------------------------------- controller

void EndSessionCardsController::OnCreated() {
    // Under a canvas the place is kept against the anchors, so that a later layout of the canvas keeps the offset.
    if (auto* rect = rectTransform()) {
        // A place given from outside replaces the authored one before the offset is added. SlideIn
        // later subtracts the same offset, so the two must stay in step for the carousel to land
        // where it belongs.
        if (_anchoredPlace) rect->SetAnchoredPosition(*_anchoredPlace);
        rect->SetAnchoredPosition(rect->anchoredPosition() + Engine::Vector2{_animateInOffset.x, _animateInOffset.y});
    }
    else
        transform()->SetLocalPosition(transform()->localPosition() + _animateInOffset);
    if (Engine::CircularScrollList* list = _circularList.Get()) {
        Engine::Ref<EndSessionCardsController> self(this);
        // The token is kept for OnDestroyed, which needs it to unsubscribe; 0 means there is no
        // subscription.
        _stopToken = list->onStop.Add([self](int index) {
            if (self) self->OnListStop(index);
        });
    }
    // Taken once, before SetHeadlineText overwrites the label's size, as it is the size for
    // languages without one of their own.
    if (Engine::Text* headline = _headline.Get(); headline && _templateFontSize == 0) _templateFontSize = headline->fontSize;
}

void EndSessionCardsController::OnDestroyed() {
    if (Engine::CircularScrollList* list = _circularList.Get(); list && _stopToken) list->onStop.Remove(_stopToken);
    _stopToken = 0;
}

void EndSessionCardsController::OnStarted() { StartRoutine("SlideIn", SlideIn()); }

// References whose card is gone are skipped, so the result can be shorter than the stored list.
std::vector<EndSessionCard*> EndSessionCardsController::Cards() const {
    std::vector<EndSessionCard*> cards;
    for (const auto& card : _cards)
        if (EndSessionCard* c = card.Get()) cards.push_back(c);
    return cards;
}

EndSessionCard* EndSessionCardsController::CenteredCard() const {
    Engine::CircularScrollList* list = _circularList.Get();
    if (!list) return nullptr;
    // With a single card, default or not, the list is disabled and has no centring to ask about;
    // the first card is the answer then.
    if (list->enabled() && list->boxCount() > 0) {
        Engine::CircularScrollListBox* box = list->GetCenteredBox();
        return box ? box->gameObject()->GetComponent<EndSessionCard>() : nullptr;
    }
    std::vector<EndSessionCard*> cards = Cards();
    return cards.empty() ? nullptr : cards.front();
}

void EndSessionCardsController::ClearCards() {
    // A delayed move left from the previous cards would otherwise act on the new ones.
    _secondMove.Stop();
    _cards.clear();
    Engine::CircularScrollList* list = _circularList.Get();
    if (!list) return;
    // A copy of the children, since detaching them in the loop changes the list's own set.
    std::vector<Engine::Transform*> children = list->transform()->children();
    for (Engine::Transform* child : children) {
        // Detached and hidden at once, so an old card is neither seen nor collected as a box by
        // the Init that follows.
        child->SetParent(nullptr);
        child->gameObject()->SetActive(false);
        Engine::Destroy(child->gameObject());
    }
    // Empties the list's boxes too, so it does not keep working with the cards removed above.
    list->Init(std::vector<Engine::RectTransform*>{});
}

void EndSessionCardsController::InitDefault() {
    // A default card already shown stays as it is; Init has to clear this flag when it wants the
    // card built again.
    if (_isInitedDefault) return;
    ClearCards();
    _models.reset();
    Engine::CircularScrollList* list = _circularList.Get();
    if (list) {
        if (Engine::GameObject* copy = Engine::Instantiate(_cardTemplate, list->transform()))
            if (auto* card = copy->GetComponent<EndSessionCard>()) {
                card->InitDefault();
                _cards.emplace_back(card);
            }
        list->SetEnabled(false);
    }
    if (EndSessionCardsDots* dots = _dots.Get()) dots->Hide();
    if (Engine::Text* headline = _headline.Get()) headline->text = DEFAULT_HEADLINE;
    // Releases the slide-in, which waits for this flag.
    _isInited = true;
    _isInitedDefault = true;
}

void EndSessionCardsController::InitWithSimpleData() {
    LumoCloud::LumoCloudManager* cloud = LumoCloud::LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager.Instance is null!");
        InitDefault();
        return;
    }
    Engine::Ref<EndSessionCardsController> self(this);
    cloud->SendOperation(
        OPERATION, Engine::Json::Value::object(),
        [self](const std::string& text) {
            // A new screen shape may have replaced this carousel meanwhile: its successor takes the answer.
            EndSessionCardsController* target = self.Get();
            if (!target && EndSessionLayout::Instance) target = EndSessionLayout::Instance->CardsController();
            // An answer that comes after cards were already set up, the default one included, is
            // dropped.
            if (target && !target->IsInited()) target->HandleSnapshotAnswer(text);
        },
        true);
}

void EndSessionCardsController::HandleSnapshotAnswer(const std::string& responseText) {
    EndSessionResponse response(responseText);
    response.Log();
    // Stays empty when the result is not OK, and that leads to the default card just as a failed
    // conversion does.
    std::optional<std::vector<CardsModel>> models;
    if (response.IsResultOk())
        models = EndSessionCardsLibraryAlternative::Init(response.gameIds, response.cardsInterval, response.bottomTitleText,
                                                         response.topTitleText, response.cardsAmount);
    if (models)
        Init(*models);
    else
        InitDefault();
}

void EndSessionCardsController::CreateCards(const CardsModel& model) {
    auto* promotion = dynamic_cast<CrossPromotionData*>(model.data.get());
    if (!promotion) {
        Utils::SystemLogError("No case found for cardsModelType[" + Engine::EnumToString(model.cardsModelType) + "]");
        return;
    }
    const std::vector<CrossPromotionData::Game>* games = promotion->GetGamesToShow();
    if (!games) return;
    Engine::CircularScrollList* list = _circularList.Get();
    // Positions start at 1 for each model and advance only when a card is made: if the second of
    // three copies fails, the others get 1 and 2.
    int scrollPosition = 1;
    for (size_t i = 0; i < games->size(); ++i) {
        Engine::GameObject* copy = list ? Engine::Instantiate(_cardTemplate, list->transform()) : nullptr;
        auto* card = copy ? copy->GetComponent<EndSessionCard>() : nullptr;
        if (!card) continue;
        card->Init(model, (*games)[i].localId, scrollPosition++);
        _cards.emplace_back(card);
    }
}

void EndSessionCardsController::Init(const std::vector<CardsModel>& cardsModels) {
    ClearCards();
    _models = cardsModels;
    for (const CardsModel& model : cardsModels) CreateCards(model);
    Engine::CircularScrollList* list = _circularList.Get();
    std::vector<Engine::RectTransform*> boxes;
    if (list)
        for (Engine::Transform* child : list->transform()->children())
            if (auto* rect = child->rectTransform()) boxes.push_back(rect);
    const int count = static_cast<int>(boxes.size());
    // Sets that make no card leave the screen the library's featured game instead of nothing.
    if (count == 0) {
        Utils::SystemLogError("No cards were made, showing the default card");
        // ClearCards has already removed any default card, so the flag must drop or InitDefault
        // would return at once and leave the list empty.
        _isInitedDefault = false;
        InitDefault();
        return;
    }
    EndSessionCardsDots* dots = _dots.Get();
    // A single card has nothing to scroll to, so the list is off and the dots are hidden.
    if (list) list->SetEnabled(count > 1);
    if (list && count > 1) {
        // Cards A, B, C become boxes C, B, A, so the first card sits at index count - 1, here 2,
        // and that is the index to move to.
        std::reverse(boxes.begin(), boxes.end());
        list->Init(boxes);
        list->MoveToIndex(count - 1, false);
        if (count > 4) {
            Engine::Ref<Engine::CircularScrollList> listRef(list);
            // Repeats the same move after a delay. The handle is kept so that ClearCards can
            // cancel it, and the reference covers a list destroyed meanwhile.
            _secondMove = Utils::SetTimer(this, SECOND_MOVE_DELAY, [listRef, count] {
                if (listRef) listRef->MoveToIndex(count - 1, false);
            });
        }
        if (dots) {
            dots->Init(count);
            // The first card made is centred: by the rest rule below its dot is 0.
            dots->SetSelected(0);
            dots->Show();
        }
    } else if (dots) {
        dots->Hide();
    }
    SetHeadlineText();
    _isInited = true;
    _isInitedDefault = false;
}

// Off tablets the size is 60 whatever the language. On tablets the listed codes get their own
// size, and any other code, such as "en", gets the template's.
int EndSessionCardsController::HeadlineFontSize(bool isTablet, const std::string& languageCode, int templateFontSize) {
    if (!isTablet) return 60;
    if (languageCode == "fr") return 70;
    if (languageCode == "es" || languageCode == "it" || languageCode == "de") return 75;
    for (const char* code : {"se", "tr", "ru", "jp", "pt", "dk", "nl", "no"})
        if (languageCode == code) return 80;
    return templateFontSize;
}

void EndSessionCardsController::SetHeadlineText() {
    Engine::Text* headline = _headline.Get();
    EndSessionDataManager* manager = EndSessionDataManager::Instance;
    // Without the base data the headline keeps the text and size it has.
    if (!headline || !manager || !manager->CurrentBaseData) return;
    const std::string key = manager->LastResponseData ? manager->LastResponseData->snapshotBottomSectionTitleKey : std::string();
    headline->text = manager->CurrentBaseData->GetLocalizationText(key);
    headline->fontSize = HeadlineFontSize(ScreenTypeExtensionMethods::IsTablet(Utils::GetScreenType()),
                                          manager->CurrentBaseData->languageCode, _templateFontSize);
}

void EndSessionCardsController::OnListStop(int boxIndex) {
    Engine::CircularScrollList* list = _circularList.Get();
    EndSessionCardsDots* dots = _dots.Get();
    if (!list || !dots || boxIndex < 0) return;
    // Undoes the reversal made in Init: of five boxes, resting on box 4 lights dot 0 and on box 3
    // dot 1.
    dots->SetSelected(list->boxCount() - 1 - boxIndex);
}

Engine::Routine EndSessionCardsController::SlideIn() {
    // Three gates in turn: cards must exist, the delay must pass, and the shared AllowVisible flag
    // must be on.
    co_await Engine::Wait::Until([this] { return _isInited; });
    co_await Engine::Wait::Seconds(SLIDE_DELAY);
    if (!AllowVisible) co_await Engine::Wait::Until([] { return AllowVisible; });
    if (auto* rect = rectTransform()) {
        const Engine::Vector2 from = rect->anchoredPosition();
        // Computed from the present position, which still includes the offset from OnCreated: at
        // (0, -500) with an offset of (0, -500) the slide ends at (0, 0).
        const Engine::Vector2 to = from - Engine::Vector2{_animateInOffset.x, _animateInOffset.y};
        Engine::Ref<Engine::RectTransform> rectRef(rect);
        Engine::Tweens::Value(0.0f, 1.0f, SLIDE_SECONDS, [rectRef, from, to](float t) {
            if (rectRef) rectRef->SetAnchoredPosition(from + (to - from) * t);
        }, this).SetEase(Engine::Ease::OutExpo);
    } else {
        Engine::Transform* t = transform();
        Engine::Tweens::MoveLocal(t, t->localPosition() - _animateInOffset, SLIDE_SECONDS).SetEase(Engine::Ease::OutExpo);
    }
    co_await Engine::Wait::Frame();
    // Goes on about a second before the slide ends, so the first scroll interval already counts
    // during its last part.
    co_await Engine::Wait::Seconds(SLIDE_SECONDS - 1.0f);
    Engine::CircularScrollList* list = _circularList.Get();
    if (list && list->enabled() && list->boxCount() > 1 && list->GetCenteredBox()) {
        Engine::Routine scroll = AutoScroll();
        co_await std::move(scroll);
    }
}

Engine::Routine EndSessionCardsController::AutoScroll() {
    EndSessionDataManager* manager = EndSessionDataManager::Instance;
    if (!manager || !manager->LastResponseData) {
        Utils::SystemLogError("LastResponseData is null!");
        co_return;
    }
    // Milliseconds as a fraction of seconds: 4500 is four and a half seconds, not four.
    const float interval = static_cast<float>(manager->LastResponseData->snapshotCardsInterval) / 1000.0f;
    // A zero or negative interval would skip the inner loop, the only place that yields, and the
    // outer loop would then spin without ever giving the frame back.
    if (interval <= 0) {
        Utils::SystemLogError("interval <= 0f");
        co_return;
    }
    _autoScrolling = true;
    _timer = 0;
    while (true) {
        while (_timer < interval) {
            Engine::EventSystem* events = Engine::EventSystem::current();
            Engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
            // Holding a card keeps the timer at 0, so a full interval passes after the release
            // before the next move.
            if (Engine::Input::GetMouseButton(0) && selected && selected->GetComponent<EndSessionCard>())
                _timer = 0;
            else
                _timer += Engine::Time::deltaTime();
            co_await Engine::Wait::Frame();
        }
        // Reset before the checks below: each of their continues then waits a whole interval,
        // yielding every frame, before trying again.
        _timer = 0;
        Engine::CircularScrollList* list = _circularList.Get();
        if (!list || list->boxCount() == 0) continue;
        const int count = list->boxCount();
        const int centred = list->CenteredIndex();
        if (centred < 0) continue;
        // Steps down through the reversed boxes, which is forward through the cards: with four,
        // box 3, 2, 1, 0 and then 3 again lights dot 0, 1, 2, 3 and 0.
        list->MoveToIndex(centred == 0 ? count - 1 : centred - 1);
    }
}

}  // namespace LumoCore::EndSession
