#include "core/AppLifecycleListener.h"

#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"

namespace LumoCore {

namespace {
// Plain data, so a handle released during static destruction still finds it.
struct Slot {
    LifecycleParticipant* participant = nullptr;
    std::uint64_t id = 0;
};
Slot slots[static_cast<int>(LifecycleRank::Count)];
std::uint64_t lastId = 0;

bool IsAndroidOnly(LifecycleRank rank) {
    return rank == LifecycleRank::AppsOnDeviceScan || rank == LifecycleRank::AndroidSharedFolder;
}

template <typename Call>
void ForEachParticipant(Call call) {
    for (int i = 0; i < static_cast<int>(LifecycleRank::Count); ++i) {
        if (IsAndroidOnly(static_cast<LifecycleRank>(i)) && !Utils::IsAndroid) continue;
        if (LifecycleParticipant* p = slots[i].participant) call(*p);
    }
}
}  // namespace

LifecycleRegistration& LifecycleRegistration::operator=(LifecycleRegistration&& other) noexcept {
    if (this != &other) {
        Reset();
        _rank = other._rank;
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void LifecycleRegistration::Reset() {
    if (_id != 0) AppLifecycleListener::Unregister(_rank, _id);
    _id = 0;
}

LifecycleRegistration AppLifecycleListener::Register(LifecycleRank rank, LifecycleParticipant& participant) {
    Slot& slot = slots[static_cast<int>(rank)];
    slot = {&participant, ++lastId};
    return {rank, slot.id};
}

void AppLifecycleListener::Unregister(LifecycleRank rank, std::uint64_t id) {
    Slot& slot = slots[static_cast<int>(rank)];
    if (slot.id == id) slot = {};  // else a later registration holds the rank
}

void AppLifecycleListener::OnCreated() {
    if (!LumoCore::KeepFirstInstance(Instance, this)) return;
}

void AppLifecycleListener::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

bool AppLifecycleListener::IsInStartScene() { return Engine::SceneManager::GetActiveScene().name() == "Start"; }

void AppLifecycleListener::OnAppPause(bool paused) {
    if (Instance != this) return;
    // Counts both directions: one pause and its resume add 2.
    ++ApplicationPauseCounter;
    Utils::SystemLog(std::string("OnAppPause[") + (paused ? "True" : "False") + "] Count[" + std::to_string(ApplicationPauseCounter) + "]");
    if (paused)
        PauseFanOut();
    else
        ResumeFanOut();
}

void AppLifecycleListener::PauseFanOut() {
    if (IsInStartScene()) return;
    OnGamePauseAction.Raise();
    ForEachParticipant([](LifecycleParticipant& p) { p.OnGamePause(); });
}

void AppLifecycleListener::ResumeFanOut() {
    if (IsInStartScene()) return;
    ForEachParticipant([](LifecycleParticipant& p) { p.OnGameResume(); });
    OnGameResumeAction.Raise();
}

void AppLifecycleListener::OnAppQuit() { IsApplicationQuitting = true; }

void AppLifecycleListener::ResetForTests() {
    Instance = nullptr;
    IsApplicationQuitting = false;
    ApplicationPauseCounter = 0;
    OnGamePauseAction.Clear();
    OnGameResumeAction.Clear();
    for (Slot& slot : slots) slot = {};
}

LUMO_TEST_RESET(Core, AppLifecycleListener::ResetForTests);

}  // namespace LumoCore
