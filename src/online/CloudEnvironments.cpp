/*
 * Resolves the address and API key of each environment on first access and keeps them in one
 * function-local static. Get, Set and the passphrase accessors all run LoadIfNeeded first, so a
 * value set by a test or tool lands on top of the loaded ones and no later load overwrites it.
 * ResetForTests replaces the whole state, loaded flag included.
 */
#include "online/CloudEnvironments.h"

#include <array>
#include <cstdlib>

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/TestReset.h"
#include "engine/resources/Resources.h"

namespace LumoCore::LumoCloud {

namespace {
struct State {
    bool loaded = false;
    std::array<CloudEnvironment, 4> envs;
    std::string publicPassphrase;
};
State& S() {
    static State s;
    return s;
}
// getenv gives null for an unset variable, which std::string must not be built from. Unset and
// empty therefore look the same to callers.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
// Empty stays empty: it marks an environment as not configured, and a lone "/" would hide that.
std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}
// Searching backwards from position 0 can match only at the very start, so this is a
// case-sensitive prefix test.
bool IsHttpAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

void CloudEnvironments::LoadIfNeeded() {
    State& s = S();
    if (s.loaded) return;
    // Set before anything is read, so a config file that fails to parse is logged once and not
    // tried again on every access.
    s.loaded = true;
    std::string local = Env("LUMO_CLOUD_LOCALHOST_URL");
    if (local.empty()) {
        if (auto text = Engine::Resources::Load<Engine::TextAsset>(CONFIG_PATH)) {
            try {
                auto json = Engine::Json::ParseText(text->text());
                local = Utils::GetValueFromJsonDictionary<std::string>(&json, "LocalHost", "host");
            } catch (const std::exception& e) {
                Utils::SystemLogError(std::string("CloudEnvironments: ") + e.what());
            }
        }
    }
    std::string devHost = WithSlash(Env("LUMO_CLOUD_DEV_HOST")), host = WithSlash(Env("LUMO_CLOUD_HOST"));
    s.envs[static_cast<int>(EnvType::LocalHost)] = {WithSlash(local), ""};
    // Without a host the address must stay empty; appending regardless would leave the bare path
    // "cloud/v2/dev/", which looks configured.
    s.envs[static_cast<int>(EnvType::Dev)] = {devHost.empty() ? "" : devHost + "cloud/v2/dev/", Env("LUMO_CLOUD_DEV_API_KEY")};
    s.envs[static_cast<int>(EnvType::Prod)] = {host.empty() ? "" : host + "cloud/v2/prod/", Env("LUMO_CLOUD_PROD_API_KEY")};
    s.envs[static_cast<int>(EnvType::Staging)] = {host.empty() ? "" : host + "cloud/v2/staging/", Env("LUMO_CLOUD_STAGING_API_KEY")};
    for (auto& e : s.envs) {
        if (!e.baseUrl.empty() && !IsHttpAddress(e.baseUrl)) {
            Utils::SystemLogError("CloudEnvironments: not an http(s) address[" + e.baseUrl + "]");
            e.baseUrl.clear();
        }
    }
    s.publicPassphrase = Env("LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE");
}

const CloudEnvironment& CloudEnvironments::Get(EnvType env) {
    LoadIfNeeded();
    int i = static_cast<int>(env);
    // Stands in for values outside 0 to 3, so the returned reference is valid and has empty
    // fields.
    static const CloudEnvironment none;
    return i >= 0 && i < 4 ? S().envs[i] : none;
}

const std::string& CloudEnvironments::PublicJwtPassphrase() {
    LoadIfNeeded();
    return S().publicPassphrase;
}

void CloudEnvironments::Set(EnvType env, CloudEnvironment value) {
    LoadIfNeeded();
    int i = static_cast<int>(env);
    if (i < 0 || i >= 4) return;
    value.baseUrl = WithSlash(value.baseUrl);
    // Assigned in place: a reference obtained earlier from Get shows the new value.
    S().envs[i] = std::move(value);
}

void CloudEnvironments::SetPublicJwtPassphrase(std::string passphrase) {
    LoadIfNeeded();
    S().publicPassphrase = std::move(passphrase);
}

void CloudEnvironments::ResetForTests() { S() = State{}; }

LUMO_TEST_RESET(Online, CloudEnvironments::ResetForTests);

}  // namespace LumoCore::LumoCloud
