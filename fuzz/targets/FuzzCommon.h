#pragma once
// Shared set-up of the fuzz targets: logging off (the readers log every refusal).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/util/Log.h"

namespace Fuzz {
inline void Quiet() { Engine::Log::SetLevel(Engine::LogLevel::Off); }
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
}  // namespace Fuzz

#define LUMO_FUZZ_INIT                                          \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {        \
        Fuzz::Quiet();                                          \
        return 0;                                               \
    }
