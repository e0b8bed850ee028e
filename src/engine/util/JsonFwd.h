#pragma once
// The JSON value type and the readers' error, declared without the JSON library:
// a header that only passes values by reference includes this; the code that reads
// or builds them includes engine/util/JsonRecord.h.
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace Engine::Json
