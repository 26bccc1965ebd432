/*
 * Runs the skill window, where points are spread over active skills and passives before being
 * saved. Started copies the player's points into working lists; plus, minus and undo change only
 * those copies, and SetSkillPoints then recounts and redraws. The selection is an index into
 * PlayerInfo::SkillList, set when a list row reports itself to the window through SetSkillInfo.
 * Saving sends the copies, writes them to PlayerInfo without waiting for the answer and hands the
 * old values to skill_save, which returns them through PutBack if the save is refused.
 */
#include "growth_social/growth/wnd_skill_active.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "growth_social/growth/skill_boxes.h"
#include "growth_social/growth/skill_save.h"
#include "growth_social/growth/wnd_skill_rigister.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

// The limit for one attribute or one passive, so a skill with its four attributes can hold kMax *
// 4.
constexpr int kMax = Global::MAX_SKILL_POINT;
constexpr int kTextPoints = 80178;
constexpr int kTextEarned = 80404;
constexpr int kTextBought = 80318;
constexpr int kTextNone = 80561;
constexpr int kTextMax = 80567;
constexpr int kTextHealUp = 80571;
constexpr int kTextDamageUp = 80572;
constexpr const char* kRows = "Active/SkillList/Scroll View/Viewport/Content";
constexpr const char* kExplain = "Active/SkillExplain/";

// Returns nullptr both for an unknown id and when the table is not there; callers check for it.
const SkillInfo* SkillRow(int id) {
  const Table_Skill* table = TableInfo::Skill();
  return table ? table->Item(id) : nullptr;
}

bool Heal(const SkillInfo& row) {
  return row.actiontype == "Heal";
}

// The value per point and the line format of attribute k (1..4).
float PerPoint(const SkillInfo& row, int k) {
  switch (k) {
    case 1:
      return row.powerIncrease;
    case 2:
      return row.cooltimeDecrease;
    case 3:
      return row.critialRatioIncrease;
    default:
      return row.criticalPowerIncrease;
  }
}

// Only attribute 1 reads differently for a healing skill. The clamp keeps the array index within
// 0..3 for any k.
int LineText(const SkillInfo& row, int k) {
  static constexpr int kLines[] = {80565, 80568, 80569, 80570};
  if (k == 1 && Heal(row)) return 80564;
  return kLines[std::clamp(k, 1, 4) - 1];
}

int Sum(const std::array<int, 4>& points) {
  int sum = 0;
  for (int p : points) sum += p;
  return sum;
}

