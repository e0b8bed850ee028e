/*
 * Presents engine textures as Android bitmaps. Both ways of opening a picture go through Decode(),
 * which reads the whole stream and wraps the decoded texture; size, alpha and compression then
 * reach the texture through Pixels(), which refuses an empty one.
 */
#include "android/Bitmap.h"

#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/render/Texture2D.h"

namespace Android {

int Build::SDK_INT() { return Device::Profile().SDK_INT; }

namespace {
const Engine::Texture2D& Pixels(const std::shared_ptr<Engine::Texture2D>& p) {
    if (!p) throw JavaException("java.lang.IllegalStateException: Can't call on a recycled bitmap");
    return *p;
}

std::shared_ptr<Bitmap> Decode(const ContentResolver& resolver, const std::string& uri) {
    auto stream = resolver.openInputStream(uri);
    const JavaBytes bytes = stream->readAllBytes();
    stream->close();
    auto texture = Engine::Texture2D::LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Unreadable picture data arrives here as a null texture and becomes an exception, so a
    // returned bitmap has pixels.
    if (!texture) throw JavaException("android.graphics.ImageDecoder$DecodeException: Failed to decode " + uri);
    return std::make_shared<Bitmap>(std::move(texture));
}
}  // namespace

int Bitmap::getWidth() const { return Pixels(_pixels).width(); }
int Bitmap::getHeight() const { return Pixels(_pixels).height(); }

bool Bitmap::hasAlpha() const {
    // Looks at the pixels, not the format: a picture with an alpha channel that is 255 throughout
    // counts as having none.
    for (const auto& c : Pixels(_pixels).GetPixels32())
        if (c.a != 255) return true;
    return false;
}

bool Bitmap::compress(CompressFormat format, int quality, ByteArrayOutputStream& stream) const {
    const auto& pixels = Pixels(_pixels);
    // Quality matters only for formats other than PNG, which are all written as JPEG.
    std::vector<uint8_t> encoded = format == CompressFormat::PNG ? pixels.EncodeToPNG() : pixels.EncodeToJPG(quality);
    if (encoded.empty()) return false;
    stream.write(encoded);
    return true;
}

std::shared_ptr<Bitmap> ImageDecoder::decodeBitmap(const Source& source) { return Decode(source.resolver, source.uri); }

std::shared_ptr<Bitmap> MediaStore::Images::Media::getBitmap(const ContentResolver& resolver, const std::string& uri) {
    return Decode(resolver, uri);
}

}  // namespace Android
