/*
 * Opens libcurl at run time, fills the Api table with its functions and runs its global set-up,
 * all behind Load.
 */
#include "engine/http/CurlLibrary.h"

#include "engine/util/RuntimeLibrary.h"

namespace Engine::Curl {

namespace {

RuntimeLibrary::Loaded<Api> Open() {
    RuntimeLibrary::Loaded<Api> l;
    RuntimeLibrary::Set lib("the network library");
    // libcurl's soname has kept major version 4 since 2006 (curl 7.16).
#define LUMO_CURL_RESOLVE(name) &&lib.Resolve(l.api.name, "curl_" #name)
    // The macro appends one && term per function, so the first failure ends the chain and
    // global_init is called only through a complete table.
    if (!(lib.Open({"libcurl.so.4"}) LUMO_CURL_FUNCTIONS(LUMO_CURL_RESOLVE))) {
        l.error = lib.error;
        return l;
    }
#undef LUMO_CURL_RESOLVE
    if (CURLcode code = l.api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        l.error = "the network library cannot start (code " + std::to_string(static_cast<int>(code)) + ")";
        return l;
    }
    l.ok = true;
    return l;
}

}  // namespace

const Api* Load(std::string* error) { return RuntimeLibrary::LoadOnce<Api, Open>(error); }

}  // namespace Engine::Curl
