#pragma once
// The received-items list: up to ten entries with icon, name and count of what the player has just
// received (mail attachments, an item use's yield, a dismantle, a level-up box, a finished craft).
// OK reports the list's quest condition, when it has one, and closes it. It shows only what it is
// given and changes no player data.
#include <string>

#include "engine/value.h"
#include "screen/window_kit.h"

struct RecipeInfo;

class Wnd_Package_Item : public qv::screen::Window {
  QV_COMPONENT(Wnd_Package_Item)
 public:
  static void Methods(qv::MethodTable<Wnd_Package_Item>& m);

  static constexpr int kSlots = 10;

  std::string m_PackageQuestType;  // reported on OK; empty: nothing

  // Mail attachments: [{"type", "value", "count", "grade"?}...].
  void AZ_SetMailItems(qv::JsonPtr jsonObj);
  // By name {"m_PackageQuestType": text, "list": [{"id", "count", "grade"?}...]}; an entry that does
  // not read is left out (one warning).
  void AZ_SetItems(const std::string& m_PackageQuestType, const qv::Json& list);
  // The rewards of the level-up box row PlayerInfo::LevelUPBox.
  void AZ_SetLevelUpItems();
  // The result of a recipe.
  void AZ_SetCombineItem(const RecipeInfo& recipe);
  // By name "AZ_SetCombineItem" {"m_PackageQuestType": text, "id": recipe id}.
  void SetCombineItemById(const std::string& m_PackageQuestType, int id);
  void AZ_OnClickOK();

 protected:
  void Started() override;

 private:
  // What one slot shows; an entry without a name or picture leaves them empty.
  struct Entry {
    std::string name;
    std::string picture;  // full "Icon/..." path; empty: none
    std::string count;    // "N0"
    bool countShown = false;
    int frameGrade = 0;  // 0: the frame keeps its colour
  };
  // Places 1..count from the entries; `shown`, when given, hides the places whose entry it clears.
  void Fill(const Entry* entries, int count, const bool* shown = nullptr);
};
