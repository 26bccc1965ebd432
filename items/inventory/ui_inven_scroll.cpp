/*
 * Shows a long item list through a small, fixed set of slot objects. Awake measures one slot and
 * creates the rest, SetItemList sorts the list and draws it from the current row, and CheckScroll
 * moves a row of slots from one end to the other as the offset passes a limit. m_LineIndex ties it
 * all together: it is the list row held by the first slot row, and every slot index is worked out
 * from it. Drags scroll through OnDrag, while LateUpdate does the recycling and the snap back once
 * the finger is up.
 */
#include "items/inventory/ui_inven_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/item_tables.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/ui/rect_transform.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_item_inven.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// Pads to at least two digits: 7 gives "07" and 125 gives "125".
std::string SlotName(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", index);
  return buf;
}

// What the order compares, read once per item.
struct SortKey {
  bool abrasive = false;
  // This view and keyId point into the table row and the item record, so a key must not outlive
  // either.
  std::string_view subType;
  int distance = 0;
  int grade = 0;
  int level = 0;
  float point = 0;
  int id = 0;
  std::string_view keyId;
};

// An item without a table row gets an empty sub-type and class 0. The distance is plain
// arithmetic: for a player of class 2, an item of class 3 is 1 away and one of class 0 is 2 away.
SortKey KeyOf(const MyItemInfo& item) {
  const ItemInfo* row = screen_calls::ItemRow(item.ID);
  SortKey k;
  k.subType = row ? std::string_view(row->subType) : std::string_view();
  k.abrasive = k.subType == "Abrasive";
  const int cls = row ? row->cls : 0;
  k.distance = std::abs(cls - PlayerInfo::Class);
  k.grade = item.Grade;
  k.level = item.Level;
  k.point = item.Point;
  k.id = item.ID;
  k.keyId = item.keyId;
  return k;
}

// The tuples compare field by field, and false before true puts abrasives last. With grades 5 and
// 3 and equal fields before them, the left tuple holds 3 and the right one 5, so the grade 5 item
// comes first.
int Compare(const SortKey& a, const SortKey& b) {
  // Higher grade, level and power first: their keys are compared the other way round.
  auto lhs = std::tie(a.abrasive, a.subType, a.distance, b.grade, b.level, b.point, a.id, a.keyId);
  auto rhs = std::tie(b.abrasive, b.subType, b.distance, a.grade, a.level, a.point, b.id, b.keyId);
  if (lhs < rhs) return -1;
  if (rhs < lhs) return 1;
  return 0;
}

bool UpgradeOpen() {
  return qv::screen::InGame("Wnd_Upgrade") != nullptr;
}

}  // namespace

void UI_InvenScroll::Methods(qv::MethodTable<UI_InvenScroll>& m) {
  m.Add<&UI_InvenScroll::ScrollTop>("ScrollTop");
  m.Add<&UI_InvenScroll::OnBeginDrag>("OnBeginDrag");
  m.Add<&UI_InvenScroll::OnEndDrag>("OnEndDrag");
}

void UI_InvenScroll::LoadFields(const qv::Json& fields) {
  if (auto cols = qv::GetInt(fields, "m_ItemColCount")) m_ItemColCount = std::clamp(*cols, 1, 8);
}

int UI_InvenScroll::CompareItems(const MyItemInfo& lhs, const MyItemInfo& rhs) {
  const int order = Compare(KeyOf(lhs), KeyOf(rhs));
  return UpgradeOpen() ? -order : order;
}

