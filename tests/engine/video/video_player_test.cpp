// The video player on real clips made by ffmpeg: prepared, played on the
// frame clock with its sound, looped or stopped at the end, muted; broken
// files and other address schemes refused with a clear error; a web address
// reaches the web only.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/ServerThread.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/util/Log.h"
#include "engine/video/VideoPlayer.h"

using namespace Engine;

namespace {

const std::string DIR = LUMO_SOURCE_DIR "/tests/fixtures/video/";

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        capture = std::make_unique<ScopedLogCapture>();
        player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        // The counters and the error list are filled only by the player's events, so the tests can
        // tell how often each one fired.
        player->prepareCompleted.Add([this](VideoPlayer&) { ++prepared; });
        player->loopPointReached.Add([this](VideoPlayer&) { ++loops; });
        player->errorReceived.Add([this](VideoPlayer&, const std::string& e) { errors.push_back(e); });
    }
    void TearDown() override {
        capture.reset();
        // A test that pauses time may leave early on a failed ASSERT; resetting the scale here
        // keeps the pause from reaching the next test.
        Time::timeScale = 1;
        Application::ResetForTests();
    }
    // Red, green, blue of the middle of the current picture.
    std::array<int, 3> Middle() const {
        // The clip is 160x90, so (80, 45) is its centre. The player must have a picture by now, as
        // the texture is used unchecked.
        Color32 c = player->texture()->GetPixel32(80, 45);
        return {c.r, c.g, c.b};
    }
    // Wide limits instead of exact values, since lossy video coding shifts the colours a little.
    bool IsRed() const { return Middle()[0] > 200 && Middle()[2] < 60; }
    bool IsBlue() const { return Middle()[2] > 200 && Middle()[0] < 60; }

    std::unique_ptr<ScopedLogCapture> capture;
    VideoPlayer* player = nullptr;
    int prepared = 0, loops = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PreparesPlaysWithSoundAndLoops) {
    ASSERT_TRUE(player->SetUrl(DIR + "redblue.mp4"));
    player->isLooping = true;
    player->Prepare();
    // Prepare only starts the work; the result and its event arrive with the next frame.
    EXPECT_FALSE(player->isPrepared());
    Application::Step(1);
    ASSERT_TRUE(player->isPrepared()) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player->width(), 160);
    EXPECT_EQ(player->height(), 90);
    EXPECT_NEAR(player->length(), 1.0, 0.1);
    EXPECT_TRUE(IsRed());
    EXPECT_EQ(player->audioTrackCount(), 1);

    player->Play();
    Application::StepFor(0.3);
    EXPECT_TRUE(IsRed());
    // The test adds no AudioSource itself: the player puts one on its own object, and muting track
    // 0 below shows on that source.
    auto* sound = player->GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    Application::StepFor(0.4);  // past the half: blue
    EXPECT_TRUE(IsBlue());
    // 0.3 + 0.4 + 0.5 = 1.2 seconds of a clip of about 1, so the second round is some 0.2 in, back
    // in the red half, with one loop counted.
    Application::StepFor(0.5);  // past the end: looped to red
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(IsRed());

    player->SetDirectAudioMute(0, true);
    EXPECT_TRUE(sound->mute());
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, StopsOnTheLastPictureAndHoldsWhileTimeIsPaused) {
    player->SetClip(std::make_shared<VideoClip>(DIR + "redblue.mp4"));
    player->Play();  // prepares first, then plays
    Application::Step(1);
    ASSERT_TRUE(player->isPlaying());
    Time::timeScale = 0;  // the game beneath paused: the picture holds
    // Two seconds would pass the whole clip if it ran on unscaled time.
    Application::StepFor(2.0);
    EXPECT_TRUE(IsRed());
    Time::timeScale = 1;
    Application::StepFor(1.5);
    EXPECT_FALSE(player->isPlaying());
    // The end is reported through the same event even when the clip doesn't loop.
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(IsBlue());
    EXPECT_GE(player->frame(), 9);
}

TEST_F(VideoPlayerTest, BrokenFilesAndOtherSchemesAreRefused) {
    for (const char* name : {"truncated.mp4", "garbage.mp4", "missing.mp4"}) {
        errors.clear();
        // The address is accepted because only its form is checked here; a missing or broken file
        // shows when it is prepared, as exactly one error.
        ASSERT_TRUE(player->SetUrl(DIR + name));
        player->Prepare();
        Application::Step(1);
        EXPECT_FALSE(player->isPrepared()) << name;
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_TRUE(capture->Sink().ContainsSubstring("VideoPlayer: ")) << name;
    }
    // These are turned down at once by the return value, with no Prepare needed; an empty address
    // counts as refused too.
    for (const char* url : {"ftp://example.com/a.mp4", "file:///etc/passwd", "concat:a|b", ""})
        EXPECT_FALSE(player->SetUrl(url)) << url;
    EXPECT_EQ(prepared, 0);
}

// A playlist from the web plays what the web serves, never a file of the
// device that it names.
TEST_F(VideoPlayerTest, AWebPlaylistCannotReachTheDevicesFiles) {
    std::ifstream in(DIR + "redblue.mp4", std::ios::binary);
    std::stringstream clip;
    clip << in.rdbuf();
    httplib::Server server;
    // The handlers hold the port by reference, because they are registered before the server has
    // one. They read it only when a request comes, after the bind below.
    int port = 0;
    const auto playlist = [](const std::string& segment) {
        return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" + segment + "\n#EXT-X-ENDLIST\n";
    };
    server.Get("/clip.mp4", [&](const httplib::Request&, httplib::Response& res) { res.set_content(clip.str(), "video/mp4"); });
    server.Get("/web.m3u8", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(playlist("http://127.0.0.1:" + std::to_string(port) + "/clip.mp4"), "application/vnd.apple.mpegurl");
    });
    server.Get("/local.m3u8", [&](const httplib::Request&, httplib::Response& res) {
        // The segment is the same clip that plays when served over http, so only its file address
        // can be the reason for the refusal.
        res.set_content(playlist("file://" + DIR + "redblue.mp4"), "application/vnd.apple.mpegurl");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread = TestServers::Listen(server);
    struct Case {
        const char* path;
        bool plays;
    } cases[] = {{"/clip.mp4", true}, {"/web.m3u8", true}, {"/local.m3u8", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errors.clear();
        // One player serves all the cases, so the clip of the case before is stopped and the
        // errors are cleared first.
        player->Stop();
        // Even for local.m3u8 the address itself is plain http and accepted; the refusal comes
        // while preparing, when the playlist's segment is opened.
        ASSERT_TRUE(player->SetUrl("http://127.0.0.1:" + std::to_string(port) + c.path));
        player->Prepare();
        Application::Step(1);
        EXPECT_EQ(player->isPrepared(), c.plays) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(errors.empty(), c.plays);
    }
    // Stopping ends the listening loop so that join can return. The handlers use locals of this
    // test, so the thread must be over before they go out of scope.
    server.stop();
    thread.join();
}

}  // namespace
