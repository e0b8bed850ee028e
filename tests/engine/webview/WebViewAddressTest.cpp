// What the web view reads out of addresses: the page's messages and origins.
#include <gtest/gtest.h>

#include "engine/webview/WebView.h"

namespace {

using Engine::WebView;

// The scheme matches in either case but only at the very start, so a leading space, an https
// prefix or the longer "appmsgx" gives no message. The colon is part of the match: "appmsg:" is a
// message with empty text, "appmsg" is none.
TEST(WebViewAddress, MessagesAreTheTextAfterTheSchemeAndOnlyThat) {
    const struct {
        const char* url;
        const char* message;  // null: not a message
    } cases[] = {
        {"appmsg:close", "close"},
        {"AppMsg:close", "close"},
        {"appmsg:login?a.b.c", "login?a.b.c"},
        {"appmsg:location?/account/?tab=2", "location?/account/?tab=2"},
        {"appmsg:url?https://example.com/a?b#c", "url?https://example.com/a?b#c"},
        {"appmsg:", ""},
        {"appmsg", nullptr},
        {"appmsgx:close", nullptr},
        {"https://appmsg:close", nullptr},
        {" appmsg:close", nullptr},
        {"http://host/?appmsg:close", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto message = WebView::MessageOf(c.url);
        // An empty message and a missing one are different results, so the null case checks
        // has_value() instead of comparing text.
        if (c.message)
            EXPECT_EQ(message.value_or("<none>"), c.message) << c.url;
        else
            EXPECT_FALSE(message.has_value()) << c.url;
    }
}

TEST(WebViewAddress, OriginsAreSchemeHostAndPortWithoutDefaults) {
    // The host is lowered and 443 dropped as the https default; 8080 below stays.
    EXPECT_EQ(WebView::OriginOf("https://Parents.Example:443/a?b"), "https://parents.example");
    EXPECT_EQ(WebView::OriginOf("http://127.0.0.1:8080/x"), "http://127.0.0.1:8080");
    // User info before the host voids the whole origin.
    EXPECT_EQ(WebView::OriginOf("https://user@evil.example/"), "");
    EXPECT_EQ(WebView::OriginOf("appmsg:close"), "");
    EXPECT_EQ(WebView::OriginOf("about:blank"), "");
}

}  // namespace
