/*
 * Sets up the widget for a cross-promotion of one game by handing the base class's shared template
 * the matching data type, chooser and message texts.
 */
#include "promotions/creative/CreativeWidgetCrossPromotion.h"

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

using namespace Serializable;

namespace {
int GameIdOf(const CrossPromotionData::Game& g) { return g.gameId; }
}  // namespace

bool CreativeWidgetCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    // The template checks the data type, then the chosen game, then its picture URL, and stops at
    // the first that fails. It dereferences the model unchecked, so the model must not be null.
    return InitCrossWidget<CrossPromotionData, CrossPromotionData::Game>(model, _logo.Get(), "data is not CrossPromotionData!",
                                                                       "game is null!", "widgetUrl is null or empty! gameId[",
                                                                       &CrossPromotionData::GetGameToShow, &GameIdOf);
}

}  // namespace LumoCore::Creative
