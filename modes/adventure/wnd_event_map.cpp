/*
 * Shows the dungeons of the kind named by Global::EventDungeonType and starts entry into the
 * chosen one. Control runs one way: Started fills the list and calls AZ_SelectEventMap, which ends
 * in AZ_OnClick_DifficultyLevel, which in turn redraws the rewards and the start buttons. The
 * state they share is the dungeon's base id and the difficulty index; Selected() looks the table
 * row up from these two each time. entering_ is raised before an entry or exit sequence starts,
 * and the entry and close handlers return at once while it is set.
 */
#include "modes/adventure/wnd_event_map.h"

#include <cstdint>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/class_emblems.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/scroll_rect.h"
#include "hud/hud_util.h"
#include "hud/ui_blocker.h"
#include "hud/wnd_exit_menu.h"
#include "items/improvement/growth_kit.h"
#include "modes/adventure/ui_btn_event_map.h"
#include "modes/adventure/wnd_adventure.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"
#include "screen/wnd_popup_confirm.h"
#include "screen/zone_move_fade.h"

namespace {

constexpr int kTextNoSelection = 72089;
constexpr int kTextOpenQuest = 80175;
constexpr int kTextPoint = 80489;
constexpr int kTextClears = 80589;
constexpr int kTextNoEntry = 80534;
constexpr int kTextGemEntry = 80535;
constexpr int kTextConfirmPrice = 80536;

const qv::Color kStronger{125 / 255.0f, 244 / 255.0f, 111 / 255.0f, 1};
const qv::Color kWeaker{222 / 255.0f, 73 / 255.0f, 79 / 255.0f, 1};
const qv::Color kEven{1, 1, 1, 1};

// State 3 alone counts as completed; a quest in any other state, or absent from the player's list,
// reads as not done.
bool QuestDone(int questId) {
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    if (q.QuestID == questId && q.QuestState == 3) return true;
  return false;
}

// Gives "(quest name) text"; a quest missing from the table leaves empty brackets instead of
// failing.
std::string QuestCondition(int questId) {
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* q = quests ? quests->Item(questId) : nullptr;
  return "(" + (q ? Texts::Of(q->name) : std::string()) + ") " + Texts::Get(kTextOpenQuest);
}

std::string Level(int level) {
  return "Lv." + std::to_string(level);
}

// A missing root, path or Selectable is passed over silently, so callers need not check which
// parts the current layout has.
void SetPressable(qv::Object* root, std::string_view path, bool on) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* s = o ? o->GetComponent<qv::Selectable>() : nullptr) s->SetInteractable(on);
}

void ScrollToStart(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* scroll = o ? o->GetComponent<qv::ScrollRect>() : nullptr) scroll->SetNormalizedPosition({0, 0});
}

}  // namespace

// Registers the handlers under the strings they are called by, so a renamed method must keep its
// string here or its callers must change too. AZ_EnterEventMap and AZ_ExitEventZone are left out:
// StartEntry and AZ_OnClick_Close start them after setting entering_.
void Wnd_EventMap::Methods(qv::MethodTable<Wnd_EventMap>& m) {
  m.Add<&Wnd_EventMap::AZ_SelectEventMap>("AZ_SelectEventMap", {"DungeonID", "IsUIBlock"});
  m.Add<&Wnd_EventMap::AZ_OnClick_DifficultyLevel>("AZ_OnClick_DifficultyLevel");
  m.Add<&Wnd_EventMap::AZ_RewardItem>("AZ_RewardItem");
  m.Add<&Wnd_EventMap::AZ_ActiveStartBtn>("AZ_ActiveStartBtn");
  m.Add<&Wnd_EventMap::AZ_OnClick_EnterEventMap>("AZ_OnClick_EnterEventMap");
  m.Add<&Wnd_EventMap::AZ_OnClick_EnterPartyDungeon>("AZ_OnClick_EnterPartyDungeon");
  m.Add<&Wnd_EventMap::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_EventMap::AZ_FocusForEventMap>("AZ_FocusForEventMap");
}

// The index is 0 to 2 while the rows' own difficulty field runs 1 to 3: dungeon 200500 at index 2
// is row 200520. The index is not range-checked here, so callers must test for nullptr.
const InstantDungeonInfo* Wnd_EventMap::Row(int baseId, int difficulty) {
  const Table_InstantDungeon* table = TableInfo::InstantDungeon();
  return table ? table->Item(baseId + 10 * difficulty) : nullptr;
}

