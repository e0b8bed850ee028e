/*
 * Builds the tracing levels from per-letter JSON. Two templates are registered for each letter
 * from A to Z: the level itself and its free-writing letter. When one is instantiated it loads the
 * data anew and builds its object tree under the given root. BuildLevel also fills the lists of
 * LetterLevelManager and gives it the path of the second template, which it instantiates when free
 * writing begins. If the data is refused, the root stays empty.
 */
#include "game/trace/LetterLevelTemplates.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/shared/LevelData.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/DrawPoint.h"
#include "game/trace/DrawSliderPoints.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/PaintFingerSlider.h"
#include "game/trace/SnapToPath.h"
#include "game/trace/TraceCommon.h"
#include "paint/PaintablePiece.h"
#include "paint/PaintablePieceToSlider.h"
#include "paint/PaintableTexture.h"

namespace SecondGamePlay {

namespace {

using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::Vector2;

// Draw order inside the tracing scene.
constexpr int ORDER_SILHOUETTE = 0;
constexpr int ORDER_GUIDE = 1;
constexpr int ORDER_PIECE = 2;
// Above the painted piece, so the full picture covers it as it fades in.
constexpr int ORDER_PIECE_DONE = 3;
constexpr int ORDER_LETTER = 4;
constexpr int ORDER_POINT_MARKS = 5;
constexpr int ORDER_STROKE_END = 6;
// Above the stroke end, so the knob stays visible when it arrives there.
constexpr int ORDER_STROKE_KNOB = 7;
// The brush is drawn over everything else in the scene.
constexpr int ORDER_FINGER_BRUSH = 10;

// Used both to register the template and to tell the level where to find it, so the two paths
// cannot differ.
std::string Stage3TemplatePath(const std::string& letter) {
    return std::string(LEVEL_TEMPLATE_PREFIX) + letter + "/Stage3";
}

std::shared_ptr<Engine::Sprite> LoadSprite(const std::string& path) { return Engine::Resources::Load<Engine::Sprite>(path); }

GameObject* Child(const std::string& name, Engine::Transform* parent, Vector2 at = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    return go;
}

SpriteRenderer* SpriteChild(const std::string& name, Engine::Transform* parent, const std::string& sprite, int order,
                            Vector2 at = {}) {
    GameObject* go = Child(name, parent, at);
    auto* r = go->AddComponent<SpriteRenderer>();
    // An empty path leaves the renderer without a picture, for objects whose sprite
    // LetterLevelManager sets at start.
    if (!sprite.empty()) r->sprite = LoadSprite(sprite);
    r->sortingOrder = order;
    return r;
}

// The two halves of a paintable piece: what is seen, and the canvas that decides where it is seen.
struct RevealPiece {
    SpriteRenderer* piece = nullptr;
    LumoPaint::PaintableTexture* canvas = nullptr;
};

// A piece sprite shown where its canvas is painted.
template <class TPiece = Paint::PaintablePiece>
RevealPiece MakeRevealPiece(const std::string& name, Engine::Transform* parent, const std::string& sprite) {
    RevealPiece out;
    out.piece = SpriteChild(name, parent, sprite, ORDER_PIECE);
    GameObject* canvasObject = Child(name + "Canvas", parent);
    auto* canvasRenderer = canvasObject->AddComponent<SpriteRenderer>();
    // The canvas is only the piece's mask; it is never drawn itself.
    canvasRenderer->SetEnabled(false);
    out.canvas = canvasObject->AddComponent<LumoPaint::PaintableTexture>(LumoPaint::PaintableTexture::EnvironmentType::Sprite);
    // A new material is made for each piece, because each is revealed by a canvas of its own.
    out.piece->gameObject()->AddComponent<TPiece>(out.canvas, out.piece, TraceBrushTexture(),
                                                  Engine::Material::Create(Engine::MaterialType::Reveal));
    return out;
}

// Sums the segments between neighbouring points; fewer than two points give 0.
float PolylineLength(const std::vector<Vector2>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Magnitude();
    return length;
}

// Moves its object along the stroke at an even speed, arriving a little
// before the demonstration's time is up so the stroke is painted to its end.
std::shared_ptr<Engine::AnimationClip> StrokeClip(const LetterStroke& stroke, float duration) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = "Stroke" + std::to_string(stroke.index);
    // A demonstration of 2 seconds gives a clip of 1.9, which leaves the last 0.1 seconds at the
    // stroke's end.
    clip->duration = duration * 0.95f;
    clip->wrap = Engine::WrapMode::Once;
    Engine::AnimationClip::Binding binding;
    binding.property = Engine::AnimationClip::Property::Position;
    // Just x, y and z are animated; the fourth number of each key is filler.
    binding.components = 3;
    const float total = PolylineLength(stroke.points);
    float along = 0;
    for (size_t i = 0; i < stroke.points.size(); ++i) {
        if (i > 0) along += (stroke.points[i] - stroke.points[i - 1]).Magnitude();
        Engine::KeyCurve<4>::Key key;
        // Key times follow the distance covered, not the point number. For points at 0, 1 and 4
        // units in a 1.9 second clip, the keys fall at 0, 0.475 and 1.9. If all points coincide,
        // the index spaces the keys and nothing is divided by zero.
        key.time = total > 0 ? clip->duration * along / total : clip->duration * static_cast<float>(i);
        key.value = {stroke.points[i].x, stroke.points[i].y, 0, 0};
        binding.curve.keys.push_back(key);
    }
    clip->curves.push_back(std::move(binding));
    return clip;
}

// Adds one entry per stroke to each per-stroke list, in the same order, because LetterLevelManager
// finds a stroke's parts by a shared index.
void BuildLevel(GameObject& root, const LetterTraceData& data) {
    auto* level = root.AddComponent<LetterLevelManager>();
    level->kindOfLetter = data.onePiece ? LetterLevelManager::KindOfLetter::onePiece
                                        : LetterLevelManager::KindOfLetter::moreThenOnePieces;
    // The same duration shapes the clips below, so painting time and movement stay in step.
    level->_animationDuration = data.demoDuration;
    level->_howMuchLevelsInStage2 = static_cast<float>(data.strokes.size());
    level->_steps = data.steps;
    level->_stage3 = Stage3TemplatePath(data.letter);
    const std::string silhouette = "Art/LetterSilhouettes/" + data.letter;

    // Stage 1: the demonstration.
    GameObject* stage1 = Child("Stage1", root.transform());
    SpriteChild("Silhouette", stage1->transform(), silhouette, ORDER_SILHOUETTE);
    for (const LetterStroke& stroke : data.strokes) {
        const std::string n = std::to_string(stroke.index);
        // Created without a picture; SetPieceSprites chooses it when the level starts.
        RevealPiece piece = MakeRevealPiece("Piece" + n, stage1->transform(), "");
        level->_stage1Pieces.push_back(piece.piece);
        level->_paintableTextures.push_back(piece.canvas);

        GameObject* line = SpriteChild("Line" + n, stage1->transform(), stroke.guide, ORDER_GUIDE)->gameObject();
        // Guide line and end marks stay hidden until the demonstration reaches this stroke.
        line->SetActive(false);
        level->_lines.push_back(line);

        GameObject* marks = Child("Points" + n, stage1->transform());
        // Front and back exist because loading drops strokes with fewer than two points.
        for (Vector2 at : {stroke.points.front(), stroke.points.back()}) {
            SpriteRenderer* mark = SpriteChild("Mark", marks->transform(), "Art/UI/StrokeEnd", ORDER_POINT_MARKS, at);
            mark->transform()->SetLocalScale({0.5f, 0.5f, 1});
        }
        marks->SetActive(false);
        level->_pointsObjects.push_back(marks);

        GameObject* point = Child("PaintPoint" + n, stage1->transform(), stroke.points.front());
        auto* animation = point->AddComponent<Engine::Animation>();
        // AnimatePainting starts the clip itself, at the moment it begins to paint.
        animation->playAutomatically = false;
        auto clip = StrokeClip(stroke, data.demoDuration);
        animation->AddClip(clip, clip->name);
        // Also set as the default clip, since AnimatePainting calls Play without a name.
        animation->clip = clip;
        level->_animations.push_back(animation);
        level->_paintAnimationPoints.push_back(point->transform());
    }
    level->_stages.push_back(stage1);

    // Stage 2: the guided strokes.
    GameObject* stage2 = Child("Stage2", root.transform());
    SpriteChild("Silhouette", stage2->transform(), silhouette, ORDER_SILHOUETTE);
    std::vector<GameObject*> groups;
    for (const LetterStroke& stroke : data.strokes) {
        const std::string n = std::to_string(stroke.index);
        // The guided pieces use the slider variant of the paintable piece; the demonstration uses
        // the plain one.
        RevealPiece piece = MakeRevealPiece<Paint::PaintablePieceToSlider>("Piece" + n, stage2->transform(), "");
        level->_stage2Pieces.push_back(piece.piece);
        SpriteRenderer* done = SpriteChild("PieceDone" + n, stage2->transform(), "", ORDER_PIECE_DONE);
        // Fully transparent until LetterLevelManager::Piece fades it in.
        done->color = {1, 1, 1, 0};
        level->_stage2Pieces2.push_back(done);

        GameObject* group = Child("Stroke" + n, stage2->transform());
        SpriteChild("Guide", group->transform(), stroke.guide, ORDER_GUIDE);
        GameObject* path = Child("Path", group->transform());
        // The stroke's points become child objects in order, and the knob is given their parent as
        // its path.
        for (size_t i = 0; i < stroke.points.size(); ++i) Child("P" + std::to_string(i), path->transform(), stroke.points[i]);

        SpriteRenderer* end = SpriteChild("StrokeEnd", group->transform(), "Art/UI/StrokeEnd", ORDER_STROKE_END,
                                          stroke.points.back());
        auto* trigger = end->gameObject()->AddComponent<Engine::CircleCollider2D>();
        trigger->SetRadius(STROKE_END_RADIUS);
        // As a trigger the marker notices the knob without blocking it.
        trigger->SetIsTrigger(true);
        auto* marker = end->gameObject()->AddComponent<DrawSliderPoints>();
        // Stroke numbers 1 to 4 become 0 to 3, and higher ones are held at 3. The marker adds the
        // 1 back when it reports, so a stroke's index must match its place in the lists.
        marker->points = static_cast<DrawSliderPoints::Points>(std::min(stroke.index - 1, 3));
        level->_stage2PointsPieces.push_back(marker);

        SpriteRenderer* knobSprite = SpriteChild("StrokeKnob", group->transform(), "Art/UI/StrokeKnob", ORDER_STROKE_KNOB,
                                                 stroke.points.front());
        GameObject* knob = knobSprite->gameObject();
        // DrawSliderPoints looks for this tag to recognise the knob.
        knob->tag = STAGE2_SLIDER_TAG;
        // A kinematic body takes part in overlaps but is not moved by gravity or collisions.
        knob->AddComponent<Engine::Rigidbody2D>()->SetBodyType(Engine::RigidbodyType2D::Kinematic);
        knob->AddComponent<Engine::CircleCollider2D>()->SetRadius(STROKE_KNOB_RADIUS);
        auto* snap = knob->AddComponent<SnapToPath>();
        snap->path = path->transform();
        // The knob works on the canvas of its own stroke, so dragging it uncovers that piece.
        snap->_paintableTextures = piece.canvas;
        level->_slider.push_back(snap);

        // Only the first stroke shows at first; each later one when the one before is done.
        if (!groups.empty()) group->SetActive(false);
        groups.push_back(group);
    }
    // Entry k is the group that follows stroke k; entry 0 is the first stroke's own.
    for (GameObject* g : groups) level->_stage2Piecess.push_back(g);
    // Stays inactive until LetterLevelManager::Stage2 switches it on.
    stage2->SetActive(false);
    level->_stages.push_back(stage2);

    SpriteRenderer* previous = SpriteChild("LetterFromPreviousScene", root.transform(), "", ORDER_LETTER);
    level->_letterFomPreviousScene = previous->gameObject();
}

// Builds the painted letter, an invisible full picture above it, the hidden points and the brush.
// A new copy is made for each free-writing round.
void BuildStage3(GameObject& root, const LetterTraceData& data) {
    auto* letter = root.AddComponent<DrawLetter>();
    // One DrawPoint is created below for each of these, so the share touched can reach the whole.
    letter->_howMuchPoints = static_cast<float>(data.freeWritingPoints.size());
    const std::string colored = "Art/LetterColored/" + data.letter + "_colored";
    SpriteChild("Silhouette", root.transform(), "Art/LetterSilhouettes/" + data.letter, ORDER_SILHOUETTE);
    RevealPiece piece = MakeRevealPiece("Letter", root.transform(), colored);
    SpriteRenderer* full = SpriteChild("FullLetterColored", root.transform(), colored, ORDER_PIECE_DONE);
    // Starts transparent; DrawLetter fades it in over whatever the child has painted.
    full->color = {1, 1, 1, 0};
    letter->_fullLetterColored = full;

    GameObject* points = Child("Points", root.transform());
    int i = 0;
    for (Vector2 at : data.freeWritingPoints) {
        GameObject* p = Child("Point" + std::to_string(i++), points->transform(), at);
        auto* c = p->AddComponent<Engine::CircleCollider2D>();
        c->SetRadius(data.pointRadius);
        c->SetIsTrigger(true);  // the brush passes through them
        p->AddComponent<DrawPoint>();
    }

    // The brush waits where the first stroke begins, or at the origin if there is no such point.
    Vector2 start = data.strokes.empty() || data.strokes.front().points.empty() ? Vector2{}
                                                                                 : data.strokes.front().points.front();
    SpriteRenderer* brushSprite = SpriteChild("FingerBrush", root.transform(), "Art/UI/FingerBrush", ORDER_FINGER_BRUSH, start);
    GameObject* brush = brushSprite->gameObject();
    auto* body = brush->AddComponent<Engine::Rigidbody2D>();
    // Without gravity the brush stays where it is left, and the drag below brings it to rest.
    body->SetGravityScale(0);
    body->SetLinearDrag(2);
    body->SetAngularDrag(5);
    brush->AddComponent<Engine::CircleCollider2D>()->SetRadius(FINGER_BRUSH_RADIUS);
    auto* joint = brush->AddComponent<Engine::TargetJoint2D>();
    // Stiff and damped: the brush keeps right under the finger.
    joint->SetFrequency(12);
    joint->SetDampingRatio(1);
    joint->SetMaxForce(20000);
    // Off at first, so nothing pulls at the brush while no finger holds it.
    joint->SetEnabled(false);
    auto* finger = brush->AddComponent<PaintFingerSlider>();
    finger->_limitRotation = true;
    finger->_paintableTextures = piece.canvas;

    // A finger put down anywhere on the letter takes the brush: the hidden points (drawn later,
    // so hit first) still count it, and the drag goes up to this area, their parent.
    if (!data.freeWritingPoints.empty()) {
        // Both corners start from the first point, which is why the list must not be empty here.
        // Points (-1, 0) and (1, 2) give a box centred on (0, 1) and 2 by 2 in size, before the
        // margin.
        Vector2 lo = data.freeWritingPoints.front(), hi = lo;
        for (Vector2 p : data.freeWritingPoints) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        auto* area = points->AddComponent<Engine::BoxCollider2D>();
        area->SetIsTrigger(true);
        area->SetOffset((lo + hi) * 0.5f);
        // The margin is doubled because the size spans both sides of the centre.
        area->SetSize(hi - lo + Vector2{2 * BRUSH_CATCH_MARGIN, 2 * BRUSH_CATCH_MARGIN});
        points->AddComponent<FingerBrushCatch>()->brush = finger;
    }
}

// Keeps entries that are arrays starting with two numbers and drops the rest without a message.
// From [1, 2], ["a", 3] and [4] only the first remains, and numbers after the second are ignored.
std::vector<Vector2> ReadPoints(const nlohmann::ordered_json& list) {
    std::vector<Vector2> out;
    for (const auto& p : list)
        if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
            out.push_back({p[0].get<float>(), p[1].get<float>()});
    return out;
}

}  // namespace

