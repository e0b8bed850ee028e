#pragma once
// The end-of-play screen's cards. Until the cards are built this layout shows
// nothing; Show and Hide only keep the state the screen asked for.
#include "engine/core/Component.h"

class EndSessionLayout : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionLayout)
    static inline EndSessionLayout* Instance = nullptr;

    virtual void Show() { _shown = true; }
    virtual void Hide() { _shown = false; }
    bool shown() const { return _shown; }

    void OnCreated() override { Instance = this; }
    void OnDestroyed() override {
        if (Instance == this) Instance = nullptr;
    }
    static void ResetForTests() { Instance = nullptr; }

private:
    bool _shown = true;
};

// Marks the end-session canvas, so that the end-of-play screen tells it from a game's canvases.
class EndSessionCanvas : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionCanvas)
};
