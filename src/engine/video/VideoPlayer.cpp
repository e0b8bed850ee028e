/*
 * Plays a video by decoding it on the frame clock and copying the due picture into a texture, with
 * the sound decoded in advance and handed to an AudioSource. Prepare only sets a flag; the next
 * OnFrame opens a VideoDecoder, shows the first picture, decodes the sound and raises
 * prepareCompleted. Later frames advance _time, and ShowFramesUpTo pulls pictures from the decoder
 * until it has caught up. Failures go through Fail, which closes everything before raising
 * errorReceived. The FFmpeg function table FF is shared by all decoders and is set by the first
 * successful Open, so it must not be used before that.
 */
#include "engine/video/VideoPlayer.h"


#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/video/FfmpegLibrary.h"

namespace Engine {

namespace {
// FFmpeg's functions, once the first decoder has opened the libraries.
const Ffmpeg::Api* FF = nullptr;

constexpr int MAX_SIDE = 8192;
// Sound is resampled to this rate whatever the source has, and the AudioClip is created with the
// same number.
constexpr int AUDIO_RATE = 44100;
// At most ten minutes of decoded sound are kept (about 200 MB of floats).
constexpr int64_t MAX_AUDIO_FRAMES = int64_t(AUDIO_RATE) * 600;

// The protocols a source may reach. A web address reaches the web only: a
// playlist it serves must not name a file of the device.
const char* ProtocolsFor(const std::string& location) {
    const bool web = location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
    return web ? "http,https,tcp,tls,crypto" : "file,http,https,tcp,tls,crypto";
}

// Needs FF to be loaded, so the failure of the load itself is reported with its own text instead.
std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    FF->av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

// One open media file: its video stream decoded picture by picture into
// RGBA, its first audio stream decoded whole on request.
class VideoDecoder {
public:
    ~VideoDecoder() { Close(); }

    // May fail halfway with some members already allocated; the destructor releases whatever was
    // reached. A decoder is meant to be opened once, and the player makes a new one for each
    // preparation.
    bool Open(const std::string& location, std::string& error) {
        std::string loadError;
        // A failed load leaves FF null, which is what Close checks before calling through it.
        if (!FF && !(FF = Ffmpeg::Load(&loadError))) return Err(error, loadError);
        AVDictionary* options = nullptr;
        // Local files and the web only; no other protocol may be reached from a media address.
        FF->av_dict_set(&options, "protocol_whitelist", ProtocolsFor(location), 0);
        FF->av_dict_set(&options, "rw_timeout", "10000000", 0);  // 10 s without data ends a network read
        int r = FF->avformat_open_input(&_format, location.c_str(), nullptr, &options);
        // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or
        // not the open succeeded.
        FF->av_dict_free(&options);
        if (r < 0) return Err(error, "cannot open [" + location + "]: " + AvError(r));
        if ((r = FF->avformat_find_stream_info(_format, nullptr)) < 0) return Err(error, "no stream information: " + AvError(r));
        _video = FF->av_find_best_stream(_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (_video < 0) return Err(error, "no video stream in [" + location + "]");
        // A negative index means no sound and is not an error; hasAudio() and DecodeAudio test for
        // it.
        _audio = FF->av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        AVStream* vs = _format->streams[_video];
        const AVCodec* codec = FF->avcodec_find_decoder(vs->codecpar->codec_id);
        if (!codec) return Err(error, "no decoder for the video stream");
        // Checked before the decoder is opened and before the RGBA buffer is sized from the
        // picture: 8192 x 8192 at 4 bytes each is already 256 MiB.
        if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0 || vs->codecpar->width > MAX_SIDE ||
            vs->codecpar->height > MAX_SIDE)
            return Err(error, "picture size " + std::to_string(vs->codecpar->width) + "x" +
                                  std::to_string(vs->codecpar->height) + " is outside 1.." + std::to_string(MAX_SIDE));
        _codec = FF->avcodec_alloc_context3(codec);
        FF->avcodec_parameters_to_context(_codec, vs->codecpar);
        _codec->thread_count = 1;  // one core: decoding shares the main thread's frame budget
        if ((r = FF->avcodec_open2(_codec, codec, nullptr)) < 0) return Err(error, "cannot open the decoder: " + AvError(r));
        // The output size is fixed from here on; Convert scales any picture of another size to it.
        _width = _codec->width;
        _height = _codec->height;
        _timeBase = av_q2d(vs->time_base);
        const AVRational fr = FF->av_guess_frame_rate(_format, vs, nullptr);
        // The rate is later used as a divisor, so an unknown one falls back to 30 instead of 0.
        _frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 30.0;
        // The container counts in units of AV_TIME_BASE, so 12500000 gives 12.5 seconds. Without
        // it the stream's own duration is used, and 0 stands for unknown.
        _duration = _format->duration > 0 ? double(_format->duration) / AV_TIME_BASE
                                          : (vs->duration > 0 ? vs->duration * _timeBase : 0.0);
        _frameAv = FF->av_frame_alloc();
        _packet = FF->av_packet_alloc();
        _rgba.assign(size_t(_width) * _height * 4, 0);
        return true;
    }