// Returns false after a failed read or check. The result may then be partly filled, so callers
// must not build from it.
bool LoadLetterTraceData(const std::string& letter, LetterTraceData& out) {
    auto text = Engine::Resources::Load<Engine::TextAsset>("LetterData/Letter" + letter);
    if (!text) {
        Engine::Log::Error("Tracing: no letter data for [" + letter + "]");
        return false;
    }
    if (!LumoGame::LevelRecordIsSound("LetterData/Letter" + letter, nlohmann::json::parse(text->text(), nullptr, false)))
        return false;
    // The last argument turns off exceptions: broken JSON gives a discarded value, which the next
    // test catches.
    auto json = nlohmann::ordered_json::parse(text->text(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("strokes") || !json["strokes"].is_array()) {
        Engine::Log::Error("Tracing: letter data for [" + letter + "] is not readable");
        return false;
    }
    // Cleared first, so nothing from an earlier load remains in fields this record leaves out.
    out = {};
    out.letter = letter;
    out.onePiece = json.value("kind", std::string()) == "onePiece";
    for (const auto& s : json["strokes"]) {
        if (!s.is_object()) continue;
        LetterStroke stroke;
        // A missing index becomes the next place among the strokes kept so far. If the second of
        // three entries was dropped, the third gets 2.
        stroke.index = s.value("index", static_cast<int>(out.strokes.size()) + 1);
        if (s.contains("points")) stroke.points = ReadPoints(s["points"]);
        stroke.guide = s.value("guide", std::string());
        // The builders place objects at a stroke's first and last points, so a shorter one cannot
        // be used.
        if (stroke.points.size() < 2) {
            Engine::Log::Error("Tracing: stroke " + std::to_string(stroke.index) + " of [" + letter + "] has no path");
            continue;
        }
        out.strokes.push_back(std::move(stroke));
    }
    // Four is the limit because the stroke-end markers can report four guided strokes.
    if (out.strokes.empty() || out.strokes.size() > 4) {
        Engine::Log::Error("Tracing: letter [" + letter + "] needs 1 to 4 strokes");
        return false;
    }
    // The bar moves once for each guided stroke and once for each of the first two free letters,
    // so three strokes need 5 steps.
    out.steps = json.value("steps", static_cast<int>(out.strokes.size()) + 2);
    // Zero and negative counts are replaced too, because the level divides the bar by this number.
    if (out.steps <= 0) out.steps = static_cast<int>(out.strokes.size()) + 2;
    out.demoDuration = json.value("demoDuration", 2.0f);
    // The demonstration needs a positive length, so zero and negative values fall back to 2
    // seconds.
    if (!(out.demoDuration > 0)) out.demoDuration = 2.0f;
    // This section is optional; without it the free-writing letter has no hidden points and no
    // catch area for the brush.
    if (json.contains("freeWriting") && json["freeWriting"].is_object()) {
        const auto& fw = json["freeWriting"];
        if (fw.contains("points")) out.freeWritingPoints = ReadPoints(fw["points"]);
        out.pointRadius = fw.value("pointRadius", 0.35f);
    }
    return true;
}

void RegisterLetterLevelTemplates() {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string letter(1, c);
        // The letter is captured by value because the builder runs long after this loop. The data
        // is read at that time, not during registration.
        Engine::Templates::Register(LEVEL_TEMPLATE_PREFIX + letter, [letter](GameObject& root) {
            LetterTraceData data;
            if (LoadLetterTraceData(letter, data)) BuildLevel(root, data);
        });
        Engine::Templates::Register(Stage3TemplatePath(letter), [letter](GameObject& root) {
            LetterTraceData data;
            if (LoadLetterTraceData(letter, data)) BuildStage3(root, data);
        });
    }
}

// Drawn on the first call and then shared by all pieces, so callers must not change its pixels.
std::shared_ptr<Engine::Texture2D> TraceBrushTexture() {
    static std::shared_ptr<Engine::Texture2D> brush;
    if (brush) return brush;
    // 84 px at the pieces' 0.75 scale: a dab a little wider than a stroke.
    constexpr int SIZE = 84;
    brush = std::make_shared<Engine::Texture2D>(SIZE, SIZE);
    const float r = SIZE / 2.0f;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Adding half a pixel measures from the pixel's centre, which keeps the disc
            // symmetrical.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // The edge fades over 3 pixels. With a radius of 42, a distance of 39 or less is
            // opaque, 40.5 gives half and 42 gives nothing.
            float a = std::clamp((r - d) / 3.0f, 0.0f, 1.0f);
            brush->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
        }
    // Called once after the loops, when all pixels are set.
    brush->Apply();
    return brush;
}

}  // namespace SecondGamePlay
