// Skeleton data and atlas (pages come from the seed folder's tiny picture).
#include "FuzzCommon.h"
#include "engine/skeletal/Atlas.h"
#include "engine/skeletal/SkeletonData.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = Fuzz::Text(data, size);
    auto atlas = Engine::Skeletal::Atlas::FromJson(text, LUMO_FUZZ_DATA_DIR, "fuzz.atlas.json");
    (void)Engine::Skeletal::SkeletonData::FromJson(text, atlas, "fuzz.skel.json");
    (void)Engine::Skeletal::SkeletonData::FromJson(text, nullptr, "fuzz.skel.json");
    return 0;
}
