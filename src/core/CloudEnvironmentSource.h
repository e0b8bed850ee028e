#pragma once
// The cloud environment of the run (keys, logs and addresses depend on it).
// The online layer installs the cloud client's choice; without it, Prod.
#include "core/CloudTypes.h"
#include "core/Installed.h"

namespace LumoCore {

class CloudEnvironmentSource : public Installed<CloudEnvironmentSource> {
public:
    virtual EnvType Environment() const = 0;

protected:
    ~CloudEnvironmentSource() = default;
};

}  // namespace LumoCore
