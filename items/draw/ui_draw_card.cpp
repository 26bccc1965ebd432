/*
 * Runs the card draw scene from the reply to its confirmation. Awake finds the camera and takes
 * pointer input away from the in-game screen; SetItems then deals the reply's items onto the
 * cards, and until it has run touches do nothing. Update turns the card under a touch and
 * OnShowAll turns them all, and both lead to AllTurned, which swaps the confirm button for OK and
 * once more. m_FlipCount reaching m_CardCount marks the end of turning by touch. OnDestroy gives
 * the pointer back.
 */
#include "items/draw/ui_draw_card.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/input.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"
#include "items/handlers/item_record.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_item_inven.h"
#include "items/shop/shop_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kOne = "Canvas/Card_1";
constexpr const char* kTen = "Canvas/Card_10";
constexpr const char* kConfirm = "Canvas/One_More/Btn_Confirm";
constexpr const char* kOk = "Canvas/One_More/Btn_OK";
constexpr const char* kOnceMore = "Canvas/One_More/Btn_OneMore";
constexpr int kSlotPosition = 3;  // drawn with its name, grey for another class

// The in-game screen's pointer switch, made on first use.
qv::GraphicRaycaster* ScreenPointer() {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return nullptr;
  // The raycaster is added when the canvas has none, so Awake always has a switch to turn off
  // while the canvas exists.
  auto* r = canvas->GetComponent<qv::GraphicRaycaster>();
  return r ? r : canvas->AddComponent<qv::GraphicRaycaster>();
}

void SetUsable(qv::Object* root, const char* path, bool usable) {
  qv::Object* o = root->FindChild(path);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(usable);
}

}  // namespace

void UI_DrawCard::Methods(qv::MethodTable<UI_DrawCard>& m) {
  m.Add<&UI_DrawCard::SetItems>("SetItems");
  m.Add<&UI_DrawCard::OnShowAll>("OnShowAll");
  m.Add<&UI_DrawCard::OnOnceMore>("OnOnceMore");
  m.Add<&UI_DrawCard::OnOK>("OnOK");
  m.Add<&UI_DrawCard::OnSkip>("OnSkip");
}

void UI_DrawCard::Awake() {
  if (qv::Object* camera = object()->FindChild("Camera")) m_Camera = camera->GetComponent<qv::Camera>();
  // Only a warning: the cards can still be turned with the show-all button, which needs no camera.
  if (!m_Camera) qv::Log::Warning("UI_DrawCard: the scene has no \"Camera\"; no card can be touched");
  m_CardSound = Global::LoadAsset<qv::AudioClip>("sound", kSound);
  m_FlipCount = 0;
  if (qv::GraphicRaycaster* pointer = ScreenPointer()) pointer->SetEnabled(false);
}

void UI_DrawCard::OnDestroy() {
  // However the scene ends: its own buttons, the next draw or a scene change.
  qv::Object* canvas = qv::screen::InGame();
  // Looks the raycaster up without adding one, unlike ScreenPointer, since the scene is ending and
  // there may be nothing to restore.
  if (auto* pointer = canvas ? canvas->GetComponent<qv::GraphicRaycaster>() : nullptr)
    pointer->SetEnabled(true);
  line_.Closed();
}

// A single draw has its own card under Card_1. Larger draws use the first m_CardCount children of
// Card_10, so child order decides which item lands on which card.
std::vector<qv::Object*> UI_DrawCard::Cards() const {
  std::vector<qv::Object*> cards;
  if (m_CardCount == 1) {
    if (qv::Object* card = object()->FindChild(std::string(kOne) + "/Card_01")) cards.push_back(card);
    return cards;
  }
  if (qv::Object* group = object()->FindChild(kTen)) {
    for (qv::Object* card : group->children()) {
      if (static_cast<int>(cards.size()) == m_CardCount) break;
      cards.push_back(card);
    }
  }
  return cards;
}

// Gives 0 when the shop table or the row is missing.
int UI_DrawCard::Price() const {
  const Table_InvenShop* shop = TableInfo::InvenShop();
  const InvenShopItem* row = shop ? shop->Item(m_ShopId) : nullptr;
  return row ? row->price : 0;
}

