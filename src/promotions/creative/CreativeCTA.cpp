/*
 * Runs the action that fits the runtime type of the model's data and reports whether it succeeded.
 * Execute wraps the caller's callback in one shared report, which the direct branches, the
 * parental gate and the store answers all call. A success passes through OnCTAExecuted, which
 * raises the static event and sets DidActionExecuted, but skips both for creatives that open a
 * library page. OnCTAExecutedByOutsideBehaviour does the same without that exception and also
 * removes the widget.
 */
#include "promotions/creative/CreativeCTA.h"

#include <memory>

#include "android/Activity.h"
#include "android/Intent.h"
#include "android/JavaException.h"
#include "core/Utils.h"
#include "engine/prefs/Prefs.h"
#include "library/LibraryDataManager.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativeLibraryGameBundleWindow.h"
#include "promotions/creative/CreativeLibraryGameWindow.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativeView.h"

namespace LumoCore::Creative {

using namespace Serializable;
using Analytics::CreativeEventType;
using Library::LibraryDataManager;

CreativeCTA::CreativeCTA(CreativeModel* creativeModel) : _creativeModel(creativeModel) {
    if (!creativeModel) Utils::SystemLogError("creativeModel is null!");
}

bool CreativeCTA::IsAllowedCustomUrl(const std::string& url) {
    const std::string scheme = Android::Uri::parse(url).getScheme();
    return (scheme == "http" || scheme == "https") && !Android::Uri::parse(url).getHost().empty();
}

namespace {
// Turns the raw pointer into a shared one. The result is null when the model is null or not held
// by a shared_ptr, where shared_from_this would throw.
std::shared_ptr<CreativeModel> Shared(CreativeModel* model) { return model ? model->weak_from_this().lock() : nullptr; }

// An address that no app can open makes startActivity throw; the catch turns that into a false
// result for the report.
bool OpenInBrowser(const std::string& url) {
    try {
        Android::Activity::startActivity(Android::Intent(Android::Intent::ACTION_VIEW, Android::Uri::parse(url)));
        return true;
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError(std::string("OpenURL: ") + e.what());
        return false;
    }
}
}  // namespace

void CreativeCTA::Execute(OnFinish onFinish) {
    // Every path reports once: to the caller, and on success to this action's own finish.
    // The model (and this action with it) may be cleared away while a gate or a store answer is pending.
    auto reported = std::make_shared<bool>(false);
    std::weak_ptr<CreativeModel> owner = _creativeModel ? _creativeModel->weak_from_this() : std::weak_ptr<CreativeModel>();
    CreativeCTA* self = this;
    // Remembers whether the model was shared-owned at the start. Without this, a model that was
    // never shared could not be told from one that has since been destroyed, as both leave the
    // weak pointer expired.
    const bool owned = !owner.expired();
    // Copies of this function share the one flag through the shared_ptr, so after a report(true)
    // from any copy a later report(false) does nothing.
    OnFinish report = [reported, self, owner, owned, onFinish = std::move(onFinish)](bool success) {
        if (*reported) return;
        *reported = true;
        // Holding the model until the end keeps it from being destroyed while listeners run. If it
        // is already gone, self is not touched, but the caller is still told. For a model that was
        // never shared, self is used unchecked, so this object must outlive the pending answer.
        auto alive = owner.lock();
        // Comes before onFinish, so where the event applies, the caller already finds
        // DidActionExecuted set.
        if (success && (alive || !owned)) self->OnCTAExecuted();
        if (onFinish) onFinish(success);
    };
    CreativeModel* model = _creativeModel;
    CreativeDataBase* data = model ? model->data.get() : nullptr;

    if (auto* cross = dynamic_cast<CrossPromotionData*>(data)) {
        const CrossPromotionData::Game* game = cross->GetGameToShow();
        const int gameId = game ? game->gameId : 0;
        ExtraParamsForTracking = {gameId};
        switch (cross->GetCTAType()) {
            case CTAType::LibraryGamePage: {
                CreativeLibraryGameWindow::Create(gameId, Shared(model));
                report(true);
                return;
            }
            case CTAType::Popup: {
                // Read before OpenGame, so the analytics event reflects whether the game was
                // installed at the press. An installed game sends no PassParentalGate.
                const bool needsGate = !(LibraryDataManager::Instance && LibraryDataManager::Instance->IsGameInstalled(gameId));
                if (!LibraryDataManager::Instance) {
                    report(false);
                    return;
                }
                // A weak pointer, so a pending answer does not keep the model alive; if the model
                // has gone, the event is dropped but the result is still reported.
                std::weak_ptr<CreativeModel> weak = Shared(model);
                LibraryDataManager::Instance->OpenGame(gameId, true, nullptr, [weak, needsGate, report](bool success) {
                    if (auto m = weak.lock(); success && needsGate && m)
                        m->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
                    report(success);
                });
                return;
            }
        }
        Utils::SystemLogError("No case found for type[" + cross->ctaType + "]");
        report(true);
        return;
    }
    if (auto* bundle = dynamic_cast<BundleCrossPromotionData*>(data)) {
        const BundleCrossPromotionData::GameBundle* chosen = bundle->GetGameBundleToShow();
        const int bundleId = chosen ? chosen->bundleId : 0;
        ExtraParamsForTracking = {bundleId};
        switch (bundle->GetCTAType()) {
            case CTAType::LibraryGamePage: {
                CreativeLibraryGameBundleWindow::Create(bundleId, Shared(model));
                report(true);
                return;
            }
            case CTAType::Popup:
                // The action reports its own result, hence false for callOnFinishOnPass; the same
                // report also serves as the refusal callback.
                ExecuteWithParentalGate(
                    [bundleId, report] {
                        // Looked up after the gate rather than captured before it, because the
                        // library data may have changed while the gate was open.
                        Library::LibraryData* library =
                            LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
                        const Library::LibraryGame* entry = library ? library->GetGame(bundleId) : nullptr;
                        if (!entry) {
                            Utils::SystemLogError("gameBundle is null!");
                            report(false);
                            return;
                        }
                        report(entry->OpenBundleAppStore());
                    },
                    report, false);
                return;
        }
        Utils::SystemLogError("No case found for type[" + bundle->ctaType + "]");
        report(true);
        return;
    }
    if (dynamic_cast<RateUsData*>(data)) {
        ExecuteWithParentalGate(
            [report] {
                Utils::RateApp(false, [report](bool success) {
                    // Written whatever the answer was, and before the report, so listeners already
                    // see the prompt as hidden.
                    Engine::Prefs::SetInt(Utils::HIDE_RATE_US_FOREVER_KEY, 1);
                    report(success);
                });
            },
            report, false);
        return;
    }
    // Opening the library scene stays inside the app, so it runs at once with no gate.
    if (dynamic_cast<LibrarySceneData*>(data)) {
        CreativeManager::OpenLibrarySceneAdditive();
        report(true);
        return;
    }
    if (auto* custom = dynamic_cast<CustomUrlData*>(data)) {
        // Copied because the action runs after the gate, when the model and its data may no longer
        // exist.
        const std::string url = custom->url;
        ExecuteWithParentalGate(
            [url, report] {
                if (url.empty()) {
                    Utils::SystemLogError("data.url is null or empty!");
                    report(false);
                    return;
                }
                // A server address may name any scheme; only web pages are opened.
                if (!IsAllowedCustomUrl(url)) {
                    Utils::SystemLogError("data.url is not a web address! url[" + url + "]");
                    report(false);
                    return;
                }
                report(OpenInBrowser(url));
            },
            report, false);
        return;
    }
    Utils::SystemLogError("No case found for type[" + std::string(data ? typeid(*data).name() : "null") + "]");
    report(true);
}

// Reports false when there is no WindowManager or the gate is not passed. After a pass, onFinish
// is called here only if callOnFinishOnPass is set; otherwise the action must report by itself, or
// the caller never hears back.
void CreativeCTA::ExecuteWithParentalGate(std::function<void()> action, OnFinish onFinish, bool callOnFinishOnPass) {
    if (!WindowManager::instance) {
        Utils::SystemLogError("WindowManager is null!");
        if (onFinish) onFinish(false);
        return;
    }
    std::weak_ptr<CreativeModel> weak = _creativeModel ? _creativeModel->weak_from_this() : std::weak_ptr<CreativeModel>();
    WindowManager::instance->OpenPerentalControlWithAction(
        [weak, action, onFinish, callOnFinishOnPass] {
            // Sent before the action, so passing the gate is recorded even if the action then
            // fails.
            if (auto model = weak.lock()) model->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
            if (action) action();
            if (callOnFinishOnPass && onFinish) onFinish(true);
        },
        [onFinish] {
            if (onFinish) onFinish(false);
        },
        true);
}

void CreativeCTA::OnCTAExecuted() {
    // Opening a library page does not yet count as executing the action, so both kinds of
    // cross-promotion leave here with no event and DidActionExecuted unchanged.
    CreativeDataBase* data = _creativeModel ? _creativeModel->data.get() : nullptr;
    if (auto* cross = dynamic_cast<CrossPromotionData*>(data); cross && cross->GetCTAType() == CTAType::LibraryGamePage) return;
    if (auto* bundle = dynamic_cast<BundleCrossPromotionData*>(data); bundle && bundle->GetCTAType() == CTAType::LibraryGamePage)
        return;
    // Listeners run before the flag is set, so on a first execution they still read
    // DidActionExecuted as false; in OnCTAExecutedByOutsideBehaviour they read true.
    OnCTAExecutedAction.Raise(this);
    DidActionExecuted = true;
}

void CreativeCTA::OnCTAExecutedByOutsideBehaviour() {
    DidActionExecuted = true;
    // A model may have no widget on screen, for which the destroy is skipped while the event still
    // goes out.
    if (_creativeModel && _creativeModel->widgetView) Engine::Destroy(_creativeModel->widgetView->gameObject());
    OnCTAExecutedAction.Raise(this);
}

}  // namespace LumoCore::Creative
