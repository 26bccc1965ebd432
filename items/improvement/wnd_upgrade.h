#pragma once
// The item level-up window: one weapon or armour piece (the target) raised by feeding it up to ten
// other items, tapped in the inventory into Global.UpgradeItemList. It previews the level the feeds
// reach on an eased bar, prices them in gold and trinium, asks, plays "Upgrade" and sends
// "itemupgrade" at the animation's event. "Wnd_Upgrade" under "Canvas_InGame".
#include <cstddef>
#include <cstdint>

#include "engine/ref.h"
#include "engine/sequence.h"
#include "items/improvement/item_growth_window.h"

namespace qv {
class Image;
}

class Wnd_Upgrade : public ItemGrowthWindow {
  QV_COMPONENT(Wnd_Upgrade)
 public:
  static constexpr int kMaxLevel = 20;
  static constexpr std::size_t kMaxFeedItems = 10;
  static constexpr float kBarSmoothing = 0.3f;
  static void Methods(qv::MethodTable<Wnd_Upgrade>& m);

  float m_TargetExpAmount = 0;  // the fill the bar moves towards, 0..1
  float m_AmountMoveVel = 0;
  int m_LastLevel = 0;  // the level the bar stands for
  bool m_IsOnAction = false;
  std::int64_t m_NeedGold = 0;
  std::int64_t m_NeedTrinium = 0;
  int m_PreviewLevel = 0;  // the level the chosen feeds reach

  // Stores the target (the live record) and draws everything.
  void AZ_SetItemInfo(MyItemInfoPtr item) override;
  // Feeds, prices and preview from Global.UpgradeItemList.
  void AZ_SetGearInfo();
  // Whether one more feed item may join the list.
  bool AZ_CanAddItem() const;
  void AZ_OnClick_Upgrade();
  void AZ_UpgradeEffect();
  qv::Sequence<> AZ_OnUpgradeComplete();
  qv::Sequence<> AZ_FocusForItemGearActive();
  void AZ_OnClick_Close() override;

  void Update() override;

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  void OnConfirm();
  void SetBar(float fill);
  qv::Ref<qv::Image> bar_;
};
