#pragma once
// The call to action of one creative: what pressing its widget or pop-up
// button does for each kind, behind the birth-year gate where money or the
// outside world is involved.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace LumoCore::Creative {

class CreativeModel;

class CreativeCTA {
public:
    using OnFinish = std::function<void(bool)>;

    explicit CreativeCTA(CreativeModel* creativeModel);

    // Reports exactly once to onFinish (may be null).
    void Execute(OnFinish onFinish);
    void ExecuteWithParentalGate(std::function<void()> action, OnFinish onFinish, bool callOnFinishOnPass);
    void OnCTAExecuted();
    void OnCTAExecutedByOutsideBehaviour();

    std::vector<int> ExtraParamsForTracking;
    bool DidActionExecuted = false;
    static inline Engine::Event<CreativeCTA*> OnCTAExecutedAction;

    CreativeModel* Model() const { return _creativeModel; }

    // Only web pages leave the app from a creative.
    static bool IsAllowedCustomUrl(const std::string& url);

private:
    CreativeModel* _creativeModel = nullptr;
};

}  // namespace LumoCore::Creative
