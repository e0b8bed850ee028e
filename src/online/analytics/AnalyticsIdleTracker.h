#pragma once
// Reports when nobody has touched the screen for more than a minute, and the
// touch that ends it.
#include "engine/core/Component.h"

namespace LumoCore::Analytics {

class AnalyticsIdleTracker : public Engine::Component {
public:
    static constexpr double IDLE_TIME = 60.0;

    // Last touch = now, not idle.
    void ResetTimer();
    bool IsIdle() const { return _isIdle; }

    void OnFrame() override;
    ENGINE_CLONEABLE(AnalyticsIdleTracker)

private:
    static double Now();
    double _lastTouchTime = 0;
    bool _isIdle = false;
};

}  // namespace LumoCore::Analytics
