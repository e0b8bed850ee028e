/*
 * Opens shared libraries and finds functions in them by name. Open appends to _handles in the
 * order given and Find searches in that order, so the first handle that yields a symbol wins.
 */
#include "engine/util/RuntimeLibrary.h"

#include <dlfcn.h>

namespace Engine::RuntimeLibrary {

bool Set::Open(std::initializer_list<std::string> sonames) {
    for (const std::string& name : sonames) {
        // RTLD_NOW makes unresolved functions fail here, not at their first call.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = _what + " cannot be loaded: " + (why ? std::string(why) : name);
            return false;
        }
        _handles.push_back(handle);  // never closed: the functions stay in use until the run ends
    }
    return true;
}

void* Set::Find(const char* symbol) const {
    for (void* h : _handles)
        if (void* f = dlsym(h, symbol)) return f;
    return nullptr;
}

}  // namespace Engine::RuntimeLibrary