// The count is kept per conquestid, not per row, so rows with the same conquestid share one count
// and one price.
int Wnd_EventMap::EntryCount(const InstantDungeonInfo& row) {
  auto it = PlayerInfo::conquestInfo.find(row.conquestid);
  return it == PlayerInfo::conquestInfo.end() ? 0 : it->second.count;
}

// An openquest below 1 means no quest is asked for. Both conditions must hold to unlock, and a
// level equal to openlevel is enough.
bool Wnd_EventMap::Locked(const InstantDungeonInfo& row) {
  return (row.openquest >= 1 && !QuestDone(row.openquest)) || PlayerInfo::Level < row.openlevel;
}

// The band around the need is not symmetric. For needPower 5000, 6001 and up is green, 4000 and
// below is red, and 4001 to 6000 stays white. The 64-bit values keep the added and subtracted
// margins from overflowing an int.
qv::Color Wnd_EventMap::BattleColor(int battleLevel, int needPower) {
  const std::int64_t level = battleLevel;
  if (level > static_cast<std::int64_t>(needPower) + 1000) return kStronger;
  if (level < static_cast<std::int64_t>(needPower) - 999) return kWeaker;
  return kEven;
}

bool Wnd_EventMap::InEventZone(int mapId) {
  return (mapId >= 301000 && mapId <= 301999) || (mapId >= 401000 && mapId <= 401999);
}

// The icon name depends on the player's sex as well as the item's grade. The count arrives as
// text, so the caller decides how it is written.
qv::Object* Wnd_EventMap::ItemSlot(qv::Object* parent, const ItemInfo& item, const std::string& count) {
  qv::Object* slot = qv::screen::OpenObject({"ui", "Prefab/Btn_ItemSlot", ""}, parent, "SelectBtnIcon");
  if (!slot) return nullptr;
  notice_util::SetPicture(slot, "Icon_Item",
                          "Icon/Item/" + item.GetIconName(PlayerInfo::Sex, item.grade) + ".png");
  notice_util::SetActive(slot, "EA", false);
  notice_util::SetText(slot, "Count", count);
  notice_util::SetColor(slot, "Tier", Global::GetGradeColor(item.grade));
  return slot;
}

const InstantDungeonInfo* Wnd_EventMap::Selected() const {
  return Row(m_SelectDungeonID, m_Difficulty_Level);
}