    // Next picture into rgba(); false at the end or on a decoding error.
    bool Next(std::string& error) {
        // Asks the decoder for a picture first and feeds it another packet only when it answers
        // EAGAIN, since one packet may yield no picture or several.
        while (true) {
            int r = FF->avcodec_receive_frame(_codec, _frameAv);
            if (r == 0) {
                const int64_t ts = _frameAv->best_effort_timestamp;
                // A picture without a timestamp is placed one frame after the previous one.
                _pts = ts == AV_NOPTS_VALUE ? _pts + 1.0 / _frameRate : double(ts) * _timeBase - StartTime();
                const bool ok = Convert();
                FF->av_frame_unref(_frameAv);
                if (!ok) return Err(error, "a picture could not be converted");
                return true;
            }
            // The end leaves error untouched; the caller tells it from a failure by the empty
            // text.
            if (r == AVERROR_EOF) return false;
            if (r != AVERROR(EAGAIN)) return Err(error, "decoding failed: " + AvError(r));
            if (_drained) {
                FF->avcodec_send_packet(_codec, nullptr);
                continue;
            }
            r = FF->av_read_frame(_format, _packet);
            // A failed read counts as the end of the file. The null packet then makes the decoder
            // give out the pictures it still holds back.
            if (r < 0) {
                _drained = true;
                FF->avcodec_send_packet(_codec, nullptr);
                continue;
            }
            if (_packet->stream_index == _video) {
                int s = FF->avcodec_send_packet(_codec, _packet);
                if (s < 0 && s != AVERROR(EAGAIN)) {
                    FF->av_packet_unref(_packet);
                    return Err(error, "a damaged packet: " + AvError(s));
                }
            }
            // Each packet read must be released before the next read, including those of other
            // streams, which are skipped.
            FF->av_packet_unref(_packet);
        }
    }

