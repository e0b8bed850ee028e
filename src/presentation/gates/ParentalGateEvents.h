#pragma once
// What the parental gates report to analytics. The online layer installs the
// analytics manager's event factory; until then the reports go nowhere.
#include "core/Installed.h"

#include "engine/util/EnumNames.h"

namespace LumoCore::Analytics {

enum class ParentalGateType : int { None = 0, Date = 1, Math = 2 };

}  // namespace LumoCore::Analytics

LUMO_ENUM_NAMES(LumoCore::Analytics::ParentalGateType, {LumoCore::Analytics::ParentalGateType::None, "None"},
                {LumoCore::Analytics::ParentalGateType::Date, "Date"}, {LumoCore::Analytics::ParentalGateType::Math, "Math"})

namespace LumoCore {

class ParentalGateEvents : public Installed<ParentalGateEvents> {
public:
    // The analytics event types of the four reports (their numbers in the event catalogue).
    enum class Kind : int { Opened = 9, Closed = 10, Failed = 11, Succeeded = 12 };

    virtual ~ParentalGateEvents() = default;
    virtual void Report(Kind kind, Analytics::ParentalGateType gateType) {}

    static void Raise(Kind kind, Analytics::ParentalGateType gateType);
};

}  // namespace LumoCore
