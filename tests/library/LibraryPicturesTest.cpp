// The library screen's pictures: the book of which image shows which picture
// (freed when nothing shows it, kept while a screen outside counts it), the
// lazy picture component (loaded when visible, faded in, given back after two
// seconds out of view) and loads overtaken by a newer one.
#include <algorithm>

#include "LibraryScreenFixture.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryVideoComponent.h"
#include "presentation/media/MediaControls.h"

using namespace LibraryTest;

namespace {

// Adds nothing to the screen fixture. The usual path is to download a picture or start its
// download, start the controller, make an item with the address, announce it ready and step until
// its sprite arrives.
class LibraryPicturesTest : public LibraryScreenFixture {};

// Two images share one picture and a third shows another, so freeing on the last release and
// keeping for an outside count can be told apart.
TEST_F(LibraryPicturesTest, TheBookFreesAPictureWhenItsLastImageLetsGoUnlessCountedOutside) {
    const std::string round = Download("g101_round.png");
    const std::string cover = Download("g101_cover.png");
    LibraryManager* manager = StartController();
    LibraryTextureComponent* a = Item(PictureUrl("g101_round.png"));
    LibraryTextureComponent* b = Item(PictureUrl("g101_round.png"), {0, 120});
    LibraryTextureComponent* c = Item(PictureUrl("g101_cover.png"), {0, -120});
    for (auto* p : {a, b, c}) p->OnItemReady();
    ASSERT_TRUE(Pump([&] { return a->_image->sprite && b->_image->sprite && c->_image->sprite; }));
    EXPECT_EQ(a->textureName(), round);
    // The book records images by picture name: two images, one texture in memory.
    EXPECT_EQ(manager->_textureNameForImageUsages.at(round).size(), 2u);
    EXPECT_TRUE(InMemory(round));

    a->ReleaseTextureIfNeeded();
    EXPECT_FALSE(a->_image->sprite);
    EXPECT_TRUE(InMemory(round)) << "another image still shows it";
    b->ReleaseTextureIfNeeded();
    // The name itself leaves the book with its last image; an empty set is not kept.
    EXPECT_FALSE(manager->_textureNameForImageUsages.count(round));
    EXPECT_FALSE(InMemory(round));

    // A screen outside the library shows the cover too: releasing it here keeps it.
    LibraryManager::IncrementTextureOutsideOfSceneRefCount(cover);
    // The book forgets the cover just as it forgot the round picture; the outside count alone
    // keeps the texture in memory.
    c->ReleaseTextureIfNeeded();
    EXPECT_FALSE(manager->_textureNameForImageUsages.count(cover));
    EXPECT_TRUE(InMemory(cover));
    // The counts are reached through the class and not the screen, so the test gives back what it
    // took.
    LibraryManager::DecrementTextureOutsideOfSceneRefCount(cover);
    EXPECT_EQ(LibraryManager::TextureOutsideOfSceneRefCount(cover), 0);
}

TEST_F(LibraryPicturesTest, OutsideCountsAreForgottenAtZeroAndEmptyNamesAreRefused) {
    LibraryManager::IncrementTextureOutsideOfSceneRefCount("RT_x");
    LibraryManager::IncrementTextureOutsideOfSceneRefCount("RT_x");
    LibraryManager::DecrementTextureOutsideOfSceneRefCount("RT_x");
    EXPECT_EQ(LibraryManager::TextureOutsideOfSceneRefCount("RT_x"), 1);
    LibraryManager::DecrementTextureOutsideOfSceneRefCount("RT_x");
    // The count went 2, 1, 0 and the name was then forgotten. A further decrement must not reach
    // -1, or the next increment would give 0 and the picture would seem unused.
    LibraryManager::DecrementTextureOutsideOfSceneRefCount("RT_x");  // unknown by now: nothing changes
    LibraryManager::DecrementTextureOutsideOfSceneRefCount("RT_unknown");
    EXPECT_EQ(LibraryManager::TextureOutsideOfSceneRefCount("RT_x"), 0);
    LibraryManager::IncrementTextureOutsideOfSceneRefCount("");
    LibraryManager::DecrementTextureOutsideOfSceneRefCount("");
    const auto texts = Log().Texts();
    // One message from each of the two calls with an empty name; the unknown name above must not
    // add one.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "textureName is null or empty!"), 2);
}

// Leaves the view twice, once returning before the two seconds are over and once not, and then
// checks that coming back loads the picture again.
TEST_F(LibraryPicturesTest, APictureOutOfViewIsKeptForUnderTwoSecondsAndGivenBackAfter) {
    const std::string name = Download("g102_regular.png");
    LibraryManager* manager = StartController();
    LibraryTextureComponent* picture = Item(PictureUrl("g102_regular.png"));
    picture->OnItemReady();
    EXPECT_TRUE(picture->isInsideLoadingTexturesArea());
    ASSERT_TRUE(Pump([&] { return picture->_image->sprite != nullptr; }));
    // Already in the store: no placeholder, and a linear fade over 0.3 s.
    StepSeconds(0.15);
    // Half of the 0.3 s fade gives 0.5. The tolerance covers the frames between the sprite's
    // arrival and this reading.
    EXPECT_NEAR(picture->GetAlpha(), 0.5f, 0.12f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);

    MoveTo(picture, {1000, 0});
    StepSeconds(1.5);
    EXPECT_TRUE(picture->_image->culled());
    EXPECT_TRUE(picture->didLoadTexture());
    MoveTo(picture, {0, 0});
    Engine::Application::Step(1);
    EXPECT_FALSE(picture->isReleaseCheckRunning());
    // 1.5 s before the return and 1.5 s after it make 3 s since the picture left. A check still
    // running from then would have released it by now.
    StepSeconds(1.5);  // the check started before was stopped: nothing is given back
    EXPECT_TRUE(picture->didLoadTexture());
    EXPECT_TRUE(picture->_image->sprite);

    MoveTo(picture, {1000, 0});
    StepSeconds(2.5);
    EXPECT_FALSE(picture->didLoadTexture());
    EXPECT_FALSE(picture->_image->sprite);
    // Alpha returns to 0 with the release, so the next load can fade in from nothing.
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 0.0f);
    EXPECT_FALSE(manager->_textureNameForImageUsages.count(name));
    EXPECT_FALSE(InMemory(name));

