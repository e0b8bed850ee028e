#pragma once
// The library keeps the shared pictures it downloaded while screens outside
// its own scene show them: a count per picture name. The library installs its
// counts at start; with nothing installed nothing is counted.
#include <string>

#include "core/Installed.h"

namespace LumoCore::MediaGeneric {

class OutsideSceneTextureRefs : public Installed<OutsideSceneTextureRefs> {
public:
    virtual ~OutsideSceneTextureRefs() = default;
    virtual void Increment(const std::string& textureName) {}
    virtual void Decrement(const std::string& textureName) {}
};

}  // namespace LumoCore::MediaGeneric