// Nulls go first because KeyOf dereferences each entry. Keys are built once per item, not once per
// comparison, and their views stay valid while the pointers are moved about, since the records
// themselves do not move.
void UI_InvenScroll::Sort(std::vector<MyItemInfoPtr>& items) {
  std::erase(items, nullptr);
  std::vector<std::pair<SortKey, MyItemInfoPtr>> keyed;
  keyed.reserve(items.size());
  for (MyItemInfoPtr& item : items) keyed.emplace_back(KeyOf(*item), std::move(item));
  // Read once, so the direction cannot change in the middle of a sort. Both directions compare
  // strictly, as std::sort requires.
  const bool reversed = UpgradeOpen();
  std::sort(keyed.begin(), keyed.end(), [reversed](const auto& x, const auto& y) {
    const int order = Compare(x.first, y.first);
    return reversed ? order > 0 : order < 0;
  });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

qv::Object* UI_InvenScroll::Content() const {
  return object()->FindChild("Contents");
}

float UI_InvenScroll::ViewHeight() const {
  const auto* rect = qv::RectTransform::Of(object());
  return rect ? rect->size().y : 0;
}

float UI_InvenScroll::Offset() const {
  const auto* rect = qv::RectTransform::Of(Content());
  return rect ? rect->anchoredPosition().y : 0;
}

void UI_InvenScroll::SetOffset(float y) {
  if (auto* rect = qv::RectTransform::Of(Content()))
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

// The farthest offset the slots on hand allow. With 3 columns, 18 slots, a slot height of 100 and
// a view of 480, a long list gives 600 - 480 = 120; a list of 4 lines fits the view and gives 0.
float UI_InvenScroll::MaxOffset() const {
  const int rows = std::min(m_ItemLineCount, m_ItemSlotCount / std::max(1, m_ItemColCount));
  return std::max(0.0f, static_cast<float>(rows) * m_ItemHeight - ViewHeight());
}

void UI_InvenScroll::Awake() {
  m_InvenItemPrefab = m_ItemColCount == 3 ? "Prefab/Btn_InvenItem" : "Prefab/Btn_InvenItem_Mini";
  qv::Asset templ = Global::LoadPrefab("ui", m_InvenItemPrefab);
  qv::Object* content = Content();
  if (!templ || !content) return;
  const float h = ViewHeight();
  qv::Object* probe = qv::Assets::Instantiate(templ, content, "00");
  const auto* probeRect = qv::RectTransform::Of(probe);
  const float ih = probeRect ? probeRect->size().y : 0;
  // Written as a negation so that NaN is refused along with zero; the height is a divisor below.
  if (!(ih > 0)) {
    qv::Object::Destroy(probe);
    return;
  }
  m_ItemHeight = ih;
  const int fit = static_cast<int>(std::floor(h / ih));
  // A view of 480 and a slot of 100 give fit 4, so 3 columns make 18 slots in 6 rows, and 5 lines
  // are at least partly visible. The bottom limit is then 600 - 480 = 120 and the return offset
  // 20.
  m_ItemSlotCount = m_ItemColCount * (fit + 2);
  m_ShowLineCount = fit + (std::fmod(h, ih) != 0 ? 1 : 0);
  for (int k = 0; k < m_ItemSlotCount; ++k) {
    qv::Object* slot = k == 0 ? probe : qv::Assets::Instantiate(templ, content, SlotName(k));
    if (slot) notice_util::SetText(slot, "ItemName", SlotName(k));
  }
  m_BottomPos = ih * static_cast<float>(fit + 2) - h;
  m_BottomReturn = m_BottomPos - ih;
}

// Any index is accepted, also a negative one or one past the end: the slot is then renamed and
// hidden. A refill clears the tick of the item shown before.
void UI_InvenScroll::Draw(qv::Object* slot, int index) {
  slot->SetName(SlotName(index));
  const bool inList = index >= 0 && index < static_cast<int>(m_ItemList.size());
  slot->SetActive(inList);
  if (!inList) return;
  if (auto* widget = slot->GetComponent<UI_ItemInven>())
    widget->AZ_SetInvenItemInfo(m_ItemList[static_cast<std::size_t>(index)], UI_ItemInven::Inventory, 0);
}

// m_LineIndex is kept, so a relist stays where the player had scrolled to. To start from the top,
// call ScrollTop before this, since that one redraws nothing.
void UI_InvenScroll::SetItemList(std::vector<MyItemInfoPtr> itemList) {
  m_ItemList = std::move(itemList);
  Sort(m_ItemList);
  const int count = static_cast<int>(m_ItemList.size());
  const int cols = std::max(1, m_ItemColCount);
  m_ItemLineCount = count / cols + (count % cols != 0 ? 1 : 0);
  qv::Object* content = Content();
  if (!content) return;
  const std::vector<qv::Object*> slots = content->children();
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const int index = static_cast<int>(k) + m_LineIndex * cols;
    Draw(slots[k], index);
    if (index >= count) continue;
    const std::string& key = m_ItemList[static_cast<std::size_t>(index)]->keyId;
    // Matches by key, so a chosen feed is ticked again even when the new list holds a different
    // record object for the same item.
    if (std::ranges::any_of(Global::UpgradeItemList,
                            [&](const MyItemInfoPtr& f) { return f && f->keyId == key; }))
      slots[k]->SendMessage("CheckItem");
  }
  const float h = ViewHeight();
  if (m_ItemHeight > 0 && m_ItemHeight * static_cast<float>(count / cols) > h) {
    m_BottomPos = m_ItemHeight * (std::floor(h / m_ItemHeight) + 2) - h;
    m_BottomReturn = m_BottomPos - m_ItemHeight;
  } else {
    // For a list that fits, the limit can be negative: 4 lines of 100 in a view of 480 give -80.
    // From row 0 the line test in CheckScroll still fails, 0 + 5 < 3, so nothing is recycled.
    m_BottomPos = m_ItemHeight * static_cast<float>(m_ItemLineCount) - h;
  }
}

void UI_InvenScroll::ScrollTop() {
  m_LineIndex = 0;
  if (auto* rect = qv::RectTransform::Of(Content())) rect->SetAnchoredPosition({0, 0});
}

bool UI_InvenScroll::CheckScroll() {
  qv::Object* content = Content();
  if (!content || content->children().empty()) return false;
  const int cols = std::max(1, m_ItemColCount);
  const float y = Offset();
  if (y < 0) {
    if (m_LineIndex == 0) return false;
    // The row added above pushes the others down by one height, and the new offset makes up for
    // it, so the picture stays in place.
    if (auto* rect = qv::RectTransform::Of(content)) rect->SetAnchoredPosition({0, m_ItemHeight});
    for (int i = 0; i < cols; ++i) {
      qv::Object* last = content->children().back();
      last->SetAsFirstSibling();
      // Runs backwards because each slot is put in front of the last one: with 3 columns and
      // m_LineIndex 2 it draws 5, 4, 3, which end up in the order 3, 4, 5.
      Draw(last, m_LineIndex * cols - 1 - i);
    }
    --m_LineIndex;
  } else if (y >= m_BottomPos && m_LineIndex + m_ShowLineCount < m_ItemLineCount - 1) {
    if (auto* rect = qv::RectTransform::Of(content)) rect->SetAnchoredPosition({0, m_BottomReturn});
    for (int i = 0; i < cols; ++i) {
      qv::Object* first = content->children().front();
      first->SetAsLastSibling();
      // The first index behind the slots on hand: row 2 with 3 columns and 18 slots starts at 24.
      // It uses m_LineIndex from before the increment below.
      Draw(first, m_LineIndex * cols + m_ItemSlotCount + i);
    }
    ++m_LineIndex;
  } else {
    return false;
  }
  // Lays the grid out at once, so the reordered slots and the new offset take effect together.
  qv::LayoutRebuilder::ForceRebuild(content);
  return true;
}

void UI_InvenScroll::OnBeginDrag() {
  m_IsDragging = true;
}

// Recycling comes before the movement and handles one row at most, so a long drag step is caught
// up by the following calls.
void UI_InvenScroll::OnDrag(float dy) {
  CheckScroll();
  SetOffset(Offset() + dy);
}

void UI_InvenScroll::OnEndDrag() {
  m_IsDragging = false;
}

void UI_InvenScroll::LateUpdate() {
  if (m_IsDragging) return;
  CheckScroll();
  // The elastic return of the view.
  const float y = Offset();
  if (y < 0 && m_LineIndex == 0) SetOffset(0);
  // The lower clamp waits until no further row can be recycled; before that, passing the limit is
  // what brings the next row in.
  if (y > MaxOffset() && !(m_LineIndex + m_ShowLineCount < m_ItemLineCount - 1)) SetOffset(MaxOffset());
}
