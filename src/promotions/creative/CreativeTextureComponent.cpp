/*
 * Downloads a picture through RemoteTexturesManager and puts it as a sprite on the Image of the
 * same object. OnCreated looks up that Image, so it has to run before RequestTexture. The download
 * callback gets a texture name, which FileManager turns into the texture, and the outcome goes to
 * onFinish.
 */
#include "promotions/creative/CreativeTextureComponent.h"

#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace LumoCore::Creative {

void CreativeTextureComponent::OnCreated() { _image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>()); }

// An empty url, a missing Image or a missing manager calls onFinish(false) before this method
// returns, so a caller must have its own state ready first. A null onFinish is accepted.
void CreativeTextureComponent::RequestTexture(const std::string& url, std::function<void(bool)> onFinish) {
    auto report = [&onFinish](bool ok) {
        if (onFinish) onFinish(ok);
    };
    if (url.empty()) {
        Utils::SystemLogError("url is null or empty!");
        report(false);
        return;
    }
    if (!_image) {
        Utils::SystemLogError("image is null for url[" + url + "]");
        report(false);
        return;
    }
    auto* rtm = RemoteTexturesManager::Instance;
    if (!rtm) {
        report(false);
        return;
    }
    Engine::Ref<CreativeTextureComponent> self(this);
    rtm->RequestTexture(
        url,
        [self, onFinish](const std::string& textureName) {
            // The component or its Image may have been destroyed while the download ran.
            if (!self || !self->_image) {
                if (onFinish) onFinish(false);
                return;
            }
            FileManager::Texture texture;
            if (!FileManager::instance || !FileManager::instance->TryLoadSharedTexture(textureName, texture) || !texture) {
                Utils::SystemLogError("Can't find shared texture textureName[" + textureName + "]");
                if (onFinish) onFinish(false);
                return;
            }
            self->_image->sprite = Utils::CreateSprite(texture, SpriteMeshType::FullRect);
            if (onFinish) onFinish(true);
        },
        [onFinish] {
            if (onFinish) onFinish(false);
        });
}

}  // namespace LumoCore::Creative
