#pragma once
// The card carousel of the end-of-play screen: a circular list of cards with
// page dots and a headline; it slides in, then steps to the next card on its
// own every interval, holding still while a finger rests on a card.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "presentation/buttons/ButtonBase.h"
#include "promotions/EndSessionData.h"

namespace Engine {
class CircularScrollList;
class Text;
}  // namespace Engine

namespace LumoCore::MediaGeneric {
class TextureComponent;
}

namespace LumoCore::EndSession {

class EndSessionCardsDots final : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionCardsDots)
    // Distance between dot centres (template).
    float _spacing = 60;

    void Init(int count);
    void SetSelected(int index);
    void Show();
    void Hide();
    int Count() const;
    // The dot whose mark is on; -1 when none.
    int Selected() const;
};

class EndSessionCard final : public ButtonBase {
public:
    ENGINE_CLONEABLE(EndSessionCard)
    static constexpr float BASE_WIDTH = 1343, BASE_HEIGHT = 755;
    static constexpr float SCALE = 0.7222636f;
    static constexpr float VERY_TALL_SCALE = 1.05f;

    Engine::Ref<MediaGeneric::TextureComponent> _textureComponent;

    void Init(const CardsModel& cardsModel, int localId, int scrollPosition);
    // The library's featured game; its tap opens the library.
    void InitDefault();

    bool IsDefaultCard() const { return _isDefaultCard; }
    int LocalId() const { return _localId; }
    int ScrollPosition() const { return _scrollPosition; }
    const std::optional<CardsModel>& Model() const { return _cardsModel; }
    // The address of the picture it shows ("" when none).
    const std::string& PictureUrl() const { return _pictureUrl; }
    // The game the card shows (-1 for none).
    int GameId() const;

    void OnCreated() override;
    void OnStarted() override;
    void OnClick() override;

private:
    void LoadPicture(const std::string& url);

    std::optional<CardsModel> _cardsModel;
    int _localId = 0;
    int _scrollPosition = 0;
    bool _isDefaultCard = false;
    std::string _pictureUrl;
};

class EndSessionCardsController final : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionCardsController)
    static constexpr const char* DEFAULT_HEADLINE = "Explore Lumo";
    static constexpr const char* OPERATION = "getSnapshot";
    static constexpr float SLIDE_DELAY = 0.5f;
    static constexpr float SLIDE_SECONDS = 1.2f;
    static constexpr float SECOND_MOVE_DELAY = 0.3f;
    static inline bool AllowVisible = true;

    // Set by the template.
    Engine::Ref<Engine::CircularScrollList> _circularList;
    Engine::Ref<EndSessionCardsDots> _dots;
    std::string _cardTemplate;
    Engine::Ref<Engine::Text> _headline;
    Engine::Vector3 _animateInOffset{0, -700, 0};
    int _templateFontSize = 0;  // the headline's size before the table applies
    // Its place against its anchors, taken once it sits in the canvas.
    std::optional<Engine::Vector2> _anchoredPlace;

    void InitDefault();
    void InitWithSimpleData();
    void Init(const std::vector<CardsModel>& cardsModels);

    bool IsInited() const { return _isInited; }
    // The card sets on show (none before Init and with the default card).
    const std::optional<std::vector<CardsModel>>& ShownModels() const { return _models; }
    bool IsInitedDefault() const { return _isInitedDefault; }
    bool IsAutoScrolling() const { return _autoScrolling; }
    float AutoScrollTimer() const { return _timer; }
    // In the order they were made (the list reorders its children as it turns).
    std::vector<EndSessionCard*> Cards() const;
    // The card at the centre of the list (the only card when the list is off).
    EndSessionCard* CenteredCard() const;

    // The headline's size: 60 on phones; on tablets by the texts' language, else the template's.
    static int HeadlineFontSize(bool isTablet, const std::string& languageCode, int templateFontSize);
    // Answer of "getSnapshot": cards when it is usable, the default card otherwise.
    void HandleSnapshotAnswer(const std::string& responseText);

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void ClearCards();
    void CreateCards(const CardsModel& model);
    void SetHeadlineText();
    void OnListStop(int boxIndex);
    Engine::Routine SlideIn();
    Engine::Routine AutoScroll();

    bool _isInited = false;
    bool _isInitedDefault = false;
    std::optional<std::vector<CardsModel>> _models;
    std::vector<Engine::Ref<EndSessionCard>> _cards;
    bool _autoScrolling = false;
    float _timer = 0;
    Engine::EventToken _stopToken = 0;
    Engine::RoutineHandle _secondMove;
};

void RegisterEndSessionTemplates();

}  // namespace LumoCore::EndSession
