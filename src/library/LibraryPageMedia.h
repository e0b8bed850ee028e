#pragma once
// What the game and bundle pages share: putting a picture on a reused page,
// the trailer that replaces the cover once ready, and the library's data.
#include <functional>
#include <string>

namespace Engine {
class Transform;
}

namespace LumoCore::Library {

class LibraryData;
class LibraryTextureComponent;
class LibraryVideoComponent;

namespace LibraryPageMedia {

// The library document in use, or null (logged).
LibraryData* CurrentData();
// A reused picture shows `url` at once: visible again, the old picture given back, the new one loading.
void ShowPicture(LibraryTextureComponent* picture, const std::string& url);
// Stops the previous entry's trailer and clears its last picture, so it neither
// plays nor sounds behind this entry's cover. With a trailer: prepares it, and
// once it is ready the cover fades out and is hidden, as long as isCurrent()
// still holds (the page shows the same entry).
void ShowVideo(LibraryVideoComponent* video, LibraryTextureComponent* cover, const std::string& videoUrl,
               std::function<bool()> isCurrent);
// The page hides: its trailer holds, the cover's fade ends where it is.
void HideMedia(LibraryVideoComponent* video, LibraryTextureComponent* cover);
// Hides, detaches and destroys every child.
void ClearChildren(Engine::Transform* parent);

}  // namespace LibraryPageMedia

}  // namespace LumoCore::Library
