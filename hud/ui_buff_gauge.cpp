/*
 * Runs three separate timed HUD pieces, each driven by its own Update. The buff strip is rebuilt
 * from the two buff lists in PlayerInfo and carries the selected buff over each rebuild. The time
 * gauge counts down from its Start and, at zero, acts on its type and destroys itself. The
 * progress bar counts up from AZ_SetProgressTime and, when full, reports to the quest system and
 * the server and sets the local character idle.
 */
#include "hud/ui_buff_gauge.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "hud/death_boxes.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

constexpr std::size_t kMaxBuffIcons = 64;

// The player's own list is searched before the event list, so an id in both shows the value and
// expiry of the first. The pointer leads into the list itself and must not be kept across a change
// of it.
const MyBuffInfo* RecordOf(int id) {
  for (const MyBuffInfo& b : PlayerInfo::BuffInfo)
    if (b.id == id) return &b;
  for (const MyBuffInfo& b : PlayerInfo::EventBuffInfo)
    if (b.id == id) return &b;
  return nullptr;
}

const BuffInfo* TableOf(int id) {
  const Table_Buff* t = TableInfo::buff();
  return t ? t->Item(id) : nullptr;
}

void SetFill(qv::Object* root, std::string_view path, float fill) {
  qv::Object* o = root->FindChild(path);
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetFillAmount(fill);
}

}  // namespace

// ---- Buff strip ---------------------------------------------------------------------------------

void UI_Buff::Methods(qv::MethodTable<UI_Buff>& m) {
  m.Add<&UI_Buff::SetBuffIcons>("SetBuffIcons");
  m.Add<&UI_Buff::AZ_OnClick_Buff>("AZ_OnClick_Buff");
}

qv::Object* UI_Buff::Container() const {
  return object()->FindChild("Buff");
}

void UI_Buff::SetBuffIcons() {
  qv::Object* container = Container();
  if (!container) return;
  // Walks a copy, so that destroying the icons cannot disturb the list being iterated.
  for (qv::Object* child : std::vector<qv::Object*>(container->children())) qv::Object::Destroy(child);
  std::size_t count = 0;
  bool selectedListed = false;
  for (const auto* list : {&PlayerInfo::BuffInfo, &PlayerInfo::EventBuffInfo})
    for (const MyBuffInfo& b : *list) {
      // The count runs across both lists, and the break ends only the inner loop; the second list
      // then stops at its first entry. A selected buff past the 64th icon counts as not listed and
      // loses its selection below.
      if (count++ >= kMaxBuffIcons) break;
      AddBuffIcon(b.id, false);
      selectedListed = selectedListed || b.id == m_SelectedBuff;
    }
  // Comes after the loop because AddBuffIcon still compares with m_SelectedBuff to restore the
  // mark and the tooltip.
  if (!selectedListed) {
    notice_util::SetActive(object(), "Buff_Tip", false);
    m_SelectedBuff = -1;
  }
  std::string ids;
  // Icons destroyed above can still be among the children, so they are left out of the reported
  // ids.
  for (const qv::Object* child : container->children())
    if (!child->destroyed()) ids += (ids.empty() ? "" : " ") + child->name();
  line_.Drawn("Buff", ids);
}

void UI_Buff::AddBuffIcon(int id, bool isAlliance) {
  (void)isAlliance;
  // The icon is named after the buff id; AZ_OnClick_Buff finds it again by that name.
  qv::Object* icon =
      qv::screen::OpenObject({"ui", "Prefab/Btn/Icon_Buff", ""}, Container(), std::to_string(id),
                             qv::screen::Policy::New, qv::screen::Place::Origin);
  if (!icon) return;
  const BuffInfo* info = TableOf(id);
  if (auto* image = icon->GetComponent<qv::Image>(); image && info)
    image->SetSprite(notice_util::UiSprite("Icon/Skill/" + info->buffIcon + ".png"));
  // The listener holds a Ref and checks it at each press, so a press after the strip is gone does
  // nothing.
  if (auto* button = icon->GetComponent<qv::Button>())
    button->onClick.AddListener([self = qv::Ref<UI_Buff>(this), id] {
      if (UI_Buff* b = self.get()) b->AZ_OnClick_Buff(id);
    });
  if (id == m_SelectedBuff) {
    notice_util::SetActive(object(), "Buff_Tip", true);
    notice_util::SetActive(icon, "Select", true);
    FillTip(id);
  }
}

