#pragma once
// The home scene's per-scene singleton: makes the home buttons canvas once no
// transition runs and the library data is ready (or 3 s have passed), and lets
// features keep the bottom corners empty.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "core/LibraryState.h"

namespace LumoCore {

class HomeButtonsCanvas;

class HomeLayout final : public Engine::Component {
public:
    static constexpr float MAX_TIME_TO_WAIT = 3.0f;

    static HomeLayout* Instance() { return _instance; }

    // Template path of the home buttons canvas (scene data).
    std::string templatePath;

    bool IsClearBottomRightCalled() const { return _isClearBottomRightCalled; }
    bool IsClearBottomLeftCalled() const { return _isClearBottomLeftCalled; }
    HomeButtonsCanvas* homeButtonsCanvas() const;

    void Show();
    void Hide();
    void HideAndDestroy();
    void ClearBottomRight();
    void ClearBottomLeft();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    static void ResetForTests() { _instance = nullptr; }

private:
    Engine::Routine StartRoutineBody();
    static bool IsLibraryReady() { return LibraryState::Get().IsReady(); }

    static inline HomeLayout* _instance = nullptr;
    Engine::Ref<HomeButtonsCanvas> _homeButtonsCanvas;
    bool _isClearBottomRightCalled = false;
    bool _isClearBottomLeftCalled = false;
};

}  // namespace LumoCore
