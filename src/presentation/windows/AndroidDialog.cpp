/*
 * Shows the exit question as a native alert dialog. RegisterAndroidDialog puts a hook into
 * WindowCanvasExtensions; when the window canvas is built, the hook creates the component's object
 * and hands it to the WindowManager. Registration therefore has to come before the canvas is
 * built. The component reads its texts once at start and builds a new dialog for each question.
 */
#include "presentation/windows/AndroidDialog.h"

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Application.h"
#include "engine/core/Core.h"
#include "engine/util/Log.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

namespace {

// Without a localization manager the key itself is shown, so the dialog still has some text.
std::string Localized(const std::string& key) {
    if (!LocalizationManager::instance) return key;
    return LocalizationManager::instance->GetLocalizedSentence(key).sentence;
}

// Replaces each "{0}". The search goes on behind the inserted text, so an argument that itself
// contains "{0}" cannot loop forever. "Quit {0}?" with "Demo" matches at 5 and searches on from 9.
std::string FormatFirst(std::string text, const std::string& arg0) {
    for (size_t p = text.find("{0}"); p != std::string::npos; p = text.find("{0}", p + arg0.size())) text.replace(p, 3, arg0);
    return text;
}

void AddAndroidDialog(Engine::GameObject& canvas, WindowManager& manager) {
    Engine::GameObject* go = Engine::GameObject::Create<Engine::Transform>("AndroidDialog", canvas.transform());
    go->AddComponent<AndroidDialog>();
    manager.androidDialog = go;
}

}  // namespace

void AndroidDialog::OnStarted() {
    // Without settings the name is empty and the placeholder just disappears from the message.
    const std::string productName = SettingsManager::instance ? SettingsManager::instance->MainSettings().productName : "";
    mTitle = Localized("android_dialog_title");
    mMessage = FormatFirst(Localized("android_dialog_message"), productName);
    mYes = Localized("yes");
    mNo = Localized("no");
}

void AndroidDialog::OnDestroyed() {
    // The native dialog is a separate object, so it is closed here rather than left on screen
    // without its owner.
    if (_dialog) _dialog->dismiss();
    _dialog.reset();
}

void AndroidDialog::ShowDialog() {
    if (Utils::IsEditor) {
        Engine::Log::Info("AndroidDialog.ShowDialog called in editor.");
        return;
    }
    // One question at a time: a second back key while it shows goes to the dialog itself.
    if (_dialog && _dialog->isShowing()) return;
    _dialog = Android::AlertDialog::Builder()
                  .setTitle(mTitle)
                  .setMessage(mMessage)
                  .setCancelable(true)
                  .setPositiveButton(mYes, std::make_shared<PositiveButtonListner>())
                  .setNegativeButton(mNo, std::make_shared<NegativeButtonListner>())
                  .create();
    _dialog->show();
}

void AndroidDialog::PositiveButtonListner::onClick(Android::DialogInterface&, int) {
    Engine::Log::Info("AndroidDialog: quitting the app");
    Engine::Application::Quit();
}

void AndroidDialog::NegativeButtonListner::onClick(Android::DialogInterface&, int) {}

void RegisterAndroidDialog() {
    using Extension = void (*)(Engine::GameObject&, WindowManager&);
    bool added = false;
    // std::function has no comparison with another function, so the stored pointer is taken out
    // and compared. target returns null for entries holding another type, such as a lambda, and
    // those are passed over.
    for (const auto& extension : WindowCanvasExtensions)
        if (const Extension* f = extension.target<Extension>(); f && *f == AddAndroidDialog) added = true;
    if (!added) WindowCanvasExtensions.push_back(AddAndroidDialog);
}

}  // namespace LumoCore
