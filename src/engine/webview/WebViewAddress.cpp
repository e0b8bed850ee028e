// What a view reads out of addresses; the browser process (engine/webview/helper) uses it too.
#include <algorithm>
#include <cctype>

#include "engine/webview/WebView.h"

namespace Engine {

// The scheme has six letters, so "APPMSG:close?1" has its colon at index 6 and gives "close?1". A
// bare "appmsg:" gives an empty message, which is not the same as nothing.
std::optional<std::string> WebView::MessageOf(const std::string& url) {
    const size_t length = std::char_traits<char>::length(MESSAGE_SCHEME);
    if (url.size() <= length || url[length] != ':') return std::nullopt;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != MESSAGE_SCHEME[i]) return std::nullopt;
    return url.substr(length + 1);
}

std::string WebView::OriginOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (url.compare(colon, 3, "://") != 0) return "";
    const size_t start = colon + 3;
    // The authority ends at a backslash too, because browsers read one as a slash in web
    // addresses.
    size_t end = url.find_first_of("/?#\\", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    // User information never belongs to an origin; an address carrying it is not trusted.
    if (authority.find('@') != std::string::npos || authority.empty()) return "";
    for (unsigned char c : authority)
        if (c <= 0x20 || c == 0x7f) return "";
    std::transform(authority.begin(), authority.end(), authority.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A colon inside an IPv6 literal is no port: in [::1] a bracket follows the last colon, so the
    // text stays whole, while [::1]:443 loses its port under https. A port such as 8443 is kept.
    const size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos && authority.find(']', portAt) == std::string::npos) {
        const std::string port = authority.substr(portAt + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443") || port.empty())
            authority.resize(portAt);
    }
    return scheme + "://" + authority;
}

}  // namespace Engine
