/*
 * Draws an item's table data into the children below a prefix and finds the grade row that belongs
 * to an item. Every path is the prefix joined directly to the child's name, so the prefix has to
 * bring its own trailing slash. Fill draws what follows from the table row and the grade; level
 * and enhancement belong to the single item and are set separately.
 */
#include "items/improvement/item_card.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "items/handlers/screen_calls.h"
#include "screen/notice_util.h"

namespace item_card {

namespace {

std::string At(std::string_view prefix, std::string_view child) {
  return std::string(prefix) + std::string(child);
}

}  // namespace

void Fill(qv::Object* root, std::string_view prefix, const ItemInfo& row, int grade, bool tintOtherClass) {
  const std::string icon = At(prefix, "ItemIcon");
  notice_util::SetActive(root, icon, true);
  notice_util::SetPicture(root, icon, "Icon/Item/" + row.GetIconName(PlayerInfo::Sex, grade) + ".png");
  const bool otherClass = row.cls != 0 && row.cls != PlayerInfo::Class;
  // The colour is written in both cases, so a card reused for an item of the player's own class
  // loses the tint of the one before.
  notice_util::SetColor(root, icon, tintOtherClass && otherClass ? kOtherClassTint : qv::Color::White());
  const qv::Color colour = Global::GetGradeColor(grade);
  notice_util::SetText(root, At(prefix, "ItemName"), Texts::Of(row.name));
  notice_util::SetText(root, At(prefix, "ItemGrade"), Global::GetGradeName(grade));
  for (std::string_view child : {"ItemName", "ItemGrade", "ItemTier", "Tier_Bg"})
    notice_util::SetColor(root, At(prefix, child), colour);
}

void SetLevel(qv::Object* root, std::string_view prefix, int level) {
  const std::string path = At(prefix, "ItemLevel");
  notice_util::SetText(root, path, "Lv." + std::to_string(level));
  notice_util::SetColor(root, path, level == 20 ? Global::Level20ItemColor : qv::Color::White());
}

std::string UpgradeText(int intension) {
  return intension >= 1 ? "+" + std::to_string(intension) : std::string();
}

// Only the icon and four texts are reset. The colours of name, grade, tier and background stay
// until the next Fill writes them.
void Clear(qv::Object* root, std::string_view prefix) {
  notice_util::SetActive(root, At(prefix, "ItemIcon"), false);
  for (std::string_view child : {"ItemName", "ItemLevel", "ItemGrade", "ItemUpgrade"})
    notice_util::SetText(root, At(prefix, child), "");
}

const ItemGradeInfo* GradeRow(const ItemInfo& row, int grade) {
  const Table_ItemGrade* grades = TableInfo::ItemGrade();
  return grades ? grades->Item(ItemGradeInfo::MakeKey(row, grade)) : nullptr;
}

// Takes the grade from the item itself, not from its table row, and gives nullptr as well when the
// item's id has no row.
const ItemGradeInfo* GradeRow(const MyItemInfo& item) {
  const ItemInfo* row = screen_calls::ItemRow(item.ID);
  return row ? GradeRow(*row, item.Grade) : nullptr;
}

}  // namespace item_card