    MoveTo(picture, {0, 0});
    // Becoming visible is enough to load again; OnItemReady is not called a second time.
    ASSERT_TRUE(Pump([&] { return picture->_image->sprite != nullptr; }));
    EXPECT_TRUE(manager->_textureNameForImageUsages.count(name));
}

TEST_F(LibraryPicturesTest, APictureStillOnItsWayShowsThePlaceholderAfterATenthAndJumpsTheQueue) {
    StartController();
    auto* cache = LumoCore::RemoteTexturesManager::Instance;
    // Has to be set before the two requests below, otherwise they would leave the queue and there
    // would be no order to check.
    LumoCore::RemoteTexturesManager::AllowDownloads = false;  // the downloads wait in the queue
    // This picture is queued first, so g107 can reach the front of the queue only by being moved
    // there when its item becomes ready.
    cache->DownloadTextureIfNeeded(PictureUrl("g106_cover.png"), nullptr);
    const std::string name = cache->DownloadTextureIfNeeded(PictureUrl("g107_cover.png"), nullptr);
    LibraryTextureComponent* picture = Item(PictureUrl("g107_cover.png"));
    Engine::GameObject* placeholder = Engine::GameObject::Create<Engine::RectTransform>("Loading", viewport);
    picture->_textureLoading = placeholder->AddComponent<LumoCore::TextureLoading>();
    placeholder->SetActive(false);
    picture->OnItemReady();
    EXPECT_EQ(cache->QueuedNames().front(), name);
    // 0.05 s is before the tenth of a second and the next step makes it 0.15 s, after it.
    StepSeconds(0.05);
    EXPECT_FALSE(placeholder->activeSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 0.0f);

    LumoCore::RemoteTexturesManager::AllowDownloads = true;
    ASSERT_TRUE(Pump([&] { return picture->_image->sprite != nullptr; }));
    EXPECT_FALSE(placeholder->activeSelf());
    // A tenth into the 0.3 s fade the alpha lies between 0 and 1. This picture fades in although
    // the placeholder was shown before it.
    StepSeconds(0.1);
    EXPECT_GT(picture->GetAlpha(), 0.0f);
    EXPECT_LT(picture->GetAlpha(), 1.0f);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);
}

TEST_F(LibraryPicturesTest, ACoverToldToFadeOutBeforeItsPictureArrivedDoesNotComeBack) {
    Download("g108_cover.png");
    StartController();
    LibraryTextureComponent* cover = Item(PictureUrl("g108_cover.png"));
    bool gone = false;
    // The fade-out is asked for before the item is ready, so the load that follows must not start
    // its usual fade-in.
    cover->FadeOut([&] { gone = true; });  // the trailer was ready first
    cover->OnItemReady();
    ASSERT_TRUE(Pump([&] { return cover->_image->sprite != nullptr; }));
    StepSeconds(0.5);
    EXPECT_TRUE(gone);
    EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.0f);
    // A page showing another entry brings its cover back.
    cover->ResetAppearanceIfNeeded();
    // The reset takes effect at once, without a fade, and the FadeIn after it must also end at
    // full.
    EXPECT_FLOAT_EQ(cover->GetAlpha(), 1.0f);
    cover->FadeIn();
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(cover->GetAlpha(), 1.0f);
}