// A press on the selected buff clears the selection; any other press moves it. All marks are
// cleared first, so both paths start from an unmarked strip.
void UI_Buff::AZ_OnClick_Buff(int id) {
  qv::Object* container = Container();
  if (!container) return;
  for (qv::Object* child : container->children()) notice_util::SetActive(child, "Select", false);
  if (id == m_SelectedBuff) {
    m_SelectedBuff = -1;
    notice_util::SetActive(object(), "Buff_Tip", false);
    return;
  }
  notice_util::SetActive(object(), "Buff_Tip", true);
  m_SelectedBuff = id;
  notice_util::SetActive(container->FindChild(std::to_string(id)), "Select", true);
  FillTip(id);
  // Without a record Update returns before writing the time, so the line is hidden rather than
  // left with the previous buff's text.
  notice_util::SetActive(object(), "Buff_Tip/RemainTime", RecordOf(id) != nullptr);
}

void UI_Buff::FillTip(int id) {
  const BuffInfo* info = TableOf(id);
  const MyBuffInfo* record = RecordOf(id);
  qv::Object* tip = object()->FindChild("Buff_Tip");
  notice_util::SetText(tip, "BuffName", info ? Texts::Of(info->name) : std::string());
  notice_util::SetText(tip, "Description",
                       info ? qv::Format(Texts::Of(info->desc), record ? record->value : 1) : "");
}

void UI_Buff::Update() {
  if (m_SelectedBuff < 0) return;
  const MyBuffInfo* record = RecordOf(m_SelectedBuff);
  if (!record) return;
  // The expiry is compared with the UTC clock and so has to be in UTC. A buff past it reads "0
  // sec." and keeps its icon until the next SetBuffIcons after its record is gone.
  const double remaining =
      static_cast<double>(qv::MillisBetween(qv::WallClock::NowUtc(), record->expire)) / 1000.0;
  notice_util::SetText(object(), "Buff_Tip/RemainTime",
                       (remaining > 0 ? hud_util::N0(remaining) : std::string("0")) + " sec.");
}

// ---- Time gauge ---------------------------------------------------------------------------------

void UI_MachanicTime::LoadFields(const qv::Json& fields) {
  if (auto it = fields.find("m_TimeAttackType"); it != fields.end() && it->is_string())
    m_TimeAttackType = it->get<std::string>();
  if (auto it = fields.find("m_TransfomrTime"); it != fields.end() && it->is_number())
    m_TransfomrTime = it->get<float>();
}

void UI_MachanicTime::Start() {
  const int quest = hud_util::TrackedQuest();
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* record = quest > 0 && quests ? quests->Item(quest) : nullptr;
  // Returning before started_ is set keeps Update idle for a gauge that is already being
  // destroyed.
  if (record && (record->transform > 0 || record->progresscondition == "Transform")) {
    qv::Object::Destroy(object());  // a quest's form has no time limit
    return;
  }
  notice_util::SetAnchoredPosition(object(), {0, -254});
  object()->SetLocalScale({1, 1, 1});
  m_StartTransformTime = static_cast<float>(qv::Time::time());
  Global::GetGold = 0;
  Global::GetExp = 0;
  Global::GetExplorationPoint = 0;
  started_ = true;
  qv::Transcript::Emit("hud", object()->name() + " shown");
}

