/*
 * Opens SDL2_image at run time and fills a table with its functions for callers to use.
 */
#include "engine/render/ImageLibrary.h"

#include "engine/util/RuntimeLibrary.h"

namespace Engine::SdlImage {

namespace {

RuntimeLibrary::Loaded<Api> Open() {
    RuntimeLibrary::Loaded<Api> l;
    RuntimeLibrary::Set lib("the image library");
// Each listed function adds one more && to the condition, so resolving stops at the first one not
// found.
#define LUMO_SDL_IMAGE_RESOLVE(name) &&lib.Resolve(l.api.name, #name)
    if (!(lib.Open({"libSDL2_image-2.0.so.0"}) LUMO_SDL_IMAGE_FUNCTIONS(LUMO_SDL_IMAGE_RESOLVE))) {
        l.error = lib.error;
        return l;
    }
#undef LUMO_SDL_IMAGE_RESOLVE
    l.api.IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    l.ok = true;
    return l;
}

}  // namespace

const Api* Load(std::string* error) { return RuntimeLibrary::LoadOnce<Api, Open>(error); }

}  // namespace Engine::SdlImage
