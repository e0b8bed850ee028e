#pragma once
// The process-wide audio output and its mixer.
//
// Two outputs: SDL2 (a real device; frames are queued from the frame loop a
// little ahead of what is heard) and the null output for headless runs and
// tests, which moves playback on by exactly the frame clock's unscaled delta,
// so clip ends and isPlaying are deterministic. The frame loop calls Update once
// a frame. Until an output is chosen, the null output at 48 kHz stereo is used.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace Engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual const char* Name() const = 0;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Hands the mixer's next frames to the device for one frame of `unscaledDeltaTime` seconds.
    virtual void Pump(float unscaledDeltaTime) = 0;
};

class Audio {
public:
    static AudioMixer& Mixer();

    static void UseNullOutput(int sampleRate = 48000, int channels = 2);
    // Opens the default SDL audio device; on failure logs a warning, keeps the
    // null output and answers false.
    static bool UseSdlOutput(int sampleRate = 48000, int channels = 2);
    static std::string OutputName();

    // Once a frame, from the frame loop.
    static void Update(float unscaledDeltaTime);
    // Makes the frame loop call Update after rendering (once; sources do it when created).
    static void AttachToFrameLoop();

    // Keeps a copy of every frame handed to the output from now on (the null
    // output then really mixes instead of only moving playback on).
    static void StartCapture();
    static bool IsCapturing();
    // Ends the capture and answers what was produced (interleaved, Mixer() rate and channels).
    static std::vector<float> StopCapture();

    static void SetMasterVolume(float volume) { Mixer().SetMasterVolume(volume); }

    // Closes the device; the null output takes over.
    static void Shutdown();

    // Internal: an output produces `frames` frames into `out` (null: only moves playback on).
    static void Produce(float* out, int frames);
};

}  // namespace Engine