    // Flushing is needed because a drained decoder takes no more packets until it is reset; it
    // also drops pictures from before the jump. The backward flag lets the seek land on a key
    // frame at or before time 0.
    bool Rewind() {
        _drained = false;
        _pts = 0;
        FF->avcodec_flush_buffers(_codec);
        return FF->av_seek_frame(_format, _video, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    }

    // The first audio track as interleaved stereo floats at AUDIO_RATE; empty when there is none.
    std::vector<float> DecodeAudio(std::string& error) {
        std::vector<float> out;
        if (_audio < 0) return out;
        AVStream* as = _format->streams[_audio];
        const AVCodec* codec = FF->avcodec_find_decoder(as->codecpar->codec_id);
        if (!codec) return out;
        AVCodecContext* ctx = FF->avcodec_alloc_context3(codec);
        FF->avcodec_parameters_to_context(ctx, as->codecpar);
        SwrContext* swr = nullptr;
        AVFrame* frame = FF->av_frame_alloc();
        AVPacket* packet = FF->av_packet_alloc();
        AVFormatContext* format = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVDictionary* options = nullptr;
        FF->av_dict_set(&options, "protocol_whitelist", ProtocolsFor(_format->url), 0);
        // A second reader of the same source, so the pictures' position is untouched.
        bool ok = FF->avcodec_open2(ctx, codec, nullptr) >= 0 &&
                  FF->avformat_open_input(&format, _format->url, nullptr, &options) >= 0 &&
                  FF->avformat_find_stream_info(format, nullptr) >= 0;
        FF->av_dict_free(&options);
        // The resampler is set up only after the codec is open, because it takes its input layout,
        // format and rate from the codec context.
        if (ok && FF->swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, AUDIO_RATE, &ctx->ch_layout, ctx->sample_fmt,
                                      ctx->sample_rate, 0, nullptr) >= 0 &&
            FF->swr_init(swr) >= 0) {
            // Appends one frame's sound to out. The buffer first grows to the most the resampler
            // may give, then shrinks to what came: with a bound of 1100 and 1024 delivered, 2200
            // floats are added and 2048 kept. A null frame fetches what the resampler still holds.
            auto drain = [&](AVFrame* f) {
                const int max = FF->swr_get_out_samples(swr, f ? f->nb_samples : 0);
                if (max <= 0) return;
                const size_t at = out.size();
                out.resize(at + size_t(max) * 2);
                uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
                const int got = FF->swr_convert(swr, &dst, max, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                            f ? f->nb_samples : 0);
                out.resize(at + size_t(std::max(0, got)) * 2);
            };
            // Two floats make one frame, hence the halving. The limit is tested between packets,
            // so the last packet may run slightly past it.
            while (FF->av_read_frame(format, packet) >= 0 && int64_t(out.size() / 2) < MAX_AUDIO_FRAMES) {
                if (packet->stream_index == _audio && FF->avcodec_send_packet(ctx, packet) >= 0)
                    while (FF->avcodec_receive_frame(ctx, frame) >= 0) {
                        drain(frame);
                        FF->av_frame_unref(frame);
                    }
                FF->av_packet_unref(packet);
            }
            // Empties the decoder first and the resampler after it, so the tail of the sound is
            // not cut off.
            FF->avcodec_send_packet(ctx, nullptr);
            while (FF->avcodec_receive_frame(ctx, frame) >= 0) {
                drain(frame);
                FF->av_frame_unref(frame);
            }
            drain(nullptr);
        } else {
            error = "the audio track could not be decoded";
            out.clear();
        }
        // Reached on success and failure alike; these functions accept pointers that are still
        // null.
        FF->swr_free(&swr);
        FF->av_frame_free(&frame);
        FF->av_packet_free(&packet);
        FF->avformat_close_input(&format);
        FF->avcodec_free_context(&ctx);
        return out;
    }

    int width() const { return _width; }
    int height() const { return _height; }
    double pts() const { return _pts; }
    double duration() const { return _duration; }
    double frameRate() const { return _frameRate; }
    bool hasAudio() const { return _audio >= 0; }
    const std::vector<uint8_t>& rgba() const { return _rgba; }

private:
    // Some streams do not start at 0. With a time base of 1/1000 and a start of 500, a timestamp
    // of 1500 becomes 1.0 second.
    double StartTime() const {
        const int64_t s = _format->streams[_video]->start_time;
        return s == AV_NOPTS_VALUE ? 0.0 : double(s) * _timeBase;
    }
    bool Convert() {
        // Reuses the scaler while size and format stay the same and replaces it otherwise, so the
        // result must be stored back into _sws.
        _sws = FF->sws_getCachedContext(_sws, _frameAv->width, _frameAv->height, AVPixelFormat(_frameAv->format), _width,
                                    _height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!_sws) return false;
        // Rows bottom-up: textures here have their first row at the bottom.
        uint8_t* dst[1] = {_rgba.data() + size_t(_height - 1) * _width * 4};
        // The negative stride walks upwards from the last row. For a 4 x 3 picture, rows are
        // written at bytes 32, 16 and 0.
        int stride[1] = {-_width * 4};
        return FF->sws_scale(_sws, _frameAv->data, _frameAv->linesize, 0, _frameAv->height, dst, stride) > 0;
    }
    bool Err(std::string& error, std::string text) {
        error = std::move(text);
        return false;
    }
    void Close() {
        if (!FF) return;  // never opened anything
        FF->sws_freeContext(_sws);
        FF->av_frame_free(&_frameAv);
        FF->av_packet_free(&_packet);
        FF->avcodec_free_context(&_codec);
        FF->avformat_close_input(&_format);
    }

