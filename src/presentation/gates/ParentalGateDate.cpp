/*
 * Runs one opening of the gate at a time: Init stores the two callbacks and resets the panel, taps
 * fill the digit labels, and the fourth digit leads to CheckYear. _isEnteredLastNumber is the lock
 * shared by the tap methods: it is set when a check or a close begins and released by a finished
 * shake or the next Init. A right year and a close both shrink the panel, hide the gate, run a
 * callback and raise OnCloseAction.
 */
#include "presentation/gates/ParentalGateDate.h"

#include <ctime>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/util/Clock.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "presentation/gates/GateTexts.h"
#include "presentation/gates/ParentalGateEvents.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

using Analytics::ParentalGateType;
using Kind = ParentalGateEvents::Kind;

void ParentalGateDate::OnCreated() {
    auto* panel = _window.Get();
    if (!panel) return;
    // Must come before the start scale is read, so that StopPanelTweens brings a tablet's panel
    // back to 0.7 and not to its authored size.
    if (Utils::GetScreenType() == ScreenType::PortraitTablet) panel->SetLocalScale({0.7f, 0.7f, 0.7f});
    _startScale = panel->localScale();
    _startRotation = panel->localRotation();
}

// Both ends are excluded: in 2024 the years 1925 to 2005 pass, while 1924 and 2006 fail.
bool ParentalGateDate::IsAdultBirthYear(int year, int currentYear) {
    return currentYear - MAX_ADULT_AGE < year && year < currentYear - MIN_ADULT_AGE;
}

int ParentalGateDate::CurrentLocalYear() {
    // The offset is added first, so gmtime_r, which applies no time zone, yields local calendar
    // fields. Near New Year the local year can differ from the UTC one.
    const std::time_t local = static_cast<std::time_t>(Engine::Clock::NowUnixSeconds() + Engine::Clock::LocalUtcOffsetSeconds());
    std::tm parts{};
    gmtime_r(&local, &parts);
    return parts.tm_year + 1900;
}

void ParentalGateDate::StopPanelTweens() {
    auto* panel = _window.Get();
    if (!panel) return;
    // A close or shake of an earlier opening must not finish on this one.
    Engine::Tweens::Stop(panel);
    panel->SetLocalScale(_startScale);
    panel->SetLocalRotation(_startRotation);
}

// Replaces the callbacks of an earlier opening without calling them. The panel, digits and lock
// are reset before the gate becomes active, so it appears at full size and empty.
void ParentalGateDate::Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer) {
    ParentalGateEvents::Raise(Kind::Opened, ParentalGateType::Date);
    _onRightAnswer = std::move(onRightAnswer);
    _onWrongAnswer = std::move(onWrongAnswer);
    _isEnteredLastNumber = false;
    StopPanelTweens();
    ClearDigits();
    RefreshGateTexts(*gameObject());
    gameObject()->SetActive(true);
}

void ParentalGateDate::ClearDigits() {
    for (auto& label : _dateDigitsTexts)
        if (auto* t = label.Get()) t->text.clear();
    _currentdigit = 0;
}

void ParentalGateDate::PlayClick() {
    if (SoundManager::instance) SoundManager::instance->Play(CLICK_SOUND, 1, 1, 0);
}

void ParentalGateDate::OnTapNumber(int number) {
    if (_isEnteredLastNumber) return;
    // The label count bounds the index. The template has to supply at least DIGITS labels, or the
    // fourth digit is never reached and no check runs.
    if (number < 0 || number > 9 || _currentdigit >= static_cast<int>(_dateDigitsTexts.size())) return;
    PlayClick();
    if (auto* t = _dateDigitsTexts[static_cast<size_t>(_currentdigit)].Get()) t->text = std::to_string(number);
    ++_currentdigit;
    if (_currentdigit < DIGITS) return;
    CheckYear();
}

void ParentalGateDate::CheckYear() {
    std::string typed;
    for (auto& label : _dateDigitsTexts)
        if (auto* t = label.Get()) typed += t->text;
    _isEnteredLastNumber = true;
    // Text that is no number becomes -1, which lies outside the adult range and so counts as a
    // wrong answer.
    const int year = Engine::NumberText::ParseInt(typed).value_or(-1);
    auto* panel = _window.Get();
    Engine::Ref<ParentalGateDate> self(this);

    if (IsAdultBirthYear(year, CurrentLocalYear())) {
        // The tween may outlive the component, hence the Ref check. The callback is copied to a
        // local because it may call Init, which would replace the member while it runs. The lock
        // stays set until that next Init.
        auto finish = [self] {
            if (!self) return;
            ParentalGateEvents::Raise(Kind::Succeeded, ParentalGateType::Date);
            // Hidden first: a callback that opens a gate again keeps it open.
            std::function<void()> onRight = self->_onRightAnswer;
            self->gameObject()->SetActive(false);
            if (onRight) onRight();
            OnCloseAction.Raise(true);
        };
        if (!panel) return finish();
        Engine::Tweens::Scale(panel, 0.0f, CLOSE_SECONDS).SetEase(Engine::Ease::InBack).OnComplete(finish);
        return;
    }

    ParentalGateEvents::Raise(Kind::Failed, ParentalGateType::Date);
    if (WindowManager::instance) WindowManager::instance->PlayHideSound();
    // Runs after the shake, so taps are ignored while the panel moves. Callbacks stay stored, and
    // neither of them is called for a wrong year.
    auto retry = [self] {
        if (!self) return;
        if (auto* p = self->_window.Get()) p->SetLocalRotation(self->_startRotation);
        self->ClearDigits();
        self->_isEnteredLastNumber = false;
    };
    // With no panel to animate, the digits are cleared and the lock is released immediately.
    if (!panel) return retry();
    Engine::Tweens::PunchRotation(panel, {0, 0, SHAKE_DEGREES}, SHAKE_SECONDS, SHAKE_VIBRATO, SHAKE_ELASTICITY)
        .OnComplete(retry);
}

void ParentalGateDate::OnTapUndo() {
    if (_isEnteredLastNumber) return;
    PlayClick();
    // The click sounds even when there is no digit to remove.
    if (_currentdigit <= 0) return;
    --_currentdigit;
    if (auto* t = _dateDigitsTexts[static_cast<size_t>(_currentdigit)].Get()) t->text.clear();
}

void ParentalGateDate::OnTapClose() {
    // Also ignores a close during the shake or the closing tween, so one opening cannot finish
    // twice.
    if (_isEnteredLastNumber) return;
    _isEnteredLastNumber = true;
    PlayClick();
    Engine::Ref<ParentalGateDate> self(this);
    auto finish = [self] {
        if (!self) return;
        ParentalGateEvents::Raise(Kind::Closed, ParentalGateType::Date);
        // Closing counts as the wrong answer for the caller. As in CheckYear, the copy and the
        // hiding come before the call.
        std::function<void()> onWrong = self->_onWrongAnswer;
        self->gameObject()->SetActive(false);
        if (onWrong) onWrong();
        OnCloseAction.Raise(false);
    };
    auto* panel = _window.Get();
    if (!panel) return finish();
    Engine::Tweens::Scale(panel, 0.0f, CLOSE_SECONDS).SetEase(Engine::Ease::InBack).OnComplete(finish);
}

LUMO_TEST_RESET(Presentation, ParentalGateDate::ResetForTests);

}  // namespace LumoCore
