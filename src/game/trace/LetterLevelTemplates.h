#pragma once
// The tracing game's per-letter level templates, built from the letter data
// ("LetterData/Letter" + L): "LetterLevel/SecondScene/Letter" + L and its
// free-writing letter "LetterLevel/SecondScene/Letter" + L + "/Stage3".
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class Texture2D;
}

namespace SecondGamePlay {

struct LetterStroke {
    int index = 1;
    std::vector<Engine::Vector2> points;
    std::string guide;
};

struct LetterTraceData {
    std::string letter;
    bool onePiece = false;
    std::vector<LetterStroke> strokes;
    int steps = 3;
    float demoDuration = 2;
    std::vector<Engine::Vector2> freeWritingPoints;
    float pointRadius = 0.35f;
};

// Parses one letter's data; false (and an error logged) when missing or malformed.
bool LoadLetterTraceData(const std::string& letter, LetterTraceData& out);

// Registers the level and free-writing templates of every letter A..Z (idempotent).
void RegisterLetterLevelTemplates();

// Round soft brush the tracing canvases paint with.
std::shared_ptr<Engine::Texture2D> TraceBrushTexture();

constexpr float STROKE_KNOB_RADIUS = 0.35f;
constexpr float STROKE_END_RADIUS = 0.3f;
constexpr float FINGER_BRUSH_RADIUS = 0.5f;
// How far around the letter's hidden points a finger still takes the brush (world units).
constexpr float BRUSH_CATCH_MARGIN = 0.9f;

}  // namespace SecondGamePlay
