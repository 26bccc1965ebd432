/*
 * Turns a server profile of another character into the texts, pictures and worn items of an open
 * window. AZ_SetOtherCharInfo is the entry: it decodes the JSON into a CharacterBasicInfo, keeps
 * it in record_, starts the preview sequence and then fills slots, stats, history and guild from
 * the same data. The preview sequence shares ownership of that record, while the slot widgets and
 * InspectedEquipment hand out plain pointers into it, so record_ has to be set before anything is
 * drawn. The preview objects live in two member references that are torn down before each new
 * profile and again when the window goes.
 */
#include "items/inspect/wnd_other_char_info.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "character/character_basic_info.h"
#include "core/color32.h"
#include "core/global.h"
#include "core/tables/alliance_names.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "items/equipment/preview_model.h"
#include "items/equipment/wnd_equipment.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_item_inven.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kHistory = "Right/History/Scroll View/Viewport/Content/Object_";

// N0 rounds to a whole number and groups the digits, so a value that must be cut instead of
// rounded has to be truncated by the caller.
std::string Grouped(double value) {
  return qv::Format("{0:N0}", {value});
}

void SetColour(qv::Object* root, std::string_view path, std::int64_t wire) {
  notice_util::SetColor(root, path, Color32::FromWire(wire).ToColor());
}

}  // namespace

void Wnd_OtherCharInfo::Methods(qv::MethodTable<Wnd_OtherCharInfo>& m) {
  m.Add<&Wnd_OtherCharInfo::AZ_SetOtherCharInfo>("AZ_SetOtherCharInfo");
  m.Add<&Wnd_OtherCharInfo::AZ_InitEquipItemInfo>("AZ_InitEquipItemInfo");
  m.Add<&Wnd_OtherCharInfo::AZ_OnClickClose>("AZ_OnClickClose");
}

// Null while the window is closed and also while it is open but has not yet taken a profile with a
// character. The pointer reaches into record_, so use it at once and do not keep it: the next
// profile replaces the record.
const EquipmentSlots* Wnd_OtherCharInfo::InspectedEquipment() {
  auto* w = qv::screen::InGameComponent<Wnd_OtherCharInfo>(kObjectName);
  return w && w->record_ ? &w->record_->Equipments : nullptr;
}

// Switches on the shared panel with its "Character" part; AZ_OnClickClose switches both off again,
// so the two must name the same objects.
void Wnd_OtherCharInfo::Started() {
  if (qv::Object* panel = qv::screen::InGame("Wnd_Panel")) {
    panel->SetActive(true);
    notice_util::SetActive(panel, "Character", true);
  }
}

// The preview is torn down here and not in the close handler, so it also goes when something other
// than the close button destroys the window.
void Wnd_OtherCharInfo::Destroyed() {
  preview_model::Made{&m_CharObject, &m_CharViewCamera}.Destroy();
}

// Sequences stop first, so a preview still being built does not carry on while the window closes.
// Destroying the own object comes last, after the panel has been switched off.
void Wnd_OtherCharInfo::AZ_OnClickClose() {
  StopAllSequences();
  if (qv::Object* panel = qv::screen::InGame("Wnd_Panel")) {
    notice_util::SetActive(panel, "Character", false);
    panel->SetActive(false);
  }
  qv::Object::Destroy(object());
}

// Puts every slot of the equipment window's own slot table into its empty look, so a slot that
// gets no item afterwards shows nothing from an earlier profile.
void Wnd_OtherCharInfo::AZ_InitEquipItemInfo() {
  for (const Wnd_Equipment::Slot& s : Wnd_Equipment::kSlots) {
    qv::Object* slot = object()->FindChild("Left/" + std::string(s.name));
    notice_util::SetActive(slot, "Info", false);
    notice_util::SetActive(slot, "Empty_Slot", true);
  }
}

void Wnd_OtherCharInfo::AZ_SetEquipItemInfo(const CharacterBasicInfo& CharInfo) {
  AZ_InitEquipItemInfo();
  for (const MyItemInfoPtr& item : CharInfo.Equipments) {
    const ItemInfo* row = item ? screen_calls::ItemRow(item->ID) : nullptr;
    const std::string_view name = row ? Wnd_Equipment::SlotFor(row->equipPos) : std::string_view();
    qv::Object* slot = name.empty() ? nullptr : object()->FindChild("Left/" + std::string(name));
    // A null entry, an id without a table row and a position without a named slot all end here;
    // the reset above has already left such a slot empty.
    if (!slot) continue;
    notice_util::SetActive(slot, "Empty_Slot", false);
    notice_util::SetActive(slot, "Info", true);
    qv::Object* info = slot->FindChild("Info");
    if (auto* widget = info ? info->GetComponent<UI_ItemInven>() : nullptr) {
      // The set marks count the inspected character's pieces.
      widget->m_SetEquipment = &CharInfo.Equipments;
      // This must follow the assignment of m_SetEquipment, because the Equipped case counts the
      // set pieces during this very call. The record's sex picks the icon; a 0 would fall back to
      // the player's own sex.
      widget->AZ_SetInvenItemInfo(item, UI_ItemInven::Equipped, CharInfo.Sex);
    }
  }
}

