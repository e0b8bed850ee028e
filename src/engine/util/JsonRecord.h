#pragma once
// Records read from and written to JSON, fields declared once:
//
//   struct Item {
//       std::string name;
//       int count = 3;
//       LUMO_RECORD_FIELDS(name, count)
//   };
//
// Reading: a missing key (or null) keeps the field's default, unknown keys are
// ignored, a value of the wrong kind fails the parse (Json::ParseError).
// Writing keeps declaration order (ordered_json). Enums are their integer value.
// Types that cannot hold the macro get a free `LumoVisitRecord(T&, V&)` via
// LUMO_RECORD_EXTERNAL(Type, fields...) at namespace scope of Type.
#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"

namespace Engine::Json {

const char* KindName(const Value& v);

// Single values for hand-written readers. A value of the wrong kind, or a number
// that does not fit (non-finite, beyond float's or int's range), throws ParseError,
// which the reader turns into a refused record; `where` names the field.
float ToFloat(const Value& v, const std::string& where);
int ToInt(const Value& v, const std::string& where);
// A field of an object; a missing or null field answers the fallback.
float FloatField(const Value& object, const char* key, float fallback);
int IntField(const Value& object, const char* key, int fallback);
// Parses JSON text; throws ParseError with the reader's message.
Value ParseText(std::string_view text);

// Class name without namespaces or template arguments' namespaces ("GameSettings").
template <class T>
std::string TypeName() {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the deleter must be free. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
    auto lt = full.find('<');
    // Cutting at the first '<' keeps the search for "::" out of the template arguments:
    // "A::Box<B::C>" has the head "A::Box" and becomes "Box<B::C>".
    std::string head = full.substr(0, lt);
    auto colon = head.rfind("::");
    if (colon != std::string::npos) head = head.substr(colon + 2);
    return lt == std::string::npos ? head : head + full.substr(lt);
}

namespace detail {
// A visitor that does nothing. The traits below need some visitor type to test whether a visit
// function can be called, and they use it only in unevaluated expressions.
struct Probe {
    template <class F>
    void operator()(const char*, F&) {}
};
// True when T has a LumoVisitFields member that accepts a visitor. If the call in void_t is
// ill-formed, the specialization drops out and this false default remains.
template <class T, class = void>
struct HasVisit : std::false_type {};
template <class T>
struct HasVisit<T, std::void_t<decltype(std::declval<T&>().LumoVisitFields(std::declval<Probe&>()))>> : std::true_type {};
// The same test for the free function. The call is unqualified, so it is found through T's own
// namespace, which is why LUMO_RECORD_EXTERNAL must stand there.
template <class T, class = void>
struct HasFreeVisit : std::false_type {};
template <class T>
struct HasFreeVisit<T, std::void_t<decltype(LumoVisitRecord(std::declval<T&>(), std::declval<Probe&>()))>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// Only maps keyed by std::string match, since the keys of a JSON object are strings.
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Runs T's visit function, preferring the member when a free one exists as well. Both directions
// come through here, so reading and writing see the same fields in the same order.
template <class T, class V>
void Visit(T& record, V& visitor) {
    if constexpr (HasVisit<T>::value)
        record.LumoVisitFields(visitor);
    else
        LumoVisitRecord(record, visitor);
}
}  // namespace detail

template <class T>
inline constexpr bool IsRecord = detail::HasVisit<T>::value || detail::HasFreeVisit<T>::value;

// Reader and Writer call these ahead of their definitions, and lookup by argument type would not
// find them for a plain int or std::string, so the declarations have to come first.
template <class T>
void Read(const Value& j, T& out, const std::string& where);
template <class T>
Value Write(const T& value);

namespace detail {
// Gives texts such as "field 'count': expected integer, got string"; an empty path, meaning the
// root, gives "value: expected ...".
[[noreturn]] inline void Fail(const std::string& where, const char* expected, const Value& got) {
    throw ParseError((where.empty() ? std::string("value") : "field '" + where + "'") + ": expected " + expected + ", got " +
                     KindName(got));
}
// Leaves out the dot at the root: "" and "a" give "a", then "a" and "b" give "a.b".
inline std::string Child(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

// Visitor that fills a record from a JSON object. It holds references to the arguments of the Read
// call that made it and must not outlive that call.
struct Reader {
    const Value& object;
    const std::string& where;
    template <class F>
    void operator()(const char* name, F& field) {
        auto it = object.find(name);
        if (it == object.end() || it->is_null()) return;  // keeps the default
        Read(*it, field, Child(where, name));
    }
};
// Visitor that adds each field to a JSON object. An empty optional is written as null rather than
// left out, and Reader treats that null like a missing key.
struct Writer {
    Value& object;
    template <class F>
    void operator()(const char* name, const F& field) {
        object[name] = Write(field);
    }
};
}  // namespace detail

// Fills `out` from `j`, or throws. When a record fails midway, the fields read before the failure
// keep their new values, which is why TryParse reads into a fresh object.
template <class T>
void Read(const Value& j, T& out, const std::string& where) {
    if constexpr (std::is_same_v<T, Value>) {
        // A field declared as Value takes any JSON unchecked.
        out = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool is an integral type as well, so its branch must come before the integer one. The
        // numbers 0 and 1 are refused here.
        if (!j.is_boolean()) detail::Fail(where, "boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U raw{};
        // Goes through the branch of the underlying type, so its range check applies: 300 fails
        // for an enum over uint8_t. The number is not compared with the enum's members.
        Read(j, raw, where);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        // is_number_integer is also true for unsigned values, so these are taken first; read as
        // int64_t, one above that type's maximum would turn negative. The limit is compared in 64
        // bits before narrowing: 300 for a uint8_t exceeds 255 and fails.
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) detail::Fail(where, "integer in range", j);
            out = static_cast<T>(v);
        } else if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0) detail::Fail(where, "unsigned integer", j);
            } else {
                // Both bounds are compared before narrowing: for int8_t, -128 passes and -129
                // fails.
                if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    detail::Fail(where, "integer in range", j);
            }
            out = static_cast<T>(v);
        } else {
            // The parser stores a number with a fraction or exponent as a float, so 3.0 is refused
            // here just as a string is.
            detail::Fail(where, "integer", j);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        // is_number accepts integers too, so 3 is fine for a float field.
        if (!j.is_number()) detail::Fail(where, "number", j);
        const double d = j.get<double>();
        // Converting a double beyond the target's range is undefined; such a value is refused.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            detail::Fail(where, "number in range", j);
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) detail::Fail(where, "string", j);
        out = j.get<std::string>();
    } else if constexpr (detail::IsOptional<T>::value) {
        // Null gets here for a root value or for an element of a list or map. For a record's
        // field, Reader has already returned and the default stays.
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type v{};
            Read(j, v, where);
            out = std::move(v);
        }
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) detail::Fail(where, "array", j);
        // Collected aside and moved over at the end, so a bad element leaves `out` as it was. The
        // list read replaces the default list and does not add to it.
        T result;
        result.reserve(j.size());
        size_t i = 0;
        for (const auto& e : j) {
            // Each element starts from its own defaults, so a record in a list may leave out keys
            // as well.
            typename T::value_type v{};
            // The index becomes part of the path: the third element of "items" is "items[2]".
            Read(e, v, where + "[" + std::to_string(i++) + "]");
            result.push_back(std::move(v));
        }
        out = std::move(result);
    } else if constexpr (detail::IsStringMap<T>::value) {
        if (!j.is_object()) detail::Fail(where, "object", j);
        // Like the list, the map is replaced as a whole once all its values have been read.
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type v{};
            Read(it.value(), v, detail::Child(where, it.key()));
            result.emplace(it.key(), std::move(v));
        }
        out = std::move(result);
    } else if constexpr (IsRecord<T>) {
        // Without this check a string or number would look like an object with no keys, and the
        // record would quietly keep all its defaults.
        if (!j.is_object()) detail::Fail(where, "object", j);
        detail::Reader reader{j, where};
        detail::Visit(out, reader);
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated for an
        // unsupported type and not whenever the header is included.
        static_assert(sizeof(T) == 0, "type is not readable from JSON: declare LUMO_RECORD_FIELDS");
    }
}

