#include "android/Gallery.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"

namespace fs = std::filesystem;

namespace Android {

namespace {

// Names are joined onto a path, so a separator or ".." would lead out of the folder. Only the
// exact names "." and ".." are barred; "..a" passes.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

int Gallery::RemoveStaleTemporaries() {
    if (!Device::IsOpen()) return 0;
    std::error_code ec;
    int removed = 0;
    const fs::path pictures = fs::path(Device::Root()) / PICTURES_FOLDER;
    // The error code form does not throw: a missing Pictures folder ends the loop at once and the
    // answer is 0.
    for (fs::directory_iterator it(pictures, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) removed += Engine::Files::RemoveStaleTemporaries(it->path().string());
    return removed;
}

std::string Gallery::AlbumPath(const std::string& album) {
    if (!Device::IsOpen()) throw JavaException("no device");
    if (!IsPlainName(album)) throw JavaException("bad album name [" + album + "]");
    return (fs::path(Device::Root()) / PICTURES_FOLDER / album).string();
}

GallerySaveResult Gallery::SaveImageToGallery(const Engine::Texture2D& image, const std::string& album,
                                              const std::string& fileName) {
    GallerySaveResult result;
    const std::string folder = AlbumPath(album);
    if (!IsPlainName(fileName)) throw JavaException("bad file name [" + fileName + "]");
    result.permissionGranted = Device::Profile().storagePermissionGranted;
    if (!result.permissionGranted) return result;

    const std::vector<uint8_t> png = image.EncodeToPNG();
    if (png.empty()) throw JavaException("could not encode the picture");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw JavaException("could not create " + folder + ": " + ec.message());
    const fs::path target = fs::path(folder) / (fileName + ".png");
    // Through a temporary flushed to disk before its rename: a kill leaves the old picture or the new one.
    std::string error;
    if (!Engine::Files::WriteAtomic(target.string(),
                                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error))
        throw JavaException("could not write " + target.string() + ": " + error);
    result.fileWritten = true;
    result.path = target.string();
    return result;
}


}  // namespace Android
