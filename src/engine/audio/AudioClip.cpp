/*
 * Converts between encoded sound and interleaved float samples through libsndfile. Both load
 * paths, from disk and from memory, open a handle and share ReadAll, which decodes in chunks,
 * reduces the channels and builds the clip; the caller closes the handle. WriteWavFile runs the
 * other way, encoding into a string through the same virtual I/O callbacks and only then replacing
 * the target file. A failure is reported by a null clip or false, not by an exception from the
 * decoder.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/resources/Resources.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {

// libsndfile virtual I/O over a byte buffer (read) or a growing string (write).
struct MemoryFile {
    // Only viewed, so the caller's bytes must outlive the decoding.
    std::string_view readBytes;
    // When set, this string is both the target of writes and the source of reads, and readBytes is
    // ignored.
    std::string* writeBytes = nullptr;
    sf_count_t position = 0;

    sf_count_t Size() const { return writeBytes ? sf_count_t(writeBytes->size()) : sf_count_t(readBytes.size()); }
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->Size(); }
// Moving past the end is allowed: a read there gives 0 bytes, and a write fills the gap with
// zeros. A target before the start is refused and leaves the position unchanged.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->Size() : 0;
    sf_count_t to = base + offset;
    if (to < 0) return -1;
    f->position = to;
    return to;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = f->Size();
    if (f->position >= size || count <= 0) return 0;
    // Shortens the last read to what is left: at position 90 of 100 bytes, a request for 64 copies
    // 10.
    sf_count_t n = std::min(count, size - f->position);
    const char* src = f->writeBytes ? f->writeBytes->data() : f->readBytes.data();
    std::memcpy(ptr, src + f->position, size_t(n));
    f->position += n;
    return n;
}
sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (!f->writeBytes || count <= 0) return 0;
    size_t end = size_t(f->position + count);
    // Only ever grows. libsndfile goes back to rewrite the WAV header, and that must not cut off
    // the audio behind it.
    if (f->writeBytes->size() < end) f->writeBytes->resize(end);
    std::memcpy(f->writeBytes->data() + f->position, ptr, size_t(count));
    f->position += count;
    return count;
}
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

SF_VIRTUAL_IO MemoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = MemLength;
    io.seek = MemSeek;
    io.read = MemRead;
    io.write = MemWrite;
    io.tell = MemTell;
    return io;
}

// Reads every frame, keeping at most two channels (the first two of a wider file).
std::shared_ptr<AudioClip> ReadAll(SNDFILE* file, const SF_INFO& info, const std::string& name, const std::string& what) {
    // Checked before any buffer is sized from these values.
    if (info.channels <= 0 || info.samplerate <= 0) {
        Log::Error("AudioClip: unusable stream in " + what + " (channels " + std::to_string(info.channels) + ", rate " +
                   std::to_string(info.samplerate) + ")");
        return nullptr;
    }
    const int inChannels = info.channels;
    const int outChannels = std::min(inChannels, 2);
    std::vector<float> out;
    // The header's frame count only serves as a reservation hint. The loop below reads until
    // nothing more comes, so a wrong or missing count does not change the result.
    if (info.frames > 0 && info.frames < (sf_count_t(1) << 31)) out.reserve(size_t(info.frames) * size_t(outChannels));
    constexpr sf_count_t CHUNK = 4096;
    std::vector<float> buffer(size_t(CHUNK) * size_t(inChannels));
    while (true) {
        sf_count_t got = sf_readf_float(file, buffer.data(), CHUNK);
        if (got <= 0) break;
        if (inChannels == outChannels) {
            // Copies just the frames received, since the rest of the buffer may hold samples from
            // the previous chunk.
            out.insert(out.end(), buffer.begin(), buffer.begin() + got * inChannels);
        } else {
            for (sf_count_t i = 0; i < got; ++i) {
                // In a six-channel file frame i starts at sample 6i, so samples 6i and 6i + 1 are
                // kept and the other four dropped.
                out.push_back(buffer[size_t(i * inChannels)]);
                out.push_back(buffer[size_t(i * inChannels + 1)]);
            }
        }
    }
    // A read of zero frames means either the end or an error; this tells them apart, and a partly
    // decoded clip is discarded.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        Log::Error("AudioClip: decoding failed in " + what + ": " + sf_strerror(file));
        return nullptr;
    }
    // Decoders may hand back NaN or wild values on damaged input; keep the mix sane.
    for (float& s : out)
        if (!std::isfinite(s)) s = 0.0f;
    return std::make_shared<AudioClip>(name, std::move(out), outChannels, info.samplerate);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(std::clamp(channels, 1, 2)), _frequency(std::max(frequency, 1)) {
    // Drops an incomplete last frame, so the data size is exactly frames times channels: 7 stereo
    // samples become 3 frames and 6 samples. The mixer indexes the data by that rule.
    _frames = int64_t(_data.size() / size_t(_channels));
    _data.resize(size_t(_frames) * size_t(_channels));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        Log::Error("AudioClip: cannot open \"" + path + "\": " + sf_strerror(nullptr));
        return nullptr;
    }
    // The clip is named after the file without folder or extension, so "sounds/hit.wav" gives
    // "hit".
    auto clip = ReadAll(file, info, std::filesystem::path(path).stem().string(), "\"" + path + "\"");
    sf_close(file);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string_view bytes, const std::string& name) {
    if (bytes.empty()) {
        Log::Error("AudioClip: no bytes for \"" + name + "\"");
        return nullptr;
    }
    // libsndfile keeps a pointer to this object, so it has to live until sf_close.
    MemoryFile mem;
    mem.readBytes = bytes;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!file) {
        Log::Error("AudioClip: cannot decode \"" + name + "\": " + sf_strerror(nullptr));
        return nullptr;
    }
    auto clip = ReadAll(file, info, name, "\"" + name + "\"");
    sf_close(file);
    return clip;
}

void AudioClip::RegisterResourceLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg", ".mp3", ".flac"},
                                         [](const std::string& fullPath) { return AudioClip::LoadFile(fullPath); });
}

bool WriteWavFile(const std::string& path, const std::vector<float>& samples, int channels, int frequency) {
    if (channels <= 0 || frequency <= 0) return false;
    std::string bytes;
    MemoryFile mem;
    mem.writeBytes = &bytes;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    if (!file) {
        Log::Error("WriteWavFile: Failed! path[" + path + "] Exception[" + sf_strerror(nullptr) + "]");
        return false;
    }
    // Clip rather than wrap on overs.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Samples that do not fill a whole frame at the end are not written.
    sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    sf_count_t wrote = sf_writef_float(file, samples.data(), frames);
    // Closing completes the header in `bytes`, so it must come before the bytes are saved.
    sf_close(file);
    if (wrote != frames) {
        Log::Error("WriteWavFile: Failed! path[" + path + "] Exception[short write]");
        return false;
    }
    std::string error;
    // Reached only with a fully encoded file, so an encoding failure leaves an existing file at
    // `path` untouched.
    if (!Files::WriteAtomic(path, bytes, &error)) {
        Log::Error("WriteWavFile: Failed! path[" + path + "] Exception[" + error + "]");
        return false;
    }
    return true;
}

// Squares are summed in double, so long clips keep their precision. The samples 1, 0, 0, 0 give
// sqrt(1 / 4) = 0.5.
double Rms(const float* samples, size_t count) {
    if (count == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

}  // namespace Engine