template <class T>
Value Write(const T& value) {
    if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        // Must match Read, which expects the underlying integer; the names from EnumNames play no
        // part here.
        return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        // dump prints a NaN or infinite number as null, which for a record's field reads back as
        // missing.
        return Value(value);
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? Write(*value) : Value(nullptr);
    } else if constexpr (detail::IsVector<T>::value) {
        // A default-made Value is null, so starting from array() makes an empty list come out as
        // []. The objects below start from object() for the same reason and come out as {}.
        Value arr = Value::array();
        for (const auto& e : value) arr.push_back(Write(e));
        return arr;
    } else if constexpr (detail::IsStringMap<T>::value) {
        Value obj = Value::object();
        for (const auto& [k, v] : value) obj[k] = Write(v);
        return obj;
    } else if constexpr (IsRecord<T>) {
        Value obj = Value::object();
        detail::Writer writer{obj};
        // The visit functions take a non-const record because the same one serves reading. Writer
        // receives each field by const reference, so the cast does not lead to a change of
        // `value`.
        detail::Visit(const_cast<T&>(value), writer);
        return obj;
    } else {
        static_assert(sizeof(T) == 0, "type is not writable to JSON: declare LUMO_RECORD_FIELDS");
    }
}

// Throws ParseError on a malformed text or a wrong kind of value.
template <class T>
T FromJson(const Value& j) {
    // T must be default-constructible; its initializers supply the values for missing keys. The
    // empty path makes top-level fields appear in errors without a prefix.
    T out{};
    Read(j, out, "");
    return out;
}
template <class T>
Value ToJson(const T& value) {
    return Write(value);
}

// Parses into a fresh T; on failure `out` is untouched and `error` gets the reason.
template <class T>
bool TryParse(std::string_view text, T& out, std::string* error = nullptr) {
    try {
        T fresh{};
        Read(ParseText(text), fresh, "");
        // Reached only when the whole text was parsed and read, so a failure cannot leave `out`
        // half filled.
        out = std::move(fresh);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

template <class T>
std::string Serialize(const T& value, int indent = -1) {
    // An indent of -1 puts everything on one line. The replace handler substitutes the Unicode
    // replacement character for invalid UTF-8, where the default handler would throw; `false`
    // leaves non-ASCII text unescaped.
    return Write(value).dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace Engine::Json