// Takes the record by value, so the sequence keeps it alive across its suspension even if a newer
// profile replaces record_ meanwhile. The made pair points at the member references, so what the
// build produces lands where Destroyed and the next profile can tear it down.
qv::Sequence<> Wnd_OtherCharInfo::SetOtherCharView(std::shared_ptr<const CharacterBasicInfo> CharInfo) {
  // Named locals: temporaries in a co_await expression are not safe with every compiler.
  preview_model::Names names{kModelName, kCameraName, "Prefab/CharCamera2"};
  const preview_model::Made made{&m_CharObject, &m_CharViewCamera};
  co_await preview_model::Build(std::move(CharInfo), std::move(names), made);
}

// A null profile is read as an empty object and so takes the same early return as one without a
// character. By then the old preview is gone, but record_, the slots and the texts keep their
// former content.
void Wnd_OtherCharInfo::AZ_SetOtherCharInfo(const qv::JsonPtr& profile) {
  static const Json kEmpty = Json::object();
  preview_model::Made{&m_CharObject, &m_CharViewCamera}.Destroy();
  qv::net::Payload p("othercharinfo", profile ? *profile : kEmpty);
  qv::net::Payload character = p.Object("character");
  if (!character) return;
  const Json& c = character.json();
  auto record = std::make_shared<CharacterBasicInfo>(c);
  // The local and the member share one record. The local stays non-const for the calls below,
  // while everyone who reads record_ sees it as const.
  record_ = record;
  // Cuts the fraction before the rounding format sees it: 1234.7 is shown as 1234, not 1235.
  const double maxhp = std::trunc(character.Double("maxhp"));
  const int alliance = character.Int("alliance");

  StartSequence(SetOtherCharView(record), "SetOtherCharView");
  AZ_SetEquipItemInfo(*record);

  qv::Object* self = object();
  notice_util::SetText(self, "Right/Player_Info/Level", "Lv." + std::to_string(record->Level));
  notice_util::SetText(self, "Right/Player_Info/Name", record->CharName);
  const std::string side = std::to_string(alliance);
  notice_util::SetPicture(self, "Left/Player_Alliance", "Icon/Logo/Alliance_" + side + ".png");
  notice_util::SetPicture(self, "Right/Player_Info/Icon_Alliance",
                          "Icon/Mark/Mark_Raid_Alliance_" + side + ".png");
  // A text id of 0 means the alliance has no name, and the label is then blanked instead of
  // keeping the previous one.
  const int allianceText = alliance_names::TextId(alliance);
  notice_util::SetText(self, "Right/Player_Info/Icon_Alliance/Alliance",
                       allianceText ? Texts::Get(allianceText) : std::string());

  // A class outside 1..3 has no name to index.
  const int cls = record->Class;
  const bool known = cls >= 1 && cls <= 3;
  notice_util::SetActive(self, "Right/Player_Info/Icon_Class", known);
  // The class names are consecutive texts, so class 2 reads text 80122; the range check is what
  // keeps the sum inside that run.
  notice_util::SetText(self, "Right/Player_Info/Icon_Class/Class",
                       known ? Texts::Get(80120 + cls) : std::string());
  if (known)
    notice_util::SetPicture(
        self, "Right/Player_Info/Icon_Class",
        "Icon/Logo/Emblem_White_" + std::string(Global::classNames[static_cast<std::size_t>(cls)]) + ".png");

  notice_util::SetText(self, "Right/Player_Info/HP/Bar_HP/Value", Grouped(maxhp));
  const BattleStats stats = record->GetBattleStats();
  notice_util::SetText(self, "Right/Player_Info/Player_Stat/Physics_Attack/Value", Grouped(stats[0]));
  notice_util::SetText(self, "Right/Player_Info/Player_Stat/Physics_Defence/Value", Grouped(stats[1]));
  notice_util::SetText(self, "Right/Player_Info/Player_Stat/ESP_Attack/Value", Grouped(stats[2]));
  notice_util::SetText(self, "Right/Player_Info/Player_Stat/ESP_Defence/Value", Grouped(stats[3]));
  // The cast on the first value makes the whole left-to-right sum a double, so four large stats
  // cannot overflow an int.
  notice_util::SetText(self, "Left/Battle_Level/Array/BattleLevel_Value",
                       Grouped(static_cast<double>(stats[0]) + stats[1] + stats[2] + stats[3]));

  // Values 0 and 2 are the physical and ESP attack written above; their sum becomes history row 5.
  FillHistory(c, stats[0] + stats[2]);
  FillGuild(c);
  Redrawn();
}

