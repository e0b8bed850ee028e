// Keyframe animation clips.
#include "FuzzCommon.h"
#include "engine/animation/AnimationClip.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A refused text gives an empty result; the duration is read only from an accepted clip.
    if (auto clip = Engine::AnimationClip::FromJson(Fuzz::Text(data, size), "fuzz.anim.json", "fuzz")) {
        (void)clip->duration;
    }
    return 0;
}
