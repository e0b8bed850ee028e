#pragma once
// Decoded sound: interleaved float samples (1 or 2 channels) at the file's own
// rate. Decoding goes through libsndfile (WAV, OGG, FLAC, MP3 and the rest it
// reads); the mixer resamples at play time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    // Frames (one sample per channel).
    int64_t samples() const { return _frames; }
    // Seconds.
    float length() const { return _frequency > 0 ? float(double(_frames) / _frequency) : 0.0f; }
    const std::vector<float>& data() const { return _data; }

    // A file on disk; null (and an error logged) when it cannot be read.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
    // Encoded bytes held in memory (e.g. a downloaded MP3); the format is read from the header.
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string_view bytes, const std::string& name);

    // Registers the loader of .wav/.ogg/.mp3/.flac files with Resources (idempotent).
    static void RegisterResourceLoader();

private:
    std::string _name;
    std::vector<float> _data;
    int _channels;
    int _frequency;
    int64_t _frames;
};

// Writes interleaved float samples as a 16-bit PCM WAV (atomically replaced).
bool WriteWavFile(const std::string& path, const std::vector<float>& samples, int channels, int frequency);

// Root mean square of the samples (0 for none).
double Rms(const float* samples, size_t count);
inline double Rms(const std::vector<float>& samples) { return Rms(samples.data(), samples.size()); }

}  // namespace Engine
