#pragma once
// A window that belongs to a creative: its destruction moves the auto-pop queue on.
#include <memory>

#include "promotions/creative/CreativeModel.h"

namespace LumoCore::Creative {

class ICreativePopup {
public:
    virtual ~ICreativePopup() = default;
    virtual std::shared_ptr<CreativeModel> MyCreativeModel() const = 0;
};

}  // namespace LumoCore::Creative
