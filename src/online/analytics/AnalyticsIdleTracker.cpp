/*
 * Watches the primary touch frame by frame and switches between active and idle. Each switch
 * creates one event and asks the manager to send a batch; the frames between switches just note
 * the latest touch, or do nothing while idle.
 */
#include "online/analytics/AnalyticsIdleTracker.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/EventDataFactory.h"

namespace LumoCore::Analytics {

// Unscaled: a paused game clock must not hide a child who stopped playing.
double AnalyticsIdleTracker::Now() { return Engine::Time::unscaledTimeAsDouble(); }

void AnalyticsIdleTracker::ResetTimer() {
    _lastTouchTime = Now();
    _isIdle = false;
}

void AnalyticsIdleTracker::OnFrame() {
    const bool touch = Engine::Input::GetMouseButtonDown(0);
    if (_isIdle) {
        if (!touch) return;
        EventDataFactory::CreateIdleEnded();
        _lastTouchTime = Now();
        _isIdle = false;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendNextEventBatch(false);
        return;
    }
    if (touch) _lastTouchTime = Now();
    // A touch in this frame has just renewed the time, so it cannot start idleness; exactly 60
    // seconds is not idle yet.
    if (Now() - _lastTouchTime > IDLE_TIME) {
        EventDataFactory::CreateIdleStarted();
        _isIdle = true;
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendNextEventBatch(false);
    }
}

}  // namespace LumoCore::Analytics
