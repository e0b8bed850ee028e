/*
 * Shows a creative's remaining time and removes the creative when it runs out. OnCreated hides the
 * text, Init shows it and starts the countdown routine, and the routine ends by destroying the
 * timer's object and the model's widget and pop-up.
 */
#include "promotions/creative/CreativeTimerComponent.h"

#include <cstdio>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "promotions/creative/CreativeView.h"
#include "engine/ui/Text.h"

namespace LumoCore::Creative {

void CreativeTimerComponent::OnCreated() {
    if (!_timer) {
        Utils::SystemLogError("_timer is null!");
        return;
    }
    _timer->gameObject()->SetActive(false);
}

// Negative input counts as zero. 93784 seconds is 1 day, 2 hours, 3 minutes and 4 seconds, giving
// "1.02:03:04"; 59 gives "00:00:59".
std::string CreativeTimerComponent::FormatTimeLeft(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t days = seconds / 86400, hours = (seconds / 3600) % 24, minutes = (seconds / 60) % 60, secs = seconds % 60;
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%lld.%02lld:%02lld:%02lld", static_cast<long long>(days), static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(secs));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                      static_cast<long long>(secs));
    return buffer;
}

void CreativeTimerComponent::Init(std::shared_ptr<CreativeModel> model) {
    _model = std::move(model);
    // On an inactive component the text stays hidden and no countdown starts.
    if (!_model || !isActiveAndEnabled()) return;
    if (_timer) _timer->gameObject()->SetActive(true);
    StartRoutine(CountdownRoutine());
}

Engine::Routine CreativeTimerComponent::CountdownRoutine() {
    // The first pass polls every frame until the time left drops below this value, then the loop
    // waits a second at a time.
    _timeLeftTimeSpan = _model->GetTimeLeft();
    bool first = true;
    while (_model->GetTimeLeft() > 0) {
        if (_timer) _timer->text = FormatTimeLeft(_model->GetTimeLeft());
        if (first) {
            // Later updates fall on whole-second boundaries.
            first = false;
            while (_model->GetTimeLeft() >= _timeLeftTimeSpan && _model->GetTimeLeft() > 0) co_await Engine::Wait::Frame();
            continue;
        }
        co_await Engine::Wait::Seconds(1.0f);
    }
    std::shared_ptr<CreativeModel> model = _model;
    Engine::Destroy(gameObject());
    // Cleared before the pop-up is destroyed, because CreativeView::OnDestroyed puts the widget
    // back for a creative that is still relevant.
    model->isRelevant = false;
    if (model->widgetView) Engine::Destroy(model->widgetView->gameObject());
    if (model->popupView) Engine::Destroy(model->popupView->gameObject());
}

}  // namespace LumoCore::Creative
