#pragma once
// The countdown of a creative's time left.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "promotions/creative/CreativeModel.h"

namespace Engine {
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeTimerComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeTimerComponent)
    Engine::Ref<Engine::Text> _timer;

    void Init(std::shared_ptr<CreativeModel> model);
    // "hh:mm:ss", with the days and a point in front when there are days.
    static std::string FormatTimeLeft(int64_t seconds);
    void OnCreated() override;

private:
    Engine::Routine CountdownRoutine();
    std::shared_ptr<CreativeModel> _model;
    int64_t _timeLeftTimeSpan = 0;
};

}  // namespace LumoCore::Creative
