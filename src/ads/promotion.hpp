// The promotion panel: its name, fixed texts and the store address.
#pragma once

namespace ads {

inline const char* kPromoPanel = "advertforapp";  // its instance name on the dress-up screen
inline const char* kStoreURL = "market://details?id=air.brisvelavatarcreatordeluxe";
inline const char* kStoreWindow = "_blank";
inline const char* kPromoLine1 = "Want More Clothes & Tired of Ads?";
inline const char* kPromoLine2 = "Get Brisvel Avatar Creator Deluxe!";
inline const char* kFontFamily = "Arial Rounded MT Bold";

}  // namespace ads
