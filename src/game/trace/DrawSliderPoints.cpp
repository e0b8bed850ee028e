/*
 * Reacts when a guided stroke's knob reaches the marker: it plays praise, reports the stroke to
 * LetterLevelManager, then flies to the progress bar, shrinks and destroys itself.
 */
#include "game/trace/DrawSliderPoints.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "game/GameData.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/TraceCommon.h"

namespace SecondGamePlay {

void DrawSliderPoints::OnOverlapEnter(Engine::Collider2D& other) {
    // Counted once: a marker already reached or on its way to the bar ignores
    // anything else that passes over it.
    if (isTouched || _flying) return;
    if (other.gameObject() && other.gameObject()->CompareTag(STAGE2_SLIDER_TAG)) {
        if (auto* level = LetterLevelManager::Instance) level->StopUseYourFingerToWriteLetterSound();
        Trace::Stop(1);
        // Flipped before use: the first stroke turns 1 into -1 and plays positivefeedback1, the
        // next one plays positivefeedback2.
        SoundNum = -SoundNum;
        Trace::Play(SoundNum == 1 ? "positivefeedback2" : "positivefeedback1");
        // Must be set before the report below, because LetterLevelManager::Piece gives up on a
        // marker that is not touched.
        isTouched = true;
        int p = static_cast<int>(points);
        if (p >= 0 && p <= 3)
            if (auto* level = LetterLevelManager::Instance) level->CheckPointsInStage2Piece(p + 1);
    }
    FlyToBar();
}

void DrawSliderPoints::FlyToBar() {
    _flying = true;
    if (auto* trigger = GetComponent<Engine::Collider2D>()) trigger->SetEnabled(false);
    Engine::Ref<Engine::GameObject> self(gameObject());
    Engine::Vector3 target = transform()->position();
    // Without a bar the target stays the marker's own position, so it shrinks where it is.
    if (Engine::GameObject* bar = GameData::Slider.Get()) target = bar->transform()->position();
    Trace::MoveTo(gameObject(), target, 1.0f, [self] {
        if (!self) return;
        Trace::ScaleTo(self.Get(), 0.25f, 0, 0, [self] {
            if (self) Engine::Destroy(self.Get());
        });
    });
}

}  // namespace SecondGamePlay
