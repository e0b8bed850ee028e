/*
 * Plays a pop-up cat's animations on a single track and places the cat for the screen's shape.
 * Show plays the entrance, whose completion starts the idle routine; Hide stops that routine and
 * plays the exit. AddBottomCat builds the cat and the WindowWithCat that ties it to a window.
 */
#include "presentation/windows/BottomCat.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKit.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/windows/WindowWithCat.h"

namespace LumoCore {

namespace {
constexpr int TRACK = 0;
}

// A Loving cat's "Enter" becomes "Enter_Loving". The cheer is the exception: HURRAY is played
// under its bare name.
std::string BottomCat::GetAnimationName(const std::string& nameBase) const {
    return nameBase + "_" + Engine::EnumToString(_type);
}

void BottomCat::OnStarted() {
    if (_fitToScreen) FitToScreen();
}

void BottomCat::FitToScreen() {
    auto* rect = rectTransform();
    if (!rect) return;
    // The first call records the authored place and starts listening for screen changes; later
    // calls come back through that handler. A cloned cat records its own, since copying Authored
    // carries nothing over.
    if (!_authored.captured) {
        _authored.captured = true;
        _authored.scale = rect->localScale();
        _authored.position = rect->anchoredPosition();
        Engine::Ref<BottomCat> self(this);
        _screenHandler.Set([self] {
            if (self && self->_fitToScreen) self->FitToScreen();
        });
    } else {
        // Back to the authored place first, because VeryWide sets none of its own. Without this, a
        // change from Tall to VeryWide would keep scale 1 and {-106, -334}.
        rect->SetLocalScale(_authored.scale);
        rect->SetAnchoredPosition(_authored.position);
    }
    auto place = [rect](float scale, Engine::Vector2 position) {
        rect->SetLocalScale({scale, scale, scale});
        rect->SetAnchoredPosition(position);
    };
    switch (Utils::GetScreenType()) {
        case ScreenType::LandscapeTablet: place(0.516f, {-520, -179}); break;
        case ScreenType::Wide: place(0.571f, {-657, -254}); break;
        case ScreenType::VeryWide: break;
        case ScreenType::PortraitTablet: place(0.82871f, {-72, -298}); break;
        case ScreenType::Tall:
        case ScreenType::VeryTall: place(1.0f, {-106, -334}); break;
    }
}

void BottomCat::Show() {
    auto* graphic = _skeletalGraphic.Get();
    if (!graphic || !graphic->AnimationState()) return;
    // An idle loop left from an earlier showing would otherwise cut into the entrance with its
    // next cycle.
    if (_idleRoutine) StopRoutine(_idleRoutine);
    auto entry = graphic->AnimationState()->SetAnimation(TRACK, GetAnimationName(ENTER), false);
    if (!entry) return;
    Engine::Ref<BottomCat> self(this);
    entry->Complete.Add([self](Engine::Skeletal::TrackEntry&) {
        if (self) self->StartIdle();
    });
}

void BottomCat::StartIdle() {
    // The entrance may complete after the window has been switched off; no routine is started
    // then.
    if (!gameObject()->activeInHierarchy()) return;
    if (_idleRoutine) StopRoutine(_idleRoutine);
    _idleRoutine = StartRoutine(IdleRoutine());
}

Engine::Routine BottomCat::IdleRoutine() {
    auto* graphic = _skeletalGraphic.Get();
    if (!graphic || !graphic->AnimationState()) co_return;
    Engine::Skeletal::AnimationState* state = graphic->AnimationState();
    // The cheer plays once, then idle loops on the track by itself, so the routine can end.
    if (_type == Type::Hurray) {
        state->SetAnimation(TRACK, HURRAY, false);
        state->AddAnimation(TRACK, GetAnimationName(IDLE), true, 0);
        co_return;
    }
    // Each pass plays idle once, the movement once, then idle in a loop until the 5 seconds are up
    // and the next SetAnimation replaces it. If idle took 1 s and the movement 2 s, the looping
    // idle would fill the last 2 s.
    while (true) {
        state->SetAnimation(TRACK, GetAnimationName(IDLE), false);
        state->AddAnimation(TRACK, GetAnimationName(MOVEMENT), false, 0);
        state->AddAnimation(TRACK, GetAnimationName(IDLE), true, 0);
        co_await Engine::Wait::Seconds(IDLE_CYCLE_SECONDS);
    }
}

void BottomCat::Hide() {
    // The routine has to stop before the exit is set, or its next cycle would put idle over the
    // exit.
    if (_idleRoutine) StopRoutine(_idleRoutine);
    _idleRoutine = {};
    auto* graphic = _skeletalGraphic.Get();
    if (!graphic || !graphic->AnimationState()) return;
    graphic->AnimationState()->SetAnimation(TRACK, GetAnimationName(EXIT), false);
}

// With fitToScreen, position and scale are what FitToScreen records as authored at start, so they
// remain visible only on VeryWide screens; other shapes use their own numbers.
WindowWithCat* AddBottomCat(Engine::GameObject& root, Engine::Transform* parent, Engine::RectTransform* window,
                            BottomCat::Type type, Engine::Vector2 position, float scale, bool fitToScreen) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, "BottomCat", position, {360, 440});
    // The pivot moves to the bottom middle, so the cat scales from its feet and they stay in
    // place.
    rect->SetPivot({0.5f, 0});
    rect->SetLocalScale({scale, scale, scale});
    auto* graphic = rect->gameObject()->AddComponent<Engine::Skeletal::SkeletonGraphic>();
    graphic->raycastTarget = false;
    graphic->instance().skeletonDataPath = CAT_SKELETON;
    graphic->Initialize();
    auto* cat = rect->gameObject()->AddComponent<BottomCat>();
    cat->_type = type;
    cat->_fitToScreen = fitToScreen;
    cat->_skeletalGraphic = graphic;
    auto* withCat = root.AddComponent<WindowWithCat>();
    withCat->_window = window;
    withCat->_bottomCat = cat;
    return withCat;
}

}  // namespace LumoCore
