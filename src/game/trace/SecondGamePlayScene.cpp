/*
 * Assembles the tracing scene in code: shared scene parts, level holder, progress bar, sparkles,
 * manager and stage buttons. Objects are created first and then stored in the manager's public
 * fields, which it reads from OnStarted on. The bar's sprites begin at alpha 0 and the buttons at
 * scale 0, so both stay unseen until the manager fades them in or plays their clips. Button clicks
 * lead back to the manager, except for the next button, which is built as a scene opener.
 */
#include "game/trace/SecondGamePlayScene.h"

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/OpenSceneButton.h"
#include "game/trace/BarFill.h"
#include "game/trace/LetterLevelTemplates.h"
#include "game/trace/SceneLayout.h"
#include "game/trace/SecondGamePlayManager.h"
#include "game/trace/TraceCommon.h"

namespace {

using Engine::GameObject;
using Engine::SpriteRenderer;
using namespace SecondGamePlay;

// The position is local to the parent, so callers placing something at a world x must subtract the
// parent's own.
SpriteRenderer* Sprite(const std::string& name, Engine::Transform* parent, const std::string& path, int order,
                       Engine::Vector3 at, float alpha = 1) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Engine::Resources::Load<Engine::Sprite>(path);
    r->sortingOrder = order;
    r->color = {1, 1, 1, alpha};
    return r;
}

// Turns (time, scale) pairs into a clip. The keys must be in time order and not empty, because the
// last one sets the duration: the appear clip's {0.3, 1} makes it 0.3 seconds long.
std::shared_ptr<Engine::AnimationClip> ScaleClip(const std::string& name, std::vector<std::pair<float, float>> keys) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->duration = keys.back().first;
    Engine::AnimationClip::Binding binding;
    binding.property = Engine::AnimationClip::Property::Scale;
    // Only x, y and z are used; the fourth number in each key just fills the four-wide curve
    // value. z stays 1, so the button scales in its plane.
    binding.components = 3;
    for (auto [time, scale] : keys) {
        Engine::KeyCurve<4>::Key key;
        key.time = time;
        key.value = {scale, scale, 1, 0};
        binding.curve.keys.push_back(key);
    }
    clip->curves.push_back(std::move(binding));
    return clip;
}

// The stage buttons appear, leave and shake by these clips; they start hidden.
Engine::Animation* AddButtonClips(GameObject* button) {
    button->transform()->SetLocalScale({0, 0, 1});
    auto* animation = button->AddComponent<Engine::Animation>();
    // The clips wait for the manager to play them; otherwise a button could show itself when the
    // scene starts.
    animation->playAutomatically = false;
    animation->AddClip(ScaleClip(BUTTON_APPEAR_CLIP, {{0, 0}, {0.2f, 1.15f}, {0.3f, 1}}), BUTTON_APPEAR_CLIP);
    // The clips join up without a jump: appearing ends at 1, where leaving and shaking begin, and
    // leaving ends at 0, where appearing begins.
    animation->AddClip(ScaleClip(BUTTON_DISAPPEAR_CLIP, {{0, 1}, {0.1f, 1.15f}, {0.3f, 0}}), BUTTON_DISAPPEAR_CLIP);
    animation->AddClip(
        ScaleClip(BUTTON_SHAKE_CLIP, {{0, 1}, {0.15f, 1.2f}, {0.3f, 0.9f}, {0.45f, 1.1f}, {0.6f, 1}}), BUTTON_SHAKE_CLIP);
    return animation;
}

}  // namespace

