/*
 * Gives the record reader a compile-time list of key, read function and optional flag for each
 * table type. ReadValue for a record looks up Schema<R>::kFields, finds the entry whose name
 * equals the key, and calls its read function; that goes through ReadMember to the ReadValue
 * overload for the member's type, which may enter another Schema or end in a plain value. The
 * lists are constexpr, so reads share no changing state through them. A specialisation has to be
 * visible before code that reads its type is instantiated, which is why inner records stand above
 * the records built from them and containers come last.
 */
#pragma once
// The stored layout of every table record and container: field names in stored order. These lists
// are what the loader checks a table file against. Included by the table loader only.
#include "core/tables/item_tables.h"
#include "core/tables/table_reader.h"
#include "core/tables/texts.h"
#include "core/tables/world_tables.h"

// Needs a Self alias in the surrounding specialisation. The member's own name becomes the JSON
// key, so renaming a member changes the file format. A std::vector member is marked optional by
// its type, with nothing to write here. The argument is macro-expanded on its way through F, so a
// macro with the same name as a member would change both the member and the key.
#define F(member) QV_TABLE_FIELD(Self, member)

namespace table_io {

// ---- Items and shops -------------------------------------------------------------------------

template <>
struct Schema<ItemInfo> {
  using Self = ItemInfo;
  // Order matters for speed, not for correctness: the reader first tries the entry after the last
  // match and scans from the start only if that fails. The icon text is later used by GetIconName
  // as a format taking the prefix and the shown grade, so its placeholders have to suit those two
  // arguments.
  static constexpr Field<Self> kFields[] = {F(id),      F(name),     F(desc),     F(prefab),      F(icon),
                                            F(cls),     F(grade),    F(price),    F(sellPrice),   F(itemType),
                                            F(subType), F(equipPos), F(setId),    F(splitId),     F(cooltime),
                                            F(points),  F(colors),   F(optionId), F(optionValue), F(tipId)};
};

// Laid out as a single record in spite of its prefix: it names no kArray. The container with the
// keyed array is Table_ItemOption, further down.
template <>
struct Schema<Table_ItemOptionInfo> {
  using Self = Table_ItemOptionInfo;
  // The reader looks at one value at a time, so a minValue above maxValue is not noticed at this
  // level.
  static constexpr Field<Self> kFields[] = {F(id),         F(name),       F(desc),       F(icon),
                                            F(debuffIcon), F(innateIcon), F(optionType), F(type),
                                            F(minValue),   F(maxValue),   F(snap),       F(passive)};
};

template <>
struct Schema<ItemGradeInfo> {
  using Self = ItemGradeInfo;
  // GetFeedExp combines two of these: feedExp 100 and increaseExp 20 give 100 + 20 * 2 = 140 at
  // level 3. A key that comes twice is refused before its second value is read, even if both
  // values agree.
  static constexpr Field<Self> kFields[] = {F(id),
                                            F(name),
                                            F(levelupExp),
                                            F(feedExp),
                                            F(increaseExp),
                                            F(feedGold),
                                            F(feedTrinium),
                                            F(promoteGold),
                                            F(promoteCrystal),
                                            F(promoteCoupon),
                                            F(fusionGold),
                                            F(fusionTrinium),
                                            F(fusionGem),
                                            F(optionCount),
                                            F(optionCoupon),
                                            F(fixCouponCount),
                                            F(optionGold),
                                            F(intensionRatio)};
};

template <>
struct Schema<ItemIntensionInfo> {
  using Self = ItemIntensionInfo;
  // When several fields are absent, the first one in this order that is not a list is reported.
  // Without weaponRisk and armorRate, for example, the fault names weaponRisk, and armorRate shows
  // up only on the next attempt.
  static constexpr Field<Self> kFields[] = {F(id),        F(weaponRate), F(weaponRisk),    F(weaponSubPoint),
                                            F(armorRate), F(armorRisk),  F(armorSubPoint), F(trinium),
                                            F(gold),      F(luckyGold)};
};

// Stands above SetItemInfo so that HasSchema already holds for it when the outer record's members
// are read.
template <>
struct Schema<SetItemInfo::Option> {
  using Self = SetItemInfo::Option;
  // Entries of value count from grade 3: ValueForGrade(5) takes index 2, and a grade beyond the
  // end yields 0. A short list therefore loads without a fault and simply gives no bonus for the
  // higher grades.
  static constexpr Field<Self> kFields[] = {F(optionId), F(value)};
};

template <>
struct Schema<SetItemInfo> {
  using Self = SetItemInfo;
  static constexpr Field<Self> kFields[] = {F(id), F(desc), F(options)};
};

template <>
struct Schema<ItemSplitInfo> {
  using Self = ItemSplitInfo;
  static constexpr Field<Self> kFields[] = {F(id), F(grade), F(price), F(materials), F(materialcount)};
};

template <>
struct Schema<ItemSplitGroup> {
  using Self = ItemSplitGroup;
  static constexpr Field<Self> kFields[] = {F(id), F(splitInfoes)};
};

template <>
struct Schema<RecipeInfo::Material> {
  using Self = RecipeInfo::Material;
  static constexpr Field<Self> kFields[] = {F(id), F(count), F(getpoint)};
};

template <>
struct Schema<RecipeInfo> {
  using Self = RecipeInfo;
  // Suppose a file has resultGrade before resultId. The first misses the expected entry 4 and is
  // found at 5, resultId is then found at 4 by a scan, and resultCount needs a third scan because
  // entry 5 was expected; from gold on each key matches at once again. The record comes out the
  // same.
  static constexpr Field<Self> kFields[] = {F(id),       F(name),        F(desc),        F(materials),
                                            F(resultId), F(resultGrade), F(resultCount), F(gold),
                                            F(trinium),  F(time),        F(showinfobook)};
};

template <>
struct Schema<InvenShopItem> {
  using Self = InvenShopItem;
  // A field that has no use for some item still has to be written. Leaving out storeinappid ends
  // the read with "missing" instead of a default, unless the member is a list.
  static constexpr Field<Self> kFields[] = {F(id),      F(shopid),       F(name),    F(desc),    F(type),
                                            F(value),   F(currency),     F(price),   F(icon),    F(maxlevel),
                                            F(inappid), F(storeinappid), F(newItem), F(hotItem), F(tipId)};
};

template <>
struct Schema<InvenShopCategory> {
  using Self = InvenShopCategory;
  static constexpr Field<Self> kFields[] = {F(id), F(name), F(items)};
};

template <>
struct Schema<ShopInfo> {
  using Self = ShopInfo;
  // The key is item here but items in InvenShopCategory. Names are compared whole, so neither
  // passes for the other.
  static constexpr Field<Self> kFields[] = {F(id), F(name), F(dialogimage), F(item)};
};

template <>
struct Schema<CashPackageInfo> {
  using Self = CashPackageInfo;
  // As std::vector members, types, values and grades could differ in length without a fault, since
  // nothing compares one field with another. Code that pairs them by index has to check the sizes
  // itself.
  static constexpr Field<Self> kFields[] = {F(id), F(name), F(price), F(types), F(values), F(grades)};
};

template <>
struct Schema<GachaInfo> {
  using Self = GachaInfo;
  // The key titie has to match letter for letter; a change to the member's spelling must go
  // together with a change to the table files.
  static constexpr Field<Self> kFields[] = {F(id),       F(titie),     F(minGrade), F(maxGrade),
                                            F(itemType), F(itemCount), F(currency), F(price)};
};

template <>
struct Schema<LevelUpBoxInfo::Reward> {
  using Self = LevelUpBoxInfo::Reward;
  static constexpr Field<Self> kFields[] = {F(itemId), F(count), F(grade)};
};

template <>
struct Schema<LevelUpBoxInfo> {
  using Self = LevelUpBoxInfo;
  static constexpr Field<Self> kFields[] = {F(level), F(rewards)};
};

// ---- World, characters, events ---------------------------------------------------------------

template <>
struct Schema<CharacterTableInfo> {
  using Self = CharacterTableInfo;
  static constexpr Field<Self> kFields[] = {F(id),  F(name),      F(desc),       F(prefab),
                                            F(cls), F(moveSpeed), F(rotateSpeed)};
};

template <>
struct Schema<TransformTableInfo> {
  using Self = TransformTableInfo;
  // Here the keys are movespeed and rotatespeed, while CharacterTableInfo has moveSpeed and
  // rotateSpeed. The comparison is case-sensitive, so members cannot be copied from one table to
  // the other unchanged.
  static constexpr Field<Self> kFields[] = {F(id),           F(name),      F(desc),        F(type),
                                            F(prefab),       F(icon),      F(scale),       F(camerazoominmin),
                                            F(flightheight), F(movespeed), F(rotatespeed), F(incline)};
};

template <>
struct Schema<SkillInfo> {
  using Self = SkillInfo;
  // A new struct member needs an entry here too; without one it is never filled, and its key in a
  // file is refused. The reader sizes its bookkeeping from this list, so nothing else needs
  // adjusting, but existing files must gain the key unless the member is a list.
  static constexpr Field<Self> kFields[] = {F(id),
                                            F(name),
                                            F(desc),
                                            F(icon),
                                            F(type),
                                            F(cls),
                                            F(level),
                                            F(movetype),
                                            F(dashdistance),
                                            F(dashspeed),
                                            F(time),
                                            F(cooltime),
                                            F(anispeed),
                                            F(rangemax),
                                            F(rangeinterval),
                                            F(actiontype),
                                            F(actionprefab),
                                            F(actionitemid),
                                            F(autorotation),
                                            F(damagechecktype),
                                            F(hitrange),
                                            F(targettype),
                                            F(maxtargetcount),
                                            F(attackCoeff),
                                            F(changehp),
                                            F(knockdown),
                                            F(knuckback),
                                            F(airborne),
                                            F(stuntime),
                                            F(powerIncrease),
                                            F(cooltimeDecrease),
                                            F(critialRatioIncrease),
                                            F(criticalPowerIncrease),
                                            F(enable)};
};

template <>
struct Schema<NPCInfo> {
  using Self = NPCInfo;
  // Shows what stored order saves: 35 keys in this order cost 35 name comparisons, while the same
  // keys reversed cost over 600, because nearly each one starts a new scan from id.
  static constexpr Field<Self> kFields[] = {
      F(id),         F(name),        F(prefab),      F(root),        F(dialogimage),   F(type),
      F(function),   F(functionid),  F(tribe),       F(region),      F(level),         F(scale),
      F(radius),     F(incline),     F(objstatic),   F(exp),         F(gold),          F(maxhp),
      F(aggressive), F(speedwalk),   F(speedrun),    F(searchrange), F(trackingrange), F(height),
      F(skillcount), F(attackpower), F(attackdelay), F(attackpoint), F(attackweight),  F(attackrange),
      F(hitrange),   F(attacktype),  F(anispeed),    F(regentime),   F(talk)};
};

template <>
struct Schema<QuestInfo> {
  using Self = QuestInfo;
  // The stages of a quest are flat keys, not nested objects. The prefix is what keeps startmap,
  // progressmap and completemap apart in a record where a name may occur once.
  static constexpr Field<Self> kFields[] = {F(id),
                                            F(groupname),
                                            F(name),
                                            F(type),
                                            F(group),
                                            F(reqlevel),
                                            F(reqquest),
                                            F(linkquest),
                                            F(phaseoption),
                                            F(transform),
                                            F(effectsound),
                                            F(uievent),
                                            F(starttitle),
                                            F(startmap),
                                            F(startphase),
                                            F(startdirect),
                                            F(startdirecttime),
                                            F(startcondition),
                                            F(starttargetid),
                                            F(starttalk),
                                            F(progresstitle),
                                            F(progressmap),
                                            F(progressphase),
                                            F(progresscondition),
                                            F(progresstargetid),
                                            F(progresssubtargetid),
                                            F(progressssummonitem),
                                            F(progresscount),
                                            F(progressnpccontrol),
                                            F(progressnpccontrolid),
                                            F(progressnpccontrolregion),
                                            F(progressfaildcondition),
                                            F(progressfaildid),
                                            F(completetitle),
                                            F(completemap),
                                            F(completephase),
                                            F(completecondition),
                                            F(completetargetid),
                                            F(completetalk),
                                            F(completeshowtime),
                                            F(completeaction),
                                            F(rewardexp),
                                            F(rewardgold),
                                            F(rewardtrinium),
                                            F(rewardgem),
                                            F(rewarditemid),
                                            F(rewarditemcount)};
};

template <>
struct Schema<QuestScriptData> {
  using Self = QuestScriptData;
  static constexpr Field<Self> kFields[] = {F(closeup), F(closeupzoom), F(speaker), F(prefab), F(dialog)};
};

template <>
struct Schema<QuestScriptInfo> {
  using Self = QuestScriptInfo;
  // A std::vector gets its new element before that element is read, so a fault inside a script
  // leaves a half-filled entry at the end. Drop the whole result after a failed read.
  static constexpr Field<Self> kFields[] = {F(id), F(scripts)};
};

template <>
struct Schema<MapInfo> {
  using Self = MapInfo;
  // A comma after the last member is a fault: the loop goes on to read another key and meets the
  // closing brace.
  static constexpr Field<Self> kFields[] = {F(id),
                                            F(name),
                                            F(desc),
                                            F(scene),
                                            F(bgm),
                                            F(minimap),
                                            F(type),
                                            F(subtype),
                                            F(startx),
                                            F(starty),
                                            F(startz),
                                            F(camerafix),
                                            F(camerazoomin),
                                            F(cameraheight),
                                            F(characterdirection),
                                            F(size),
                                            F(instantdungeonid),
                                            F(mapstartx),
                                            F(mapstartz),
                                            F(mapendx),
                                            F(mapendz)};
};

template <>
struct Schema<MinimapInfo> {
  using Self = MinimapInfo;
  static constexpr Field<Self> kFields[] = {
      F(id), F(name), F(map), F(showminimap), F(mapinfotype), F(mapinfottargetid), F(icon), F(x), F(y), F(z)};
};

template <>
struct Schema<PortalInfo> {
  using Self = PortalInfo;
  // References such as mapid are read as plain values. Whether the map they point to exists cannot
  // be told from this layout and needs a check across tables.
  static constexpr Field<Self> kFields[] = {F(id),   F(name), F(scene), F(mapid),    F(cost),
                                            F(posx), F(posy), F(posz),  F(reqquest), F(portal)};
};

template <>
struct Schema<LevelCoeff> {
  using Self = LevelCoeff;
  static constexpr Field<Self> kFields[] = {F(attack), F(defence),  F(espattack), F(espdefence),
                                            F(health), F(accuracy), F(avoidance)};
};

template <>
struct Schema<LevelInfo> {
  using Self = LevelInfo;
  // Not to be confused with levelInfos, the array of Table_Level: levelInfo is one field inside a
  // record.
  static constexpr Field<Self> kFields[] = {F(level), F(expfornextlevel), F(levelInfo), F(skillPoint),
                                            F(statPoint)};
};

template <>
struct Schema<AchievementInfo> {
  using Self = AchievementInfo;
  // Value types are not listed because ReadMember picks the overload from the member's
  // declaration. Changing the type of goal in its struct changes what files may hold, with no edit
  // here; a type without a ReadValue overload does not compile.
  static constexpr Field<Self> kFields[] = {F(id),   F(name), F(desc),       F(period),      F(icon),
                                            F(type), F(goal), F(rewardtype), F(rewardvalue), F(googleid)};
};

template <>
struct Schema<InstantDungeonInfo> {
  using Self = InstantDungeonInfo;
  // Values go into the record as they are read. If a file in this order fails at timelimit, id to
  // clearpoint are already stored and rewardexp onwards is untouched.
  static constexpr Field<Self> kFields[] = {F(id),
                                            F(name),
                                            F(desc),
                                            F(type),
                                            F(conquestid),
                                            F(icon),
                                            F(openquest),
                                            F(openlevel),
                                            F(mapid),
                                            F(portalid),
                                            F(phaseid),
                                            F(difficulty),
                                            F(needpower),
                                            F(clearpoint),
                                            F(timelimit),
                                            F(rewardexp),
                                            F(rewardgold),
                                            F(rewarditem),
                                            F(rewarditemcount),
                                            F(randomrewarditem),
                                            F(randomrewarditemcount)};
};

template <>
struct Schema<CatacombInfo> {
  using Self = CatacombInfo;
  // Close to InstantDungeonInfo but not interchangeable: it has reqlevel in place of openlevel and
  // no desc, so a record copied from there in stored order already stops at its third key.
  static constexpr Field<Self> kFields[] = {
      F(id),         F(name),       F(type),           F(mapid),       F(portalid),
      F(reqlevel),   F(difficulty), F(clearpoint),     F(battlepoint), F(timelimit),
      F(rewardgold), F(rewarditem), F(rewarditemcount)};
};

template <>
struct Schema<EventInfo> {
  using Self = EventInfo;
  static constexpr Field<Self> kFields[] = {F(day), F(type), F(itemId), F(count)};
};

template <>
struct Schema<BuffInfo> {
  using Self = BuffInfo;
  static constexpr Field<Self> kFields[] = {F(id), F(name), F(desc), F(effect), F(buffIcon), F(debuffIcon)};
};

template <>
struct Schema<GameTipInfo> {
  using Self = GameTipInfo;
  static constexpr Field<Self> kFields[] = {F(id), F(message)};
};

// ---- Action timelines ------------------------------------------------------------------------

template <>
struct EnumCount<Actions::ActionType> {
  // One more than the highest number accepted: 3 is cast to the enumeration, 4 fails with
  // "expected a kind from 0 to 3, found 4". Raise it together with a new enumerator, or files
  // using that enumerator are refused.
  static constexpr int kCount = 4;
};
template <>
struct EnumCount<Actions::ObjType> {
  // Counted separately from ActionType, so a change to one enumeration leaves the other's range
  // alone. Too high a count would let through numbers that have no enumerator.
  static constexpr int kCount = 4;
};

template <>
struct Schema<Actions::Event> {
  using Self = Actions::Event;
  // actionType and objType are written as numbers, not as enumerator names, so reordering the
  // enumerators changes the meaning of existing files without any fault.
  static constexpr Field<Self> kFields[] = {F(time), F(actionType), F(objType),   F(remain),
                                            F(obj),  F(socket),     F(following), F(speed)};
};

template <>
struct Schema<Actions::Action> {
  using Self = Actions::Action;
  // Actions::Item looks actions up by name and compares bytes, so upper-case letters sort before
  // lower-case ones: "Run" comes before "attack".
  static constexpr Field<Self> kFields[] = {F(name), F(duration), F(events)};
};

template <>
struct Schema<Actions> {
  using Self = Actions;
  // No kArray is named here, and reading keeps the order of the file, so the file itself must list
  // the actions in the ascending order that Actions::Item relies on. A bad duration in the third
  // action gives the path steps duration, [2], actions, innermost first.
  static constexpr Field<Self> kFields[] = {F(actions)};
};

// ---- Containers ------------------------------------------------------------------------------
// Each container also names its keyed array (kArray), whose order the loader checks.

#define QV_SIMPLE_TABLE(Container, array)                  \
  template <>                                              \
  struct Schema<Container> {                               \
    using Self = Container;                                \
    static constexpr Field<Self> kFields[] = {F(array)};   \
    static constexpr auto kArray = &Container::array;      \
    static constexpr std::string_view kArrayName = #array; \
  };

// Table_Skill, for instance, expects a file of the form {"Skills": [...]} with no other key.
// kArray is a pointer to member, so generic code can reach the array of any such container without
// knowing its name, and kArrayName is the same text as the key. A std::vector array may hold up to
// 1048576 entries. If its key is absent the member is skipped, not cleared, so read into a fresh
// container.
QV_SIMPLE_TABLE(Table_Character, CharacterInfos)
QV_SIMPLE_TABLE(Table_Transform, TransformInfos)
QV_SIMPLE_TABLE(Table_Skill, Skills)
QV_SIMPLE_TABLE(Table_NPC, NPCs)
QV_SIMPLE_TABLE(Table_Quest, Quests)
QV_SIMPLE_TABLE(Table_Map, MapInfos)
QV_SIMPLE_TABLE(Table_Minimap, MinimapInfos)
QV_SIMPLE_TABLE(Table_Item, ItemInfoes)
QV_SIMPLE_TABLE(Table_Shop, ShopInfos)
QV_SIMPLE_TABLE(Table_CashPackage, CashPackageInfoes)
QV_SIMPLE_TABLE(Table_Gacha, GachaInfoes)
QV_SIMPLE_TABLE(Table_Portal, PortalInfos)
QV_SIMPLE_TABLE(Table_QuestScript, ScriptInfoes)
QV_SIMPLE_TABLE(Table_Level, levelInfos)
QV_SIMPLE_TABLE(Table_ItemOption, ItemOptionInfoes)
QV_SIMPLE_TABLE(Table_ItemGrade, ItemGradeInfoes)
QV_SIMPLE_TABLE(Table_ItemIntension, ItemIntensionInfoes)
QV_SIMPLE_TABLE(Table_SetItem, SetItemInfoes)
QV_SIMPLE_TABLE(Table_ItemSplit, itemSplitGroups)
QV_SIMPLE_TABLE(Table_Recipe, RecipeInfoes)
QV_SIMPLE_TABLE(Table_LevelUpBox, LevelUpBoxInfoes)
QV_SIMPLE_TABLE(Table_Tip, GameTipInfoes)
QV_SIMPLE_TABLE(Table_Achievement, Achievements)
QV_SIMPLE_TABLE(Table_InstantDungeon, InstantDungeons)
QV_SIMPLE_TABLE(Table_Catacomb, CatacombInfos)
QV_SIMPLE_TABLE(Table_Buff, BuffInfoes)

#undef QV_SIMPLE_TABLE

template <>
struct Schema<Table_InvenShop> {
  using Self = Table_InvenShop;
  // Two fields, so the one-array macro does not fit.
  static constexpr Field<Self> kFields[] = {F(InvenShops), F(Items)};
  // Only Items is reachable through kArray; a check made by way of it does not cover InvenShops.
  static constexpr auto kArray = &Table_InvenShop::Items;
  // Written by hand here, unlike in the macro, so it has to be changed together with kArray.
  static constexpr std::string_view kArrayName = "Items";
};

template <>
struct Schema<Table_Event> {
  using Self = Table_Event;
  // startDay and endDay stand beside the array and, unless they are lists, must be present even
  // when there are no events. Nothing at this level compares them with each other or with the day
  // of an event.
  static constexpr Field<Self> kFields[] = {F(startDay), F(endDay), F(EventInfoes)};
  static constexpr auto kArray = &Table_Event::EventInfoes;
  static constexpr std::string_view kArrayName = "EventInfoes";
};

// Has no kArray because no single array is its keyed content. Generic code that uses kArray does
// not compile for this type and needs a separate branch.
template <>
struct Schema<Table_Coefficient> {
  using Self = Table_Coefficient;
  // An empty object is well-formed but still fails, naming the first entry here that is not a
  // list.
  static constexpr Field<Self> kFields[] = {F(PhyAttack),
                                            F(PhyDefence1),
                                            F(PhyDefence2),
                                            F(EspAttack),
                                            F(EspDefence1),
                                            F(EspDefence2),
                                            F(Constitution),
                                            F(HitRate),
                                            F(AvoidRate),
                                            F(Critical),
                                            F(CriticalRatio),
                                            F(CriticalDamage),
                                            F(Damage),
                                            F(ItemLevelDamageIncrease),
                                            F(ItemIntensionDamageIncrease),
                                            F(ItemLevelDefenceIncrease),
                                            F(ItemIntensionDefenceIncrease)};
};

}  // namespace table_io

#undef F
