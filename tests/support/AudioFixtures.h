/*
 * Builds audio test data: Sine computes interleaved float samples, WriteTone encodes them through
 * libsndfile using the format code from SfFormat, and ReadBytes loads a file back for comparing.
 * TempDir gives a test a folder to write into, and its File method makes the paths that WriteTone
 * takes.
 */
#pragma once
// Sound files made on the spot for audio tests: a sine tone written through
// libsndfile in the asked container and codec.
#include <sndfile.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace TestAudio {

enum class Format { Wav, Ogg, Mp3, Flac };

inline const char* Extension(Format f) {
    switch (f) {
        case Format::Wav: return ".wav";
        case Format::Ogg: return ".ogg";
        case Format::Mp3: return ".mp3";
        case Format::Flac: return ".flac";
    }
    return "";
}

inline int SfFormat(Format f) {
    switch (f) {
        case Format::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case Format::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case Format::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        case Format::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    }
    return 0;
}

// The frame count is rounded, not cut, so a product that lands just under a whole number loses no
// frame. Every channel of a frame gets the same value: 0.5 s at 48000 Hz in stereo is 24000 frames
// and 48000 floats.
inline std::vector<float> Sine(double seconds, int rate, int channels, double hz = 440.0, float amplitude = 0.5f) {
    size_t frames = size_t(std::llround(seconds * rate));
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = amplitude * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return out;
}

// Writes a sine tone; answers false when the codec is not available.
inline bool WriteTone(const std::string& path, Format format, double seconds, int rate, int channels, double hz = 440.0,
                      float amplitude = 0.5f) {
    // libsndfile creates the file but not its folder, so this has to come before sf_open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SfFormat(format);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    auto samples = Sine(seconds, rate, channels, hz, amplitude);
    // sf_writef_float counts frames, not single samples, hence the division by the channel count.
    sf_writef_float(f, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(f);
    return true;
}

// A file that cannot be opened gives "", the same as an empty file.
inline std::string ReadBytes(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    // The process id and a running counter keep apart parallel test processes and several objects
    // with the same tag.
    explicit TempDir(const std::string& tag) {
        _path = std::filesystem::temp_directory_path() /
                ("lumo-audio-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(_counter()++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string File(const std::string& name) const { return (_path / name).string(); }
    std::string path() const { return _path.string(); }

private:
    static int& _counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path _path;
};

}  // namespace TestAudio
