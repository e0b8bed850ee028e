#pragma once
// The parents' area as the layers below it see it: whether it is open, and
// its own loading spinner, shown there in place of the click blocker. The
// parents' layer installs its manager's; with nothing installed it is never open.
#include "core/Installed.h"

namespace LumoCore {

class ParentsArea : public Installed<ParentsArea> {
public:
    virtual ~ParentsArea() = default;
    virtual bool IsOpen() const { return false; }
    virtual void ShowSpinner(bool show) {}
};

}  // namespace LumoCore
