/*
 * Saves a small picture through the gallery into a device folder made for each test, then looks at
 * the files on disk. A refused permission is reported in the result, while bad names, a closed
 * device and an unwritable album throw.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "android/Device.h"
#include "android/Gallery.h"
#include "android/JavaException.h"
#include "engine/render/Texture2D.h"

namespace fs = std::filesystem;

namespace {

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart; the removal below clears
        // what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("lumo_gallery_" + std::to_string(::getpid()));
        fs::remove_all(root);
        ASSERT_TRUE(Android::Device::Open(root.string()));
        image = std::make_unique<Engine::Texture2D>(6, 4, Engine::TextureFormat::RGB24);
        // Two opposite corners get different colours, so a picture turned round or with red and
        // blue swapped between saving and loading fails the pixel checks: red at (0, 0) would then
        // not be 200.
        image->SetPixel32(0, 0, {200, 10, 20, 255});
        image->SetPixel32(5, 3, {10, 20, 230, 255});
        image->Apply();
    }
    void TearDown() override {
        Android::Device::Close();
        fs::remove_all(root);
    }
    fs::path root;
    std::unique_ptr<Engine::Texture2D> image;
};

TEST_F(GalleryTest, WritesAPngIntoTheAlbum) {
    auto result = Android::Gallery::SaveImageToGallery(*image, "Lumo Letters", "638500000000000000");
    EXPECT_TRUE(result.permissionGranted);
    EXPECT_TRUE(result.fileWritten);
    const fs::path expected = root / "Pictures" / "Lumo Letters" / "638500000000000000.png";
    EXPECT_EQ(fs::path(result.path), expected);
    auto back = Engine::Texture2D::LoadImageFile(expected.string());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 6);
    EXPECT_EQ(back->height(), 4);
    EXPECT_EQ(back->GetPixel32(0, 0).r, 200);
    EXPECT_EQ(back->GetPixel32(5, 3).b, 230);
    // No temporary file is left beside it.
    int files = 0;
    // The iterator lists names that begin with a dot as well, so a hidden temporary would raise
    // the count to 2.
    for (auto& e : fs::directory_iterator(expected.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(GalleryTest, RefusedPermissionWritesNothing) {
    Android::Device::MutableProfile().storagePermissionGranted = false;
    auto result = Android::Gallery::SaveImageToGallery(*image, "Lumo Letters", "1");
    EXPECT_FALSE(result.permissionGranted);
    EXPECT_FALSE(result.fileWritten);
    EXPECT_TRUE(result.path.empty());
    EXPECT_FALSE(fs::exists(root / "Pictures" / "Lumo Letters" / "1.png"));
}

TEST_F(GalleryTest, NamesThatLeaveTheAlbumAreRefused) {
    // The backslash is refused as well, though Linux would take it as an ordinary character in a
    // name.
    for (const char* album : {"", "..", "a/b", "a\\b"})
        EXPECT_THROW(Android::Gallery::SaveImageToGallery(*image, album, "1"), Android::JavaException) << album;
    for (const char* file : {"", "..", "../escape", "x/y"})
        EXPECT_THROW(Android::Gallery::SaveImageToGallery(*image, "Album", file), Android::JavaException) << file;
    // From the album folder "../escape" would land here, one level up; the next line looks one
    // level higher still.
    EXPECT_FALSE(fs::exists(root / "Pictures" / "escape.png"));
    EXPECT_FALSE(fs::exists(root / "escape.png"));
}

TEST_F(GalleryTest, NoDeviceIsAnError) {
    // TearDown closes the device again, so Close has to bear a second call.
    Android::Device::Close();
    EXPECT_THROW(Android::Gallery::SaveImageToGallery(*image, "Album", "1"), Android::JavaException);
}

TEST_F(GalleryTest, UnwritableAlbumIsAnError) {
    fs::create_directories(root / "Pictures");
    {
        // The inner block closes the stream, so the empty file is in place before the save tries
        // to use that name as a folder.
        std::ofstream block(root / "Pictures" / "Album");  // a file where the folder should be
    }
    EXPECT_THROW(Android::Gallery::SaveImageToGallery(*image, "Album", "1"), Android::JavaException);
}

}  // namespace

namespace {
TEST_F(GalleryTest, StaleTemporariesInAlbumsAreRemoved) {
    const fs::path album = root / "Pictures" / "Lumo";
    fs::create_directories(album);
    // Two leftovers, one ending in ".tmp" and one with digits after it, stand beside a finished
    // picture: 2 are removed and 1 stays.
    for (const char* name : {".shot.png.tmp", ".shot.png.tmp999999999_4", "shot.png"}) std::ofstream(album / name) << "x";
    EXPECT_EQ(Android::Gallery::RemoveStaleTemporaries(), 2);
    EXPECT_TRUE(fs::exists(album / "shot.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
}
}  // namespace
