#pragma once
// What the parental gates report to analytics. The analytics manager connects
// the sink to its event factory; until then the reports go nowhere.
#include <functional>

#include "engine/util/EnumNames.h"

namespace LumoCore::Analytics {

enum class ParentalGateType : int { None = 0, Date = 1, Math = 2 };

}  // namespace LumoCore::Analytics

LUMO_ENUM_NAMES(LumoCore::Analytics::ParentalGateType, {LumoCore::Analytics::ParentalGateType::None, "None"},
                {LumoCore::Analytics::ParentalGateType::Date, "Date"}, {LumoCore::Analytics::ParentalGateType::Math, "Math"})

namespace LumoCore {

class ParentalGateEvents {
public:
    // The analytics event types of the four reports (their numbers in the event catalogue).
    enum class Kind : int { Opened = 9, Closed = 10, Failed = 11, Succeeded = 12 };

    static inline std::function<void(Kind kind, Analytics::ParentalGateType gateType)> sink;

    static void Raise(Kind kind, Analytics::ParentalGateType gateType) {
        if (sink) sink(kind, gateType);
    }
};

}  // namespace LumoCore
