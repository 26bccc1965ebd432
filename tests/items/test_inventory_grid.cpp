// The inventory grid: slot counts from the view, rows recycled while scrolling, the sort order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/ui/rect_transform.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"

namespace {

using namespace items_testing;

// Drives the scrolling grid directly, without the inventory window around it. A fixed set of slots
// is reused for longer lists, so the tests compare each visible slot with the entry its name
// points to.
class InventoryGrid : public ItemsTest {
 protected:
  // A grid with a view 626 high, as the inventory's "ItemGroup".
  UI_InvenScroll* MakeGrid(int columns = 3) {
    qv::Object* grid = qv::Object::Create("ItemGroup", canvas_);
    // The grid stays inactive while it is put together, so the "Contents" child and the column
    // count are in place before it becomes active. The expected slot sizes and prefab depend on
    // that count.
    grid->SetActive(false);
    grid->AddComponent<qv::RectTransform>()->SetSizeDelta({626, 626});
    qv::Object* content = qv::Object::Create("Contents", grid);
    content->AddComponent<qv::RectTransform>();
    auto* scroll = grid->AddComponent<UI_InvenScroll>();
    scroll->m_ItemColCount = columns;
    grid->SetActive(true);
    return scroll;
  }
  // Power falls from n to 1 as the index grows, so the stronger items come first in the list.
  // Numbering from 1000 keeps the keys equally long, so they also rise in text order.
  static std::vector<MyItemInfoPtr> Weapons(int n) {
    std::vector<MyItemInfoPtr> out;
    for (int i = 0; i < n; ++i) {
      auto item = Item("k" + std::to_string(1000 + i), 101000010, 1, static_cast<float>(n - i));
      out.push_back(item);
    }
    return out;
  }
  // Every shown slot shows the sorted entry at the index of its name.
  static void ExpectSlotsShowTheirIndex(UI_InvenScroll* grid) {
    // A slot's name is its index in the item list, so a recycled slot has to be renamed as well as
    // refilled. Hidden slots are skipped, since they may stand for no entry. The bounds check
    // comes before the lookup and leaves this helper on failure.
    for (qv::Object* slot : grid->Content()->children()) {
      if (!slot->activeSelf()) continue;
      const std::size_t index = std::stoul(slot->name());
      ASSERT_LT(index, grid->m_ItemList.size()) << slot->name();
      EXPECT_EQ(slot->GetComponent<UI_ItemInven>()->m_MyItemInfo, grid->m_ItemList[index]) << slot->name();
    }
  }
};

// The numbers follow from the view: 626 / 313 gives 2 visible lines, and 12 slots in 3 columns
// make 4 rows, two more than are visible.
TEST_F(InventoryGrid, TheViewDecidesTheSlotsAndTheRecycleOffsets) {
  UI_InvenScroll* grid = MakeGrid();
  EXPECT_EQ(grid->m_InvenItemPrefab, "Prefab/Btn_InvenItem");
  EXPECT_EQ(grid->m_ItemHeight, 313);
  EXPECT_EQ(grid->m_ItemSlotCount, 12);
  EXPECT_EQ(grid->m_ShowLineCount, 2);
  EXPECT_EQ(grid->m_BottomPos, 626);
  EXPECT_EQ(grid->m_BottomReturn, 313);
  EXPECT_EQ(grid->Content()->children().size(), 12u);
  EXPECT_EQ(grid->Content()->children()[11]->name(), "11");
  // Four columns select the smaller slot prefab instead of the one used for three.
  UI_InvenScroll* mini = MakeGrid(4);
  EXPECT_EQ(mini->m_InvenItemPrefab, "Prefab/Btn_InvenItem_Mini");
}

// Seven items in three columns need 3 lines (3 + 3 + 1), which the 12 slots already hold. No row
// has to move, so CheckScroll refuses even at offset 700.
TEST_F(InventoryGrid, ShortListsHideTheRestAndNeverRecycle) {
  UI_InvenScroll* grid = MakeGrid();
  grid->SetItemList({});
  for (qv::Object* slot : grid->Content()->children()) EXPECT_FALSE(slot->activeSelf());
  grid->SetItemList(Weapons(7));
  EXPECT_EQ(grid->m_ItemLineCount, 3);
  const auto& slots = grid->Content()->children();
  for (std::size_t k = 0; k < slots.size(); ++k) EXPECT_EQ(slots[k]->activeSelf(), k < 7) << k;
  ExpectSlotsShowTheirIndex(grid);
  grid->SetOffset(700);
  EXPECT_FALSE(grid->CheckScroll());
}

TEST_F(InventoryGrid, ScrollingAHundredItemsRecyclesOneRowPerCheckBothWays) {
  UI_InvenScroll* grid = MakeGrid();
  grid->SetItemList(Weapons(100));
  // 100 items in 3 columns make 33 full lines and one line with a single item.
  EXPECT_EQ(grid->m_ItemLineCount, 34);
  int recycles = 0;
  grid->OnBeginDrag();
  for (int step = 0; step < 400 && grid->m_LineIndex + grid->m_ShowLineCount < grid->m_ItemLineCount - 1;
       ++step) {
    const int before = grid->m_LineIndex;
    grid->OnDrag(100);
    // A drag of 100 is less than a row's height of 313, so one drag may recycle at most one row.
    // The count adds up to 31 because no line is skipped.
    ASSERT_LE(grid->m_LineIndex - before, 1);
    recycles += grid->m_LineIndex - before;
    ExpectSlotsShowTheirIndex(grid);
  }
  EXPECT_EQ(grid->m_LineIndex, 31) << "stops at the last row but one";
  EXPECT_EQ(recycles, 31);
  // At the end of the list, even a far offset must not recycle another row, or slots would point
  // past the last item.
  grid->SetOffset(5000);
  EXPECT_FALSE(grid->CheckScroll());
  for (int step = 0; step < 400 && grid->m_LineIndex > 0; ++step) {
    grid->OnDrag(-100);
    ExpectSlotsShowTheirIndex(grid);
  }
  EXPECT_EQ(grid->m_LineIndex, 0);
  grid->SetOffset(-50);
  EXPECT_FALSE(grid->CheckScroll()) << "nothing above the first row";
  grid->OnEndDrag();
  // The offset is checked after a step, since letting go of the drag at -50 is followed by the
  // return to 0.
  Step();
  EXPECT_EQ(grid->Offset(), 0) << "the view springs back";
  grid->ScrollTop();
  EXPECT_EQ(grid->m_LineIndex, 0);
}

// In the precedence cases the losing item is better in some lower criterion, such as grade 6 and
// power 99 against grade 1 and power 1. It would win if the criteria were applied in another
// order.
TEST_F(InventoryGrid, TheOrderKeepsEveryPrecedenceAndIsReversedBesideTheUpgradeWindow) {
  // The class rules are relative to the player, so the class has to be set before comparing.
  PlayerInfo::Class = 1;
  auto with = [](const std::string& key, int id, int grade, int level, float point) {
    MyItemInfoPtr i = Item(key, id, 1, point);
    i->Grade = grade;
    i->Level = level;
    return i;
  };
  struct Case {
    const char* name;
    MyItemInfoPtr first, second;
  };
  const std::vector<Case> cases = {
      {"abrasives last", with("a", 101000010, 1, 1, 1), with("b", 401000010, 6, 1, 99)},
      {"own class before any class", with("a", 101000010, 1, 1, 1), with("b", 201080010, 6, 1, 99)},
      {"any class before a farther class", with("a", 201080010, 1, 1, 1), with("b", 104000010, 6, 1, 99)},
      {"higher grade first", with("a", 101000010, 4, 1, 1), with("b", 101000010, 3, 1, 99)},
      {"same grade and level: higher power", with("a", 101000010, 3, 5, 120.9f),
       with("b", 101000010, 3, 5, 120.2f)},
      {"same grade, other level: the higher", with("a", 101000010, 3, 9, 1), with("b", 101000010, 3, 5, 99)},
      {"all else equal: the table id", with("a", 101000010, 3, 5, 7), with("b", 101000120, 3, 5, 7)},
      {"and then the key", with("a", 101000010, 3, 5, 7), with("b", 101000010, 3, 5, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison is checked in both directions, because a sort needs the sign to flip when the
    // arguments are swapped.
    EXPECT_LT(UI_InvenScroll::CompareItems(*c.first, *c.second), 0);
    EXPECT_GT(UI_InvenScroll::CompareItems(*c.second, *c.first), 0);
    // The list starts in the wrong order, so Sort has to move something for the check to pass.
    std::vector<MyItemInfoPtr> list = {c.second, c.first};
    UI_InvenScroll::Sort(list);
    EXPECT_EQ(list[0], c.first);
  }
  EXPECT_EQ(UI_InvenScroll::CompareItems(*cases[0].first, *cases[0].first), 0);
  // An object of this name on the canvas is enough to reverse Sort. It is created after the first
  // loop, which needs the normal order, and the lists below start in that normal order so that a
  // swap is again required.
  qv::Object::Create("Wnd_Upgrade", canvas_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", reversed");
    std::vector<MyItemInfoPtr> list = {c.first, c.second};
    UI_InvenScroll::Sort(list);
    EXPECT_EQ(list[0], c.second);
  }
}

// The result must not depend on the order in which the items arrived, so shuffled copies are
// compared with one sorted reference.
TEST_F(InventoryGrid, AShuffledListAlwaysSortsTheSameWay) {
  const int ids[] = {101000010, 103000010, 201080010, 300110010, 401000010, 404000020, 405010020, 301000010};
  std::vector<MyItemInfoPtr> records;
  for (int i = 0; i < 300; ++i) {
    // The periods differ, so keys repeat on different items: records 0 and 150 are both "k0" but
    // have the ids 101000010 and 405010020. The key by itself does not identify a record here.
    MyItemInfoPtr item = Item("k" + std::to_string(i % 150), ids[i % 8], 1, static_cast<float>(i % 7));
    item->Grade = 1 + i % 5;
    item->Level = 1 + i % 3;
    records.push_back(item);
  }
  std::vector<MyItemInfoPtr> reference = records;
  UI_InvenScroll::Sort(reference);
  // The fixed seed repeats the same random sequence on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    std::vector<MyItemInfoPtr> shuffled = records;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    UI_InvenScroll::Sort(shuffled);
    for (std::size_t i = 0; i < shuffled.size(); ++i) {
      // Records equal in every key are interchangeable.
      EXPECT_EQ(UI_InvenScroll::CompareItems(*shuffled[i], *reference[i]), 0) << i;
    }
  }
}

}  // namespace
