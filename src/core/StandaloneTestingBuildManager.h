#pragma once
// In a standalone testing build, overrides the cloud environment and the
// language through a text file in the folder shared between the maker's apps.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::StandaloneTestingBuild {

struct StandaloneTestingBuildConfig {
    std::string env;
    std::string languageCode;
    std::string countryCode;
    LUMO_RECORD_FIELDS(env, languageCode, countryCode)
};

class StandaloneTestingBuildManager : public Engine::Component {
public:
    static constexpr const char* CONFIG_FILE_NAME = "StandaloneTestingBuildConfig.json";
    static constexpr const char* LANGUAGE_CODE_KEY = "Editor_LumoCore_Localization_LanguageCode";
    static constexpr const char* COUNTRY_CODE_KEY = "Editor_LumoCore_Localization_CountryCode";
    static constexpr const char* CLOUD_ENV_KEY = "LumoCore_Editor_LumoCloudEnv";

    const std::shared_ptr<StandaloneTestingBuildConfig>& Config() const { return _config; }

    void OnCreated() override;
    ENGINE_CLONEABLE(StandaloneTestingBuildManager)

private:
    std::shared_ptr<StandaloneTestingBuildConfig> _config;
};

}  // namespace LumoCore::StandaloneTestingBuild
