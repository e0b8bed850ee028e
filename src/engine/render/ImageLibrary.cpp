#include "engine/render/ImageLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace Engine::SdlImage {

namespace {

constexpr const char* SONAME = "libSDL2_image-2.0.so.0";

struct Loaded {
    Api api;
    std::string error;
    bool ok = false;
};

Loaded Open() {
    Loaded l;
    void* handle = dlopen(SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = "the image library cannot be loaded: " + std::string(why ? why : SONAME);
        return l;
    }
#define LUMO_SDL_IMAGE_RESOLVE(name)                                              \
    l.api.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));      \
    if (!l.api.name) {                                                            \
        l.error = "the image library lacks the function " #name;                  \
        return l;                                                                 \
    }
    LUMO_SDL_IMAGE_FUNCTIONS(LUMO_SDL_IMAGE_RESOLVE)
#undef LUMO_SDL_IMAGE_RESOLVE
    l.api.IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    l.ok = true;
    return l;  // the library stays open for the rest of the run
}

}  // namespace

const Api* Load(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Open(); });
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace Engine::SdlImage
