#pragma once
// The in-game screen's root "Canvas_InGame": switches the HUD groups on for play (with what the map
// kind adds or takes away) and off while a window, dialogue or scripted scene covers the screen,
// opens the support pop-up and the window a failed quest's pop-up asked for.
//
// It works on its children by name; a missing child is skipped with one warning per name.
#include <set>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

class Canvas_InGame : public qv::Component {
  QV_COMPONENT(Canvas_InGame)
 public:
  static void Methods(qv::MethodTable<Canvas_InGame>& m);

  // The three mode maps: versus duel, duel and brawl against battle characters.
  static bool IsModeMap(int mapId) { return mapId == 500100 || mapId == 500200 || mapId == 500300; }

  void AZ_ShowInGameUI(bool IsHideDialogWnd);
  void AZ_HideInGameUI(bool IsShowMenu);
  // After 1.5 s, automatic combat on unless it is on already.
  qv::Sequence<> AZ_ActiveAutCombat();
  // Opens the support pop-up, unless one is open already.
  void AZ_OnClickBtnSupport();
  // Opens the window of Global::QuestFaildEvent and empties it.
  void AZ_QuestFaildEvent();

 private:
  qv::Object* Child(std::string_view path);
  void Show(std::string_view path, bool shown);
  void MakeDwellTime(int seconds);
  qv::Object* OpenWindow(std::string_view templatePath, std::string_view name, bool ownPlace);

  std::set<std::string, std::less<>> warned_;
};
