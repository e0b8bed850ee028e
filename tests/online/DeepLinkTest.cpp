// Links between the maker's apps: signed with the account's access token.
#include "CloudFixture.h"
#include "core/SettingsManager.h"
#include "online/DeepLinkManager.h"
#include "online/JWTService.h"

using namespace CloudTest;
using LumoCore::AppContentData;
using LumoCore::DeepLinkManager;

namespace {

class DeepLinkTest : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        auto* settings = Engine::GameObject::Create("Settings")->AddComponent<LumoCore::SettingsManager>();
        LumoCore::GameSettings main;
        main.gameId = 12;
        main.bundleVersionCode = 345;
        settings->SetSettings(main, {});
        Engine::Templates::Register("Test/DeepLinks", [](Engine::GameObject& root) { root.AddComponent<DeepLinkManager>(); });
    }
    // Registers the device and signs up: the account's access token is the links' key.
    void SignUp() {
        StartCloud();
        ASSERT_TRUE(WaitForInit());
        std::shared_ptr<Response> answer;
        LumoCloudManager::Instance->Signup("parent@example.com", "Abc123!x", [&](auto r) { answer = r; });
        ASSERT_TRUE(PumpUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(User::HasAccessToken());
    }
    DeepLinkManager* StartLinks() {
        Create("Test/DeepLinks");
        return DeepLinkManager::Instance;
    }
    static std::string Payload(int action, const std::string& content = "[3,4]") {
        return R"({"gameId":7,"lumocoreVersion":58,"buildNumber":9,"appContentData":{"actionType":)" + std::to_string(action) +
               R"(,"appContent":)" + content + "}}";
    }
    // Links whose content was taken, as the manager reports them.
    size_t Used() {
        size_t n = 0;
        for (const auto& line : Log().Texts()) n += line.rfind("OnDeepLinkActivated: content[", 0) == 0;
        return n;
    }
};

TEST_F(DeepLinkTest, LinkSignedByAnotherOfTheMakersAppsOpensItsContent) {
    SignUp();
    auto* links = StartLinks();
    // What another app on the device appends to its link to this one (same account, same key).
    AppContentData content;
    content.actionType = AppContentData::ActionType::GoToGameplay;
    content.appContent = {2, 5};
    std::string url = links->AddDataToUrl("lumoletters://open", content);
    ASSERT_EQ(url.rfind("lumoletters://open?", 0), 0u);
    auto payload = LumoCore::LumoCloud::JWTService::Decode(url.substr(url.find('?') + 1), User::GetAccessToken(), true);
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload, R"({"gameId":12,"lumocoreVersion":58,"buildNumber":345,"appContentData":{"actionType":1,"appContent":[2,5]}})");

    Android::Activity::deliverViewIntent(url);
    ASSERT_TRUE(links->LastContent());
    EXPECT_EQ(links->LastContent()->actionType, AppContentData::ActionType::GoToGameplay);
    EXPECT_EQ(links->LastContent()->appContent, (std::vector<int>{2, 5}));
    EXPECT_EQ(Used(), 1u);

    // Two "?": only the text between them is the token.
    std::string token = LocalCloudService::Token::Sign(Payload(2), User::GetAccessToken());
    Android::Activity::deliverViewIntent("lumoletters://open?" + token + "?utm=shelf");
    EXPECT_EQ(links->LastContent()->actionType, AppContentData::ActionType::FocusOnSelection);
    EXPECT_EQ(links->LastContent()->appContent, (std::vector<int>{3, 4}));
    EXPECT_EQ(Used(), 2u);
}

