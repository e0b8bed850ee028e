// Decoding a 1280x720 clip into the player's texture on one core: pictures
// per second. The clip (3 s of ffmpeg's test pattern at 30 pictures a second,
// MPEG-4) is made with the ffmpeg tool once per run; without it the benchmark skips.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/video/VideoPlayer.h"

using namespace Engine;

namespace {

std::string MakeClip() {
    static std::string path;
    if (!path.empty()) return path;
    const auto dir = std::filesystem::temp_directory_path() / "lumo-bench-video";
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "hd.mp4").string();
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=3 "
                            "-c:v mpeg4 -q:v 4 -pix_fmt yuv420p '" + out + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    path = out;
    return path;
}

void BM_Decode720p(benchmark::State& state) {
    const std::string clip = MakeClip();
    if (clip.empty()) {
        state.SkipWithError("the ffmpeg tool is needed to make the clip");
        return;
    }
    Application::ResetForTests();
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->SetUrl(clip);
    player->isLooping = true;
    player->Play();
    Application::Step(1);  // prepared
    int64_t pictures = 0;
    for (auto _ : state) {
        const int64_t before = player->frame();
        Application::StepFrame(1.0 / 30);  // one picture due per frame
        const int64_t now = player->frame();
        pictures += now >= before ? now - before : now + 1;
    }
    state.counters["pictures_per_s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
    Application::ResetForTests();
}
BENCHMARK(BM_Decode720p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