void Trigger(qv::Object* o, const char* trigger) {
  if (auto* animator = o ? o->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void Enable(qv::Object* root, const std::string& path, bool on) {
  qv::Object* o = root->FindChild(path);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

qv::Toggle* ToggleAt(qv::Object* root, const std::string& path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Toggle>() : nullptr;
}

std::string Slash(int points, int max) {
  return qv::Format("{0} / {1}", {points, max});
}

// The current and next lines of a value v per point at p points in format `line`.
std::pair<std::string, std::string> Lines(const std::string& line, int p, float v) {
  // With 3 points at 1.5 each, the current line shows 4.5 and the next one 6. At 0 points the
  // current line is a fixed text, and at kMax the next one is.
  std::string now = p != 0 ? qv::Format(line, {static_cast<float>(p) * v}) : Texts::Get(kTextNone);
  std::string next = p >= kMax ? Texts::Get(kTextMax) : qv::Format(line, {static_cast<float>(p + 1) * v});
  return {std::move(now), std::move(next)};
}

}  // namespace

// ---- The row -------------------------------------------------------------------------------

void UI_BtnSkillList::Methods(qv::MethodTable<UI_BtnSkillList>& m) {
  m.Add<&UI_BtnSkillList::OnToggleChanged>("OnToggleChanged");
}

// Shows the sum over the four attributes: {3, 0, 2, 0} reads as 5 out of kMax * 4.
void UI_BtnSkillList::SetPointText(const std::array<int, 4>& points) {
  notice_util::SetText(object(), "Skill_Point_Text",
                       Texts::Get(kTextPoints) + qv::Format(": {0}/{1}", {Sum(points), kMax * 4}));
}

void UI_BtnSkillList::SetSkill(const MySkillInfo& skill) {
  m_SkillInfo = skill;
  m_HasSkill = true;
  const SkillInfo* row = SkillRow(skill.SkillID);
  qv::Object* self = object();
  notice_util::SetPicture(self, "Skill_Icon", "Icon/Skill/" + (row ? row->icon : "") + ".png");
  notice_util::SetText(self, "Skill_Name_Text", row ? Texts::Of(row->name) : "");
  SetPointText(skill.Points);
  // True if the skill sits in a slot of any page, not just of one.
  bool registered = false;
  for (const auto& page : PlayerInfo::SkillSlot.slots)
    for (int id : page) registered = registered || id == skill.SkillID;
  notice_util::SetActive(self, "Register", registered);
  notice_util::SetActive(self, "UnRegister", !registered);
  // A skill without a table row is shown as locked, like one above the player's level.
  notice_util::SetActive(self, "Lock_Bg", !row || PlayerInfo::Level < row->level);
}

// The window calls this on all rows, and only the row of that skill redraws. The stored
// m_SkillInfo keeps its old points, which does no harm because SetSkillInfo reads nothing but its
// id.
void UI_BtnSkillList::RefreshSkill(int skillId, const std::array<int, 4>& points) {
  if (m_HasSkill && skillId == m_SkillInfo.SkillID) SetPointText(points);
}

void UI_BtnSkillList::OnToggleChanged(bool toggle) {
  // Rows that are switched off also report here; only the one switched on selects its skill.
  if (!toggle || !m_HasSkill) return;
  if (auto* window = object()->GetComponentInParent<Wnd_SkillActive>()) window->SetSkillInfo(m_SkillInfo);
}

// ---- The window ----------------------------------------------------------------------------

void Wnd_SkillActive::Methods(qv::MethodTable<Wnd_SkillActive>& m) {
  BaseMethods(m);
  m.Add<&Wnd_SkillActive::AZ_OnClickCategory>("AZ_OnClickCategory");
  m.Add<&Wnd_SkillActive::AZ_OnSelectActiveSkill>("AZ_OnSelectActiveSkill");
  m.Add<&Wnd_SkillActive::AZ_OnSelectPassiveSkill>("AZ_OnSelectPassiveSkill");
  m.Add<&Wnd_SkillActive::AZ_OnClickPlus>("AZ_OnClickPlus");
  m.Add<&Wnd_SkillActive::AZ_OnClickMinus>("AZ_OnClickMinus");
  m.Add<&Wnd_SkillActive::AZ_OnClickInit>("AZ_OnClickInit");
  m.Add<&Wnd_SkillActive::AZ_OnClickInitAll>("AZ_OnClickInitAll");
  m.Add<&Wnd_SkillActive::AZ_OnClickSave>("AZ_OnClickSave");
  m.Add<&Wnd_SkillActive::AZ_OnClickBuySkillPoint>("AZ_OnClickBuySkillPoint");
  m.Add<&Wnd_SkillActive::AZ_OnClick_SkillRigster>("AZ_OnClick_SkillRigster");
  m.Add<&Wnd_SkillActive::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_SkillActive::AZ_OnSkillReset>("AZ_OnSkillReset");
  m.Add<&Wnd_SkillActive::AZ_OnSkillPointBuy>("AZ_OnSkillPointBuy");
  m.Add<&Wnd_SkillActive::SetSkillPoints>("SetSkillPoints");
  m.Add<&Wnd_SkillActive::AZ_FocusForSkillPoint>("AZ_FocusForSkillPoint");
}

// Adds up the points of levels 1 to the player's own. With 0, 1 and 2 points in the first three
// rows, a level 3 player has earned 3; levels without a row add nothing.
int Wnd_SkillActive::EarnedPoints() {
  const Table_Level* table = TableInfo::Level();
  if (!table) return 0;
  int sum = 0;
  for (int level = 1; level <= PlayerInfo::Level; ++level)
    if (const LevelInfo* row = table->Item(level)) sum += row->skillPoint;
  return sum;
}

// The total a player may spend, not what is left of it. The earned part is as of the last
// SetSkillPoints.
int Wnd_SkillActive::AvailablePoints() const {
  return m_NormalSkillPt + PlayerInfo::BuySkillPoints;
}

// k counts from 1 as in the object names, while the Points array counts from 0, hence the k - 1 at
// its uses.
std::string Wnd_SkillActive::AttributePath(int k) const {
  return std::string(kExplain) + "Btn_Skill_Upgrade_" + std::to_string(k);
}

// Passives count from 0 in both the object names and the array.
std::string Wnd_SkillActive::PassivePath(int i) const {
  return "Passive/SkillList/Scroll View/Viewport/Content/Btn_Passive_Skill_" + std::to_string(i);
}

void Wnd_SkillActive::Woken() {
  Bind<qv::Object>("Active");
  Bind<qv::Object>("Passive");
  Bind<qv::ToggleGroup>(kRows);
  Bind<qv::Button>("Btn_Save");
}

void Wnd_SkillActive::Started() {
  notice_util::SetActive(object(), "Active", true);
  notice_util::SetActive(object(), "Passive", false);
  object()->SetLocalScale({1, 1, 1});
  // This list must be filled before SetSkillList runs, since selecting the first row looks its
  // points up here.
  m_SkillPointList.clear();
  for (const MySkillInfo& skill : PlayerInfo::SkillList)
    m_SkillPointList.push_back({skill.SkillID, skill.Points, skill.Points, false});
  // Index 0 is the copy being edited; index 1 holds the last saved levels, to which AZ_OnClickInit
  // returns.
  m_PassiveSkills[0] = PlayerInfo::passiveSkills;
  m_PassiveSkills[1] = PlayerInfo::passiveSkills;
  SetSkillPoints();
  SetSkillList(true);
  growth_kit::GuideEvent("OpenSkillWnd");
}

void Wnd_SkillActive::Update() {
  // Asking StatPending here also brings the button back once an answer or a lost link has ended
  // the save.
  Enable(object(), "Btn_Save", !locked() && !skill_save::StatPending());
}

// Goes from the index to the skill id and from there to the working entry, because the two lists
// need not match in order or length. Returns nullptr when nothing is selected. The pointer holds
// only until m_SkillPointList is refilled.
Wnd_SkillActive::SkillPointInfo* Wnd_SkillActive::Selected() {
  if (m_SkillIndex < 0 || m_SkillIndex >= static_cast<int>(PlayerInfo::SkillList.size())) return nullptr;
  const int id = PlayerInfo::SkillList[static_cast<std::size_t>(m_SkillIndex)].SkillID;
  auto it = std::find_if(m_SkillPointList.begin(), m_SkillPointList.end(),
                         [id](const SkillPointInfo& e) { return e.SkillID == id; });
  return it == m_SkillPointList.end() ? nullptr : &*it;
}

const SkillInfo* Wnd_SkillActive::SelectedRow() const {
  if (m_SkillIndex < 0 || m_SkillIndex >= static_cast<int>(PlayerInfo::SkillList.size())) return nullptr;
  return SkillRow(PlayerInfo::SkillList[static_cast<std::size_t>(m_SkillIndex)].SkillID);
}

// Without a selection or a table row the skill counts as locked.
bool Wnd_SkillActive::SkillUnlocked() const {
  const SkillInfo* row = SelectedRow();
  return row && PlayerInfo::Level >= row->level;
}

void Wnd_SkillActive::SetButtons(const std::string& row, int points, bool unlocked) {
  Enable(object(), row + "/Select/Btn_Group/Btn_Minus", unlocked && points > 0);
  Enable(object(), row + "/Select/Btn_Group/Btn_Plus", unlocked && points < kMax);
}

// Recounts all points and redraws the visible tab from the working copies. It is the common last
// step after changes to the points, and it also runs by name through the method table.
void Wnd_SkillActive::SetSkillPoints() {
  qv::Object* self = object();
  m_NormalSkillPt = EarnedPoints();
  m_SumSkillPt = 0;
  // Counts unsaved points too, and both tabs together, since active skills and passives draw on
  // the same total.
  for (const SkillPointInfo& e : m_SkillPointList) m_SumSkillPt += Sum(e.Points);
  for (int p : m_PassiveSkills[0]) m_SumSkillPt += p;
  notice_util::SetText(self, "SkillPoint/My_SkillPoint_Text",
                       Texts::Get(kTextPoints) + qv::Format(": {0}/{1}", {m_SumSkillPt, AvailablePoints()}));
  notice_util::SetText(self, "SkillPoint/Normal_SkillPoint_Text",
                       Texts::Get(kTextEarned) + qv::Format(": {0}", {m_NormalSkillPt}));
  notice_util::SetText(self, "SkillPoint/Buy_SkillPoint_Text",
                       Texts::Get(kTextBought) + qv::Format(": {0}", {PlayerInfo::BuySkillPoints}));
  if (m_NowActive) {
    const SkillPointInfo* entry = Selected();
    const bool unlocked = SkillUnlocked();
    // Read back from the toggles below; it stays -1 when none of them is on.
    m_SkillAttrIdx = -1;
    for (int k = 1; k <= 4; ++k) {
      const std::string row = AttributePath(k);
      const int points = entry ? entry->Points[static_cast<std::size_t>(k - 1)] : 0;
      notice_util::SetText(self, row + "/Skill_Point_Frame/Skill_Point_Text", Slash(points, kMax));
      if (entry) SetButtons(row, points, unlocked);
      if (const qv::Toggle* t = ToggleAt(self, row); t && t->isOn()) m_SkillAttrIdx = k;
    }
  } else {
    for (int i = 0; i < kPassives; ++i) {
      const std::string row = PassivePath(i);
      // The window need not have a row for every passive; those without one are skipped.
      if (!self->FindChild(row)) continue;
      const int points = m_PassiveSkills[0][static_cast<std::size_t>(i)];
      notice_util::SetText(self, row + "/Skill_Point_Frame/Skill_Point_Text", Slash(points, kMax));
      // Passives have no level requirement of their own.
      SetButtons(row, points, true);
    }
  }
  // Comes after the loop above, as the text depends on the attribute index found there.
  SetSkillDesc();
  Redrawn();
}

// Rebuilds the rows from PlayerInfo. With resetSel the first row becomes selected, otherwise the
// row of the skill selected before.
void Wnd_SkillActive::SetSkillList(bool resetSel) {
  qv::Object* container = object()->FindChild(kRows);
  if (!container) return;
  // Walks over a copy, so that removing children cannot disturb the loop.
  for (qv::Object* child : std::vector<qv::Object*>(container->children())) qv::Object::Destroy(child);
  std::vector<std::pair<const SkillInfo*, MySkillInfo>> rows;
  for (const MySkillInfo& skill : PlayerInfo::SkillList)
    if (const SkillInfo* row = SkillRow(skill.SkillID)) rows.emplace_back(row, skill);
  // Stable, so skills of the same level keep their order from PlayerInfo.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first->level < b.first->level; });
  const qv::Asset templ = Global::LoadPrefab("ui", "Prefab/Btn/Btn_SkillList");
  if (!templ) return;
  const int selectedId = m_SkillIndex >= 0 && m_SkillIndex < static_cast<int>(PlayerInfo::SkillList.size())
                             ? PlayerInfo::SkillList[static_cast<std::size_t>(m_SkillIndex)].SkillID
                             : 0;
  auto* group = container->GetComponent<qv::ToggleGroup>();
  bool first = true;
  for (const auto& [row, skill] : rows) {
    if (row->type != "General") continue;
    qv::Object* made = qv::Assets::Instantiate(templ, container);
    if (!made) continue;
    made->SetLocalScale({1, 1, 1});
    auto* list = made->GetComponent<UI_BtnSkillList>();
    if (list) list->SetSkill(skill);
    auto* toggle = made->GetComponent<qv::Toggle>();
    if (!toggle) continue;
    if (group) toggle->SetGroup(group);
    const bool on = resetSel ? first : skill.SkillID == selectedId;
    // Only reached by a row that has a toggle, so a row without one does not use up the first
    // selection.
    first = false;
    // Set silently because the handler is called by hand on the next line; a notification would
    // select the skill twice.
    toggle->SetIsOnWithoutNotify(on);
    if (on && list) list->OnToggleChanged(true);  // a row made on selects at once
  }
}

// Makes the skill the selected one and fills the explanation panel. Points come from the working
// entry and not from the argument, so unsaved changes show.
void Wnd_SkillActive::SetSkillInfo(const MySkillInfo& skill) {
  const auto it = std::find_if(PlayerInfo::SkillList.begin(), PlayerInfo::SkillList.end(),
                               [&](const MySkillInfo& s) { return s.SkillID == skill.SkillID; });
  if (it == PlayerInfo::SkillList.end()) return;
  // Stored before Selected is called below, which depends on it.
  m_SkillIndex = static_cast<int>(it - PlayerInfo::SkillList.begin());
  const SkillInfo* row = SkillRow(skill.SkillID);
  if (!row) return;
  qv::Object* self = object();
  const std::string explain = kExplain;
  notice_util::SetPicture(self, explain + "Skill_Icon", "Icon/Skill/" + row->icon + ".png");
  notice_util::SetText(self, explain + "Skill_Name", Texts::Of(row->name));
  notice_util::SetText(self, explain + "Skill_Contents", Texts::Of(row->desc));
  const SkillPointInfo* entry = Selected();
  const bool unlocked = PlayerInfo::Level >= row->level;
  for (int k = 1; k <= 4; ++k) {
    const std::string path = AttributePath(k);
    const int points = entry ? entry->Points[static_cast<std::size_t>(k - 1)] : 0;
    notice_util::SetText(self, path + "/Skill_Point_Frame/Skill_Point_Text", Slash(points, kMax));
    SetButtons(path, points, unlocked);
    // A newly chosen skill starts with no attribute picked; set silently so that no toggle handler
    // runs in between.
    if (qv::Toggle* t = ToggleAt(self, path)) t->SetIsOnWithoutNotify(false);
  }
  const bool heal = Heal(*row);
  const std::string first = AttributePath(1);
  notice_util::SetPicture(self, first + "/Btn_Skill_Upgrade/Skill_Icon",
                          heal ? "Icon/Skill/SkillIcon_Heal_Up.png" : "Icon/Skill/SkillIcon_Damage_Up.png");
  notice_util::SetText(self, first + "/Title", Texts::Get(heal ? kTextHealUp : kTextDamageUp));
  // Attributes 3 and 4 are the critical ratio and power, which are hidden for a healing skill.
  notice_util::SetActive(self, AttributePath(3), !heal);
  notice_util::SetActive(self, AttributePath(4), !heal);
  Redrawn();
}

void Wnd_SkillActive::AZ_OnSelectActiveSkill(int k) {
  screen_calls::DestroyInCanvas("UIBlocker");
  growth_kit::QuestCheck("UsingSkillPoint");
  SelectToggle(AttributePath(k), k);
}

void Wnd_SkillActive::AZ_OnSelectPassiveSkill(int i) {
  SelectToggle(PassivePath(i), i);
}

// Shared by both tabs. A toggle change reaches this for the one going off as well as for the one
// going on: both get their animation, but only the one that is on sets the index.
void Wnd_SkillActive::SelectToggle(const std::string& path, int index) {
  qv::Object* toggleObject = object()->FindChild(path);
  const qv::Toggle* toggle = toggleObject ? toggleObject->GetComponent<qv::Toggle>() : nullptr;
  if (!toggle) return;
  Trigger(toggleObject, toggle->isOn() ? "Select" : "UnSelect");
  if (!toggle->isOn()) return;
  m_SkillAttrIdx = index;
  SetSkillDesc();
  Redrawn();
}

void Wnd_SkillActive::AZ_OnClickCategory(bool active) {
  // The index means 1 to 4 for attributes but counts from 0 for passives, so one kept from the
  // other tab would point at the wrong line.
  if (active != m_NowActive) m_SkillAttrIdx = -1;
  m_NowActive = active;
  notice_util::SetActive(object(), "Active", active);
  notice_util::SetActive(object(), "Passive", !active);
  // Needs the new m_NowActive, as it draws only the tab that is showing.
  SetSkillPoints();
}

// Writes the current and next effect of the chosen attribute or passive. Without a valid choice it
// returns early and leaves the existing text.
void Wnd_SkillActive::SetSkillDesc() {
  qv::Object* self = object();
  if (m_NowActive) {
    if (m_SkillIndex < 0 || m_SkillAttrIdx < 0) return;
    const std::string explain = kExplain;
    notice_util::SetActive(self, explain + "Skill_Current", m_SkillAttrIdx > 0);
    notice_util::SetActive(self, explain + "Skill_Next", m_SkillAttrIdx > 0);
    const SkillPointInfo* entry = Selected();
    const SkillInfo* row = SelectedRow();
    if (!entry || !row || m_SkillAttrIdx < 1 || m_SkillAttrIdx > 4) return;
    const int p = entry->Points[static_cast<std::size_t>(m_SkillAttrIdx - 1)];
    auto [now, next] = Lines(Texts::Get(LineText(*row, m_SkillAttrIdx)), p, PerPoint(*row, m_SkillAttrIdx));
    notice_util::SetText(self, explain + "Skill_Current", now);
    notice_util::SetText(self, explain + "Skill_Next", next);
    return;
  }
  if (m_SkillAttrIdx < 0 || m_SkillAttrIdx >= kPassives) return;
  const Table_ItemOption* options = TableInfo::ItemOption();
  // The passive's index serves directly as the id in the option table.
  const Table_ItemOptionInfo* option = options ? options->Item(m_SkillAttrIdx) : nullptr;
  if (!option) return;
  const int p = m_PassiveSkills[0][static_cast<std::size_t>(m_SkillAttrIdx)];
  // snap is the value per point here, as PerPoint is for the attributes.
  auto [now, next] = Lines(Texts::Of(option->desc), p, option->snap);
  notice_util::SetText(self, "Passive/SkillExplain/Skill_Current", now);
  notice_util::SetText(self, "Passive/SkillExplain/Skill_Next", next);
}

void Wnd_SkillActive::RefreshRows(const SkillPointInfo& entry) {
  if (qv::Object* container = object()->FindChild(kRows))
    for (qv::Object* row : container->children())
      if (auto* list = row->GetComponent<UI_BtnSkillList>()) list->RefreshSkill(entry.SkillID, entry.Points);
}

// Adds one point to the working copy. On the active tab idx runs from 0 to 3, while the object
// names start at 1, hence the idx + 1 below.
void Wnd_SkillActive::AZ_OnClickPlus(int idx) {
  // Compares totals: with 30 points available and 30 spent, saved or not, nothing more can be
  // added.
  if (m_SumSkillPt >= AvailablePoints()) return;  // no free point: silent
  if (m_NowActive) {
    SkillPointInfo* entry = Selected();
    if (!entry || idx < 0 || idx > 3 || !SkillUnlocked()) return;
    int& points = entry->Points[static_cast<std::size_t>(idx)];
    points = std::min(points + 1, kMax);
    // Marks the skill for the next save. Taking the point away again does not clear the mark; the
    // skill is then sent with its old value.
    entry->isChanged = true;
    SetSkillPoints();
    RefreshRows(*entry);
    SetButtons(AttributePath(idx + 1), points, true);
    Trigger(object()->FindChild(AttributePath(idx + 1)), "Effect");
  } else {
    if (idx < 0 || idx >= kPassives || !object()->FindChild(PassivePath(idx))) return;
    int& points = m_PassiveSkills[0][static_cast<std::size_t>(idx)];
    points = std::min(points + 1, kMax);
    SetButtons(PassivePath(idx), points, true);
    Trigger(object()->FindChild(PassivePath(idx)), "Effect");
    SetSkillPoints();
  }
}

void Wnd_SkillActive::AZ_OnClickMinus(int idx) {
  if (m_NowActive) {
    SkillPointInfo* entry = Selected();
    if (!entry || idx < 0 || idx > 3 || !SkillUnlocked()) return;
    int& points = entry->Points[static_cast<std::size_t>(idx)];
    // May go below the last saved value, down to 0; the freed point can be used elsewhere at once,
    // because SetSkillPoints recounts right after.
    points = std::max(points - 1, 0);
    entry->isChanged = true;
    SetSkillPoints();
    RefreshRows(*entry);
    SetButtons(AttributePath(idx + 1), points, true);
    Trigger(object()->FindChild(AttributePath(idx + 1)), "Effect");
  } else {
    if (idx < 0 || idx >= kPassives || !object()->FindChild(PassivePath(idx))) return;
    int& points = m_PassiveSkills[0][static_cast<std::size_t>(idx)];
    points = std::max(points - 1, 0);
    SetButtons(PassivePath(idx), points, true);
    Trigger(object()->FindChild(PassivePath(idx)), "Effect");
    SetSkillPoints();
  }
}

// Undoes unsaved changes: of the selected skill alone on the active tab, of all passives on the
// other.
void Wnd_SkillActive::AZ_OnClickInit() {
  if (m_NowActive) {
    SkillPointInfo* entry = Selected();
    if (entry) {
      entry->Points = entry->PrevPoints;
      RefreshRows(*entry);
    }
  } else {
    m_PassiveSkills[0] = m_PassiveSkills[1];
  }
  SetSkillPoints();
}

void Wnd_SkillActive::AZ_OnClickSave() {
  // One save at a time: a second one would overwrite the values kept for undoing the first.
  if (skill_save::StatPending()) return;
  skill_save::StatSave replaced;
  // Taken before PlayerInfo is overwritten below, since this is what a refusal restores.
  replaced.passive = PlayerInfo::passiveSkills;
  Json payload = Json::object();
  // Stays null when no skill changed. The first push_back on a null value turns it into an array,
  // giving for example [{"skillId": 7, "skillpoint": [1, 0, 0, 0]}].
  payload["active"] = nullptr;
  std::vector<std::pair<SkillPointInfo*, MySkillInfo*>> changed;
  for (SkillPointInfo& entry : m_SkillPointList) {
    if (!entry.isChanged) continue;
    auto it = std::find_if(PlayerInfo::SkillList.begin(), PlayerInfo::SkillList.end(),
                           [&](const MySkillInfo& s) { return s.SkillID == entry.SkillID; });
    if (it == PlayerInfo::SkillList.end()) continue;  // gone from the list since opening
    replaced.active.emplace_back(entry.SkillID, it->Points);
    // Pointers into two vectors, usable only as long as neither list changes its size before the
    // loop below.
    changed.emplace_back(&entry, &*it);
    payload["active"].push_back(Json{{"skillId", entry.SkillID}, {"skillpoint", entry.Points}});
  }
  Json passive = Json::array();
  // Passive levels are sent in full each time, changed or not.
  for (int level : m_PassiveSkills[0]) passive.push_back(level);
  payload["passive"] = std::move(passive);
  // A save that cannot go keeps the window's changes as they are, unsaved.
  if (!ClientSocket::GetInstance()->ReqSaveSkillStat(payload)) return;
  // Runs only after the request has gone out, so the record never takes on values that were not
  // sent.
  for (auto& [entry, skill] : changed) {
    skill->Points = entry->Points;
    entry->PrevPoints = entry->Points;
    entry->isChanged = false;
  }
  PlayerInfo::passiveSkills = m_PassiveSkills[0];
  m_PassiveSkills[1] = m_PassiveSkills[0];
  skill_save::BeginStat(std::move(replaced));
  // Called directly so the save button goes grey now and not with the next frame.
  Update();
}

// Takes the values of a refused save back into the window. The skills in that save lose any edits
// made since, and so do all passives; other skills keep theirs.
void Wnd_SkillActive::PutBack(const std::vector<std::pair<int, std::array<int, 4>>>& active,
                              const PassiveLevels& passive) {
  for (const auto& [id, points] : active) {
    auto it = std::find_if(m_SkillPointList.begin(), m_SkillPointList.end(),
                           [id = id](const SkillPointInfo& e) { return e.SkillID == id; });
    if (it == m_SkillPointList.end()) continue;
    it->Points = points;
    // Both values are set, so a later undo returns to the restored points and not to the refused
    // ones.
    it->PrevPoints = points;
    it->isChanged = false;
    RefreshRows(*it);
  }
  m_PassiveSkills[0] = passive;
  m_PassiveSkills[1] = passive;
  SetSkillPoints();
}

// Applies a finished reset to the player's record and the working copies alike, so neither undo
// nor the next save can bring the old points back.
void Wnd_SkillActive::AZ_OnSkillReset(bool isActive) {
  if (isActive) {
    for (MySkillInfo& skill : PlayerInfo::SkillList) skill.Points = {};
    for (SkillPointInfo& entry : m_SkillPointList) {
      entry.Points = {};
      entry.PrevPoints = {};
      entry.isChanged = false;
    }
    // Passing false keeps the current skill selected while the rows are rebuilt with their new
    // sums.
    if (m_NowActive) SetSkillList(false);
  } else {
    m_PassiveSkills[0] = {};
    m_PassiveSkills[1] = {};
    PlayerInfo::passiveSkills = {};
  }
  SetSkillPoints();
}

void Wnd_SkillActive::AZ_OnClickInitAll() {
  if (auto* box = qv::screen::Open<Wnd_Popup_Skill_Stat_Reset>(
          qv::screen::Source::Wnd("Wnd_Popup_Skill_Stat_Reset"), nullptr, "Wnd_Popup_Skill_Stat_Reset"))
    box->AZ_Popup_ResetType("Skill", m_NowActive);
}

void Wnd_SkillActive::AZ_OnClickBuySkillPoint() {
  qv::screen::Open<Wnd_Popup_Buy_SkillPoint>(qv::screen::Source::Wnd("Wnd_Popup_Buy_SkillPoint"), nullptr,
                                             "Wnd_Popup_Buy_SkillPoint");
}

void Wnd_SkillActive::AZ_OnClick_SkillRigster() {
  // The press is taken before anything opens, so a click that is refused neither opens the next
  // window nor closes this one.
  if (!TakePress()) return;
  qv::screen::Open<Wnd_SkillRigister>(qv::screen::Source::Wnd("Wnd_SkillRigister"), nullptr,
                                      "Wnd_SkillRigister");
  Close();
}

void Wnd_SkillActive::AZ_OnClick_Back() {
  if (!TakePress()) return;
  screen_calls::ShowMenuGrid();
  Close();
}

qv::Sequence<> Wnd_SkillActive::AZ_FocusForSkillPoint() {
  // The window goes in as a Ref because the sequence can run on over later frames, when the window
  // may already be gone.
  return growth_kit::FocusOn(qv::Ref<qv::Object>(object()), AttributePath(1), {218, 292});
}
