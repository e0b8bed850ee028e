/*
 * Routes the interface's static calls to the factory's function where one is set, otherwise to
 * WebKitView; availability and creation are checked separately, and waiting returns at once while
 * create is set.
 */
#include "engine/webview/WebView.h"

#include "engine/webview/WebKitView.h"

namespace Engine {

bool WebView::IsAvailable(std::string* reason) {
    if (factory.isAvailable) return factory.isAvailable(reason);
    return WebKitView::IsAvailable(reason);
}

std::unique_ptr<WebView> WebView::Create(const Options& options, Callbacks callbacks) {
    if (factory.create) return factory.create(options, std::move(callbacks));
    return WebKitView::Create(options, std::move(callbacks));
}

void WebView::WaitForActivity(int ms) {
    if (!factory.create) WebKitView::WaitForActivity(ms);
}

}  // namespace Engine
