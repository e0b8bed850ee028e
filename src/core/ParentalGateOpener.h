#pragma once
// The arithmetic parental gate, asked by framework code before it sends the
// user to the store. The window layer installs its window manager's; with
// nothing installed there is no gate to ask.
#include <functional>

#include "core/Installed.h"

namespace LumoCore {

class ParentalGateOpener : public Installed<ParentalGateOpener> {
public:
    virtual ~ParentalGateOpener() = default;
    // False when there is no gate to ask (neither answer is called then).
    virtual bool Open(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer) { return false; }
};

}  // namespace LumoCore
