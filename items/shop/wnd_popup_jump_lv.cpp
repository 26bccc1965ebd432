/*
 * Offers three level jumps and buys the one pressed. Woken sets the price texts and button states
 * from kJumps and the player's level; AZ_OnClickBuy gets its shop entry from the id passed in, not
 * from kJumps.
 */
#include "items/shop/wnd_popup_jump_lv.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "items/shop/shop_kit.h"
#include "screen/notice_util.h"

namespace {

struct Jump {
  int levels;
  const char* korean;
  const char* english;
  const char* englishLabel;
};
// The level count is also part of the child names: 10 leads to "Contents/Btn_BuyLv10" and
// "Contents/ItemLev10".
constexpr Jump kJumps[] = {
    {5, "5,000 원", "$ 5", "Jump 5Lv + Gem 150"},
    {10, "10,000 원", "$ 10", "Jump 10Lv + Gem 300"},
    {15, "15,000 원", "$ 15", "Jump 15Lv + Gem 600"},
};

}  // namespace

void Wnd_Popup_JumpLv::Methods(qv::MethodTable<Wnd_Popup_JumpLv>& m) {
  m.Add<&Wnd_Popup_JumpLv::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&Wnd_Popup_JumpLv::AZ_OnClockClose>("AZ_OnClockClose");
}

void Wnd_Popup_JumpLv::Woken() {
  m_isShown = true;
  qv::Object* root = object();
  const bool english = Global::LanguageNo == 1;
  for (const Jump& j : kJumps) {
    const std::string button = "Contents/Btn_BuyLv" + std::to_string(j.levels);
    notice_util::SetText(root, button + "/Text", english ? j.english : j.korean);
    // Outside English the label keeps the template's text.
    if (english) notice_util::SetText(root, "Contents/ItemLev" + std::to_string(j.levels), j.englishLabel);
    qv::Object* b = root->FindChild(button);
    // At level 10 the 5 and 10 buttons are off and 15 stays on.
    if (auto* control = b ? b->GetComponent<qv::Button>() : nullptr)
      control->SetInteractable(PlayerInfo::Level < j.levels);
  }
}

// The entry is looked up before TakePress, so an unknown id leaves the box open and the press
// untaken.
void Wnd_Popup_JumpLv::AZ_OnClickBuy(int shopId) {
  const InvenShopItem* entry = shop_kit::Entry(shopId);
  if (!entry) {
    qv::Log::Warning("Wnd_Popup_JumpLv: no shop entry " + std::to_string(shopId) + "; nothing is bought");
    return;
  }
  if (!TakePress()) return;
  m_ShopItem = *entry;
  shop_kit::Buy(m_ShopItem);
  Close();
}

void Wnd_Popup_JumpLv::AZ_OnClockClose() {
  if (!TakePress()) return;
  Close();
}
