#include "engine/http/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace Engine::Curl {

namespace {

// libcurl's soname has kept major version 4 since 2006 (curl 7.16).
constexpr const char* SONAME = "libcurl.so.4";

struct Loaded {
    Api api;
    std::string error;
    bool ok = false;
};

Loaded Open() {
    Loaded l;
    void* handle = dlopen(SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = "the network library cannot be loaded: " + std::string(why ? why : SONAME);
        return l;
    }
#define LUMO_CURL_RESOLVE(name)                                                   \
    l.api.name = reinterpret_cast<decltype(&::curl_##name)>(dlsym(handle, "curl_" #name)); \
    if (!l.api.name) {                                                            \
        l.error = "the network library lacks the function curl_" #name;           \
        return l;                                                                 \
    }
    LUMO_CURL_FUNCTIONS(LUMO_CURL_RESOLVE)
#undef LUMO_CURL_RESOLVE
    if (CURLcode code = l.api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        l.error = "the network library cannot start (code " + std::to_string(static_cast<int>(code)) + ")";
        return l;
    }
    l.ok = true;
    return l;  // the library stays open for the rest of the run
}

}  // namespace

const Api* Load(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Open(); });
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace Engine::Curl
