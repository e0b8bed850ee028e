#pragma once
// libcurl, opened by the network thread when it starts (at the first request)
// rather than at process start: with the TLS, SSH, LDAP, Kerberos and IDN
// libraries it pulls in it is some 25 libraries, and a run that sends nothing
// (or not yet) should not pay for them.
#include <curl/curl.h>

#include <string>

namespace Engine::Curl {

// Every libcurl function the HTTP client calls, by its name without "curl_"
// (curl.h's type-checking macros take the full names).
#define LUMO_CURL_FUNCTIONS(X)                                                                                 \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)               \
    X(multi_init) X(multi_cleanup) X(multi_setopt) X(multi_add_handle) X(multi_remove_handle)                  \
    X(multi_perform) X(multi_poll) X(multi_wakeup) X(multi_info_read) X(slist_append) X(slist_free_all)

struct Api {
#define LUMO_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    LUMO_CURL_FUNCTIONS(LUMO_CURL_POINTER)
#undef LUMO_CURL_POINTER
};

// Opens the library of the version this program was built against and runs
// its global set-up, once (any thread); later calls answer the same. Null,
// with `error` set, when the library or a function is missing.
const Api* Load(std::string* error);

}  // namespace Engine::Curl
