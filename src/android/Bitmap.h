#pragma once
// Pictures as the Android graphics API hands them over: decoded bitmaps read
// through a content resolver (ImageDecoder from SDK 28, MediaStore below),
// re-encoded with Bitmap.compress into a byte stream.
#include <memory>
#include <string>

#include "android/ContentResolver.h"

namespace Engine {
class Texture2D;
}

namespace Android {

struct Build {
    // android.os.Build.VERSION.SDK_INT of the device.
    static int SDK_INT();
};

class ByteArrayOutputStream {
public:
    explicit ByteArrayOutputStream(size_t initialCapacity = 32) { _data.reserve(initialCapacity); }
    void write(const std::vector<uint8_t>& bytes) { _data.insert(_data.end(), bytes.begin(), bytes.end()); }
    JavaBytes toByteArray() const { return JavaBytes(_data.begin(), _data.end()); }
    void close() {}

private:
    std::vector<uint8_t> _data;
};

class Bitmap {
public:
    enum class CompressFormat { PNG, JPEG };
    explicit Bitmap(std::shared_ptr<Engine::Texture2D> pixels) : _pixels(std::move(pixels)) {}
    int getWidth() const;
    int getHeight() const;
    // True when any pixel is not fully opaque.
    bool hasAlpha() const;
    // Writes the encoded picture; false when it could not be encoded.
    bool compress(CompressFormat format, int quality, ByteArrayOutputStream& stream) const;
    // Frees the pixels; the bitmap cannot be used afterwards.
    void recycle() { _pixels.reset(); }

private:
    std::shared_ptr<Engine::Texture2D> _pixels;
};

class ImageDecoder {
public:
    struct Source {
        ContentResolver resolver;
        std::string uri;
    };
    static Source createSource(const ContentResolver& resolver, const std::string& uri) { return {resolver, uri}; }
    // Throws JavaException when the file cannot be opened or decoded.
    static std::shared_ptr<Bitmap> decodeBitmap(const Source& source);
};

struct MediaStore {
    struct Images {
        struct Media {
            static std::shared_ptr<Bitmap> getBitmap(const ContentResolver& resolver, const std::string& uri);
        };
    };
};

}  // namespace Android