void UI_DrawCard::SetItems(qv::JsonPtr e) {
  const Json* items = e ? qv::GetArray(*e, "items") : nullptr;
  std::vector<MyItemInfoPtr> drawn;
  for (std::size_t i = 0; items && i < items->size(); ++i) {
    // Counts the cards accepted so far, not the entries read, so malformed entries do not use up
    // places.
    if (drawn.size() == kMaxCards) {
      qv::Log::Warning("UI_DrawCard: " + std::to_string(items->size()) + " cards drawn; the first " +
                       std::to_string(kMaxCards) + " are shown");
      break;
    }
    // A card shows keyId, id, level, grade, exp, point and count; a malformed one is left out.
    if (MyItemInfoPtr item = item_record::Make(qv::net::Payload("gacha", (*items)[i]), {false, false, false}))
      drawn.push_back(item);
  }
  if (drawn.empty()) {
    qv::Log::Warning("UI_DrawCard: the draw has no cards; the scene ends");
    qv::Object::Destroy(object());
    return;
  }
  m_CardCount = static_cast<int>(drawn.size());
  // `e` can be dereferenced here: a null reply leaves `drawn` empty and has already returned
  // above.
  m_ShopId = qv::GetInt(*e, "shopId").value_or(0);
  qv::Object* root = object();
  const bool one = m_CardCount == 1;
  notice_util::SetActive(root, kOne, one);
  notice_util::SetActive(root, kTen, !one);
  notice_util::SetActive(root, kOnceMore, false);
  notice_util::SetActive(root, kOk, false);
  notice_util::SetActive(root, kConfirm, true);
  // Ten places; a draw of fewer fills that many and hides the rest.
  if (qv::Object* group = root->FindChild(kTen)) {
    int k = 0;
    // For a draw of 3, k runs 0, 1, 2 and those children show; from k = 3 on they are hidden. For
    // a single draw `one` hides the whole row.
    for (qv::Object* card : group->children()) card->SetActive(!one && k++ < m_CardCount);
  }
  const std::vector<qv::Object*> cards = Cards();
  for (std::size_t k = 0; k < cards.size() && k < drawn.size(); ++k) {
    qv::Object* card = cards[k];
    if (qv::Object* slot = card->FindChild("UI/InvenItem")) {
      if (auto* widget = slot->GetComponent<UI_ItemInven>())
        widget->AZ_SetInvenItemInfo(drawn[k], kSlotPosition, PlayerInfo::Sex);
    }
    // Grade 4 shows the silver face and grade 5 the gold one; exactly one of the two is on.
    notice_util::SetActive(card, "Card_Silver", drawn[k]->Grade < kGoldGrade);
    notice_util::SetActive(card, "Card_Gold", drawn[k]->Grade >= kGoldGrade);
  }
  notice_util::SetText(root, std::string(kConfirm) + "/Text", Texts::Get(one ? 72102 : 80185));
  const int price = Price();
  notice_util::SetText(root, std::string(kOnceMore) + "/Array/Price",
                       qv::FormatValue(price, "N0").value_or(""));
  // Kept: once more needs the price left over after paying it.
  SetUsable(root, kOnceMore, static_cast<long long>(PlayerInfo::GemAmount()) - price >= price);
  Line(false);
}

void UI_DrawCard::Update() {
  if (!m_Camera || m_CardCount == 0) return;
  qv::Vec2 at;
  if (qv::Input::touchCount() >= 2) {
    at = qv::Input::GetTouch(0).position;
  } else if (qv::Input::PointerReleased()) {
    at = qv::Input::PointerPosition();
  } else {
    return;
  }
  const qv::Ray ray = m_Camera->ScreenPointToRay({at.x, at.y, 0});
  qv::RaycastHit hit;
  // The ray tests the DrawCard layer alone, so other colliders in the scene neither block a card
  // nor count as one.
  if (!qv::Physics::Raycast(ray, &hit, qv::Physics::kInfinity, qv::LayerMask::GetMask({"DrawCard"}))) return;
  qv::Object* card = hit.object();
  if (!card) return;
  Turn(card);
  if (m_CardSound) {
    if (auto* source = object()->GetComponent<qv::AudioSource>()) source->PlayOneShot(m_CardSound);
  }
  // Turn has switched off the card's colliders, so a card cannot be hit and counted twice. The
  // last one brings up the closing buttons.
  if (++m_FlipCount == m_CardCount) AllTurned();
}

void UI_DrawCard::Turn(qv::Object* card) {
  if (auto* animator = card->GetComponent<qv::Animator>()) animator->SetTrigger("Rotate");
  for (qv::Collider* c : card->GetComponents<qv::Collider>()) c->SetEnabled(false);
}

// The buttons change what the window displays, so its line is written again after they are
// switched.
void UI_DrawCard::AllTurned() {
  qv::Object* root = object();
  notice_util::SetActive(root, kConfirm, false);
  notice_util::SetActive(root, kOk, true);
  notice_util::SetActive(root, kOnceMore, true);
  Line(true);
}

// Bypasses m_FlipCount: the cards are turned together with a single sound, and AllTurned is called
// directly. With the colliders off, Update finds no further card to count.
void UI_DrawCard::OnShowAll() {
  if (m_CardCount == 0) return;
  for (qv::Object* card : Cards()) Turn(card);
  if (m_CardCount > 1) SetUsable(object(), kConfirm, false);
  if (m_CardSound) {
    if (auto* source = object()->GetComponent<qv::AudioSource>()) source->PlayOneShot(m_CardSound);
  }
  AllTurned();
}

void UI_DrawCard::OnOnceMore() {
  // A paid draw goes once until its answer brings the next cards.
  static qv::screen::RequestLock drawing{{"invenshop"}};
  if (!drawing.Take()) return;
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqInvenShop(m_ShopId, 1);
}

// Without a shop row the notice still appears, with an empty name.
void UI_DrawCard::OnOK() {
  const InvenShopItem* row = shop_kit::Entry(m_ShopId);
  screen_calls::PurchaseToast(row ? Texts::Of(row->name) : std::string());
  qv::Object::Destroy(object());
}

// Only triggers the camera's animation; the cards and their count are untouched.
void UI_DrawCard::OnSkip() {
  qv::Object* camera = m_Camera ? m_Camera->object() : nullptr;
  if (auto* animator = camera ? camera->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger("skip");
}

// SetItems reports the window as shown, AllTurned as redrawn; OnDestroy closes the same line.
void UI_DrawCard::Line(bool redraw) {
  const std::string texts = qv::screen::ShownTexts(object());
  if (redraw) {
    line_.Redrawn(texts);
  } else {
    line_.Shown(qv::screen::Kind::Window, "Draw_card", texts);
  }
}
