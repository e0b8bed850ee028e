#pragma once
// Video playback on FFmpeg's libraries: a built-in clip (a file under the
// assets, loaded by path like other resources) or an address (http, https or
// a local file) is prepared, then played into a texture on the frame clock
// (scaled time: a paused scene holds its video). The first audio track is
// decoded whole when preparing and plays through the mixer in step with the
// pictures; it can be muted. Pictures larger than 8192 on a side are refused.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"

namespace Engine {

class AudioClip;
class AudioSource;

class VideoClip {
public:
    explicit VideoClip(std::string path) : _path(std::move(path)) {}
    const std::string& path() const { return _path; }
    // .mp4, .webm, .mkv, .mov files under the resources root.
    static void RegisterResourceLoader();

private:
    std::string _path;
};

enum class VideoSource { VideoClip, Url };

class VideoDecoder;

class VideoPlayer final : public Component {
public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<VideoPlayer>(*this); }

    VideoSource source = VideoSource::Url;
    std::shared_ptr<VideoClip> clip;
    bool isLooping = false;
    bool playOnAwake = false;

    Event<VideoPlayer&> prepareCompleted;
    Event<VideoPlayer&> started;
    Event<VideoPlayer&> loopPointReached;
    Event<VideoPlayer&, const std::string&> errorReceived;

    const std::string& url() const { return _url; }
    // Only http, https and local files; anything else is refused (false, logged).
    bool SetUrl(const std::string& url);
    void SetClip(std::shared_ptr<VideoClip> videoClip);

    // Opens the source and decodes its first picture; prepareCompleted (or
    // errorReceived) is raised in the next frame.
    void Prepare();
    bool isPrepared() const { return _prepared; }
    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _prepared && !_playing; }

    double time() const { return _time; }
    double length() const;
    int64_t frame() const { return _frame; }
    int width() const;
    int height() const;
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }

    uint16_t audioTrackCount() const;
    void SetDirectAudioMute(uint16_t track, bool mute);
    bool GetDirectAudioMute(uint16_t track) const { return track == 0 && _mute; }

    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Fail(const std::string& message);
    void Close();
    bool ShowFramesUpTo(double t);
    void StartAudio(double at);

    std::string _url;
    std::unique_ptr<VideoDecoder> _decoder;
    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<AudioClip> _audio;
    Ref<AudioSource> _audioSource;
    bool _preparePending = false;
    bool _prepared = false;
    bool _playing = false;
    bool _mute = false;
    double _time = 0;
    int64_t _frame = -1;
};

}  // namespace Engine
