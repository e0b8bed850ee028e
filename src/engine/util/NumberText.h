#pragma once
// Numbers to and from text, the same on every locale ('.' decimal point, no grouping).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::NumberText {

std::string ToString(int64_t value);
std::string ToString(int value);
// Shortest text that reads back to the same value ("0.5", "3", "1e+20").
std::string ToString(double value);
std::string ToString(float value);

// Whole text must be the number; leading/trailing blanks are allowed, a leading '+' too.
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace Engine::NumberText
