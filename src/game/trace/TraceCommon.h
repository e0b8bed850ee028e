#pragma once
// Small helpers shared by the tracing scene's components: sound by clip name
// on a channel, tweens through the scene's TweenManager, sprite fade-ins.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SpriteRenderer;
class Component;
}  // namespace Engine

namespace SecondGamePlay {

constexpr const char* SCENE_NAME = "SecondGamePlay";
constexpr const char* LEVEL_TEMPLATE_PREFIX = "LetterLevel/SecondScene/Letter";
constexpr const char* STAGE2_SLIDER_TAG = "Stage2Slider";
constexpr const char* ENTERED_SECOND_SCENE_KEY = "Player Entered To Game In Second Scene";
// Where a stage waits off screen, and where it leaves to.
constexpr float OFFSCREEN_X = 15.0f;

namespace Trace {
// Every clip the tracing game asks for, with its channel (listeners: tests, logs).
inline Engine::Event<const std::string&, int> ClipPlayed;
void Play(const std::string& clip, int channel = 0);
void Stop(int channel = 0);
float Length(const std::string& clip);

// World (or local) move, linear unless an ease is given.
void MoveTo(Engine::GameObject* object, Engine::Vector3 position, float time, std::function<void()> done = nullptr,
            Engine::Ease ease = Engine::Ease::Linear, bool isLocal = false);
void ScaleTo(Engine::GameObject* object, float time, float x, float y, std::function<void()> done = nullptr,
             Engine::Ease ease = Engine::Ease::Linear);
// ToolsManager's FadeInColor, run on `host`.
void FadeIn(Engine::Component* host, Engine::SpriteRenderer* renderer, float rate);
// The tracing canvases are painted only by the demonstration, the stroke knobs
// and the finger brush: their own pointer input is switched off, so a touch
// elsewhere reveals nothing. Painting through the API still works.
void PaintOnlyByProgram(Engine::GameObject* root);
}  // namespace Trace

}  // namespace SecondGamePlay
