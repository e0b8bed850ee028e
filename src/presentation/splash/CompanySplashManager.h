#pragma once
// The maker's logo splash: a cat drawn frame by frame from an atlas peeks up,
// leaps across and peeks over the logo while its letters light up in turn,
// with sound cues and a voice; then the first game scene loads. A returning
// user may tap to skip.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {
class Image;
class Graphic;
class RectTransform;
namespace Skeletal {
class Atlas;
}
}  // namespace Engine

namespace LumoCore {

class CompanySplashManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CompanySplashManager)
    static constexpr const char* CAT_PEAKING = "cat_peaking";
    static constexpr const char* CAT_JUMP = "cat_jump";
    static constexpr const char* CAT_PEAKS = "cat_peaks";
    static constexpr float FRAMES_PER_SECONDES = 0.05f;
    static constexpr const char* PAW_RIGHT = "cat_Peaks_pawRight";
    static constexpr const char* PAWS = "cat_peaks_paws";
    static constexpr const char* VOICE = "LUMO_Voice_8";
    static constexpr float TAP_IGNORED_SECONDS = 0.1f;
    static constexpr float LETTER_SECONDS = 0.15f;
    static constexpr float PAWS_SECONDS = 0.1f;

    // Set by the scene.
    Engine::Ref<Engine::Image> catImage;
    Engine::Ref<Engine::Image> catPawsImage;
    Engine::Ref<Engine::RectTransform> pawsTarget;
    // The frames' atlas, loaded from its resource path when the first frame is due.
    std::string cateAtlasPath;
    std::shared_ptr<const Engine::Skeletal::Atlas> cateAtlas;
    Engine::Ref<Engine::RectTransform> screen;
    Engine::Ref<Engine::Graphic> logoLetter1Full;
    Engine::Ref<Engine::Graphic> logoLetter2Full;
    Engine::Ref<Engine::Graphic> logoLetter3Full;
    Engine::Ref<Engine::Graphic> logoLetter4Full;

    // The tap to skip.
    void MoveToTheNextScreen();
    void LoadNextScene();
    bool DidCallLoadNextScene() const { return _didCallLoadNextScene; }

    // A frame's sprite name: prefix and the number in four digits (cat_jump0007).
    static std::string FrameName(const std::string& prefix, int number);

    void OnCreated() override;

private:
    Engine::Routine SplashRoutine();
    void ShowFrame(const std::string& prefix, int number, bool resize = true);
    void LightLetter(Engine::Graphic* letter);
    void ShowPaws(const char* spriteName);

    bool _didCallLoadNextScene = false;
    Engine::Vector3 _pawsPosition;
};

}  // namespace LumoCore
