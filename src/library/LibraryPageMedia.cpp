#include "library/LibraryPageMedia.h"

#include <vector>

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"

namespace LumoCore::Library::LibraryPageMedia {

LibraryData* CurrentData() {
    LibraryData* data = LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
    if (!data) Utils::SystemLogError("LibraryDataManager.Instance.CurrentData is null!");
    return data;
}

void ShowPicture(LibraryTextureComponent* picture, const std::string& url) {
    if (!picture) return;
    // A fade of the previous entry must not hide this one's picture.
    picture->StopFade();
    picture->SetTexture(url);
    picture->ResetAppearanceIfNeeded();
    picture->ReleaseTextureIfNeeded();
    picture->LoadTextureIfNeeded();
}

void ShowVideo(LibraryVideoComponent* video, LibraryTextureComponent* cover, const std::string& videoUrl,
               std::function<bool()> isCurrent) {
    if (!video) return;
    // The previous entry's trailer ends here, whatever this entry brings: none, or
    // an address the player refuses, must not leave it playing behind this cover.
    video->OnVideoStartPlayingAction = nullptr;
    video->OnVideoLoopPointReachedAction = nullptr;  // the end of a trailer does nothing more
    if (Engine::VideoPlayer* player = video->_videoPlayer.Get()) player->Stop();
    if (Engine::RawImage* image = video->_videoImage.Get()) image->texture = nullptr;
    if (videoUrl.empty()) return;
    Engine::Ref<LibraryTextureComponent> coverRef(cover);
    Engine::Ref<LibraryVideoComponent> videoRef(video);
    video->OnVideoStartPlayingAction = [coverRef, videoRef, videoUrl, isCurrent] {
        // Only this entry's own trailer, while the page still shows it, replaces the cover.
        if (!coverRef || !videoRef || !isCurrent()) return;
        const Engine::VideoPlayer* player = videoRef->_videoPlayer.Get();
        if (!player || player->url() != videoUrl) return;
        coverRef->FadeOut([coverRef, isCurrent] {
            if (coverRef && isCurrent()) coverRef->gameObject()->SetActive(false);
        });
    };
    video->SetVideo(videoUrl);
    // Plays once ready, unless the page is hidden again before that.
    video->TryPlayVideo();
}

void HideMedia(LibraryVideoComponent* video, LibraryTextureComponent* cover) {
    if (video) video->PauseVideo();
    if (cover) cover->StopFade();
}

void ClearChildren(Engine::Transform* parent) {
    if (!parent) return;
    std::vector<Engine::Transform*> children(parent->children().begin(), parent->children().end());
    for (Engine::Transform* child : children) {
        Engine::GameObject* go = child->gameObject();
        go->SetActive(false);
        child->SetParent(nullptr);
        Engine::Destroy(go);
    }
}

}  // namespace LumoCore::Library::LibraryPageMedia
