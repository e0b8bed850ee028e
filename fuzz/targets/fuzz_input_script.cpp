// The --script input.
#include "FuzzCommon.h"
#include "engine/window/InputScript.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)Engine::InputScript::Parse(Fuzz::Text(data, size));
    // The parse result is ignored; a finding shows as a crash or sanitizer report.
    return 0;
}
