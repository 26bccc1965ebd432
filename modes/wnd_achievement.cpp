/*
 * Draws the achievement list of the selected period and the exploration grade, and sends the
 * claims. Started, a tab change and outside callers all go through AZ_SetAchievements, which
 * throws the rows away and rebuilds them from Listed, so the list holds no state beyond
 * m_SelectPeriod. Listed joins the table with the player's progress and claim counts; a row then
 * keeps its own copy of the achievement and sends the claim by its id. Destroyed cleans up however
 * the window goes and brings the menu back when Back was pressed.
 */
#include "modes/wnd_achievement.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "core/achievements.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_rect.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group_side.h"

namespace {

constexpr int kTextGradeTitle = 80686;

// Holds the fill to 0..1, so progress of 15 on a goal of 10 gives 1.5 and draws a full bar. A
// missing root, object or slider is passed over.
void SetBar(qv::Object* root, std::string_view path, float fill) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* slider = o ? o->GetComponent<qv::Slider>() : nullptr)
    slider->SetValue(std::clamp(fill, 0.0f, 1.0f));
}

}  // namespace

// ---- Wnd_Achievement ----

void Wnd_Achievement::Methods(qv::MethodTable<Wnd_Achievement>& m) {
  m.Add<&Wnd_Achievement::AZ_SetAchievements>("AZ_SetAchievements");
  m.Add<&Wnd_Achievement::SetNewIcon>("SetNewIcon");
  m.Add<&Wnd_Achievement::AZ_OnToggleChanged>("AZ_OnToggleChanged");
  m.Add<&Wnd_Achievement::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Achievement::AZ_OnClick_Back>("AZ_OnClick_Back");
}

// The template is loaded before Started draws the first list. Without it the window still opens,
// with its tabs and grade but an empty list.
void Wnd_Achievement::Woken() {
  m_EntryTemplate = Global::LoadPrefab("ui", "Prefab/Achievement_Entry");
  if (!m_EntryTemplate)
    qv::Log::Warning("Wnd_Achievement: no template \"Prefab/Achievement_Entry\"; no rows");
}

void Wnd_Achievement::Started() {
  AZ_SetAchievements();
  SetExploreGrade();
}

void Wnd_Achievement::Destroyed() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find()) side->AZ_RemoveNoticeSide("Achievement");
  // m_Backing is set by Back alone; after a plain close the menu stays as it is.
  if (!m_Backing) return;
  if (qv::Object* menu = qv::screen::InGame("MenuLink")) {
    menu->SetActive(true);
    if (auto* animator = menu->GetComponent<qv::Animator>()) animator->SetTrigger("Appear");
  }
}

std::vector<const AchievementInfo*> Wnd_Achievement::Listed(std::string_view period) {
  std::vector<const AchievementInfo*> rows;
  const Table_Achievement* table = TableInfo::Achievement();
  if (!table) return rows;
  // Per type, the number of this period's rows met so far, or -1 once its row is chosen. A new
  // type starts at 0.
  std::map<std::string, int, std::less<>> rungs;
  for (const AchievementInfo& row : table->Achievements) {
    if (row.period != period) continue;
    int& n = rungs[row.type];
    if (n < 0) continue;  // this type's row is listed
    ++n;
    // The table must list a type's rows in ladder order. With 2 rewards claimed, the first and
    // second rows fail (1 > 2, 2 > 2) and the third is listed (3 > 2). A type whose rows are all
    // claimed adds none.
    if (n > PlayerInfo::GetAchievementRewardCount(row)) {
      // The pointer leads into the table's own storage and is good only as long as the table's
      // rows stay in place.
      rows.push_back(&row);
      n = -1;
    }
  }
  const auto ahead = [](const AchievementInfo* r) {
    // Widened to 64 bits before subtracting, so extreme counts cannot overflow. Progress 30 on a
    // goal of 10 gives 20 and sorts before 5 on 8, which gives -3.
    return static_cast<std::int64_t>(PlayerInfo::GetAchievementCount(*r)) - r->goal;
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const AchievementInfo* a, const AchievementInfo* b) { return ahead(a) > ahead(b); });
  return rows;
}

void Wnd_Achievement::AZ_SetAchievements() {
  qv::Object* content = object()->FindChild(kContent);
  if (!content) {
    qv::Log::Warning("Wnd_Achievement: no list \"" + std::string(kContent) + "\"");
    return;
  }
  // Walks a copy of the child list, because destroying a child may change the list being walked.
  for (qv::Object* child : std::vector<qv::Object*>(content->children().begin(), content->children().end()))
    qv::Object::Destroy(child);
  if (m_EntryTemplate) {
    for (const AchievementInfo* row : Listed(m_SelectPeriod)) {
      qv::Object* entry =
          qv::Assets::Instantiate(m_EntryTemplate, content, "Achievement_" + std::to_string(row->id));
      if (!entry) continue;
      entry->SetLocalScale({1, 1, 1});
      if (auto* e = entry->GetComponent<UI_AchievementEntry>()) e->SetAchivementEntry(*row);
    }
  }
  qv::Object* scroll = object()->FindChild(kScroll);
  // Position 1 is the top, so a redraw starts again at the first row.
  if (auto* rect = scroll ? scroll->GetComponent<qv::ScrollRect>() : nullptr)
    rect->SetVerticalNormalizedPosition(1);
  SetNewIcon();
  Redrawn();
}

