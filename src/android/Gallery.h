#pragma once
// The device's photo gallery: pictures saved as PNG under the device root's
// "Pictures/<album>/<file name>.png". Album and file name must each be one
// plain name (no separators, "..", NUL or empty); anything else throws.
#include <string>

namespace Engine {
class Texture2D;
}

namespace Android {

struct GallerySaveResult {
    bool permissionGranted = false;
    bool fileWritten = false;
    std::string path;  // the written file, "" when none
};

class Gallery {
public:
    static constexpr const char* PICTURES_FOLDER = "Pictures";

    // Writes the image (replacing a file of that name through a temporary
    // file). Permission refused in the device profile answers without writing. Throws JavaException
    // when no device is open, a name is unusable, or encoding or writing fails.
    static GallerySaveResult SaveImageToGallery(const Engine::Texture2D& image, const std::string& album,
                                                const std::string& fileName);
    // "<device root>/Pictures/<album>"; throws like SaveImageToGallery on a bad album.
    static std::string AlbumPath(const std::string& album);
    // Removes what saves killed before their rename left in every album; answers how many.
    static int RemoveStaleTemporaries();
};

}  // namespace Android
