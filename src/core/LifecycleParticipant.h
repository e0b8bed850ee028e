#pragma once
// A subsystem that follows the app's pause and resume. Each one holds a fixed
// rank, so the calls keep their order whatever order the managers start in.
#include <cstdint>

namespace LumoCore {

class LifecycleParticipant {
public:
    virtual void OnGamePause() {}
    virtual void OnGameResume() {}

protected:
    ~LifecycleParticipant() = default;
};

// A participant that is a plain function on resume (static caches, or a
// manager reached through its current instance).
class ResumeFunction final : public LifecycleParticipant {
public:
    explicit ResumeFunction(void (*resume)()) : _resume(resume) {}
    void OnGameResume() override { _resume(); }

private:
    void (*_resume)();
};

// Order of the calls, first to last. One participant per rank.
enum class LifecycleRank {
    LocalizationInfo,
    Keychain,
    FileStore,
    AppsOnDeviceScan,     // Android only
    AndroidSharedFolder,  // Android only
    Cloud,
    GameMode,
    LibraryData,
    Analytics,
    Count
};

// Holds a rank for as long as it lives; moving it hands the rank on. A copy
// (a cloned component) holds nothing until it registers itself.
class LifecycleRegistration {
public:
    LifecycleRegistration() = default;
    LifecycleRegistration(LifecycleRank rank, std::uint64_t id) : _rank(rank), _id(id) {}
    LifecycleRegistration(LifecycleRegistration&& other) noexcept { *this = static_cast<LifecycleRegistration&&>(other); }
    LifecycleRegistration& operator=(LifecycleRegistration&& other) noexcept;
    LifecycleRegistration(const LifecycleRegistration&) {}
    LifecycleRegistration& operator=(const LifecycleRegistration&) = delete;
    ~LifecycleRegistration() { Reset(); }

    void Reset();

private:
    LifecycleRank _rank = LifecycleRank::Count;
    std::uint64_t _id = 0;
};

}  // namespace LumoCore