// While the screen closes, the component drops its own sprite but leaves the book's entry and the
// texture to the screen, which would otherwise work on a book changing under it.
TEST_F(LibraryPicturesTest, AReleaseCheckEndingWhileTheLibraryClosesLeavesTheBookAlone) {
    const std::string name = Download("g109_cover.png");
    LibraryManager* manager = StartController();
    LibraryTextureComponent* picture = Item(PictureUrl("g109_cover.png"));
    picture->OnItemReady();
    ASSERT_TRUE(Pump([&] { return picture->_image->sprite != nullptr; }));
    MoveTo(picture, {1000, 0});
    StepSeconds(0.5);
    ASSERT_TRUE(picture->isReleaseCheckRunning());
    manager->IsSceneClosing = true;  // the screen frees every picture itself
    // Half a second has already passed out of view, so this reaches 2.5 s and the check is over.
    StepSeconds(2.0);
    EXPECT_FALSE(picture->didLoadTexture());
    EXPECT_FALSE(picture->_image->sprite);
    // The image is still listed although it shows nothing any more: the release did not go through
    // the book.
    EXPECT_EQ(manager->_textureNameForImageUsages.at(name).size(), 1u);
    EXPECT_TRUE(InMemory(name));
}

// Playing needs both conditions: the image in view and no pause by a page. Each is taken away and
// given back separately.
TEST_F(LibraryPicturesTest, ATrailerPlaysOnlyWhileVisibleAndNotHeldByThePage) {
    StartController();
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Trailer", viewport);
    dynamic_cast<Engine::RectTransform*>(go->transform())->SetSizeDelta({320, 180});
    auto* raw = go->AddComponent<Engine::RawImage>();
    auto* player = go->AddComponent<Engine::VideoPlayer>();
    player->isLooping = true;
    auto* video = go->AddComponent<LumoCore::Library::LibraryVideoComponent>();
    video->_videoImage = raw;
    video->_videoPlayer = player;
    video->OnCreated();  // fields are set after the component was created
    int started = 0;
    video->OnVideoStartPlayingAction = [&] { ++started; };
    video->SetVideo(std::string(LUMO_SOURCE_DIR) + "/tools/local-cloud/library/pictures/trailer_space.mp4");
    ASSERT_TRUE(Pump([&] { return player->isPlaying(); }, 60));
    EXPECT_EQ(started, 1);
    // The image shows the player's own texture, so new frames appear without being copied to the
    // image.
    EXPECT_EQ(raw->texture, player->texture());

    go->transform()->SetLocalPosition({1000, 0, 0});
    Engine::Application::Step(2);
    EXPECT_FALSE(player->isPlaying());
    // An explicit request to play does not override the visibility check.
    video->TryPlayVideo();  // still out of view
    EXPECT_FALSE(player->isPlaying());
    go->transform()->SetLocalPosition({0, 0, 0});
    Engine::Application::Step(2);
    EXPECT_TRUE(player->isPlaying());

    video->PauseVideo();  // a page opened over it
    EXPECT_FALSE(player->isPlaying());
    video->TryPlayVideo();  // the page closed
    EXPECT_TRUE(player->isPlaying());
    video->SetVideo("");
    EXPECT_TRUE(Log().Contains("videoUrl is null or empty!"));
}

// A load cannot be relied on to stop once begun, so its result must be dropped if the item has
// since been given another picture or released.
TEST_F(LibraryPicturesTest, ALoadOvertakenByANewerPictureNeverLandsOnTheImage) {
    const std::string second = Download("g104_cover.png");
    StartController();
    auto* cache = LumoCore::RemoteTexturesManager::Instance;
    // The first picture is still downloading when the item is given the second.
    const std::string first = cache->DownloadTextureIfNeeded(PictureUrl("g103_cover.png"), nullptr);
    LibraryTextureComponent* picture = Item(PictureUrl("g103_cover.png"));
    picture->LoadTextureIfNeeded();
    EXPECT_EQ(picture->textureName(), first);
    picture->SetTexture(PictureUrl("g104_cover.png"));
    // Waits for the first download too. With the sprite alone the wait could end before the
    // overtaken load had a chance to land.
    ASSERT_TRUE(Pump([&] { return cache->Succeeded(first) && picture->_image->sprite != nullptr; }));
    // A few more steps let a completion that follows the finished download run before the checks.
    StepWithLibrary(5);
    EXPECT_EQ(picture->textureName(), second);
    LibraryManager* manager = LibraryManager::Instance;
    EXPECT_FALSE(manager->_textureNameForImageUsages.count(first));
    EXPECT_EQ(manager->_textureNameForImageUsages.at(second).size(), 1u);
    EXPECT_FALSE(InMemory(first)) << "the overtaken picture is not kept in memory";
    ASSERT_TRUE(picture->_image->sprite->texture());
    EXPECT_EQ(picture->_image->sprite->texture()->width(), 480);

    // Released while its load is on the way: the picture never shows.
    const std::string third = cache->DownloadTextureIfNeeded(PictureUrl("g105_cover.png"), nullptr);
    picture->SetTexture(PictureUrl("g105_cover.png"));
    // Released right after the request, so the load finishes for an item that no longer wants it.
    // Neither image nor book may take it up, and dropping it must not be logged as an error.
    picture->ReleaseTextureIfNeeded();
    ASSERT_TRUE(Pump([&] { return cache->Succeeded(third); }));
    StepWithLibrary(5);
    EXPECT_FALSE(picture->_image->sprite);
    EXPECT_FALSE(manager->_textureNameForImageUsages.count(third));
    EXPECT_FALSE(Log().ContainsSubstring("LibraryTextureComponent AssignTextureToImage Error info"));
}

}  // namespace