void BuildSecondGamePlayScene(Engine::Scene& scene) {
    // The manager looks its level up by template path in OnStarted, so the templates have to be
    // registered by then.
    RegisterLetterLevelTemplates();
    LumoGame::GameSceneOptions options;
    options.background = "Art/Backgrounds/SecondGamePlay";
    LumoGame::GameSceneParts parts = LumoGame::BuildGameScene(scene, options);

    GameObject* holder = scene.CreateGameObject("LevelHolder");

    // Progress bar across the top; the knob travels 6.11 to the full mark.
    GameObject* bar = scene.CreateGameObject(BAR_OBJECT);
    bar->transform()->SetPosition({BAR_CENTER_X, BAR_Y, 0});
    SpriteRenderer* background = Sprite("BarBackground", bar->transform(), "Art/UI/Bar/Background", 7, {0, 0, 0}, 0);
    SpriteRenderer* fill = Sprite("BarFill", bar->transform(), "Art/UI/Bar/Fill", 8, {0, 0, 0}, 0);
    // Local x is 3.95 - 0.2 = 3.75, which puts the carrot at world x 3.95, beyond the knob's full
    // mark of 3.25.
    SpriteRenderer* carrot = Sprite("Carrot", bar->transform(), "Art/UI/Bar/Carrot", 8, {BAR_CARROT_X - BAR_CENTER_X, 0.1f, 0}, 0);
    // Local x is 3.25 - 6.11 - 0.2 = -3.06, so the knob starts at world x -2.86. The 6.11 must
    // agree with the manager's _is100Percents, or the evenly spaced steps won't meet the full
    // mark.
    SpriteRenderer* knob = Sprite(BAR_KNOB_OBJECT, bar->transform(), "Art/UI/Bar/Knob", 9,
                                  {SecondGamePlayManager::FULL_BAR_X - 6.11f - BAR_CENTER_X, 0, 0}, 0);
    // The fill grows with the knob instead of showing its whole length from the start.
    fill->gameObject()->AddComponent<BarFill>()->Setup(knob->gameObject());
    // As a child of the knob the sparkles travel with it; MoveSliderTo plays them while it moves.
    GameObject* knobSparkles = GameObject::Create("KnobSparkles", knob->transform());
    auto* knobParticle = knobSparkles->AddComponent<Engine::ParticleSystem>();
    knobParticle->playOnAwake = false;
    knobParticle->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/Sparkle");
    knobParticle->sortingOrder = 10;

    // These stand free in the scene because DragParticle sets their world position from the
    // finger. They emit only between StartParticle and StopParticle.
    GameObject* fingerSparkles = scene.CreateGameObject("FingerSparkles");
    auto* particle = fingerSparkles->AddComponent<Engine::ParticleSystem>();
    particle->playOnAwake = false;
    particle->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/Sparkle");
    particle->shapeRadius = 0.2f;
    particle->startSpeed = 1.0f;
    particle->startLifetime = 0.6f;
    particle->emissionRate = 40;
    particle->sortingOrder = 12;

    GameObject* firstNextObject = scene.CreateGameObject("LetterForFirstNext");
    // Waits out of view on one side; the manager gives it the letter's sprite, slides it to the
    // centre on a skip and later out on the other side.
    firstNextObject->transform()->SetPosition({OFFSCREEN_X, 0, 0});
    auto* firstNext = firstNextObject->AddComponent<SpriteRenderer>();
    firstNext->sortingOrder = 4;

    GameObject* managerObject = scene.CreateGameObject("SecondGamePlayManager");
    auto* manager = managerObject->AddComponent<SecondGamePlayManager>();
    manager->_levelHolder = holder->transform();
    manager->_letterForFirstNext = firstNext;
    // The knob is stored twice: here as the object that moves, and in _sliderSprite as the
    // renderer whose face changes when the bar is full.
    manager->_slider = knob->gameObject();
    manager->_particle = particle;
    manager->_bar = bar;
    manager->_sliderSprite = knob;
    // Loaded ahead, so the face can be swapped in the middle of the ending without a load.
    manager->_sliderHappyFace = Engine::Resources::Load<Engine::Sprite>("Art/UI/Bar/HappyFace");
    manager->_sliderParticle = knobParticle;
    manager->_barBackGround = background;
    manager->_barFill = fill;
    manager->_carrot = carrot->gameObject();
    manager->_carrotSprite = carrot;

    // Stage buttons on the scene's button canvas.
    Engine::Transform* canvas = parts.canvas ? parts.canvas->transform() : nullptr;
    // The shared scene may come without a canvas; the buttons then get an overlay of their own.
    if (!canvas) canvas = LumoGame::CreateOverlayCanvas(scene, "StageButtonsCanvas", 6)->transform();
    const std::string art = LumoGame::BUTTON_ART_FOLDER;
    const Engine::Vector2 size{STAGE_BUTTON_SIZE, STAGE_BUTTON_SIZE};
    // The click handlers keep this Ref and test it, so a press after the manager's destruction
    // does nothing.
    Engine::Ref<SecondGamePlayManager> ref(manager);

    GameObject* skip = LumoGame::CreateCanvasButton(canvas, SKIP_BUTTON_OBJECT, art + "Skip", SKIP_BUTTON_ANCHOR,
                                                     SKIP_BUTTON_POSITION, size);
    auto* skipButton = skip->GetComponent<Engine::Button>();
    // Stays off until ShowSkipButton enables it at the start of stage 2.
    skipButton->SetInteractable(false);
    skipButton->onClick.Add([ref] {
        if (ref) ref->MoveToLastStage();
    });
    manager->_skipButton = skipButton;
    // Despite its name, nextButtonToLastStageAnim drives the skip button; the next button's clips
    // are in nextButtonAnim.
    manager->nextButtonToLastStageAnim = AddButtonClips(skip);

    GameObject* write = LumoGame::CreateCanvasButton(canvas, WRITE_AGAIN_BUTTON_OBJECT, art + "WriteAgain",
                                                      WRITE_AGAIN_BUTTON_ANCHOR, WRITE_AGAIN_BUTTON_POSITION, size);
    auto* writeButton = write->GetComponent<Engine::Button>();
    writeButton->onClick.Add([ref] {
        if (ref) ref->PressActivateWriteButton();
    });
    manager->_paintButton = writeButton;
    manager->_paintButtonAnim = AddButtonClips(write);

    // This button opens its scene by itself, so the manager needs only its animation, to show,
    // shake and hide it along with the write button.
    OpenSceneButton* next = LumoGame::CreateOpenSceneButton(canvas, NEXT_BUTTON_OBJECT, "ThirdGamePlay", art + "Next",
                                                            NEXT_BUTTON_ANCHOR, NEXT_BUTTON_POSITION, size);
    manager->nextButtonAnim = AddButtonClips(next->gameObject());
}
