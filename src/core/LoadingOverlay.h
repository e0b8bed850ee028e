#pragma once
// The window layer's part of the loading overlay (Utils::ShowAvalibleLoading):
// the back key, off while a request is on its way, and the click blocker over
// the screen. The presentation layer installs its window manager's; with
// nothing installed there is nothing to block.
#include "core/Installed.h"

namespace LumoCore {

class LoadingOverlay : public Installed<LoadingOverlay> {
public:
    virtual ~LoadingOverlay() = default;
    virtual void SetBackButtonEnable(bool enable) {}
    virtual void ShowClickBlocker(bool show) {}
};

}  // namespace LumoCore