void UI_MachanicTime::Update() {
  if (!started_) return;
  // With a limit of 600 and 75.5 s gone, 524.5 s remain: the slider stands at about 0.87 and the
  // text reads 08:44. Fractions are cut off, so 00:00 already shows during the last second. A
  // limit of 0 ends at the first Update.
  const float remaining = m_TransfomrTime - (static_cast<float>(qv::Time::time()) - m_StartTransformTime);
  const float part = m_TransfomrTime > 0 ? remaining / m_TransfomrTime : 0.0f;
  qv::Object* graph = object()->FindChild("Mechanic_Graph");
  if (auto* slider = graph ? graph->GetComponent<qv::Slider>() : nullptr) slider->SetValueWithoutNotify(part);
  const float shown = std::max(0.0f, remaining);
  const int minutes = static_cast<int>(shown / 60);
  const int seconds = static_cast<int>(shown) % 60;
  notice_util::SetText(object(), "Mechanic_Graph/Value", qv::Format("{0:00}:{1:00}", minutes, seconds));
  if (remaining > 0) return;
  // Cleared before the requests go out, so the ending runs once even if Update is called again
  // before the object is gone.
  started_ = false;
  ClientSocket& socket = *ClientSocket::GetInstance();
  if (m_TimeAttackType == "MachanicTime") {
    socket.ReqTransform(0);
  } else if (m_TimeAttackType == "TimeLimit") {
    socket.ReqImmortal(true);
    hud_util::CancelAutoCombat();
    const int map = Global::mapInfo ? Global::mapInfo->id : 0;
    // On these three maps running out of time leads to the Wnd_Clear window, elsewhere to the
    // failure popup. If CanOpen refuses Wnd_Clear, no popup takes its place.
    if (map == 401030 || map == 401031 || map == 401032) {
      if (hud_util::CanOpen("Wnd_Clear"))
        if (qv::Object* clear = hud_util::OpenWindow("Wnd_Clear", "Wnd_Clear"))
          clear->SendMessage("AZ_SetResult", qv::ShareJson(qv::Json::object()));
    } else {
      UI_PopupFail::Open("None", 0);
    }
  }
  qv::Transcript::Emit("hud", object()->name() + " hidden");
  qv::Object::Destroy(object());
}

// ---- Progress bar -------------------------------------------------------------------------------

void UI_ProgressBar::Methods(qv::MethodTable<UI_ProgressBar>& m) {
  m.Add<&UI_ProgressBar::AZ_SetProgressTime>("AZ_SetProgressTime", {"NPCKeyID", "NPCID", "ProgressTime"});
  m.Add<&UI_ProgressBar::AZ_CancelProgressBar>("AZ_CancelProgressBar");
}

// Has to run before the first Update: both time fields default to 1, which Update would read as a
// full bar.
void UI_ProgressBar::AZ_SetProgressTime(const std::string& NPCKeyID, int NPCID, float ProgressTime) {
  m_NPCKeyID = NPCKeyID;
  m_NPCID = NPCID;
  m_ProgressTime = 0;
  m_OrigTime = ProgressTime;
  hud_util::ShowHide(object(), true);
  Draw(0);
}

// Only hides the bar. No progress or request is sent, and the stored object and times stay until
// the next AZ_SetProgressTime.
void UI_ProgressBar::AZ_CancelProgressBar() {
  hud_util::ShowHide(object(), false);
}

void UI_ProgressBar::Update() {
  m_ProgressTime += qv::Time::deltaTime();
  // A bar of no length is finished at once.
  float ratio = m_OrigTime > 0 ? m_ProgressTime / m_OrigTime : 1.0f;
  if (ratio >= 1) {
    // Without a QuestSystem object only the quest report is skipped; the server request and the
    // character's release still follow.
    if (qv::Object* quests = qv::Object::Find("QuestSystem")) {
      qv::Json args = qv::Json::object();
      args["progresscondition"] = "ProgressBar";
      args["TargetID"] = m_NPCID;
      args["SubTargetID"] = 0;
      args["Count"] = 1;
      quests->SendMessage("AZ_QuestProgressCheck", qv::ShareJson(args));
    }
    ClientSocket::GetInstance()->ReqControlNpc("die", m_NPCKeyID, PlayerInfo::keyId);
    LocalCharacter::SetQuestStandStart(false);
    LocalCharacter::SetCharState(LocalCharacter::Idle);
    hud_util::ShowHide(object(), false);
    // The last frame usually overshoots, for example 3.02 s of 3; the clamp keeps the tail from
    // being drawn past the bar's end.
    ratio = 1;
  }
  Draw(ratio);
}

void UI_ProgressBar::Draw(float ratio) {
  SetFill(object(), "Bar", ratio);
  // The tail travels 462 units with the fill: at half time it stands at x = 231.
  if (qv::Object* tail = object()->FindChild("FX_Tail_Star"))
    notice_util::SetAnchoredPosition(tail, {462 * ratio, 1});
}
