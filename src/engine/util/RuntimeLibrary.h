#pragma once
// Libraries opened at their first use rather than at process start (FFmpeg,
// libcurl, SDL2_image, libcrypto): each stays open for the rest of the run
// once opened, and its functions are looked up by name.
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace Engine::RuntimeLibrary {

// What a first use made: the functions, or why there are none.
template <class Api>
struct Loaded {
    Api api;
    std::string error;
    bool ok = false;
};

// The opened libraries of one kind ("the video libraries", plural) and the
// reason of the first failure, in words for the log.
class Set {
public:
    Set(std::string what, bool plural = false) : _what(std::move(what)), _plural(plural) {}
    // Opens the sonames in order; false at the first that cannot be opened.
    bool Open(std::initializer_list<std::string> sonames);
    // Looks a function up in the opened libraries, first to last.
    template <class F>
    bool Resolve(F& out, const char* symbol) {
        out = reinterpret_cast<F>(Find(symbol));
        if (!out) error = _what + (_plural ? " lack the function " : " lacks the function ") + symbol;
        return out != nullptr;
    }
    std::string error;

private:
    void* Find(const char* symbol) const;
    std::string _what;
    bool _plural;
    std::vector<void*> _handles;
};

// Runs `open` once (any thread); later calls answer the same. Null, with
// `error` set, when it failed.
template <class Api, Loaded<Api> (*open)()>
const Api* LoadOnce(std::string* error) {
    static std::once_flag once;
    static Loaded<Api> loaded;
    std::call_once(once, [] { loaded = open(); });
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace Engine::RuntimeLibrary
