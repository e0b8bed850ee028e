#pragma once
// Saves a heartbeat every 180 s, so that a run that ended without a pause
// (killed, crashed) can still be reported at the next start as alive until then.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::Analytics {

struct GameTimestamp {
    int32_t gameId = 0;
    int64_t timestamp = 0;
    LUMO_RECORD_FIELDS(gameId, timestamp)
};

class AnalyticsAliveTracker : public Engine::Component {
public:
    static constexpr const char* KEY = "LumoCore_Analytics_AliveTracker";
    static constexpr float HEARTBEAT_SECONDS = 180.0f;

    // Restarts the heartbeat (only while analytics is on): the next save is 180 s from now.
    void ResetTimer();
    // The last saved heartbeat; null when there is none or it cannot be read.
    std::shared_ptr<GameTimestamp> GetLastAliveSaveTime() const;
    // Writes a heartbeat now (on a worker thread).
    void SaveAlive();
    bool IsRunning() const { return _routine.IsRunning(); }

    ENGINE_CLONEABLE(AnalyticsAliveTracker)

private:
    Engine::Routine Heartbeat();
    static std::string FileName();
    // Saves run on threads of their own and may finish out of order: the file keeps the latest beat.
    struct Writer {
        std::mutex mutex;
        int64_t lastWritten = 0;
    };
    std::shared_ptr<Writer> _writer = std::make_shared<Writer>();
    Engine::RoutineHandle _routine;
};

}  // namespace LumoCore::Analytics