// Fills the numbered history rows from the character object. Row 8 is not written here and keeps
// what the prefab shows.
void Wnd_OtherCharInfo::FillHistory(const Json& c, int totalAttack) {
  qv::net::Payload p("othercharinfo", c);
  qv::Object* self = object();
  const auto row = [&](int n, const std::string& text) {
    notice_util::SetText(self, kHistory + std::to_string(n) + "/Value", text);
  };
  std::string connected;
  const std::string when = p.String("lastConnect");
  if (auto at = qv::ParseDateTime(when, qv::Culture::EnUs())) {
    const double minutes = static_cast<double>(qv::MillisBetween(*at, qv::WallClock::NowLocal())) / 60000.0;
    // Picks the largest unit that fits at least once, then rounds: 2000 minutes is 1.39 days and
    // shows 1, while 1430 minutes stays in hours, 23.8, and shows 24.
    if (minutes >= 24 * 60) {
      connected = Grouped(minutes / (24 * 60)) + Texts::Get(80636);
    } else if (minutes >= 60) {
      connected = Grouped(minutes / 60) + Texts::Get(80637);
    } else {
      connected = Grouped(minutes) + Texts::Get(80638);
    }
  } else if (p) {
    qv::Log::Warning("othercharinfo: \"lastConnect\" is no date and time: \"" + when + "\"");
  }
  row(1, connected);
  row(2, Grouped(p.Double("questProgress")));
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* map = maps ? maps->Item(p.Int("lastZone"), 1) : nullptr;
  // An unknown zone, or a map table that is not loaded, blanks the row.
  row(3, map ? Texts::Of(map->name) : std::string());
  row(4, qv::Format(Texts::Get(80639), {Grouped(p.Double("catacombFloor"))}));
  row(5, Grouped(totalAttack));
  row(6, Grouped(p.Double("adamRaidCount")));
  row(7, Grouped(p.Double("triniumKill")) + "/" + Grouped(p.Double("triniumDeath")));
  row(9, Grouped(p.Double("battlePointStack")));
  row(10, Grouped(p.Double("bossKill")));
}

// Shows the guild block or its guildless form. Both paths set the mark and grade visibility, so a
// window that is filled again switches cleanly between the two.
void Wnd_OtherCharInfo::FillGuild(const Json& c) {
  qv::Object* self = object();
  qv::net::Payload p("othercharinfo", c);
  std::optional<qv::net::Payload> guild = p.OptObject("guildInfo");
  // Two ways of having no guild are folded together: no "guildInfo" object at all, or one whose
  // payload tests false. Past the early return below, the optional can be dereferenced.
  const bool member = guild.has_value() && static_cast<bool>(*guild);
  notice_util::SetActive(self, "Right/Guild_Info/Guild_Mark", member);
  notice_util::SetActive(self, "Right/Guild_Info/Guild_Member_Grade", member);
  if (!member) {
    notice_util::SetText(self, "Right/Guild_Info/GuildName", Texts::Get(80640));
    return;
  }
  qv::net::Payload& g = *guild;
  notice_util::SetText(self, "Right/Guild_Info/GuildName", g.String("name"));
  notice_util::SetPicture(self, "Right/Guild_Info/Guild_Mark/Guild_Emblem",
                          "Icon/Mark/Guild_Emblem_" + std::to_string(g.Int("emblem")) + ".png");
  SetColour(self, "Right/Guild_Info/Guild_Mark/Guild_Emblem", g.Int64("emblemColor"));
  notice_util::SetPicture(self, "Right/Guild_Info/Guild_Mark/Guild_Flag",
                          "Icon/Mark/Guild_Flag_" + std::to_string(g.Int("flag")) + ".png");
  SetColour(self, "Right/Guild_Info/Guild_Mark/Guild_Flag", g.Int64("flagColor"));
  const std::string rank = g.String("rank");
  // A rank other than these two gives a blank grade, so the raw word from the server does not
  // appear.
  notice_util::SetText(self, "Right/Guild_Info/Guild_Member_Grade",
                       rank == "master"   ? Texts::Get(80266)
                       : rank == "member" ? Texts::Get(80267)
                                          : std::string());
}
