/*
 * Turns numbers into text with std::to_chars and back with std::from_chars. The public functions
 * are thin wrappers over two templates: Format writes, and ParseWith trims the text, drops a plus
 * sign and reads it. A failed parse gives nullopt, so it cannot be mistaken for a parsed zero.
 */
#include "engine/util/NumberText.h"

#include <charconv>
#include <cmath>

namespace Engine::NumberText {

namespace {
std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}
std::string_view StripPlus(std::string_view t) {
    // from_chars takes a leading '-' but not a '+', so one is removed here. Only one goes: "++5"
    // still fails.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    return t;
}
template <class T>
std::optional<T> ParseWith(std::string_view text) {
    text = StripPlus(Trim(text));
    if (text.empty()) return std::nullopt;
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ptr must reach the end, so "12px" is refused after its "12". A value too large for T sets
    // ec: "3000000000" is nullopt as a 32-bit int but parses as int64_t.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}
template <class T>
std::string Format(T value) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}
}  // namespace

std::string ToString(int64_t value) { return Format(value); }
std::string ToString(int value) { return Format(value); }
std::string ToString(double value) { return Format(value); }
std::string ToString(float value) { return Format(value); }

std::optional<int> ParseInt(std::string_view text) { return ParseWith<int>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseWith<int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseWith<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseWith<double>(text); }

}  // namespace Engine::NumberText