void Wnd_Achievement::SetNewIcon() {
  const auto marks = achievements::ClaimableByPeriod();
  // marks[i] belongs to kTabs[i], so the tabs must keep the order of the periods.
  for (std::size_t i = 0; i < kTabs.size(); ++i)
    notice_util::SetActive(object()->FindChild(kTabs[i]), "Icon_New", marks[i]);
}

void Wnd_Achievement::AZ_OnToggleChanged(bool isOn) {
  // A switch of tabs can report the old one going off as well as the new one coming on; ignoring
  // the first saves a second rebuild.
  if (!isOn) return;
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    qv::Object* tab = object()->FindChild(kTabs[i]);
    const auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr;
    if (toggle && toggle->isOn()) {
      m_SelectPeriod = std::string(achievements::kPeriods[i]);
      break;
    }
  }
  // Runs even if no tab was found on; the list is then redrawn for the period already selected.
  AZ_SetAchievements();
}

void Wnd_Achievement::AZ_OnClick_Close() {
  if (!TakePress()) return;
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  qv::Object::Destroy(object());
}

void Wnd_Achievement::AZ_OnClick_Back() {
  if (!TakePress()) return;
  // Must be set before Close, since Destroyed reads it to decide whether the menu returns.
  m_Backing = true;
  Close();
}

void Wnd_Achievement::SetExploreGrade() {
  qv::Object* block = object()->FindChild(kGrade);
  if (!block) return;
  const auto& T = Global::ExplorePointGrades;
  const int s = PlayerInfo::ExplorePointStack;
  // Held to 0..7 because it indexes both the thresholds and the grade names; the picture number is
  // one higher, 1..8.
  const std::size_t g = static_cast<std::size_t>(std::clamp(PlayerInfo::ExploreGrade(), 0, 7));
  float fill = 1;
  // The last threshold has no next one to measure against, so from there on the bar stays full.
  // Below it the fill is the share of the way between two thresholds: with 100 and 300, a stack of
  // 150 gives 50 / 200 = 0.25, shown as 25%.
  if (s < T[7]) {
    const double span = static_cast<double>(T[g + 1]) - T[g];
    // Two equal or falling thresholds leave no span to divide by and count as full.
    fill = span > 0 ? static_cast<float>(std::min(1.0, (static_cast<double>(s) - T[g]) / span)) : 1.0f;
    fill = std::max(fill, 0.0f);
  }
  notice_util::SetPicture(block, "Icon_Achievement", qv::Format("Icon/Mark/Icon_Achievement_{0}.png", g + 1));
  SetBar(block, "Bar", fill);
  notice_util::SetText(block, "Bar/Value", qv::FormatValue(fill * 100.0f, "0").value_or("0") + "%");
  notice_util::SetText(block, "Title",
                       qv::Format(Texts::Get(kTextGradeTitle), Texts::Get(Global::ExploreGradeNames[g])));
}

// ---- UI_AchievementEntry ----

void UI_AchievementEntry::Methods(qv::MethodTable<UI_AchievementEntry>& m) {
  m.Add<&UI_AchievementEntry::AZ_OnClickReceive>("AZ_OnClickReceive");
}

void UI_AchievementEntry::SetAchivementEntry(const AchievementInfo& achieve) {
  // The copy lets a later press send the id without going back to the table.
  m_AchievementInfo = achieve;
  qv::Object* self = object();
  const int c = PlayerInfo::GetAchievementCount(achieve);
  // This one test drives both the button and the icon: short of the goal the row is grey to the
  // touch with the default icon, at the goal it can be claimed and turns gold for "permanent" and
  // silver for other periods.
  const bool reached = c >= achieve.goal;
  if (qv::Object* receive = self->FindChild("Btn_Receive"))
    if (auto* button = receive->GetComponent<qv::Button>()) button->SetInteractable(reached);
  notice_util::SetText(self, "Title", Texts::Of(achieve.name));
  notice_util::SetText(self, "Contents", Texts::Of(achieve.desc));
  const char* icon = !reached                        ? "Icon/Mark/Icon_Achievement_Default.png"
                     : achieve.period == "permanent" ? "Icon/Mark/Icon_Achievement_Gold.png"
                                                     : "Icon/Mark/Icon_Achievement_Silver.png";
  notice_util::SetPicture(self, "Icon_Achievement", icon);
  // A reward type other than gold or gem leaves the template's icon in place.
  if (achieve.rewardtype == "gold")
    notice_util::SetPicture(self, "Reward/Icon", "Icon/Mark/Icon_Bind_Gold.png");
  if (achieve.rewardtype == "gem")
    notice_util::SetPicture(self, "Reward/Icon", "Icon/Mark/Icon_Bind_Gem.png");
  notice_util::SetText(self, "Reward/Count", qv::Format("{0:N0}", achieve.rewardvalue));
  notice_util::SetText(self, "Bar/Value", qv::Format("{0} / {1}", c, achieve.goal));
  // A goal of 0 or less is reached: a full bar rather than a division by zero.
  SetBar(self, "Bar", achieve.goal > 0 ? static_cast<float>(c) / static_cast<float>(achieve.goal) : 1.0f);
}

void UI_AchievementEntry::AZ_OnClickReceive() {
  // One claim per drawing: a second would only be refused as already received. A claim that
  // cannot go leaves the button as it was.
  ClientSocket* socket = ClientSocket::GetInstance();
  if (!socket || !socket->ReqAchievementReward(m_AchievementInfo.id)) return;
  qv::Object* receive = object()->FindChild("Btn_Receive");
  auto* button = receive ? receive->GetComponent<qv::Button>() : nullptr;
  // The button works again once SetAchivementEntry next fills a row whose goal is reached.
  if (button) button->SetInteractable(false);
}