// Fills the parts common to the kinds first, then those of the current kind, and last selects the
// first dungeon so that the rest of the window is drawn by the same path as a press on the list.
void Wnd_EventMap::Started() {
  qv::Object* self = object();
  self->SetLocalScale({1, 1, 1});
  m_SelectDungeonID = 0;
  const std::string kind = Global::EventDungeonType;
  // A kind without a title id, such as PartyDungeon, gives 0 and leaves the title's text as it
  // was.
  const int title = kind == "Bossfight"          ? 80207
                    : kind == "ResourcesDungeon" ? 80208
                    : kind == "GoldDungeon"      ? 80210
                                                 : 0;
  if (title != 0) notice_util::SetText(self, "Title", Texts::Get(title));
  if (const char* emblem = class_emblems::Picture(PlayerInfo::Class))
    notice_util::SetPicture(self, "PlayerInfo/Class_Emblem", emblem);
  notice_util::SetText(self, "PlayerInfo/Level", std::to_string(PlayerInfo::Level));
  notice_util::SetText(self, "PlayerInfo/NickName", PlayerInfo::CharName);
  notice_util::SetText(self, "PlayerInfo/Battle_Value", hud_util::N0(PlayerInfo::GetBattleLevel()));
  // Hidden first for every kind; the branches below turn on just what their kind needs.
  for (const char* part : {"Reward_Item", "GoldDungeon_Info", "PartyDungeon_Info"})
    notice_util::SetActive(self, part, false);
  notice_util::SetActive(self, "Difficulty_Level", true);

  // Stays 0 when no button is made. AZ_SelectEventMap(0, false) then finds no row and returns
  // early, and AZ_OnClick_EnterEventMap answers with the "no selection" notice.
  int first = 0;
  if (kind == "ResourcesDungeon" || kind == "Bossfight" || kind == "PartyDungeon") {
    notice_util::SetActive(self, "Reward_Item", true);
    const bool party = kind == "PartyDungeon";
    // For a party dungeon all four parts are hidden, since PartyDungeon_Info has its own buttons.
    // For the other two kinds the loop touches PlayerInfo alone and shows it.
    for (const char* part : {"PlayerInfo", "Btn_Start", "Btn_Gem_Start", "Difficulty_Level"})
      if (party || std::string_view(part) == "PlayerInfo") notice_util::SetActive(self, part, !party);
    if (party) notice_util::SetActive(self, "PartyDungeon_Info", true);
    qv::Object* list = self->FindChild(kList);
    const Table_InstantDungeon* table = TableInfo::InstantDungeon();
    if (list && table) {
      for (const InstantDungeonInfo& row : table->InstantDungeons) {
        // The difficulty 1 row stands for the whole dungeon, so three rows of one dungeon make one
        // button, and its id is the base id that Row() adds to.
        if (row.type != kind || row.difficulty != 1) continue;
        // This only warns; the button is still made. Party dungeons are exempt because their
        // branch of AZ_SelectEventMap reads the base row alone.
        if (!party && (!Row(row.id, 1) || !Row(row.id, 2)))
          qv::Log::Warning("Wnd_EventMap: dungeon " + std::to_string(row.id) +
                           " lacks a difficulty row; its missing difficulties stay locked");
        qv::Object* button = qv::screen::OpenObject({"ui", "Prefab/Btn_EventMap", ""}, list, "SelectBtnIcon");
        // Every button comes from the same template, so one failure ends the loop rather than
        // repeating for each row.
        if (!button) break;
        if (auto* b = button->GetComponent<UI_BtnEventMap>()) b->AZ_SetEventMapInfo(row.id);
        // Must come before first is assigned: first is still 0 only for the first button, which
        // gets the mark.
        notice_util::SetActive(button, "Select", first == 0);
        if (first == 0) first = row.id;
      }
    }
    ScrollToStart(self, "Select_Dungeon/ScrollView");
  }
  if (kind == "GoldDungeon") {
    notice_util::SetActive(self, "GoldDungeon_Info", true);
    notice_util::SetActive(self, "PlayerInfo", true);
    // The gold dungeon has no list to choose from, so its fixed id becomes the selection.
    m_SelectDungeonID = first = kGoldDungeon;
  }
  growth_kit::GuideEvent("OpenEventMap");
  AZ_SelectEventMap(first, false);
}

// Redraws everything that depends on the dungeon: its names, locks and conditions, then the weekly
// score, then, through the difficulty handler, the rewards and start buttons.
void Wnd_EventMap::AZ_SelectEventMap(int DungeonID, bool IsUIBlock) {
  qv::Object* self = object();
  m_SelectDungeonID = DungeonID;
  const InstantDungeonInfo* base = Row(DungeonID, 0);
  // The id is already stored at this point, but without a base row nothing is redrawn.
  if (!base) return;
  if (base->type == "PartyDungeon") {
    constexpr std::string_view kInfo = "PartyDungeon_Info/Difficulty_Level/";
    const std::string info(kInfo);
    notice_util::SetText(self, info + "Dungeon_Name", Texts::Of(base->name));
    notice_util::SetText(self, info + "BattlePoint", hud_util::N0(base->needpower));
    const bool locked = Locked(*base);
    notice_util::SetActive(self, info + "Lock", locked);
    notice_util::SetActive(self, info + "OpenCondition", locked);
    // The text is set even when unlocked, as the object is hidden then. A required quest takes
    // precedence over the level.
    notice_util::SetText(self, info + "OpenCondition",
                         base->openquest >= 1 ? QuestCondition(base->openquest) : Level(base->openlevel));
    for (const char* g : {"Level_Graph_Easy", "Level_Graph_Normal", "Level_Graph_Hard"})
      notice_util::SetActive(self, info + "Level_Graph/" + g, false);
    // The graph is chosen by id: 510010 and 510020 show the easy one, ids from 510030 up the
    // normal one. All three are switched off just before, so the previous dungeon's graph does not
    // linger.
    if (DungeonID == 510010 || DungeonID == 510020)
      notice_util::SetActive(self, info + "Level_Graph/Level_Graph_Easy", true);
    if (DungeonID > 510029) notice_util::SetActive(self, info + "Level_Graph/Level_Graph_Normal", true);
  } else {
    for (int i = 0; i < 3; ++i) {
      const std::string button = "Difficulty_Level/Btn_Level_" + std::to_string(i + 1) + "/";
      const InstantDungeonInfo* row = Row(DungeonID, i);
      // A missing row is shown locked.
      const bool locked = !row || Locked(*row);
      notice_util::SetText(self, button + "BattlePoint",
                           row ? std::to_string(row->needpower) : std::string());
      notice_util::SetActive(self, button + "Lock", locked);
      notice_util::SetActive(self, button + "OpenCondition", locked);
      // Only the first difficulty names its quest; the other two show their required level. A
      // missing row has no condition to write, so its text is left alone.
      if (row)
        notice_util::SetText(
            self, button + "OpenCondition",
            i == 0 && row->openquest >= 1 ? QuestCondition(row->openquest) : Level(row->openlevel));
      notice_util::SetActive(self, button + "Select", false);
    }
  }
  // The score is kept per dungeon type, so dungeons of one type show the same points and clears.
  // The third figure, ExplorePoint, is the player's own total and does not depend on the type.
  auto weekly = PlayerInfo::WeeklyExplore.find(base->type);
  const bool scored = weekly != PlayerInfo::WeeklyExplore.end();
  notice_util::SetText(self, "WeeklyScore/Get_Point",
                       scored ? std::to_string(weekly->second.point) + " " + Texts::Get(kTextPoint) : "0");
  notice_util::SetText(self, "WeeklyScore/ClearCount",
                       scored ? std::to_string(weekly->second.count) + " " + Texts::Get(kTextClears) : "0");
  notice_util::SetText(self, "WeeklyScore/Point",
                       std::to_string(PlayerInfo::ExplorePoint) + " " + Texts::Get(kTextPoint));
  // A new dungeon starts again at the first difficulty. This call also sets the selection mark
  // cleared above and refreshes the rewards and buttons, so it must follow the change of
  // m_SelectDungeonID.
  AZ_OnClick_DifficultyLevel(0);
  if (IsUIBlock) UI_Blocker::PlaceOver(self->FindChild("Btn_Start"), {590, 110});
}

