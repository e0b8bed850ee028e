/*
 * Copies the non-empty fields of a shared JSON file into the saved settings at creation; without a
 * readable file it selects the Dev environment.
 */
#include "core/StandaloneTestingBuildManager.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"

namespace LumoCore::StandaloneTestingBuild {

void StandaloneTestingBuildManager::OnCreated() {
    std::string text;
    if (Utils::TryLoadSharedTextFile(CONFIG_FILE_NAME, text) && Utils::TryLoadSerializableClassFromString(text, _config)) {
        // An empty field leaves the earlier saved value alone, so a file may override just one
        // setting.
        if (!_config->languageCode.empty()) Engine::Prefs::SetString(LANGUAGE_CODE_KEY, _config->languageCode);
        if (!_config->countryCode.empty()) Engine::Prefs::SetString(COUNTRY_CODE_KEY, _config->countryCode);
        if (!_config->env.empty()) Engine::Prefs::SetString(CLOUD_ENV_KEY, _config->env);
        return;
    }
    Engine::Prefs::SetString(CLOUD_ENV_KEY, "Dev");
}

}  // namespace LumoCore::StandaloneTestingBuild