    // All start null so that Close can run after an Open that stopped at any point.
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    SwsContext* _sws = nullptr;
    AVFrame* _frameAv = nullptr;
    AVPacket* _packet = nullptr;
    int _video = -1, _audio = -1;
    int _width = 0, _height = 0;
    // Except for the frame rate, these are in seconds; _timeBase is the seconds per timestamp unit
    // of the video stream.
    double _timeBase = 0, _frameRate = 30, _duration = 0, _pts = 0;
    bool _drained = false;
    std::vector<uint8_t> _rgba;
};

// ---- clips

void VideoClip::RegisterResourceLoader() {
    // Makes repeated calls harmless: the loader is registered once per run.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<VideoClip>({".mp4", ".webm", ".mkv", ".mov"}, [](const std::string& full) {
        return std::make_shared<VideoClip>(full);
    });
}

// ---- player

VideoPlayer::VideoPlayer() = default;
// A copy starts unprepared with the same settings.
VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : Component(o), source(o.source), clip(o.clip), isLooping(o.isLooping), playOnAwake(o.playOnAwake), _url(o._url),
      _mute(o._mute) {}
// Defined here because the header only declares VideoDecoder, and destroying the unique_ptr needs
// the full type.
VideoPlayer::~VideoPlayer() = default;

// A refused address changes nothing: the check comes before Close, so the current video goes on.
// "concat:a" is refused, while "videos/a:b.mp4" passes because its slash comes before the colon.
bool VideoPlayer::SetUrl(const std::string& url) {
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // "name:" before any '/' is a protocol to FFmpeg (concat:, pipe:, file:...), not a file name.
    const size_t colon = url.find(':');
    const bool scheme = colon != std::string::npos && url.find('/') > colon;
    if (url.empty() || (scheme && !web)) {
        Log::Error("VideoPlayer: refused address [" + url + "] (only http, https and files)");
        return false;
    }
    Close();
    _url = url;
    source = VideoSource::Url;
    return true;
}

// A null clip is accepted here and reported as an error when preparing.
void VideoPlayer::SetClip(std::shared_ptr<VideoClip> videoClip) {
    Close();
    clip = std::move(videoClip);
    source = VideoSource::VideoClip;
}

// Does nothing if already prepared or waiting. After a failure both flags are clear, so it can be
// tried again.
void VideoPlayer::Prepare() {
    if (_prepared || _preparePending) return;
    _preparePending = true;
}

double VideoPlayer::length() const { return _decoder ? _decoder->duration() : 0.0; }
int VideoPlayer::width() const { return _decoder ? _decoder->width() : 0; }
int VideoPlayer::height() const { return _decoder ? _decoder->height() : 0; }
// Counts decoded sound, so it is 0 before preparation and also when the track could not be
// decoded.
uint16_t VideoPlayer::audioTrackCount() const { return _audio ? 1 : 0; }

// The choice is remembered even without an AudioSource, and StartAudio applies it later.
void VideoPlayer::SetDirectAudioMute(uint16_t track, bool mute) {
    if (track != 0) return;
    _mute = mute;
    if (AudioSource* a = _audioSource.Get()) a->SetMute(mute);
}

// Closes before raising the event, so a handler sees an unprepared player and may set a new source
// at once.
void VideoPlayer::Fail(const std::string& message) {
    Log::Error("VideoPlayer: " + message);
    Close();
    errorReceived.Raise(*this, message);
}

// Keeps the texture and the AudioSource component for the next preparation; the texture still
// holds the last picture.
void VideoPlayer::Close() {
    _decoder.reset();
    _audio.reset();
    if (AudioSource* a = _audioSource.Get()) a->Stop();
    _prepared = _playing = _preparePending = false;
    _time = 0;
    _frame = -1;
}

// Moves on once t is more than half a frame past the shown picture: at 25 per second, the one at
// 0.40 stays until 0.42. A negative _frame forces at least one picture. False means the end or a
// failure; after a failure _decoder is null.
bool VideoPlayer::ShowFramesUpTo(double t) {
    std::string error;
    bool any = false;
    // Decode until the picture due at t; only the last one is uploaded.
    while (_frame < 0 || _decoder->pts() + 0.5 / _decoder->frameRate() < t) {
        if (!_decoder->Next(error)) {
            if (!error.empty()) Fail(error);
            return false;
        }
        ++_frame;
        any = true;
    }
    if (any && _texture) {
        _texture->SetPixels32(0, 0, _decoder->width(), _decoder->height(),
                              reinterpret_cast<const Color32*>(_decoder->rgba().data()));
        _texture->Apply();
    }
    return true;
}