// Indexes outside 0 to 2 are ignored and keep the old selection. Index 1 marks Btn_Level_2, as the
// buttons are numbered from 1.
void Wnd_EventMap::AZ_OnClick_DifficultyLevel(int DifficultyLevel) {
  if (DifficultyLevel < 0 || DifficultyLevel > 2) return;
  m_Difficulty_Level = DifficultyLevel;
  for (int n = 1; n <= 3; ++n)
    notice_util::SetActive(object(), "Difficulty_Level/Btn_Level_" + std::to_string(n) + "/Select",
                           n == DifficultyLevel + 1);
  AZ_RewardItem();
  AZ_ActiveStartBtn();
  Redrawn();
}

// items and counts are parallel arrays that must each hold at least slots entries; nothing here
// checks their length. The old slots are destroyed first, so a second call replaces the list
// instead of adding to it.
void Wnd_EventMap::FillRewards(std::string_view list, const int* items, const int* counts, int slots) {
  const std::string content = std::string(list) + "/Viewport/Content";
  qv::Object* parent = object()->FindChild(content);
  if (!parent) return;
  for (qv::Object* child : parent->children()) qv::Object::Destroy(child);
  const Table_Item* table = TableInfo::Item();
  for (int k = 0; k < slots; ++k) {
    // An id of 0 or less is an unused slot and is skipped without a warning, unlike an id the item
    // table lacks.
    if (items[k] <= 0) continue;
    const ItemInfo* item = table ? table->Item(items[k]) : nullptr;
    if (!item) {
      qv::Log::Warning("Wnd_EventMap: reward item " + std::to_string(items[k]) + " is not in the item table");
      continue;
    }
    qv::Object* slot = ItemSlot(parent, *item, std::to_string(counts[k]));
    if (!slot) return;
    if (auto* button = slot->GetComponent<qv::Button>()) {
      // The listener keeps the id, not the row pointer, and looks the item up again when pressed,
      // so it does not rely on the table row staying where it was.
      const int id = item->id;
      button->onClick.AddListener([id] {
        const Table_Item* all = TableInfo::Item();
        const ItemInfo* row = all ? all->Item(id) : nullptr;
        if (!row) return;
        // The tip text is preferred; without a tipId, or when its text is not found, the item's
        // description is shown.
        const std::string* tip = row->tipId > 0 ? Texts::Find(row->tipId) : nullptr;
        Wnd_Help::Open(Texts::Of(row->name), tip ? *tip : Texts::Of(row->desc));
      });
    }
  }
  ScrollToStart(object(), list);
}