TEST_F(DeepLinkTest, LinksThatCannotBeVerifiedAreLoggedAndDropped) {
    SignUp();
    auto* links = StartLinks();
    const std::string key = User::GetAccessToken();
    links->OnDeepLinkActivated("lumoletters://open?" + LocalCloudService::Token::Sign(Payload(1), key));
    ASSERT_TRUE(links->LastContent());
    struct Case {
        std::string url;
        const char* log;  // nullptr: ignored without a word
    };
    const Case cases[] = {
        {"", nullptr},
        {"lumoletters://open", nullptr},
        {"lumoletters://open?" + LocalCloudService::Token::Sign(Payload(2), "another account"),
         "OnDeepLinkActivated: json is null or empty! jwt[<"},
        {"lumoletters://open?not-a-token", "OnDeepLinkActivated: json is null or empty! jwt[<11 chars>]"},
        {"lumoletters://open?" + LocalCloudService::Token::Sign(R"({"gameId":"seven"})", key),
         "OnDeepLinkActivated: Can't get data! json[{\"gameId\":\"seven\"}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Log().Clear();
        links->OnDeepLinkActivated(c.url);
        EXPECT_EQ(links->LastContent()->actionType, AppContentData::ActionType::GoToGameplay);  // kept
        EXPECT_EQ(Used(), 0u);
        if (c.log) {
            EXPECT_TRUE(Log().ContainsSubstring(c.log));
        } else {
            EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
        }
        // The account's key and the token never reach the log.
        const std::string token = c.url.find('?') == std::string::npos ? key : c.url.substr(c.url.find('?') + 1);
        for (const auto& line : Log().Texts()) {
            EXPECT_EQ(line.find(key), std::string::npos);
            EXPECT_EQ(line.find(token), std::string::npos);
        }
    }

    // A verified link without content empties LastContent and says so.
    links->OnDeepLinkActivated("lumoletters://open?" + LocalCloudService::Token::Sign(R"({"gameId":7})", key));
    EXPECT_FALSE(links->LastContent());
    EXPECT_TRUE(Log().ContainsSubstring("LastContent is null! json[{\"gameId\":7}]"));
}

// A signed link may carry megabytes: every line it causes shows the start of its content and its size.
TEST_F(DeepLinkTest, HugeLinkContentIsLoggedCut) {
    SignUp();
    auto* links = StartLinks();
    const std::string key = User::GetAccessToken();
    std::string numbers = "[";
    for (int i = 0; i < 400000; ++i) numbers += (i ? ",": "") + std::to_string(1000000 + i);
    numbers += "]";  // about 3.2 MB
    const std::string big(2'700'000, 'x');
    struct Case {
        const char* name;
        std::string address, payload;
        const char* line;  // the line that shows the content
    } cases[] = {
        {"content that is used", "lumoletters://open?", Payload(1, numbers), "OnDeepLinkActivated: content["},
        {"content that does not read", "lumoletters://open?", R"({"gameId":")" + big + R"(","appContentData":7})",
         "OnDeepLinkActivated: Can't get data! json["},
        {"no content", "lumoletters://open?", R"({"gameId":7,"note":")" + big + R"("})", "LastContent is null! json["},
        {"a huge address before the token", "lumoletters://open/" + big + "?", R"({"gameId":7})", "LastContent is null! json["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().Clear();
        links->OnDeepLinkActivated(c.address + LocalCloudService::Token::Sign(c.payload, key));
        ASSERT_TRUE(Log().ContainsSubstring(c.line));
        if (c.line == std::string("OnDeepLinkActivated: content[")) {
            ASSERT_TRUE(links->LastContent());
            EXPECT_EQ(links->LastContent()->appContent.size(), 400000u);  // cut in the log only
        }
        for (const auto& line : Log().Texts()) {
            EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
            if (line.rfind(c.line, 0) == 0) {
                EXPECT_NE(line.find(" chars)"), std::string::npos) << line.substr(0, 200);
            }
        }
    }
}

TEST_F(DeepLinkTest, WithoutAnAccessTokenNoLinkIsTrusted) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    ASSERT_FALSE(User::HasAccessToken());
    auto* links = StartLinks();
    // A token anyone can make: signed with the empty key.
    links->OnDeepLinkActivated("lumoletters://open?" + LocalCloudService::Token::Sign(Payload(1), ""));
    EXPECT_FALSE(links->LastContent());
    EXPECT_EQ(Used(), 0u);
    EXPECT_TRUE(Log().ContainsSubstring("OnDeepLinkActivated: no access token to verify the link!"));
    // Links this app makes then carry a marker no app can verify.
    AppContentData content;
    EXPECT_EQ(links->AddDataToUrl("lumoother://open", content), "lumoother://open?SECRET_ERROR");
}

TEST_F(DeepLinkTest, TheLinkThatStartedTheAppIsReadAtCreation) {
    SignUp();
    Android::Activity::setLaunchUrl("lumoletters://open?" + LocalCloudService::Token::Sign(Payload(2, "[25]"), User::GetAccessToken()));
    auto* links = StartLinks();
    ASSERT_TRUE(links->LastContent());
    EXPECT_EQ(links->LastContent()->appContent, std::vector<int>{25});
    // A second copy removes itself and reads nothing.
    Create("Test/DeepLinks");
    Engine::Application::Step(1);
    EXPECT_EQ(DeepLinkManager::Instance, links);
    EXPECT_EQ(Used(), 1u);
}

}  // namespace
