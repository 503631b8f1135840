// The garage's shop, in pieces for the menu's garage screen:
//
//   screen["children"].push_back(ShopButtons("menuCanvas"));   // the column of shop buttons
//   screen["children"].push_back(ShopLists());                  // the lists, all closed
//   menuScreens["ShopLists"] = ShopListRefs();                  // for MenuScreens.ShowShop
//
// - ShopButtons: a column of buttons between the car and the colour buttons, one per list ("wheels",
//   "prints", "stickers", "spoilers", "engine", "suspension", "finish"), each calling ShowShop on the
//   MenuScreens of the object with the given id.
// - ShopLists: the object "ShopLists" with one panel per list (ids "shopWheels", "shopPrints",
//   "shopStickers", "shopSpoilers", "shopEngine", "shopSuspension", "shopFinish"), each closed by its
//   close button, laid over the garage's data sheet. A tap on an item buys the entry when it is not
//   owned yet and fits it; after the list's "TRY" button it only shows the entry on the car until
//   "BUY" is pressed. The engine list sells its levels in order; the
//   suspension panel steps the travel of each axle, drags the camber and saves for a price; the finish
//   panel steps gloss and metallic look for free.
// Ids used: those beginning with "shop".
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

J ShopButtons(const std::string& menuScreensId);
J ShopLists();
J ShopListRefs();

} // namespace scenegen
