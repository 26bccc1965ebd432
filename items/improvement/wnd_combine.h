#pragma once
// The crafting window: one timed craft at a time (PlayerInfo.combineItem) from a recipe item,
// counted down on the device clock every frame, finished at once for gems or collected when done;
// the result shows in the received-items list. "Wnd_Combine" under "Canvas_InGame".
#include <string>

#include "engine/sequence.h"
#include "screen/window_kit.h"

struct RecipeInfo;

class Wnd_Combine : public qv::screen::Window {
  QV_COMPONENT(Wnd_Combine)
 public:
  static constexpr int kTutorialQuest = 10020240;
  static void Methods(qv::MethodTable<Wnd_Combine>& m);

  enum class Craft { None, Running, Done };
  // The craft's state now.
  static Craft State();

  int m_MyItemId = 0;  // the chosen recipe (the recipe item's id, which is the recipe's); 0 none
  std::string m_FocusBtnName;

  // Redraws the whole window from PlayerInfo.combineItem.
  void SetCombineStatus();
  // Shows the recipe, or clears it with 0.
  void AZ_SetItemInfo(int itemId);
  void AZ_OnClickItemOut();
  void AZ_OnClickCombine();
  void AZ_OnClickInstant();
  void AZ_OnClickReceive();
  // A refused finish-now or collect: the flag that holds every item slot is cleared and the
  // buttons take presses again.
  void AZ_OnCombineRefused();
  void AZ_OnCombineMsg();
  void AZ_OnClickClose();
  qv::Sequence<> AZ_FocusForItemCombine(std::string BtnName);

  void Update() override;

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  // The per-frame part of the craft state; true when a craft exists.
  bool ShowState();
  void ClearLists();
  void SetButton(const char* path, bool on);
  void SetShown(const char* path, bool on);
};
