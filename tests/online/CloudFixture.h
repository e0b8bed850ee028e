#pragma once
// The real local cloud on a free port of 127.0.0.1, a simulated device with
// its keychain, and the cloud manager pointed at LocalHost. Tests step frames
// and wait for the network between them (bounded), never on the clock.
#include <functional>
#include <string>
#include <vector>

#include "../core/DeviceCoreFixture.h"
#include "LocalCloud.h"
#include "engine/http/Http.h"
#include "engine/util/Crypto.h"
#include "online/CloudEnvironments.h"
#include "online/LumoCloudManager.h"
#include "online/LumoGameModeManager.h"
#include "online/DeepLinkManager.h"
#include "online/LumoCloudGameDataManager.h"
#include "android/Activity.h"
#include "online/OnlineSetup.h"
#include "online/User.h"
#include "support/InstalledAnswers.h"
#include "online/analytics/AnalyticsManager.h"
#include "online/analytics/EventQueueManager.h"
#include "core/FileManager.h"
#include "core/SettingsManager.h"
#include "presentation/localization/LocalizationInfo.h"
#include "engine/ui/Text.h"
#include "presentation/windows/Message.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowTemplates.h"

namespace CloudTest {

using LumoCore::LumoCloud::LumoCloudManager;
using LumoCore::LumoCloud::Response;
using LumoCore::LumoCloud::User;
using Json = Engine::Json::Value;

// What a message window showed; its buttons tap the real window while it stands.
struct ShownMessage {
    std::string title, text, button;
    bool showClose = false, showLogo = false;
    std::function<void()> onCta, onClose;
};

// The message windows opened on the real window canvas, in opening order, as
// they read when last looked at (a tapped one is gone, its record stays).
class ShownMessages {
public:
    void Listen() {
        _token = LumoCore::Window::OnWindowOpenEvent.Add([this](LumoCore::Window* window) {
            if (auto* message = dynamic_cast<LumoCore::Message*>(window)) _shown.push_back({message, {}});
        });
    }
    void Stop() { LumoCore::Window::OnWindowOpenEvent.Remove(_token); }
    size_t size() const { return _shown.size(); }
    bool empty() const { return _shown.empty(); }
    void clear() { _shown.clear(); }
    const ShownMessage& operator[](size_t i) const { return Read(_shown.at(i)); }
    const ShownMessage& back() const { return Read(_shown.back()); }

private:
    struct Entry {
        Engine::Ref<LumoCore::Message> window;
        ShownMessage read;
    };
    static const ShownMessage& Read(Entry& entry) {
        LumoCore::Message* m = entry.window.Get();
        if (!m || m->IsClosing()) return entry.read;
        auto label = [](const Engine::Ref<Engine::Text>& t) { return t ? t->text : std::string(); };
        Engine::Ref<LumoCore::Message> ref(m);
        entry.read = {label(m->title), label(m->text), label(m->buttonText), m->_closeButton && m->_closeButton->activeSelf(),
                      !m->gameObject()->name.ends_with(LumoCore::Message::NO_LOGO_SUFFIX),
                      [ref] { if (ref) ref->OnCTAButtonClick(); }, [ref] { if (ref) ref->OnCloseButtonClick(); }};
        return entry.read;
    }
    mutable std::vector<Entry> _shown;
    Engine::EventToken _token{};
};

// An analytics event as the real analytics manager queued it.
struct QueuedEvent {
    int id = 0;
    LumoCore::Analytics::EventType type = LumoCore::Analytics::EventType::None;
    std::vector<std::string> data;  // each item as its text, "null" for none
};

class CloudFixture : public DeviceCoreTest {
protected:
    void SetUp() override {
        DeviceCoreTest::SetUp();
        ResetCloud();
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(64));
        LocalCloudService::Options options;
        options.publicPassphrase = passphrase;
        options.apiKeys["dev"] = DEV_API_KEY;
        ConfigureCloud(options);
        ASSERT_TRUE(cloud.Start(options));
        LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
        LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(passphrase);
        LumoCloudManager::EnvOverride = LumoCore::EnvType::LocalHost;
        LumoCore::LumoCloud::RegisterCloudManager();
        LumoCore::RegisterScenesWindowsAndButtons();
        LumoCore::RegisterWindowTemplates();
        Create(LumoCore::WINDOW_MANAGER_TEMPLATE);
        messages.Listen();
        LumoCore::ParentsArea::Install(&parentsArea);
    }
    // Fixtures that need more of the cloud (its creatives) add it here.
    virtual void ConfigureCloud(LocalCloudService::Options&) {}
    void TearDown() override {
        messages.Stop();
        Engine::Http::Shutdown();  // closes kept-alive connections, so the cloud stops at once
        cloud.Stop();
        ResetCloud();
        DeviceCoreTest::TearDown();
    }
    static void ResetCloud() {
        LumoCloudManager::ResetForTests();
        LumoCore::LumoCloud::LumoGameModeManager::ResetForTests();
        LumoCore::LumoCloud::LumoCloudGameDataManager::ResetForTests();
        LumoCore::DeepLinkManager::ResetForTests();
        Android::Activity::ResetForTests();
        User::ResetForTests();
        LumoCore::LumoCloud::CloudEnvironments::ResetForTests();
        LumoCore::LocalizationInfo::ResetForTests();
    }

