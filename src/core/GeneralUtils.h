#pragma once
// Small visual and collection helpers: a wobble, a pulse, alpha fades, the
// world box an orthographic camera sees, random picks, a shuffle and resource
// loads that log what is missing. Animations are linear unless told otherwise.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UtilsJson.h"
#include "engine/math/Bounds.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Ease.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Random.h"

namespace Engine {
class Camera;
class GameObject;
class Image;
class SpriteRenderer;
}  // namespace Engine

class GeneralUtils {
public:
    using Action = std::function<void()>;

    // Wobble about z: to +angle, through -angle, back (a quarter, a half and a
    // quarter of `time`); OnCompleteAction after every wobble. With isLoop the
    // wobbles repeat in groups of numberOfAnimationsPerLoop, `delay` before each group.
    static void AnimateRotate(Engine::GameObject* object, Action OnCompleteAction = nullptr, bool isLoop = false,
                              float delay = 0.0f, int numberOfAnimationsPerLoop = 1, float angle = 10.0f,
                              float time = 1.0f);
    // Pulse: scale x (1 + range/2), then x (1 - range/2), then back, each over `time`.
    static void AnimateScale(Engine::GameObject* object, Action OnCompleteAction = nullptr, float scaleRange = 0.2f,
                             float time = 0.5f);

    // value true fades minValue -> maxValue, false the other way; red, green
    // and blue stay as read at the call.
    static void Fade(Engine::SpriteRenderer* sprite, bool value, Action onCompleteAction = nullptr, float time = 1.0f,
                     float delay = 0.0f, float minValue = 0.0f, float maxValue = 1.0f,
                     Engine::Ease easeType = Engine::Ease::Linear);
    static void Fade(Engine::Image* image, bool value, Action onCompleteAction = nullptr, float time = 1.0f,
                     float delay = 0.0f, float minValue = 0.0f, float maxValue = 1.0f,
                     Engine::Ease easeType = Engine::Ease::Linear);

    static Engine::Bounds GetBounds(const Engine::Camera& camera);

    // A uniform pick (T{} from an empty list); toRemove takes the picked value
    // out of the list (its first equal element).
    template <class T>
    static T GetRandomElement(std::vector<T>& list, bool toRemove = false, Engine::Random* random = nullptr) {
        if (list.empty()) return T{};
        Engine::Random own;
        Engine::Random& r = random ? *random : own;
        T picked = list[static_cast<size_t>(r.Range(0, static_cast<int>(list.size())))];
        if (toRemove) {
            auto it = std::find(list.begin(), list.end(), picked);
            if (it != list.end()) list.erase(it);
        }
        return picked;
    }
    template <class T>
    static T GetRandomElement(const std::vector<T>& array, Engine::Random* random = nullptr) {
        if (array.empty()) return T{};
        Engine::Random own;
        Engine::Random& r = random ? *random : own;
        return array[static_cast<size_t>(r.Range(0, static_cast<int>(array.size())))];
    }

    template <class T>
    static void Shuffle(std::vector<T>& list, Engine::Random* random = nullptr) {
        Engine::Random own;
        Engine::Random& r = random ? *random : own;
        size_t n = list.size();
        while (n > 1) {
            size_t k = static_cast<size_t>(r.Range(0, static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }

    template <class T>
    static std::shared_ptr<T> LoadFromResources(const std::string& path) {
        auto loaded = Engine::Resources::Load<T>(path);
        if (!loaded) LogMissing(Engine::Json::TypeName<T>(), path);
        return loaded;
    }
    // Every resource of the type directly in the folder; none found logs like
    // a missing single resource.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAllFromResources(const std::string& path) {
        auto loaded = Engine::Resources::LoadAll<T>(path);
        if (loaded.empty()) LogMissing(Engine::Json::TypeName<T>() + "[]", path);
        return loaded;
    }

private:
    static void LogMissing(const std::string& typeName, const std::string& path);
};
