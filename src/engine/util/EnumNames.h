/*
 * Converts enum values to text and back through a per-enum table of value and name pairs. The
 * primary template supplies an empty table and the macro specializes it for one enum. Both
 * conversion functions scan the table the enum has and turn to integer text when no entry matches.
 */
#pragma once
// Names of enum members, for parsing and logging enums by name:
//
//   LUMO_ENUM_NAMES(EnvType, {EnvType::LocalHost, "LocalHost"}, {EnvType::Dev, "Dev"})
//
// at global scope. Enums without names still print as numbers.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/util/NumberText.h"

namespace Engine {

template <class E>
struct EnumNames {
    static const std::vector<std::pair<E, const char*>>& Entries() {
        static const std::vector<std::pair<E, const char*>> none;
        return none;
    }
};

template <class E>
std::string EnumToString(E value) {
    // When a value is listed twice, its first name wins.
    for (auto& [v, name] : EnumNames<E>::Entries())
        if (v == value) return name;
    return NumberText::ToString(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

// Member name (case ignored) or an integer; nullopt otherwise.
template <class E>
std::optional<E> EnumFromString(std::string_view text) {
    // Folds ASCII letters only, so the match does not depend on the locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (auto& [v, name] : EnumNames<E>::Entries()) {
        std::string_view n(name);
        if (n.size() != text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i) same = lower(n[i]) == lower(text[i]);
        if (same) return v;
    }
    // A number needs no entry in the table, so what EnumToString prints for an unnamed value can
    // be read back.
    if (auto n = NumberText::ParseInt64(text)) return static_cast<E>(static_cast<std::underlying_type_t<E>>(*n));
    return std::nullopt;
}

}  // namespace Engine

// The pairs are variadic because the preprocessor splits {A, "a"} at its comma; __VA_ARGS__ joins
// the pieces again into one initializer list. The specialization must be seen before anything uses
// EnumNames for that enum.
#define LUMO_ENUM_NAMES(EnumType, ...)                                                 \
    template <>                                                                        \
    struct Engine::EnumNames<EnumType> {                                               \
        static const std::vector<std::pair<EnumType, const char*>>& Entries() {        \
            static const std::vector<std::pair<EnumType, const char*>> e{__VA_ARGS__}; \
            return e;                                                                  \
        }                                                                              \
    };
