#include "parents/GameUpdateResponse.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"

namespace LumoCore::GameUpdate::Internal {

GameUpdateResponse::GameUpdateResponse(const std::string& responseText) : Response(responseText, "GameUpdateResponse") {
    if (!IsResultOk() || !jwtData || !jwtData->is_object()) return;
    auto it = jwtData->find("game_update");
    if (it == jwtData->end() || !it->is_object() || it->empty()) return;
    // Read as text: the number 1 counts, true does not.
    auto required = it->find("is_required");
    isRequired = required != it->end() && !required->is_boolean() && Utils::CastValueFromJson<std::string>(*required) == "1";
    auto cover = it->find("cover_photo_url");
    if (cover != it->end() && !cover->is_null()) coverPhotoUrl = Utils::CastValueFromJson<std::string>(*cover);
    // A missing is_required or cover does not prevent this: the prompt is then optional or has no
    // cover address.
    hasUpdate = true;
}

}  // namespace LumoCore::GameUpdate::Internal
