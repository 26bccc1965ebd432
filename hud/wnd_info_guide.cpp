/*
 * Fills the guide with recipe rows and swaps a tapped row between its short and its expanded form.
 * Started empties the list, makes the rows from the recipe table and sends the quest system a
 * message that the book was opened. A row keeps a pointer to its recipe, from which Swap builds
 * the replacement row before destroying the old one. Buttons in an expanded row hold the name of a
 * source, which a press turns into a notice.
 */
#include "hud/wnd_info_guide.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/ui/rect_transform.h"
#include "hud/hud_util.h"
#include "hud/ui_blocker.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// Null stands for a missing table as well as an unknown id; the callers treat both alike.
const ItemInfo* ItemOf(int id) {
  const Table_Item* items = TableInfo::Item();
  return items ? items->Item(id) : nullptr;
}

bool ForMyClass(const ItemInfo& item) {
  // Class 0 means that the item fits any class.
  return item.cls == 0 || item.cls == PlayerInfo::Class;
}

std::string IconOf(const ItemInfo& item) {
  return "Icon/Item/" + item.GetIconName(PlayerInfo::Sex, 1) + ".png";
}

// The call site is a defaulted parameter so that the send is given the caller's place rather than
// this helper's.
void ReportToQuests(const char* method, const qv::Json& args, qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt("QuestSystem", method, qv::ShareJson(args), site);
}

}  // namespace

// ---- Window -------------------------------------------------------------------------------------

void Wnd_GameInfoGuide::Methods(qv::MethodTable<Wnd_GameInfoGuide>& m) {
  BaseMethods(m);
  m.Add<&Wnd_GameInfoGuide::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_GameInfoGuide::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_GameInfoGuide::AZ_FocusForInfoBook>("AZ_FocusForInfoBook");
}

void Wnd_GameInfoGuide::Woken() {
  object()->SetLocalPosition({0, 0, 0});
  object()->SetLocalScale({1, 1, 1});
}

void Wnd_GameInfoGuide::Started() {
  qv::Object* list = object()->FindChild(kListPath);
  // Children already in the list are removed before the rows are made. The loop runs over a copy,
  // so destroying a child cannot disturb the walk.
  if (list)
    for (qv::Object* child : std::vector<qv::Object*>(list->children())) qv::Object::Destroy(child);
  if (const Table_Recipe* recipes = TableInfo::Recipe(); recipes && list)
    for (const RecipeInfo& r : recipes->RecipeInfoes) {
      const ItemInfo* item = ItemOf(r.id);
      // A recipe that fails one of these tests is skipped on its own and the walk goes on.
      if (!r.showinfobook || !item || !ForMyClass(*item)) continue;
      // The index -1 leaves a new row last, so the rows keep the order of the recipe table.
      if (auto* row = UI_ListGuideRecipeEntry::Make(UI_ListGuideRecipeEntry::kClosed, list, -1))
        row->AZ_SetRecipeCloseInfo(r);
    }
  // Sent even if no row was made or the list is missing.
  qv::Json args = qv::Json::object();
  args["eventKey"] = "OpenInfoBook";
  ReportToQuests("AZ_ShowFxFocusInDetail", args);
}

void Wnd_GameInfoGuide::AZ_OnClick_Close() {
  if (!TakePress()) return;
  hud_util::ShowInGameUI(true);
  qv::Object::Destroy(object());
}

void Wnd_GameInfoGuide::AZ_OnClick_Back() {
  if (!TakePress()) return;
  // Back returns to the MenuLink grid, whereas AZ_OnClick_Close calls for the in-game interface.
  // The window goes even if the grid is not found.
  if (qv::Object* grid = qv::screen::InGame("MenuLink")) {
    grid->SetActive(true);
    hud_util::Trigger(grid, "Appear");
  }
  qv::Object::Destroy(object());
}

void Wnd_GameInfoGuide::AZ_FocusForInfoBook() {
  StartSequence(FocusForInfoBook(), "AZ_FocusForInfoBook");
}

qv::Sequence<> Wnd_GameInfoGuide::FocusForInfoBook() {
  // The first row's position is read after the end of the frame, when rows made in the same frame
  // have had the chance to be laid out.
  co_await qv::EndOfFrame{};
  qv::Object* list = object()->FindChild(kListPath);
  qv::Object* first = list ? list->GetChild(0) : nullptr;
  UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail");
  if (blocker && first) blocker->AZ_SetBlockerInfoDetail(first->position(), {1550, 190});
}

// ---- Rows ---------------------------------------------------------------------------------------

void UI_ListGuideRecipeEntry::Methods(qv::MethodTable<UI_ListGuideRecipeEntry>& m) {
  m.Add<&UI_ListGuideRecipeEntry::AZ_OnClick_GroupItem_Open>("AZ_OnClick_GroupItem_Open");
  m.Add<&UI_ListGuideRecipeEntry::AZ_OnClick_GroupItem_Close>("AZ_OnClick_GroupItem_Close");
}

