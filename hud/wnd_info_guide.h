#pragma once
// The information guide "Wnd_Infomation_Guide" (`Wnd_GameInfoGuide`): one row per recipe of the
// recipe table marked for the book whose item fits the player's class. A row
// (`UI_ListGuideRecipeEntry`) is collapsed ("Prefab/Btn/List_Guide_Recipe_Close") or expanded
// ("Prefab/Btn/List_Guide_Recipe_Entry") with the materials and where each is obtained
// (`UI_BtnRecipeInfo`). A tap on a row's "Group_Item" swaps its form in place.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct RecipeInfo;

class Wnd_GameInfoGuide : public qv::screen::Window {
  QV_COMPONENT(Wnd_GameInfoGuide)
 public:
  static void Methods(qv::MethodTable<Wnd_GameInfoGuide>& m);
  static constexpr const char* kTemplate = "Wnd_Infomation_Guide";  // also the object name
  static constexpr const char* kListPath = "Contents/List/ScrollView/Viewport/Content";

  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  void AZ_FocusForInfoBook();
  qv::Sequence<> FocusForInfoBook();

 protected:
  void Woken() override;
  void Started() override;
};

class UI_ListGuideRecipeEntry : public qv::Component {
  QV_COMPONENT(UI_ListGuideRecipeEntry)
 public:
  static void Methods(qv::MethodTable<UI_ListGuideRecipeEntry>& m);
  static constexpr const char* kClosed = "Prefab/Btn/List_Guide_Recipe_Close";
  static constexpr const char* kOpen = "Prefab/Btn/List_Guide_Recipe_Entry";

  const RecipeInfo* m_recipeInfo = nullptr;

  // A row of the form under parent at sibling index `index` (-1: last); nullptr without the template.
  static UI_ListGuideRecipeEntry* Make(const char* form, qv::Object* parent, int index);

  void AZ_SetRecipeCloseInfo(const RecipeInfo& recipe);
  void AZ_SetRecipeEntryInfo(const RecipeInfo& recipe);
  void AZ_OnClick_GroupItem_Open();
  void AZ_OnClick_GroupItem_Close();

 private:
  void Swap(const char* form, bool expanded);
};

class UI_BtnRecipeInfo : public qv::Component {
  QV_COMPONENT(UI_BtnRecipeInfo)
 public:
  static void Methods(qv::MethodTable<UI_BtnRecipeInfo>& m);
  std::string m_recipeType;
  void AZ_OnClick_Recipe();
};
