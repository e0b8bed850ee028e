#pragma once
// The library screen's own buttons: back (closes the screen) and the featured
// section's call to action.
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryManager.h"
#include "presentation/buttons/ButtonBase.h"

namespace LumoCore::Library {

class LibraryBackButton final : public ButtonBase {
public:
    ENGINE_CLONEABLE(LibraryBackButton)
    void OnClick() override {
        if (LibraryManager::Instance) LibraryManager::Instance->OnBackButtonClick();
    }
};

class LibraryFeaturedButton final : public ButtonBase {
public:
    ENGINE_CLONEABLE(LibraryFeaturedButton)
    void OnClick() override {
        if (auto* section = GetComponentInParent<LibraryRegularFeaturedSection>(true)) section->OnPlayButtonClick();
    }
};

}  // namespace LumoCore::Library
