#pragma once
// The parents' area against the real local cloud with a registered device; the
// browser is a recording stand-in (the real one runs in tests/e2e).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/CloudFixture.h"
#include "core/KeychainManager.h"
#include "engine/webview/WebView.h"
#include "online/JWTService.h"
#include "parents/ForParentsManager.h"
#include "parents/ParentsSetup.h"

namespace ParentsTest {

using LumoCore::ForParents::ForParentsManager;
using LumoCore::LumoCloud::User;
using CloudTest::Json;
using CloudTest::LumoCloudManager;

class FakeWebView final : public Engine::WebView {
public:
    // Does not own the view: the factory hands ownership to its caller, and this is only a way to
    // find the newest one.
    static inline FakeWebView* last = nullptr;
    static inline int created = 0;
    // Static like the count above, so the number can still be read after the view that was cleared
    // is gone.
    static inline int cacheClears = 0;

    Callbacks callbacks;
    std::vector<std::string> loads, scripts;
    bool visible = false;
    int zoom = 0;

    explicit FakeWebView(Callbacks cb) : callbacks(std::move(cb)) {
        last = this;
        ++created;
    }
    ~FakeWebView() override {
        if (last == this) last = nullptr;
    }
    void Load(const std::string& url) override { loads.push_back(url); }
    void SetVisibility(bool v) override { visible = v; }
    bool IsVisible() const override { return visible; }
    void EvaluateJS(const std::string& script, std::function<void(const std::string&)> onResult) override {
        scripts.push_back(script);
        if (onResult) onResult("");
    }
    void ClearCache() override { ++cacheClears; }
    void SetTextZoom(int percent) override { zoom = percent; }
    std::string Url() const override { return loads.empty() ? "" : loads.back(); }
    // The page reports itself loaded.
    void FinishLoad() { callbacks.onLoaded(Url()); }
};

class ParentsFixture : public CloudTest::CloudFixture {
protected:
    void SetUp() override {
        CloudTest::CloudFixture::SetUp();
        FakeWebView::last = nullptr;
        FakeWebView::created = FakeWebView::cacheClears = 0;
        Engine::WebView::factory.isAvailable = [](std::string*) { return true; };
        Engine::WebView::factory.create = [](const Engine::WebView::Options&, Engine::WebView::Callbacks cb) {
            return std::unique_ptr<Engine::WebView>(new FakeWebView(std::move(cb)));
        };
        StartCloud();
        ASSERT_TRUE(WaitForInit());
        ASSERT_TRUE(User::CanUseCloud());
        page = Engine::WebView::OriginOf(cloud.BaseUrl());
    }
    void TearDown() override {
        if (ForParentsManager::Instance) Engine::DestroyImmediate(ForParentsManager::Instance->gameObject());
        Engine::WebView::factory = {};
        CloudTest::CloudFixture::TearDown();
    }
    // The parents' scene's manager, with the page loaded in the stand-in browser.
    ForParentsManager* OpenArea(bool finishLoad = true, bool expectView = true) {
        ForParentsManager::IsSceneOpen = true;
        Engine::GameObject* go = Engine::GameObject::Create("ForParentsManager");
        go->AddComponent<ForParentsManager>();
        if (!expectView) return ForParentsManager::Instance;
        EXPECT_TRUE(PumpUntil([] { return FakeWebView::last != nullptr; }, 600));
        if (finishLoad && FakeWebView::last) FakeWebView::last->FinishLoad();
        return ForParentsManager::Instance;
    }
    void Command(const std::string& message, const std::string& origin = "") {
        ForParentsManager::Instance->OnWebViewMessage(message, origin.empty() ? page : origin);
    }
    // A login token as a page server signs it.
    static std::string LoginToken(const std::string& accessToken, const std::string& deviceToken, int gameId,
                                  const std::string& key) {
        Json payload = Json::object();
        payload["access_token"] = accessToken;
        payload["device_token"] = deviceToken;
        payload["game_id"] = gameId;
        return LumoCore::LumoCloud::JWTService::GenerateToken(payload.dump(), key);
    }
    std::string page;
};

}  // namespace ParentsTest