    // The keychain is ready after its first frame; the manager starts its set-up in its start step.
    LumoCloudManager* StartCloud(bool withKeychain = true) {
        if (withKeychain) CreateKeychain();
        Create(LumoCloudManager::TEMPLATE_PATH);
        return LumoCloudManager::Instance;
    }
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            Engine::Application::Step(1);
        }
        return done();
    }
    bool WaitForInit() {
        Engine::Application::Step(1);
        return PumpUntil([] { return !User::IsInitInProgress(); });
    }
    // Sends one operation and waits for its answer text.
    std::string Send(const std::string& op, Json data = Json::object()) {
        std::string answer = "<none>";
        LumoCloudManager::Instance->SendOperation(op, std::move(data), [&](const std::string& text) { answer = text; });
        PumpUntil([&] { return answer != "<none>"; });
        return answer;
    }
    // Sends one operation; its answer is read inside the callback, as every caller reads it.
    std::shared_ptr<Response> Ask(const std::string& op, Json data = Json::object()) {
        std::shared_ptr<Response> answer;
        LumoCloudManager::Instance->SendOperation(op, std::move(data),
                                                  [&](const std::string& text) { answer = std::make_shared<Response>(text); });
        PumpUntil([&] { return answer != nullptr; });
        return answer;
    }
    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        for (const auto& r : cloud.Requests()) ops.push_back(r.op);
        return ops;
    }
    // The real analytics manager with analytics on, over the file stores, as the loader makes it
    // (a settings manager must be in place). Its events stay in its queue while nothing uploads
    // them (the game mode sends none here): QueuedEvents reads them there.
    LumoCore::Analytics::AnalyticsManager* StartAnalytics() {
        if (!LumoCore::FileManager::instance) CreateFileStores();
        auto* settings = LumoCore::SettingsManager::instance;
        LumoCore::GameExtraSettings extra = settings->ExtraSettings();
        extra.useAnalytics = true;
        settings->SetSettings(settings->MainSettings(), extra);
        Create(LumoCore::Analytics::AnalyticsManager::TEMPLATE_PATH);
        return LumoCore::Analytics::AnalyticsManager::Instance;
    }
    // The queued events of one type (every type with None), oldest first.
    static std::vector<QueuedEvent> QueuedEvents(LumoCore::Analytics::EventType type = LumoCore::Analytics::EventType::None) {
        std::vector<QueuedEvent> list;
        auto* manager = LumoCore::Analytics::AnalyticsManager::Instance;
        if (!manager) return list;
        for (const auto& item : manager->QueueManager().MemoryItems()) {
            const Json e = Json::parse(item.dataString);
            QueuedEvent event;
            event.id = e.value("id", 0);
            event.type = static_cast<LumoCore::Analytics::EventType>(e.value("type", 0));
            if (type != LumoCore::Analytics::EventType::None && event.type != type) continue;
            if (e.contains("data") && e["data"].is_array())
                for (const auto& d : e["data"]) event.data.push_back(d.is_string() ? d.get<std::string>() : d.dump());
            list.push_back(std::move(event));
        }
        return list;
    }
    std::string Keychain(const std::string& entry) const {
        return DeviceTest::KeychainValue(Self(), "LocalHost_" + entry);
    }

    static constexpr const char* DEV_API_KEY = "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8S9t0";
    LocalCloudService::LocalCloud cloud;
    std::string passphrase;
    ShownMessages messages;
    // The parents' area as the cloud's tests see it (a fixture that registers the parents' layer
    // installs the real one): closed, keeping the paths it was asked to open at.
    struct RecordedParentsArea final : TestAnswers::Scoped<LumoCore::ParentsArea> {
        bool OpenAt(const std::string& path) override {
            opened.push_back(path);
            return true;
        }
        std::vector<std::string> opened;
    } parentsArea;
    std::vector<std::string>& opened = parentsArea.opened;
};

}  // namespace CloudTest
