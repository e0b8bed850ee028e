#pragma once
// The tracing scene "SecondGamePlay" for the scene list.
namespace Engine {
class Scene;
}

void BuildSecondGamePlayScene(Engine::Scene& scene);