// A start in the middle needs the jump to the clock's time, or the sound would run behind the
// pictures.
void VideoPlayer::StartAudio(double at) {
    AudioSource* a = _audioSource.Get();
    if (!_audio || !a) return;
    a->SetClip(_audio);
    a->SetMute(_mute);
    a->Play();
    if (at > 0) a->SetTime(static_cast<float>(at));
}

// Before preparation the wish to play is stored in playOnAwake, and OnFrame calls back here once
// ready.
void VideoPlayer::Play() {
    if (!_prepared) {
        playOnAwake = true;  // plays once prepared
        Prepare();
        return;
    }
    if (_playing) return;
    _playing = true;
    // Resumes only if the source still holds this video's sound and the clock has moved; otherwise
    // the sound is started at the current time.
    if (AudioSource* a = _audioSource.Get(); a && a->clip() == _audio && _time > 0) a->UnPause();
    else StartAudio(_time);
    started.Raise(*this);
}

void VideoPlayer::Pause() {
    if (!_playing) return;
    _playing = false;
    if (AudioSource* a = _audioSource.Get()) a->Pause();
}

void VideoPlayer::Stop() {
    // Read before Close, which clears the flag.
    const bool wasPrepared = _prepared;
    Close();
    if (wasPrepared) playOnAwake = false;
}

void VideoPlayer::OnStarted() {
    if (playOnAwake) Prepare();
}

// A frame that prepares does not advance the clock, so the time spent opening is not taken from
// the video in that call.
void VideoPlayer::OnFrame() {
    if (_preparePending) {
        _preparePending = false;
        std::string location = source == VideoSource::Url ? _url : (clip ? clip->path() : "");
        if (location.empty()) return Fail(source == VideoSource::Url ? "no address to play" : "no clip to play");
        std::error_code ec;
        const bool web = location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
        // The error code overload does not throw; a path that cannot be examined counts as no
        // file.
        if (!web && !std::filesystem::is_regular_file(location, ec))
            return Fail("no such file [" + location + "]");
        auto decoder = std::make_unique<VideoDecoder>();
        std::string error;
        if (!decoder->Open(location, error)) return Fail(error);
        _decoder = std::move(decoder);
        // A texture of the right size is reused, so whoever holds it keeps seeing the new video.
        if (!_texture || _texture->width() != _decoder->width() || _texture->height() != _decoder->height())
            _texture = std::make_shared<Texture2D>(_decoder->width(), _decoder->height());
        _frame = -1;
        _time = 0;
        if (!ShowFramesUpTo(0)) return;
        if (_frame < 0) return Fail("no picture in [" + location + "]");
        if (_decoder->hasAudio()) {
            std::vector<float> pcm = _decoder->DecodeAudio(error);
            if (!pcm.empty()) _audio = std::make_shared<AudioClip>("video sound", std::move(pcm), 2, AUDIO_RATE);
            else if (!error.empty()) Log::Warning("VideoPlayer: " + error + "; playing without sound");
        }
        // The component is added once and used again for later videos.
        if (_audio && !_audioSource) _audioSource = Ref<AudioSource>(gameObject()->AddComponent<AudioSource>());
        _prepared = true;
        prepareCompleted.Raise(*this);
        // The flags are tested again because a prepareCompleted handler may have started or closed
        // the player.
        if (playOnAwake && _prepared && !_playing) Play();
        return;
    }
    if (!_playing || !_decoder) return;
    _time += Time::deltaTime();
    if (ShowFramesUpTo(_time)) return;
    if (!_decoder) return;  // failed
    // The end: loop from the start, or stop on the last picture.
    if (isLooping) {
        // The clock and the picture count go back together with the decoder; a kept _time would
        // make the next call skip pictures to catch up.
        _decoder->Rewind();
        _time = 0;
        _frame = -1;
        ShowFramesUpTo(0);
        StartAudio(0);
        loopPointReached.Raise(*this);
    } else {
        // The player stays prepared, so isPaused() now answers true.
        _playing = false;
        loopPointReached.Raise(*this);
    }
}

void VideoPlayer::OnDestroyed() { Close(); }

}  // namespace Engine
