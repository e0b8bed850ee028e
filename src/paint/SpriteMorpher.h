#pragma once
// Morphs one sprite's outline into another's. Each sprite gets a star-shaped
// outline (a centre and a ring found by walking outward until the picture is
// transparent); one fan mesh moves its ring between two outlines while the
// morph material cross-fades the two pictures.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace Engine {
class Material;
class Sprite;
}  // namespace Engine

namespace SpriteMorph {

class SpriteMorpherTarget {
public:
    void Init(std::shared_ptr<Engine::Sprite> sprite, int verticesCount, float alphaThreshold, float stepDistance,
              int maxSteps, Engine::Vector2 pivotPosition);

    const std::shared_ptr<Engine::Sprite>& MySprite() const { return _sprite; }
    const std::vector<Engine::Vector3>& Vertices() const { return _vertices; }
    const std::vector<Engine::Vector2>& UV() const { return _uv; }

    // Texture coordinates of a point in world units from the texture's centre.
    Engine::Vector2 GetUV(Engine::Vector2 point) const;
    static float Remap01(float a, float b, float v) { return (v - a) / (b - a); }
    float GetRadiusForDirection(Engine::Vector2 direction) const;

private:
    void CreateMeshData(int verticesCount);

    std::shared_ptr<Engine::Sprite> _sprite;
    std::vector<Engine::Vector3> _vertices;
    std::vector<Engine::Vector2> _uv;
    float _worldTextureWidth = 0;
    float _worldTextureHeight = 0;
    float _alphaThreshold = 0.05f;
    float _stepDistance = 0.01f;
    int _maxSteps = 1000;
    Engine::Vector2 _pivotPosition;
};

class SpriteMorpher final : public Engine::Component {
public:
    ENGINE_CLONEABLE(SpriteMorpher)

    // Scene data.
    std::string _sortingLayer = "Default";
    int _sortingOrder = 0;
    int _verticesCount = 50;
    float _alphaThreshold = 0.05f;
    float _stepDistance = 0.01f;
    int _maxSteps = 1000;
    Engine::Vector2 _pivotPosition;
    std::vector<std::shared_ptr<Engine::Sprite>> _sprites;

    void SetParams(int verticesCount, float alphaThreshold, float stepDistance, int maxSteps);
    void CreateTargetsFromSprites();
    void CreateTargetsFromSprites(std::vector<std::shared_ptr<Engine::Sprite>> sprites);
    void Init();
    void SetSortingOrderAndLayer(const std::string& sortingLayer, int sortingOrder);
    void SetCurrentTargets(int fromTargetIndex, int toTargetIndex);
    void SetTime(float time);
    void SetTotalTime(float time);
    void RecalculateBounds();

    int TargetsCount() const { return static_cast<int>(_targets.size()); }
    const std::vector<SpriteMorpherTarget>& Targets() const { return _targets; }
    const std::shared_ptr<Engine::Mesh>& MorphMesh() const { return _mesh; }
    int FromTargetIndex() const { return _fromTargetIndex; }
    Engine::Vector2 BoundsMin() const { return _boundsMin; }
    Engine::Vector2 BoundsMax() const { return _boundsMax; }

    // Triangle fan around vertex 0 for a ring of n vertices.
    static std::vector<int> FanTriangles(int n);

private:
    std::shared_ptr<Engine::Mesh> CreateMesh(const SpriteMorpherTarget& target) const;

    std::vector<SpriteMorpherTarget> _targets;
    std::shared_ptr<Engine::Mesh> _mesh;
    std::shared_ptr<Engine::Material> _material;
    Engine::Ref<Engine::MeshRenderer> _meshRenderer;
    // The pair being morphed, by index: targets may be rebuilt.
    int _fromTargetIndex = -1;
    int _toTargetIndex = -1;
    std::vector<Engine::Vector3> _verticesForMorph;
    Engine::Vector2 _boundsMin, _boundsMax;
};

}  // namespace SpriteMorph
