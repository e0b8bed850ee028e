#pragma once
// A game or bundle page inside the library scene: a component made from its
// template on first use, shown again for each entry and hidden by Close. It
// puts the entry's cover and trailer on its reused pictures and reports the
// closing to the library.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "library/LibraryPage.h"

namespace LumoCore::Library {

class LibraryTextureComponent;
class LibraryVideoComponent;

class LibraryScenePage : public Engine::Component, public LibraryPage {
public:
    Engine::Ref<LibraryVideoComponent> _videoItem;
    Engine::Ref<LibraryTextureComponent> _textureItem;

    bool IsShown() const;
    void Close();

protected:
    // The cover at once; the trailer replaces it once ready, unless another Show or Close came first.
    void ShowCoverAndTrailer(const std::string& coverUrl, const std::string& videoUrl);

private:
    // Each Show numbers itself, so a trailer of an earlier entry never hides this one's cover.
    uint64_t _showSerial = 0;
};

}  // namespace LumoCore::Library
