#pragma once
// The item card the growth windows share: under a prefix ("InvenItem/", "Fusion/Slot_InvenItem_1/")
// the children "ItemIcon", "ItemName", "ItemLevel", "ItemGrade", "ItemUpgrade", "ItemTier" and, where a
// window has one, "Tier_Bg". A missing child is skipped.
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

struct ItemInfo;
struct ItemGradeInfo;
struct MyItemInfo;

namespace item_card {

inline constexpr qv::Color kOtherClassTint = qv::Color::FromBytes(144, 69, 69, 255);

// Icon ("Icon/Item/{0}.png" of the icon pattern for the player's sex and `grade`), the name in the
// current language, the grade letter and the grade colour of name, letter, tier and its background.
// `tintOtherClass`: an item of another class than the player's has its icon tinted.
void Fill(qv::Object* root, std::string_view prefix, const ItemInfo& row, int grade, bool tintOtherClass);
// "Lv." + level, in the level-20 colour at 20, else white.
void SetLevel(qv::Object* root, std::string_view prefix, int level);
// "+N" for an enhancement of 1 or more, else empty.
std::string UpgradeText(int intension);
// Icon hidden and the name, level, grade and "+N" texts empty.
void Clear(qv::Object* root, std::string_view prefix);

// The grade row of an item of `row` at `grade`; nullptr when the table or the row is missing.
const ItemGradeInfo* GradeRow(const ItemInfo& row, int grade);
const ItemGradeInfo* GradeRow(const MyItemInfo& item);

}  // namespace item_card
