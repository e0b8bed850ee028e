#pragma once
// Where each cloud environment lives and how it is keyed. Nothing secret is
// built in: LocalHost's address comes from assets/Config/CloudEnvironments.json,
// the remote hosts, API keys and the public passphrase from the process environment:
//   LUMO_CLOUD_LOCALHOST_URL   overrides LocalHost's address
//   LUMO_CLOUD_DEV_HOST        development API host (Dev)
//   LUMO_CLOUD_HOST            the cloud API host (Prod and Staging)
//   LUMO_CLOUD_DEV_API_KEY, LUMO_CLOUD_STAGING_API_KEY, LUMO_CLOUD_PROD_API_KEY
//   LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE
#include <optional>
#include <string>

#include "core/CloudTypes.h"

namespace LumoCore::LumoCloud {

struct CloudEnvironment {
    std::string baseUrl;  // ends in "/"; empty when not configured
    std::string apiKey;   // empty: no "x-api-key" header
};

class CloudEnvironments {
public:
    static constexpr const char* CONFIG_PATH = "Config/CloudEnvironments";

    static const CloudEnvironment& Get(EnvType env);
    static const std::string& PublicJwtPassphrase();

    // Tests and tools point an environment elsewhere (e.g. at a local cloud on a free port).
    static void Set(EnvType env, CloudEnvironment value);
    static void SetPublicJwtPassphrase(std::string passphrase);
    // Forgets everything; the next Get reads the configuration again.
    static void ResetForTests();

private:
    static void LoadIfNeeded();
};

}  // namespace LumoCore::LumoCloud
