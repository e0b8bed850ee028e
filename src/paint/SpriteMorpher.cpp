/*
 * Traces an outline around each sprite's opaque area by stepping out from a pivot, then
 * interpolates one shared mesh between two of those outlines. CreateTargetsFromSprites builds the
 * outlines, Init needs at least one of them to create the mesh and set up the renderer, and
 * SetCurrentTargets picks a pair for SetTime to blend. SetTotalTime instead treats the whole list
 * as one timeline and picks the pair itself. Rebuilding the targets clears the pair, so one must
 * be selected again before SetTime works.
 */
#include "paint/SpriteMorpher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Log.h"

using Engine::Log;
using Engine::Vector2;
using Engine::Vector3;

namespace SpriteMorph {

// ---- target

void SpriteMorpherTarget::Init(std::shared_ptr<Engine::Sprite> sprite, int verticesCount, float alphaThreshold,
                               float stepDistance, int maxSteps, Vector2 pivotPosition) {
    _sprite = std::move(sprite);
    _alphaThreshold = alphaThreshold;
    _stepDistance = stepDistance;
    _maxSteps = maxSteps;
    _pivotPosition = pivotPosition;
    // The size stays zero without a usable texture and scale, and GetUV tests for that before
    // dividing. A texture 200 pixels wide at 100 pixels per unit is 2 units wide. This must be
    // settled before CreateMeshData, which measures against it.
    _worldTextureWidth = _worldTextureHeight = 0;
    if (_sprite && _sprite->texture() && _sprite->pixelsPerUnit() > 0) {
        _worldTextureWidth = static_cast<float>(_sprite->texture()->width()) / _sprite->pixelsPerUnit();
        _worldTextureHeight = static_cast<float>(_sprite->texture()->height()) / _sprite->pixelsPerUnit();
    }
    CreateMeshData(std::max(0, verticesCount));
}

Vector2 SpriteMorpherTarget::GetUV(Vector2 point) const {
    const float w = _worldTextureWidth, h = _worldTextureHeight;
    if (w <= 0 || h <= 0) return {};
    return {(point.x + w / 2) / w, (point.y + h / 2) / h};
}

// Walks from the pivot in fixed steps and returns the distance to the picture's edge or to the
// first sample below the alpha threshold. Opaque areas beyond a transparent gap are therefore left
// out, and a transparent pivot gives 0. If the steps run out first the answer is 1, however far
// the walk got.
float SpriteMorpherTarget::GetRadiusForDirection(Vector2 direction) const {
    if (_maxSteps <= 0) return 1.0f;
    const Engine::Texture2D* texture = _sprite ? _sprite->texture().get() : nullptr;
    const float halfW = _worldTextureWidth / 2, halfH = _worldTextureHeight / 2;
    for (int k = 0; k < _maxSteps; ++k) {
        const float r = _stepDistance * static_cast<float>(k);
        const Vector2 p = _pivotPosition + direction * r;
        const bool outX = std::fabs(p.x) > halfW, outY = std::fabs(p.y) > halfH;
        // Tested before the texture is read, so samples stay within the picture. With a centred
        // pivot, half width 1 and step 0.3 along x, step 4 reaches 1.2, overshoots by 0.2 and
        // returns 1.
        if (outX || outY) {
            // The first step outside, less its overshoot beyond the edge.
            const Vector2 over{outX ? std::fabs(p.x) - halfW : 0.0f, outY ? std::fabs(p.y) - halfH : 0.0f};
            return r - std::sqrt(over.x * over.x + over.y * over.y);
        }
        if (!texture) return r;
        const Vector2 uv = GetUV(p);
        if (texture->GetPixelBilinear(uv.x, uv.y).a < _alphaThreshold) return r;
    }
    return 1.0f;
}

void SpriteMorpherTarget::CreateMeshData(int n) {
    // Vertex 0 is the centre and the ring starts at index 1, as FanTriangles expects. With n = 0
    // only the centre remains.
    _vertices.assign(1, Vector3{_pivotPosition.x, _pivotPosition.y, 0});
    for (int i = 0; i < n; ++i) {
        // The angle depends only on i and n, so equal indices in two targets lie in the same
        // direction and can be blended directly. The full turn is excluded: n = 4 gives 0, 90, 180
        // and 270 degrees.
        const float phi = (static_cast<float>(i) / static_cast<float>(n)) * 6.2831855f;
        const Vector2 d{std::cos(phi), std::sin(phi)};
        const Vector2 v = _pivotPosition + d * GetRadiusForDirection(d);
        _vertices.push_back({v.x, v.y, 0});
    }
    _uv.clear();
    for (const Vector3& v : _vertices) _uv.push_back(GetUV({v.x, v.y}));
}

// ---- morpher

void SpriteMorpher::SetParams(int verticesCount, float alphaThreshold, float stepDistance, int maxSteps) {
    // Only stores the values; existing targets keep their shape until CreateTargetsFromSprites
    // runs again.
    _verticesCount = verticesCount;
    _alphaThreshold = alphaThreshold;
    _stepDistance = stepDistance;
    _maxSteps = maxSteps;
}

void SpriteMorpher::CreateTargetsFromSprites() { CreateTargetsFromSprites(_sprites); }

void SpriteMorpher::CreateTargetsFromSprites(std::vector<std::shared_ptr<Engine::Sprite>> sprites) {
    _sprites = std::move(sprites);
    // Every target is rebuilt with the same vertex count, which SetTime relies on when it indexes
    // both outlines together.
    _targets.assign(_sprites.size(), SpriteMorpherTarget{});
    for (size_t i = 0; i < _sprites.size(); ++i)
        _targets[i].Init(_sprites[i], _verticesCount, _alphaThreshold, _stepDistance, _maxSteps, _pivotPosition);
    // The old pair indexed targets that are gone.
    _fromTargetIndex = _toTargetIndex = -1;
}

std::vector<int> SpriteMorpher::FanTriangles(int n) {
    std::vector<int> tris;
    if (n < 2) return tris;
    for (int k = 1; k <= n - 1; ++k) tris.insert(tris.end(), {k + 1, k, 0});
    // Closes the ring from the last vertex to the first with the same winding as the others. For n
    // = 3 the fan is (2,1,0), (3,2,0), (0,1,3).
    tris.insert(tris.end(), {0, 1, n});
    return tris;
}

std::shared_ptr<Engine::Mesh> SpriteMorpher::CreateMesh(const SpriteMorpherTarget& target) const {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = "Sprite Morpher Mesh";
    mesh->MarkDynamic();  // its ring moves on every SetTime
    mesh->vertices = target.Vertices();
    mesh->uv = target.UV();
    // No pair is chosen yet, so both channels start alike; SetCurrentTargets later puts the
    // destination's coordinates here.
    mesh->uv2 = target.UV();
    mesh->triangles = FanTriangles(static_cast<int>(target.Vertices().size()) - 1);
    return mesh;
}

void SpriteMorpher::Init() {
    if (_targets.empty()) {
        Log::Error("_targets.Length == 0");
        return;
    }
    _mesh = CreateMesh(_targets.front());
    auto* renderer = gameObject()->GetComponent<Engine::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<Engine::MeshRenderer>();
    _meshRenderer = Engine::Ref<Engine::MeshRenderer>(renderer);
    renderer->mesh = _mesh;
    // The renderer's own copy of the material; the morph needs the morph kind.
    if (!renderer->sharedMaterial || renderer->sharedMaterial->type() != Engine::MaterialType::Morph)
        renderer->sharedMaterial = Engine::Material::Create(Engine::MaterialType::Morph);
    renderer->material();
    _material = renderer->sharedMaterial;
    renderer->sortingLayerName = _sortingLayer;
    renderer->sortingOrder = _sortingOrder;
    _verticesForMorph.assign(_targets.front().Vertices().size(), Vector3{});
    RecalculateBounds();
}

void SpriteMorpher::SetSortingOrderAndLayer(const std::string& sortingLayer, int sortingOrder) {
    // Kept as well as applied, so a call made before Init still takes effect when Init sets up the
    // renderer.
    _sortingLayer = sortingLayer;
    _sortingOrder = sortingOrder;
    if (_meshRenderer) {
        _meshRenderer->sortingLayerName = sortingLayer;
        _meshRenderer->sortingOrder = sortingOrder;
    }
}

void SpriteMorpher::SetCurrentTargets(int fromTargetIndex, int toTargetIndex) {
    const int count = TargetsCount();
    // All checks come before the first write, so a rejected call leaves the current pair and mesh
    // untouched.
    if (fromTargetIndex < 0) return Log::Error("targetIndex < 0");
    if (count <= fromTargetIndex) return Log::Error("_targets.Length <= fromTargetIndex");
    if (toTargetIndex < 0) return Log::Error("toTargetIndex < 0");
    if (count <= toTargetIndex) return Log::Error("_targets.Length <= toTargetIndex");
    const SpriteMorpherTarget& from = _targets[static_cast<size_t>(fromTargetIndex)];
    const SpriteMorpherTarget& to = _targets[static_cast<size_t>(toTargetIndex)];
    _fromTargetIndex = fromTargetIndex;
    _toTargetIndex = toTargetIndex;
    if (_mesh) {
        _mesh->vertices = from.Vertices();
        _mesh->uv = from.UV();
        _mesh->uv2 = to.UV();
        // Targets rebuilt with another ring size since Init: the fan follows.
        const int ring = static_cast<int>(from.Vertices().size()) - 1;
        // The fan depends only on the ring size, so equal lengths mean equal indices.
        if (_mesh->triangles.size() != FanTriangles(ring).size()) _mesh->triangles = FanTriangles(ring);
    }
    if (_verticesForMorph.size() != from.Vertices().size()) _verticesForMorph.assign(from.Vertices().size(), {});
    if (_material) {
        _material->SetTexture("_FromTex", from.MySprite() ? from.MySprite()->texture() : nullptr);
        _material->SetTexture("_ToTex", to.MySprite() ? to.MySprite()->texture() : nullptr);
        _material->SetFloat("_MorphTime", 0.0f);
    }
}

void SpriteMorpher::SetTime(float time) {
    if (_fromTargetIndex < 0 || _fromTargetIndex >= TargetsCount()) return Log::Error("_fromTarget is null!");
    if (_toTargetIndex < 0 || _toTargetIndex >= TargetsCount()) return Log::Error("_toTarget is null!");
    time = std::clamp(time, 0.0f, 1.0f);
    const auto& from = _targets[static_cast<size_t>(_fromTargetIndex)].Vertices();
    const auto& to = _targets[static_cast<size_t>(_toTargetIndex)].Vertices();
    _verticesForMorph.resize(from.size());
    // At time 0.25 a vertex going from x = 1 to x = 3 lands on 1.5.
    for (size_t i = 0; i < from.size(); ++i) _verticesForMorph[i] = from[i] + (to[i] - from[i]) * time;
    if (_mesh) _mesh->vertices = _verticesForMorph;
    if (_material) _material->SetFloat("_MorphTime", time);
}

void SpriteMorpher::SetTotalTime(float time) {
    const int n = TargetsCount();
    time = std::clamp(time, 0.0f, 1.0f);
    // n targets make n - 1 pairs. With four targets, time 0.5 gives x = 1.5: pair 1 to 2, half
    // morphed.
    const float x = time * static_cast<float>(n - 1);
    int k = static_cast<int>(std::floor(x));
    float t = x - static_cast<float>(k);
    // The end of the timeline is the last pair fully morphed, whichever pair
    // was current before.
    if (n >= 2 && k >= n - 1) {
        k = n - 2;
        t = 1.0f;
    }
    // Switching only when the starting index changes avoids resetting the mesh and textures on
    // every call within a pair. With fewer than two targets nothing is selected here.
    if (k != _fromTargetIndex && k + 1 < n) SetCurrentTargets(k, k + 1);
    SetTime(k + 1 >= n ? 1.0f : t);
}

void SpriteMorpher::RecalculateBounds() {
    _boundsMin = _boundsMax = {};
    if (!_mesh || _mesh->vertices.empty()) return;
    // Starting from a real vertex keeps the origin out of the box when the outline lies away from
    // it. SetTime does not update the bounds, so they describe the mesh as it was at the last
    // call.
    _boundsMin = _boundsMax = _mesh->vertices.front().xy();
    for (const Vector3& v : _mesh->vertices) {
        _boundsMin = {std::min(_boundsMin.x, v.x), std::min(_boundsMin.y, v.y)};
        _boundsMax = {std::max(_boundsMax.x, v.x), std::max(_boundsMax.y, v.y)};
    }
}

}  // namespace SpriteMorph
