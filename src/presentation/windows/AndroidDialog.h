#pragma once
// The exit question: the device's native alert dialog asking whether to close
// the app. Its yes quits; its no, a tap outside or the back key only close it.
// It lives on the window canvas; the back key raises it in scenes whose
// back-scene entry is "AndroidDialog".
#include <memory>
#include <string>

#include "android/AlertDialog.h"
#include "engine/core/Component.h"

namespace LumoCore {

class WindowManager;

class AndroidDialog final : public Engine::Component {
public:
    ENGINE_CLONEABLE(AndroidDialog)

    std::string mTitle;
    std::string mMessage;
    std::string mYes;
    std::string mNo;

    void OnStarted() override;
    void OnDestroyed() override;
    void ShowDialog();

    class PositiveButtonListner final : public Android::DialogInterface::OnClickListener {
    public:
        void onClick(Android::DialogInterface& dialog, int which) override;
    };
    class NegativeButtonListner final : public Android::DialogInterface::OnClickListener {
    public:
        void onClick(Android::DialogInterface& dialog, int which) override;
    };

private:
    std::shared_ptr<Android::AlertDialog> _dialog;
};

// Adds the exit question to the window canvas (idempotent).
void RegisterAndroidDialog();

}  // namespace LumoCore