UI_ListGuideRecipeEntry* UI_ListGuideRecipeEntry::Make(const char* form, qv::Object* parent, int index) {
  qv::Object* row = qv::screen::OpenObject({"ui", form, ""}, parent);
  if (!row) return nullptr;
  if (index >= 0) row->SetSiblingIndex(index);
  // Null too if the template lacks this component, so callers have to test the result.
  return row->GetComponent<UI_ListGuideRecipeEntry>();
}

void UI_ListGuideRecipeEntry::AZ_SetRecipeCloseInfo(const RecipeInfo& recipe) {
  // Keeps the address, not a copy, so the recipe must outlive the row. Started loops over the
  // table by reference; a loop by value would leave this pointer dangling.
  m_recipeInfo = &recipe;
  if (const ItemInfo* item = ItemOf(recipe.id))
    notice_util::SetPicture(object(), "Group_Item/Item/Icon_Item", IconOf(*item));
  notice_util::SetText(object(), "Group_Item/Name", Texts::Of(recipe.name));
  notice_util::SetText(object(), "Group_Item/Description", Texts::Of(recipe.desc));
}

void UI_ListGuideRecipeEntry::AZ_SetRecipeEntryInfo(const RecipeInfo& recipe) {
  // Fills the head, which has the same paths in both forms, and sets m_recipeInfo, without which
  // Swap would do nothing.
  AZ_SetRecipeCloseInfo(recipe);
  if (qv::Object* shop = qv::screen::OpenObject({"ui", "Prefab/Btn/Btn_GetPoint", ""},
                                                object()->FindChild("Get_Point/Btn_Get_Point"))) {
    notice_util::SetPicture(shop, "ItemIcon", "Icon/Mark/Icon_Guide_Shop.png");
    notice_util::SetText(shop, "ItemName", hud_util::Text(80744));
    // The name has to match one tested in AZ_OnClick_Recipe exactly, or a press shows no notice.
    if (auto* b = shop->GetComponent<UI_BtnRecipeInfo>()) b->m_recipeType = "Npcshop";
  }
  qv::Object* materials = object()->FindChild("Material/ScrollView/Viewport/Content");
  for (const RecipeInfo::Material& m : recipe.materials) {
    // An id of 0 or below, or one unknown to the item table, gives no button; the remaining
    // materials are still listed.
    const ItemInfo* item = m.id > 0 ? ItemOf(m.id) : nullptr;
    if (!item || !materials) continue;
    qv::Object* b = qv::screen::OpenObject({"ui", "Prefab/Btn/Btn_RecipeMaterial", ""}, materials);
    if (!b) continue;
    notice_util::SetPicture(b, "ItemIcon", IconOf(*item));
    notice_util::SetText(b, "ItemName", Texts::Of(item->name));
    notice_util::SetText(b, "ItemGrade", Global::GetGradeName(item->grade));
    notice_util::SetText(b, "ItemEA", std::to_string(m.count));
    if (auto* info = b->GetComponent<UI_BtnRecipeInfo>()) info->m_recipeType = m.getpoint;
  }
}

// The form and the flag must agree, since the flag picks how the new row is filled. The old row is
// destroyed last, so it stays in place if the new one cannot be made.
void UI_ListGuideRecipeEntry::Swap(const char* form, bool expanded) {
  // A second tap may arrive after this row has been replaced; without the destroyed() test it
  // would add another copy.
  if (!m_recipeInfo || object()->destroyed()) return;
  // The new row takes over this index and pushes the old one down: with this row at 3, the new one
  // goes to 3 and the old one sits at 4 until it is gone.
  const int index = object()->siblingIndex();
  UI_ListGuideRecipeEntry* row = Make(form, object()->parent(), index);
  if (!row) return;
  if (expanded) {
    row->AZ_SetRecipeEntryInfo(*m_recipeInfo);
  } else {
    row->AZ_SetRecipeCloseInfo(*m_recipeInfo);
  }
  qv::Object::Destroy(object());
}

void UI_ListGuideRecipeEntry::AZ_OnClick_GroupItem_Open() {
  hud_util::DestroyBlocker();
  qv::Json args = qv::Json::object();
  // Progress is reported before the swap and does not depend on its result.
  args["progresscondition"] = "OpenInfoBook";
  args["TargetID"] = 0;
  args["SubTargetID"] = 0;
  args["Count"] = 1;
  ReportToQuests("AZ_QuestProgressCheck", args);
  Swap(kOpen, true);
}

void UI_ListGuideRecipeEntry::AZ_OnClick_GroupItem_Close() {
  Swap(kClosed, false);
}

// ---- Where-to-get buttons -----------------------------------------------------------------------

void UI_BtnRecipeInfo::Methods(qv::MethodTable<UI_BtnRecipeInfo>& m) {
  m.Add<&UI_BtnRecipeInfo::AZ_OnClick_Recipe>("AZ_OnClick_Recipe");
}

void UI_BtnRecipeInfo::AZ_OnClick_Recipe() {
  // Stays 0 for an empty or unknown type, and no notice is shown. The names exclude one another,
  // so the order of the tests does not matter.
  int text = 0;
  if (m_recipeType == "Field") text = 72200;
  if (m_recipeType == "InshopAccsplit") text = 72201;
  if (m_recipeType == "Bossraid") text = 72202;
  if (m_recipeType == "Npcshop") text = 72203;
  if (text) hud_util::Notice(text, 1);
}
