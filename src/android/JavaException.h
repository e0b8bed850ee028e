#pragma once
// A failure inside the device's Java side, surfaced with its text.
#include <stdexcept>
#include <string>

namespace Android {

class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Android
