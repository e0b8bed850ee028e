// The picture decoder's header path, and the decode of pictures small enough to try.
#include <vector>

#include "FuzzCommon.h"
#include "engine/render/Texture2D.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto header = Engine::Texture2D::ReadImageHeader(data, size);
    // The decoder itself is a library's: only small PNGs go on to it, so that runs stay fast
    // (a crafted JPEG can keep the library's decoder busy for minutes).
    if (header && size > 0 && data[0] == 0x89 && static_cast<long>(header->width) * header->height <= 64 * 64)
        (void)Engine::Texture2D::LoadImage(std::vector<uint8_t>(data, data + size));
    return 0;
}
