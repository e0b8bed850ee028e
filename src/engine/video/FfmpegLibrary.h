#pragma once
// FFmpeg's libraries, opened at the first video rather than at process start:
// with the codec libraries they pull in they cost about 40 ms of every start,
// and most runs play no video.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace Engine::Ffmpeg {

// Every FFmpeg function the video player calls.
#define LUMO_FFMPEG_FUNCTIONS(X)                                                                                   \
    X(av_dict_free) X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref)    \
    X(av_guess_frame_rate) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame)               \
    X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_flush_buffers)    \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame)            \
    X(avcodec_send_packet) X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input)            \
    X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_scale)             \
    X(sws_getCachedContext) X(sws_freeContext)

struct Api {
#define LUMO_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    LUMO_FFMPEG_FUNCTIONS(LUMO_FFMPEG_POINTER)
#undef LUMO_FFMPEG_POINTER
};

// Opens the libraries of the versions this program was built against, once
// (main thread); later calls answer the same. Null, with `error` set, when a
// library or a function is missing.
const Api* Load(std::string* error);

}  // namespace Engine::Ffmpeg