void Wnd_EventMap::AZ_RewardItem() {
  const InstantDungeonInfo* row = Selected();
  if (!row) return;
  FillRewards("Reward_Item/Reward_Item_List/ScrollView_1", row->rewarditem.data(),
              row->rewarditemcount.data(), 4);
  FillRewards("Reward_Item/Reward_Item_List/ScrollView_2", row->randomrewarditem.data(),
              row->randomrewarditemcount.data(), 8);
}

// The window's own lock overrides the caller's wish: while locked() holds, a button can be shown
// but not pressed.
void Wnd_EventMap::SetStart(std::string_view path, bool shown, bool pressable) {
  notice_util::SetActive(object(), path, shown);
  SetPressable(object(), path, pressable && !locked());
}

// Chooses between the free and the gem button from the row's lock and its entry count. The local
// locked is the row's lock and hides the window's locked(), which SetStart applies on its own.
void Wnd_EventMap::AZ_ActiveStartBtn() {
  qv::Object* self = object();
  const InstantDungeonInfo* row = Selected();
  const bool party = row && row->type == "PartyDungeon";
  const bool locked = !row || Locked(*row);
  const int count = row ? EntryCount(*row) : 0;
  if (party) {
    // A party entry is free once, then costs a flat 100 gems however many were made. A locked
    // dungeon shows the quick party button, unpressable.
    const bool paid = !locked && count >= 1;
    SetStart("PartyDungeon_Info/Btn_Gem_Start", paid, PlayerInfo::GemAmount() >= kEntryPrice);
    SetStart("PartyDungeon_Info/Btn_QuickParty", !paid, !locked);
    if (paid)
      notice_util::SetText(self, "PartyDungeon_Info/Btn_Gem_Start/Array/Price", hud_util::N0(kEntryPrice));
  } else if (locked) {
    // A locked row borrows the gem button as a dead label: price and icon are hidden and the text
    // says there is no entry.
    SetStart("Btn_Start", false, false);
    SetStart("Btn_Gem_Start", true, false);
    notice_util::SetActive(self, "Btn_Gem_Start/Array/Price", false);
    notice_util::SetActive(self, "Btn_Gem_Start/Array/Icon", false);
    notice_util::SetText(self, "Btn_Gem_Start/Array/Text", Texts::Get(kTextNoEntry));
  } else if (count < 1) {
    SetStart("Btn_Gem_Start", false, false);
    SetStart("Btn_Start", true, true);
  } else {
    // The price grows with the entries made: the second costs 100, the third 200, the fourth 300.
    // With count 2 and 150 gems the button shows 200 but cannot be pressed. At count 4 price and
    // icon go and the text reads no entry.
    const int price = count * kEntryPrice;
    const bool more = count <= kMaxPaidCount;
    SetStart("Btn_Start", false, false);
    SetStart("Btn_Gem_Start", true, more && PlayerInfo::GemAmount() >= price);
    notice_util::SetText(self, "Btn_Gem_Start/Array/Price", hud_util::N0(price));
    notice_util::SetActive(self, "Btn_Gem_Start/Array/Price", more);
    notice_util::SetActive(self, "Btn_Gem_Start/Array/Icon", more);
    notice_util::SetText(self, "Btn_Gem_Start/Array/Text", Texts::Get(more ? kTextGemEntry : kTextNoEntry));
  }
  if (Global::EventDungeonType == "GoldDungeon" && row) {
    constexpr std::string_view kMobs = "GoldDungeon_Info/Mob_List/ScrollView/Viewport/Content/";
    const char* names[] = {"Easy", "Normal", "Hard"};
    // The row's difficulty field, 1 to 3, picks which one of the three monster lists is visible.
    for (int d = 1; d <= 3; ++d)
      notice_util::SetActive(self, std::string(kMobs) + names[d - 1], row->difficulty == d);
  }
  if (row) {
    notice_util::SetColor(self, "PlayerInfo/Battle_Value",
                          BattleColor(PlayerInfo::GetBattleLevel(), row->needpower));
  }
}

