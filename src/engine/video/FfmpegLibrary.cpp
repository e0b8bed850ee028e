#include "engine/video/FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace Engine::Ffmpeg {

namespace {

#define LUMO_SONAME(lib, major) ("lib" #lib ".so." + std::to_string(major))

struct Loaded {
    Api api;
    std::string error;
    bool ok = false;
};

Loaded Open() {
    Loaded l;
    // The dependencies (libavcodec, libavutil) come with libavformat; the
    // converters are opened on their own.
    const std::string names[] = {LUMO_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
                                 LUMO_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                                 LUMO_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
                                 LUMO_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                                 LUMO_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)};
    void* handles[5] = {};
    for (int i = 0; i < 5; ++i) {
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            l.error = "the video libraries cannot be loaded: " + std::string(why ? why : names[i]);
            return l;
        }
    }
    auto find = [&](const char* name) -> void* {
        for (void* h : handles)
            if (void* f = dlsym(h, name)) return f;
        return nullptr;
    };
#define LUMO_FFMPEG_RESOLVE(name)                                                          \
    l.api.name = reinterpret_cast<decltype(&::name)>(find(#name));                         \
    if (!l.api.name) {                                                                     \
        l.error = "the video libraries lack the function " #name;                          \
        return l;                                                                          \
    }
    LUMO_FFMPEG_FUNCTIONS(LUMO_FFMPEG_RESOLVE)
#undef LUMO_FFMPEG_RESOLVE
    l.ok = true;
    return l;  // the libraries stay open for the rest of the run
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

}  // namespace Engine::Ffmpeg
