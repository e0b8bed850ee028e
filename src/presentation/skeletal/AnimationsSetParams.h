#pragma once
// One request of a skeletal animation sequence: the animation to play once,
// actions to run inside it (each after its time, counted from the previous
// action) and an action for when it has been waited out.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using ActionAfterDuration = std::pair<float, std::function<void()>>;

class AnimationsSetParams {
public:
    AnimationsSetParams(std::string animationName, std::function<void()> onCompleteAction = nullptr,
                        std::optional<std::vector<ActionAfterDuration>> actionsAfterDurations = std::nullopt)
        : AnimationName(std::move(animationName)),
          OnCompleteAction(std::move(onCompleteAction)),
          ActionsAfterDurations(std::move(actionsAfterDurations)) {}

    std::string AnimationName;
    std::function<void()> OnCompleteAction;
    std::optional<std::vector<ActionAfterDuration>> ActionsAfterDurations;
};
