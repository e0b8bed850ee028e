#include "android/Gallery.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/render/Texture2D.h"

namespace fs = std::filesystem;

namespace Android {

namespace {

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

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
    result.permissionGranted = permissionHook ? permissionHook() : true;
    if (!result.permissionGranted) return result;

    const std::vector<uint8_t> png = image.EncodeToPNG();
    if (png.empty()) throw JavaException("could not encode the picture");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw JavaException("could not create " + folder + ": " + ec.message());
    const fs::path target = fs::path(folder) / (fileName + ".png");
    const fs::path temp = fs::path(folder) / ("." + fileName + ".png.tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            throw JavaException("could not write " + target.string());
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw JavaException("could not write " + target.string());
    }
    result.fileWritten = true;
    result.path = target.string();
    return result;
}

}  // namespace Android
