/*
 * Gives the guild windows and rows helpers that keep no state of their own: some turn guild data
 * into pictures, texts and permissions, the others open, swap and close windows. OwnRank reads the
 * viewer's rank from PlayerInfo::GuildInfo, and its result is what MayManage takes as the first
 * argument.
 */
#include "growth_social/social/guild_kit.h"

#include <vector>

#include "core/color32.h"
#include "core/player_info.h"
#include "core/tables/class_emblems.h"
#include "core/tables/texts.h"
#include "hud/hud_util.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_type01.h"

namespace guild_kit {

namespace {

// The picture path is built from kind and number: "Emblem" and 3 give
// "Icon/Mark/Guild_Emblem_3.png".
void SetMark(qv::Object* root, std::string_view path, const std::string& kind, int number,
             std::int64_t colour) {
  notice_util::SetPicture(root, path, "Icon/Mark/Guild_" + kind + "_" + std::to_string(number) + ".png");
  notice_util::SetColor(root, path, Color32::FromWire(colour).ToColor());
}

}  // namespace

void SetMarks(qv::Object* root, std::string_view emblemPath, std::string_view flagPath, int emblem,
              std::int64_t emblemColor, int flag, std::int64_t flagColor) {
  SetMark(root, emblemPath, "Emblem", emblem, emblemColor);
  SetMark(root, flagPath, "Flag", flag, flagColor);
}

const char* RankMark(std::string_view rank) {
  struct Mark {
    const char* rank;
    const char* picture;
  };
  static constexpr Mark kMarks[] = {{"master", "Icon/Mark/Mark_Guild_Master.png"},
                                    {"submaster", "Icon/Mark/Mark_Guild_Sub_Master.png"},
                                    {"special", "Icon/Mark/Mark_Guild_Gold.png"},
                                    {"member", "Icon/Mark/Mark_Guild_Silver.png"},
                                    {"newbie", "Icon/Mark/Mark_Guild_Bronze.png"}};
  // Words are compared exactly, so "Master" finds no mark. The returned pointer refers to a string
  // literal and stays valid after the call.
  for (const Mark& m : kMarks)
    if (rank == m.rank) return m.picture;
  return nullptr;
}

std::string ClassEmblem(int cls) {
  const char* picture = class_emblems::Picture(cls);
  // A null picture becomes an empty string here, because a std::string must not be built from a
  // null pointer.
  return picture ? picture : "";
}

bool MayManage(std::string_view ownRank, std::string_view rank) {
  // A submaster may manage a "special" member but not another submaster. Any other own rank,
  // including the empty one of a viewer without a guild, may manage nobody.
  if (ownRank == "master") return rank != "master";
  if (ownRank == "submaster") return rank != "master" && rank != "submaster";
  return false;
}

std::string OwnRank() {
  return PlayerInfo::GuildInfo ? PlayerInfo::GuildInfo->rank : std::string();
}

std::string MemberCount(std::size_t members) {
  return std::to_string(members) + " / 50";
}

void Confirm(int kind, const std::string& contents, const std::string& key) {
  const auto source =
      qv::screen::Source::Wnd(Wnd_Popup_Type01::kTemplate).OrBuiltin(Wnd_Popup_Type01::kBuiltin);
  auto* box = qv::screen::Open<Wnd_Popup_Type01>(source, qv::screen::InGame(), Wnd_Popup_Type01::kTemplate,
                                                 qv::screen::Policy::Reuse);
  if (box) box->AZ_SetPopupWndInfo(kind, Texts::Get(kGuildTitle), contents, 0, key, {});
}

qv::Object* OpenWindow(std::string_view templ) {
  return hud_util::OpenWindow(templ, templ);
}

void CloseToGame(qv::Object* window) {
  hud_util::ShowInGameUI(true);
  qv::Object::Destroy(window);
}

void BackToEntry(qv::Object* window) {
  // The entry window is opened before the old one is destroyed. The caller must not use its window
  // pointer after this call.
  OpenWindow("Wnd_Guild_Main");
  notice_util::SetActive(qv::screen::InGame(), "Wnd_MyGoods", false);
  qv::Object::Destroy(window);
}

void ClearRows(qv::Object* root, std::string_view path) {
  qv::Object* content = root->FindChild(path);
  if (!content) return;
  // The child list is copied first, so destroying a row cannot disturb the loop.
  const std::vector<qv::Object*> rows = content->children();
  for (qv::Object* row : rows) qv::Object::Destroy(row);
}

}  // namespace guild_kit
