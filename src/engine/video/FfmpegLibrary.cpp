/*
 * Fills the Api table with FFmpeg functions looked up at run time. Open joins the library opening
 * and one Resolve per function in a single && chain, so the first failure ends it and leaves its
 * reason in lib.error. Load runs Open through LoadOnce, so a failure also lasts for the rest of
 * the run.
 */
#include "engine/video/FfmpegLibrary.h"

#include "engine/util/RuntimeLibrary.h"

namespace Engine::Ffmpeg {

namespace {

// LUMO_SONAME(avformat, 7) would give "libavformat.so.7".
#define LUMO_SONAME(lib, major) ("lib" #lib ".so." + std::to_string(major))

RuntimeLibrary::Loaded<Api> Open() {
    RuntimeLibrary::Loaded<Api> l;
    RuntimeLibrary::Set lib("the video libraries", true);
    // The dependencies (libavcodec, libavutil) come with libavformat; the
    // converters are opened on their own.
#define LUMO_FFMPEG_RESOLVE(name) &&lib.Resolve(l.api.name, #name)
    if (!(lib.Open({LUMO_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), LUMO_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                    LUMO_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), LUMO_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
                    LUMO_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)})
              LUMO_FFMPEG_FUNCTIONS(LUMO_FFMPEG_RESOLVE))) {
        l.error = lib.error;
        return l;
    }
#undef LUMO_FFMPEG_RESOLVE
    l.ok = true;
    return l;
}

}  // namespace

const Api* Load(std::string* error) { return RuntimeLibrary::LoadOnce<Api, Open>(error); }

}  // namespace Engine::Ffmpeg
