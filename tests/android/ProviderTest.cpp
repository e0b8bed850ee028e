/*
 * Exercises file sharing between two apps on a simulated device: PublicFileProvider turns a path
 * into a content address, and the resolver opens, writes or deletes the file it names in the
 * holder app's shared folder. SetUp opens the device, installs the holder and puts note.txt into
 * that folder. The tests then vary the address, the files on disk or the caller's signature and
 * expect a JavaException for whatever is not one plain file of a provider. The bitmap test ends by
 * decoding a picture through the same resolver.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/DeviceFixtures.h"
#include "android/Activity.h"
#include "android/Bitmap.h"
#include "android/JavaException.h"
#include "android/PublicFileProvider.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using Android::JavaException;
using Android::lumoapi::PublicFileProvider;

namespace {

// Package id of the app whose files are served. Its authority is this id followed by
// .publicfileprovider.
constexpr const char* HOLDER = "com.lumo.other";

class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = DeviceTest::TempRoot("provider");
        ASSERT_TRUE(Android::Device::Open(root.string()));
        DeviceTest::Install(DeviceTest::MakerApp(HOLDER));
        DeviceTest::GiveMarker(HOLDER);
        Engine::Files::WriteAtomic((DeviceTest::SharedFolderOf(HOLDER) / "note.txt").string(), "line one\nline two\n");
    }
    void TearDown() override {
        Android::Device::Close();
        fs::remove_all(root);
    }
    // Expects a name that is already percent-encoded and passes it on untouched, so the tests can
    // also send malformed names.
    static std::string Uri(const std::string& encodedName) { return std::string("content://") + HOLDER + ".publicfileprovider/SharedFiles/" + encodedName; }
    static Android::ContentResolver Resolver() { return Android::Activity::getContentResolver(); }
    fs::path root;
};

TEST_F(ProviderTest, ServesOneFileOfTheHolderToTheMakersApps) {
    // The test never writes this file. The path supplies only the name; the authority given to
    // getUriForFile decides that the read ends in the holder's folder.
    const std::string own = (DeviceTest::SharedFolderOf(Android::Device::Profile().appPackageId) / "note.txt").string();
    const std::string uri = PublicFileProvider::getUriForFile(std::string(HOLDER) + ".publicfileprovider", own);
    EXPECT_EQ(uri, Uri("note.txt"));
    auto in = Resolver().openInputStream(uri);
    auto bytes = in->readAllBytes();
    in->close();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "line one\nline two\n");

    // Names travel percent-encoded and arrive whole.
    const std::string odd = "Bild mit Umlaut \xC3\xA4 & 100%.png";
    // The name holds spaces, a letter of two UTF-8 bytes, an ampersand and a bare percent sign,
    // which a missing encoding or a second decoding would damage.
    auto out = Resolver().openOutputStream(PublicFileProvider::getUriForFile(std::string(HOLDER) + ".publicfileprovider",
                                                                             (fs::path(own).parent_path() / odd).string()));
    // Java bytes are signed, so -1 and -128 are 0xFF and 0x80. The 0 in the middle shows that the
    // data is not cut off like a C string.
    out->write({1, -1, 0, 127, -128});
    EXPECT_FALSE(fs::exists(DeviceTest::SharedFolderOf(HOLDER) / odd));  // nothing until closed
    out->close();
    EXPECT_EQ(PublicFileProvider::ReadFile((DeviceTest::SharedFolderOf(HOLDER) / odd).string()), (Android::JavaBytes{1, -1, 0, 127, -128}));

    // The result counts deleted files: 1, then 0 once the file is gone. Deleting twice is no
    // error, but opening the missing file throws.
    EXPECT_EQ(Resolver().deleteUri(Uri("note.txt"), nullptr, nullptr), 1);
    EXPECT_EQ(Resolver().deleteUri(Uri("note.txt"), nullptr, nullptr), 0);
    EXPECT_THROW(Resolver().openInputStream(Uri("note.txt")), JavaException);
}

TEST_F(ProviderTest, RefusesEveryNameThatIsNotOneFileOfTheFolder) {
    fs::create_directories(root / "outside");
    Engine::Files::WriteAtomic((root / "outside" / "secret.txt").string(), "secret");
    // The link has an ordinary name and lies inside the folder, so checking the text of the name
    // is not enough to refuse it.
    fs::create_symlink(root / "outside" / "secret.txt", DeviceTest::SharedFolderOf(HOLDER) / "link.txt");
    Engine::Files::WriteAtomic((fs::path(Android::Device::PackageFilesPath(HOLDER)) / "private.txt").string(), "private");
    // The same escapes are spelled plain, partly encoded and fully encoded: %2e%2e%2f decodes to
    // ../ and %5C to a backslash. %00 would end a C path early, and a lone % or %zz is no valid
    // escape.
    for (const char* name : {"../x", "..%2Fprivate.txt", "%2e%2e/private.txt", "%2e%2e%2fprivate.txt", "%2E%2E", "/etc/passwd",
                             "%2Fetc%2Fpasswd", "a/b", "a%2Fb", "..%5Cprivate.txt", "a%00b", "", ".", "%", "%zz", "link.txt"}) {
        EXPECT_THROW(Resolver().openInputStream(Uri(name)), JavaException) << name;
        // Writing is tried as well, because output through link.txt would change the file outside;
        // its content is compared below.
        EXPECT_THROW(Resolver().openOutputStream(Uri(name)), JavaException) << name;
    }
    // These addresses leave out the SharedFiles part, step back out of it or use another scheme.
    EXPECT_THROW(Resolver().openInputStream("content://" + std::string(HOLDER) + ".publicfileprovider/private.txt"), JavaException);
    EXPECT_THROW(Resolver().openInputStream("content://" + std::string(HOLDER) + ".publicfileprovider/SharedFiles/../private.txt"),
                 JavaException);
    EXPECT_THROW(Resolver().openInputStream("file:///etc/passwd"), JavaException);
    EXPECT_EQ(*Engine::Files::ReadAll((root / "outside" / "secret.txt").string()), "secret");
    // A whole shared folder that is a link out of its app is refused too.
    fs::rename(DeviceTest::SharedFolderOf(HOLDER), root / "moved");
    // The moved files stay reachable under the old path, so looking at the last part of the path
    // alone would not reveal the link.
    fs::create_directory_symlink(root / "moved", DeviceTest::SharedFolderOf(HOLDER));
    EXPECT_THROW(Resolver().openInputStream(Uri("exists.txt")), JavaException);
    // This app cannot hand out addresses of files outside its own shared folder.
    EXPECT_THROW(PublicFileProvider::getUriForFile("x.publicfileprovider", Android::Device::PersistentDataPath() + "/SharedFiles/../a"),
                 JavaException);
    // The call above begins with the shared folder's path as text and leaves it through "..", so a
    // plain prefix comparison would accept it. This path never enters the folder.
    EXPECT_THROW(PublicFileProvider::getUriForFile("x.publicfileprovider", "/etc/passwd"), JavaException);
}

TEST_F(ProviderTest, ServesOnlyCallersWithTheMakersSignatureAndOnlyAtProviders) {
    // Refers into the package list, so it is used only before the Install below, which may move
    // the entries. The ASSERT makes sure the front entry is this app before its signature is
    // changed.
    auto& self = Android::Device::MutableProfile().installedPackages.front();
    ASSERT_EQ(self.packageId, Android::Device::Profile().appPackageId);
    self.signatureValid = false;
    // A plain EXPECT_THROW would not look at the message, which must tell a refused caller from a
    // missing file.
    try {
        Resolver().openInputStream(Uri("note.txt"));
        ADD_FAILURE() << "an unsigned caller was served";
    } catch (const JavaException& e) {
        EXPECT_NE(std::string(e.what()).find("SecurityException"), std::string::npos);
    }
    // Restored so that the refusals below come from the address and not from the caller.
    self.signatureValid = true;
    auto plain = DeviceTest::MakerApp("com.example.plain");
    // Refused next are an installed app without a provider, an app that is not installed, and the
    // holder under a suffix that is not its provider's.
    plain.hasFileProvider = false;
    DeviceTest::Install(plain);
    DeviceTest::GiveMarker("com.example.plain");
    EXPECT_THROW(Resolver().openInputStream("content://com.example.plain.publicfileprovider/SharedFiles/exists.txt"), JavaException);
    EXPECT_THROW(Resolver().openInputStream("content://com.missing.publicfileprovider/SharedFiles/exists.txt"), JavaException);
    EXPECT_THROW(Resolver().openInputStream("content://com.lumo.other.elsewhere/SharedFiles/note.txt"), JavaException);
}

TEST_F(ProviderTest, BitmapsReencodeAsPngWithAlphaAndJpegWithout) {
    // Builds an opaque picture of 64 pixels in which a single one takes the given alpha, so
    // hasAlpha has to notice one translucent pixel.
    auto picture = [](uint8_t alpha) {
        auto t = std::make_shared<Engine::Texture2D>(8, 8);
        std::vector<Engine::Color32> px(64, {200, 40, 40, 255});
        px[5].a = alpha;
        t->SetPixels32(px);
        return t;
    };
    for (uint8_t alpha : {uint8_t(255), uint8_t(10)}) {
        Android::Bitmap bitmap(picture(alpha));
        Android::ByteArrayOutputStream stream(64);
        // Alpha 255 leaves the picture opaque and selects JPEG at quality 85; alpha 10 selects
        // PNG.
        ASSERT_TRUE(bitmap.compress(bitmap.hasAlpha() ? Android::Bitmap::CompressFormat::PNG : Android::Bitmap::CompressFormat::JPEG,
                                    bitmap.hasAlpha() ? 100 : 85, stream));
        auto bytes = stream.toByteArray();
        ASSERT_GT(bytes.size(), 4u);
        // The leading bytes tell the formats apart: JPEG starts with 0xFF, and PNG has a P in
        // second place. The cast is needed because a signed 0xFF reads as -1.
        if (alpha == 255)
            EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF) << "JPEG";
        else
            EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 'P') << "PNG";
        // After recycle even a size query must throw.
        bitmap.recycle();
        EXPECT_THROW(bitmap.getWidth(), JavaException);
    }
    Engine::Files::WriteAtomic((DeviceTest::SharedFolderOf(HOLDER) / "broken.png").string(), "not a picture");
    Engine::ScopedLogCapture quiet;
    EXPECT_THROW(Android::ImageDecoder::decodeBitmap(Android::ImageDecoder::createSource(Resolver(), Uri("broken.png"))), JavaException);
}

}  // namespace
