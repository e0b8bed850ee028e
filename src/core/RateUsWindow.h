#pragma once
// The rate-us window, opened by the rate-the-app flow. The promotions layer
// installs its window; with nothing installed there is none to open.
#include <functional>

#include "core/Installed.h"

namespace LumoCore {

class RateUsWindow : public Installed<RateUsWindow> {
public:
    virtual ~RateUsWindow() = default;
    // Opens the window and hands it onFinish; false when what came back was no
    // rate-us window (it is closed again) or there is none.
    virtual bool Show(std::function<void(bool)> onFinish) { return false; }
};

}  // namespace LumoCore
