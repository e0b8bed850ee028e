#pragma once
// The cloud environment of the run (keys, logs and addresses depend on it).
// The online layer installs the cloud client's choice; without it, Prod.
#include "core/CloudTypes.h"
#include "core/Installed.h"

namespace LumoCore {

class CloudEnvironmentSource : public Installed<CloudEnvironmentSource> {
public:
    virtual ~CloudEnvironmentSource() = default;
    virtual EnvType Environment() const { return EnvType::Prod; }
};

}  // namespace LumoCore
