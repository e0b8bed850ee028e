#pragma once
// The parents' area as the layers below it see it: whether it is open, its
// own loading spinner (shown there in place of the click blocker), and the
// paths of the parents' page that server messages send it to. The parents'
// layer installs its manager's; with nothing installed it is never open and
// cannot be opened.
#include <string>

#include "core/Installed.h"

namespace LumoCore {

class ParentsArea : public Installed<ParentsArea> {
public:
    virtual ~ParentsArea() = default;
    virtual bool IsOpen() const { return false; }
    virtual void ShowSpinner(bool show) {}
    // The open area's web view sent to a path of the parents' page.
    virtual void ShowInWebView(const std::string& path) {}
    // The area opened at a path; false when there is no area to open.
    virtual bool OpenAt(const std::string& path) { return false; }
};

}  // namespace LumoCore
