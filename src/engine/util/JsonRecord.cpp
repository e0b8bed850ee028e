/*
 * Implements the parts of the JSON record code that need no templates: kind names for error texts,
 * single-value conversions that go through the shared Read template and so obey its range checks,
 * and a text parser.
 */
#include "engine/util/JsonRecord.h"

namespace Engine::Json {

const char* KindName(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::object: return "object";
        case Value::value_t::array: return "array";
        case Value::value_t::string: return "string";
        case Value::value_t::boolean: return "boolean";
        case Value::value_t::number_integer:
        // The library stores integers as signed or unsigned; messages show both under one name.
        case Value::value_t::number_unsigned: return "integer";
        case Value::value_t::number_float: return "number";
        case Value::value_t::binary: return "binary";
        case Value::value_t::discarded: return "discarded";
    }
    return "unknown";
}

float ToFloat(const Value& v, const std::string& where) {
    float out = 0;
    Read(v, out, where);
    return out;
}

int ToInt(const Value& v, const std::string& where) {
    int out = 0;
    Read(v, out, where);
    return out;
}

float FloatField(const Value& object, const char* key, float fallback) {
    auto it = object.find(key);
    // find on a value that is not an object also answers end, which gives the fallback. A present
    // value of the wrong kind throws, named by its key.
    return it == object.end() || it->is_null() ? fallback : ToFloat(*it, key);
}

int IntField(const Value& object, const char* key, int fallback) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? fallback : ToInt(*it, key);
}

Value ParseText(std::string_view text) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Turns the library's exceptions into ParseError, so callers handle bad syntax and wrong
        // kinds alike.
        throw ParseError(e.what());
    }
}

}  // namespace Engine::Json
