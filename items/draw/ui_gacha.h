#pragma once
// The flat reveal of a draw: cards "Card_Back_1" … that turn when tapped, each showing the item
// drawn for it; the reveal ends two seconds after its last card turned. It changes no player data.
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

class UI_Gacha : public qv::Component {
  QV_COMPONENT(UI_Gacha)
 public:
  static void Methods(qv::MethodTable<UI_Gacha>& m);

  static constexpr int kMaxCards = 10;
  static constexpr float kEndDelay = 2.0f;

  int m_CardCount = 1;
  int m_FlipCount = 0;

  // The draw reply: {"items": [item record...]}; entry k goes to the card k + 1.
  void SetItems(qv::JsonPtr e);
  // The card of that number (1 to m_CardCount) turns, once.
  void OnClickCard(int index);

 private:
  std::vector<bool> turned_;
};
