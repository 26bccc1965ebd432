/*
 * Fills the training centre once in Started from PlayerInfo, then waits for a button. Both mode
 * buttons go through Enter, which opens the battle window for the given mode name and destroys
 * this one. Close and Back also destroy it, but Close brings the in-game UI back while Back
 * returns to the menu.
 */
#include "modes/battle/wnd_training_center.h"

#include <algorithm>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "items/improvement/growth_kit.h"
#include "modes/battle/wnd_battle.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {
constexpr int kTextDead = 72100;
}  // namespace

void Wnd_TrainingCenter::Methods(qv::MethodTable<Wnd_TrainingCenter>& m) {
  m.Add<&Wnd_TrainingCenter::AZ_OnClick_Challengefight>("AZ_OnClick_Challengefight");
  m.Add<&Wnd_TrainingCenter::AZ_OnClick_Confusedfight>("AZ_OnClick_Confusedfight");
  m.Add<&Wnd_TrainingCenter::AZ_OnClick_Armoredforces>("AZ_OnClick_Armoredforces");
  m.Add<&Wnd_TrainingCenter::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_TrainingCenter::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_TrainingCenter::AZ_FocusForTrainingCenter>("AZ_FocusForTrainingCenter");
}

Wnd_TrainingCenter* Wnd_TrainingCenter::Open() {
  return qv::screen::Open<Wnd_TrainingCenter>(qv::screen::Source::Wnd(kTypeName), qv::screen::InGame(),
                                              kTypeName);
}

void Wnd_TrainingCenter::Started() {
  qv::Object* self = object();
  notice_util::SetActive(self, std::string(kEntries) + "Menu_Challengefight/Lock", false);
  notice_util::SetActive(self, std::string(kEntries) + "Menu_Confusedfight/Lock", false);
  growth_kit::GuideEvent("OpenTrainingCenter");
  // The grade indexes BattleGradeNames, so it is held to 0..5 first. The pictures count from 1:
  // grade 0 shows Icon_BattleGrade_1 and grade 5 shows Icon_BattleGrade_6.
  const std::size_t g = static_cast<std::size_t>(std::clamp(PlayerInfo::BattleGrade(), 0, 5));
  notice_util::SetText(self, "My_BattlePoint/Battle_Grade/Grade", Texts::Get(Global::BattleGradeNames[g]));
  notice_util::SetPicture(self, "My_BattlePoint/Battle_Grade/Icon_Grade",
                          qv::Format("Icon/Mark/Icon_BattleGrade_{0}.png", g + 1));
  notice_util::SetText(self, "My_BattlePoint/Battle_Point/Count", hud_util::N0(PlayerInfo::BattlePointStack));
}

void Wnd_TrainingCenter::AZ_OnClick_Challengefight() {
  Enter(Wnd_Battle::kDuel);
}
void Wnd_TrainingCenter::AZ_OnClick_Confusedfight() {
  Enter(Wnd_Battle::kBrawl);
}

// The blocker goes first, even when the entry is then refused. A dead character gets the notice
// and keeps this window, and TakePress is not asked, so the refusal takes no press.
void Wnd_TrainingCenter::Enter(const char* mode) {
  hud_util::DestroyBlocker();
  if (!LocalCharacter::Alive()) {
    hud_util::Notice(kTextDead);
    return;
  }
  if (!TakePress()) return;
  Wnd_Battle::Open(mode);
  qv::Object::Destroy(object());
}

void Wnd_TrainingCenter::AZ_OnClick_Close() {
  if (!TakePress()) return;
  hud_util::ShowInGameUI(true);
  qv::Object::Destroy(object());
}

// The menu is made active before "Appear" is sent to it. Without a MenuLink under the canvas the
// window still goes.
void Wnd_TrainingCenter::AZ_OnClick_Back() {
  if (!TakePress()) return;
  if (qv::Object* menu = qv::screen::InGame("MenuLink")) {
    menu->SetActive(true);
    hud_util::Trigger(menu, "Appear");
  }
  qv::Object::Destroy(object());
}

// Points the guide at the duel's entry button, passing a Ref to this window rather than a bare
// pointer because the sequence runs over time.
qv::Sequence<> Wnd_TrainingCenter::AZ_FocusForTrainingCenter() {
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()),
                               std::string(kEntries) + "Menu_Challengefight/Btn_Enter", {490, 100});
}
