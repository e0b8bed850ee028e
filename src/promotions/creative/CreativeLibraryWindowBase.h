#pragma once
// What the creatives' game and bundle pages share: pop-up windows outside the
// library scene, opened by a cross-promotion whose call to action is the page.
// They record creative events instead of library analytics and keep the game
// silent while the trailer plays.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "library/LibraryPage.h"
#include "presentation/media/TextureComponent.h"
#include "presentation/media/VideoComponent.h"
#include "presentation/windows/Window.h"
#include "promotions/creative/CreativeModel.h"

namespace LumoCore::Library {
class LibraryData;
}  // namespace LumoCore::Library

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace LumoCore::Creative {

// What both pages share beyond the library's page: the panel's tweens, the trailer over the cover, closing.
class CreativeLibraryWindowBase : public Window, public Library::LibraryPage {
public:
    static constexpr int SOUND_CHANNEL = 2147483647;
    static constexpr float PORTRAIT_PHONE_SCALE = 1.1f;

    Engine::Ref<MediaGeneric::VideoComponent> _videoItem;
    Engine::Ref<MediaGeneric::TextureComponent> _textureItem;
    Engine::Ref<Engine::RectTransform> _window;

    void OnCloseButtonClick();
    void CloseWindow() override;
    void TweenIn();
    void TweenOut(std::function<void()> onFinish);
    bool IsTrailerMutingGame() const { return _mutedGame; }
    const std::shared_ptr<CreativeModel>& Model() const { return _creativeModel; }

    void OnCreated() override;
    void OnStarted() override;

    // The library's current data; none before it is read.
    static Library::LibraryData* CurrentLibrary();

protected:
    static void PlayClick();
    // Opens the page's template for the screen's orientation as a window of class W; none (logged)
    // when no window opens or it is of another class (then it is destroyed: nothing could close it).
    template <class W>
    static W* OpenPage(const char* templatePath, const char* wrongClassMessage) {
        Window* window = OpenPageWindow(templatePath);
        if (!window) return nullptr;
        if (auto* page = dynamic_cast<W*>(window)) return page;
        DiscardWrongPage(window, wrongClassMessage);
        return nullptr;
    }
    void SetTrailer(const std::string& videoUrl);
    void Unmute();

    std::shared_ptr<CreativeModel> _creativeModel;
    bool _mutedGame = false;

private:
    static Window* OpenPageWindow(const char* templatePath);
    static void DiscardWrongPage(Window* window, const char* message);
    std::optional<Engine::Vector3> _baseScale;
};

}  // namespace LumoCore::Creative