// The first entry starts at once; later ones ask for the price first, worked out as on the button,
// so both must change together.
void Wnd_EventMap::AZ_OnClick_EnterEventMap() {
  if (entering_ || locked()) return;
  hud_util::DestroyBlocker();
  if (m_SelectDungeonID == 0) {
    hud_util::Notice(kTextNoSelection);
    return;
  }
  const InstantDungeonInfo* row = Selected();
  if (!row) return;
  const int count = EntryCount(*row);
  if (count < 1) {
    StartEntry(row->portalid);
    return;
  }
  // The portal is copied, so choosing another dungeon while the popup is open does not change
  // where the confirmed entry leads. The Ref lets the callback see that the window is gone and do
  // nothing.
  const int portal = row->portalid;
  qv::Ref<Wnd_EventMap> self(this);
  Wnd_Popup_Submit::Open(Wnd_Popup_Submit::Handler::Bind(this,
                                                         [self, portal] {
                                                           if (self) self->StartEntry(portal);
                                                         }),
                         {}, qv::Format(Texts::Get(kTextConfirmPrice), count * kEntryPrice));
}

// Tests entering_ again because a popup's answer arrives later than the press that opened it. The
// portal is checked before the flag is set, so an unknown portal leaves the window usable.
void Wnd_EventMap::StartEntry(int portal) {
  if (entering_) return;
  const Table_Portal* portals = TableInfo::Portal();
  if (!portals || !portals->Item(portal)) {
    qv::Log::Warning("Wnd_EventMap: portal " + std::to_string(portal) +
                     " is not in the portal table; no entry");
    return;
  }
  entering_ = true;
  StartSequence(AZ_EnterEventMap(portal), "AZ_EnterEventMap");
}

// Reports the entry to the quest check before the fade starts, then waits out the zone move and
// hides the window. When the fade does not start, the window is not hidden.
qv::Sequence<> Wnd_EventMap::AZ_EnterEventMap(int PortalID) {
  co_await qv::EndOfFrame{};
  const std::string kind = Global::EventDungeonType;
  if (kind == "Bossfight") growth_kit::QuestCheck("EnterBossfight");
  if (kind == "ResourcesDungeon") growth_kit::QuestCheck("EnterResourcesDungeon");
  if (kind == "GoldDungeon") growth_kit::QuestCheck("EnterGoldDungeon");
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Entry;
  move.portal = PortalID;
  move.eventDungeon = true;
  if (!qv::screen::StartZoneMoveFade(move)) co_return;
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  object()->SetActive(false);
}

void Wnd_EventMap::AZ_OnClick_EnterPartyDungeon() {
  // entering_ is tested first, so a press during a zone move does not reach TakePress().
  if (entering_ || !TakePress()) return;
  // Option n stands for a party of n + 1, so the three options give 2, 3 and 4. With none switched
  // on, 2 is sent.
  int maxCount = 2;
  for (int n = 1; n <= 3; ++n) {
    qv::Object* o =
        object()->FindChild("PartyDungeon_Info/Party_Option/Option_" + std::to_string(n) + "/RadioBox");
    auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr;
    if (toggle && toggle->isOn()) {
      maxCount = n + 1;
      break;
    }
  }
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqJoinPartyDungeon(m_SelectDungeonID, maxCount);
}

void Wnd_EventMap::AZ_OnClick_Close() {
  if (entering_ || !TakePress()) return;
  // Inside a dungeon zone closing means leaving it, so the window stays until the exit fade has
  // run.
  if (Global::mapInfo && InEventZone(Global::mapInfo->id)) {
    entering_ = true;
    StartSequence(AZ_ExitEventZone(), "AZ_ExitEventZone");
    return;
  }
  Wnd_Adventure::Open();
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_EventMap::AZ_ExitEventZone() {
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Exit;
  if (!qv::screen::StartZoneMoveFade(move)) co_return;
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  qv::Object::Destroy(object());
}

// Guides the player to the next press: the gold dungeon has no list, so the hole goes over the
// start button, otherwise over the first dungeon's Skin.
qv::Sequence<> Wnd_EventMap::AZ_FocusForEventMap(std::string ConditionType) {
  (void)ConditionType;  // the kind decides the hole
  co_await qv::EndOfFrame{};
  if (Global::EventDungeonType == "GoldDungeon") {
    UI_Blocker::PlaceOver(object()->FindChild("Btn_Start"), {590, 110});
    co_return;
  }
  qv::Object* list = object()->FindChild(kList);
  qv::Object* first = list && !list->children().empty() ? list->children().front() : nullptr;
  UI_Blocker::PlaceOver(first ? first->FindChild("Skin") : nullptr, {450, 320});
}
