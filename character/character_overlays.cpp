/*
 * Draws what floats around a character: name, hit point bar, speech balloon, menu and rising
 * numbers as widgets on the in-game canvas, and effect decals attached to the character itself.
 * The canvas widgets are created hidden when the character starts; messages then fill them and
 * start countdowns, and the frame update places them over the character's name point or hides them
 * again. Because those widgets live under the canvas, the component that made them must also
 * destroy them. The small helpers at the top accept empty widget references, so a missing prefab
 * costs one widget and not the whole overlay. A separate component turns its object along the
 * camera's line of sight.
 */
#include "character/character_overlays.h"

#include <string>

#include "character/character_manager.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "screen/notice_util.h"

namespace {

constexpr const char* kUiBundle = "ui";
constexpr const char* kPanel = "Canvas_InGame/NpcPanel";
constexpr const char* kUiCamera = "Canvas_InGame/UI_Camera";
// Maps on which another character's popup menu cannot be opened.
constexpr int kModeMaps[] = {200100, 200200, 500100, 500200, 500300};

bool InPvpMap() {
  return Global::mapInfo && Global::mapInfo->type == "PVP";
}

bool InModeMap() {
  for (int map : kModeMaps) {
    if (PlayerInfo::MapID == map) return true;
  }
  return false;
}

// Calls SetActive only when the state differs, since the update code asks for the same state frame
// after frame. An empty reference is ignored.
void Show(const qv::Ref<qv::Object>& widget, bool shown) {
  if (qv::Object* o = widget.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

bool Shown(const qv::Ref<qv::Object>& widget) {
  qv::Object* o = widget.get();
  return o && o->activeSelf();
}

// The scale is set back to 1 along with each move, so a widget keeps its own size whatever scale
// it had under the canvas.
void Place(const qv::Ref<qv::Object>& widget, qv::Vec2 at) {
  if (qv::Object* o = widget.get()) {
    notice_util::SetAnchoredPosition(o, at);
    o->SetLocalScale({1, 1, 1});
  }
}

}  // namespace

// ---- Character_UI ----

void Character_UI::Methods(qv::MethodTable<Character_UI>& m) {
  m.Add<&Character_UI::OnDamage>("OnDamage", {"hp", "damage", "critical", "AttackerKeyID"});
  m.Add<&Character_UI::AZ_OnHealCount>("AZ_OnHealCount");
  m.Add<&Character_UI::AZ_OnRespCollect>("AZ_OnRespCollect");
  m.Add<&Character_UI::AZ_ShowHPBar>("AZ_ShowHPBar");
  m.Add<&Character_UI::AZ_ShowPopupMenu>("AZ_ShowPopupMenu");
  m.Add<&Character_UI::AZ_SetWordBalloonText>("AZ_SetWordBalloonText");
}

bool Character_UI::IsLocal() const {
  return m_KeyID == PlayerInfo::keyId;
}

// The casts keep the fraction: 30 of 120 gives 0.25, where integer division would give 0. A
// maximum of 0, as before the hit points are filled in, gives an empty bar instead of a division
// by zero. The result is not clamped.
float Character_UI::HpFill(int cur, int max) {
  if (max <= 0) return 0;
  return static_cast<float>(cur) / static_cast<float>(max);
}

qv::Object* Character_UI::MakeWidget(const qv::Asset& templ, std::string_view what) {
  if (!templ) {
    qv::Log::Warning("Character_UI: the ui bundle has no " + std::string(what));
    return nullptr;
  }
  return qv::Assets::Instantiate(templ, m_canvasPanel.get());
}

// Runs its look-ups once, from whichever comes first: Start or a message that needs the canvas
// earlier. The flag is set before the look-ups, so one that finds nothing is not repeated.
void Character_UI::Bind() {
  if (bound_) return;
  bound_ = true;
  m_canvasPanel = qv::Ref<qv::Object>(qv::Object::Find(kPanel));
  m_UICamera = qv::Ref<qv::Object>(qv::Object::Find(kUiCamera));
  m_nameTran = qv::Ref<qv::Object>(object()->FindDeep("Name"));
}

// The name is copied into its widget here, so m_CharName has to be filled before the first run.
// Everything created here ends up inactive; the update or a message shows it later.
void Character_UI::Start() {
  Bind();
  const Character_Manager::OverlayTemplates& t = Character_Manager::Overlays();
  if (qv::Object* name = MakeWidget(t.nameText, "\"Prefab/NameText\"")) {
    m_name = qv::Ref<qv::Object>(name);
    notice_util::SetText(name, "", m_CharName);
    name->SetActive(false);
  }
  if (qv::Object* balloon = MakeWidget(t.wordBalloon, "\"Prefab/WordBalloon\"")) {
    m_wordBalloon = qv::Ref<qv::Object>(balloon);
    balloon->SetLocalScale({1, 1, 1});
    balloon->SetActive(false);
  }
  // The local player gets only the name and the balloon. Its bar and menu references stay empty,
  // which makes AZ_ShowHPBar and AZ_ShowPopupMenu return without effect for it.
  if (IsLocal()) return;
  if (InPvpMap() && m_Alliance > 0) {
    // Only the name of a different alliance turns red; the mark below is made for the player's own
    // alliance too. The alliance number picks the picture, so alliance 2 loads
    // "Icon/Mark/Mark_Alliance_2.png".
    if (m_Alliance != PlayerInfo::Alliance) {
      if (auto* text = m_name ? m_name->GetComponent<qv::Text>() : nullptr) text->SetColor({1, 0, 0, 1});
    }
    if (qv::Object* mark =
            MakeWidget(Global::LoadPrefab(kUiBundle, "Prefab/Mark_Alliance"), "\"Prefab/Mark_Alliance\"")) {
      m_rtMarkAlliance = qv::Ref<qv::Object>(mark);
      if (auto* image = mark->GetComponent<qv::Image>())
        image->SetSprite(notice_util::UiSprite(qv::Format("Icon/Mark/Mark_Alliance_{0}.png", {m_Alliance})));
      mark->SetActive(false);
    }
  }
  if (qv::Object* bar = MakeWidget(t.charHpBar, "\"Prefab/CharHpBar\"")) {
    m_hpBar = qv::Ref<qv::Object>(bar);
    m_ShowHPTime = 0;
  }
  if (qv::Object* menu = MakeWidget(t.userPopup, "\"Prefab/User_PopupMenu\"")) {
    m_PopupMenu = qv::Ref<qv::Object>(menu);
    menu->SendMessage("AZ_SetOtherCharacter", qv::Ref<qv::Object>(object()));
    menu->SetActive(false);
  }
  if (qv::Object* bar = m_hpBar.get()) {
    if (qv::Object* fill = bar->FindChild("Bar")) {
      if (auto* image = fill->GetComponent<qv::Image>()) image->SetFillAmount(HpFill(m_CurHP, m_MaxHP));
    }
    bar->SetActive(false);
  }
}

// These widgets are children of the canvas panel, not of the character, so they would stay on
// screen after it is gone. Floating numbers are not listed because they are created with their own
// timed destruction.
void Character_UI::OnDestroy() {
  for (qv::Ref<qv::Object>* w : {&m_name, &m_hpBar, &m_wordBalloon, &m_rtMarkAlliance, &m_PopupMenu}) {
    if (qv::Object* o = w->get()) qv::Object::Destroy(o);
  }
}

// Takes the world position of the "Name" bone through the main camera into the panel's local
// coordinates, using the UI camera for the panel side. If any part is missing or the mapping
// fails, the result is (0, 0).
qv::Vec2 Character_UI::GetNameScreenPosition() const {
  qv::Object* panel = m_canvasPanel.get();
  qv::Object* uiCam = m_UICamera.get();
  qv::Object* anchor = m_nameTran.get();
  auto* rect = qv::RectTransform::Of(panel);
  auto* camera = uiCam ? uiCam->GetComponent<qv::Camera>() : nullptr;
  qv::Camera* main = qv::Camera::main();
  if (!rect || !camera || !anchor || !main) return {};
  qv::Vec2 local;
  if (!namePoint_.Map(*main, anchor->position(), *rect, camera, &local)) return {};
  return local;
}

void Character_UI::Update() {
  if (!IsLocal()) UpdateOthersWidgets();
  UpdateBalloon();
}

void Character_UI::UpdateOthersWidgets() {
  qv::Object* me = Global::MainCharObject.get();
  // Without a local player the distance becomes the sum of both ranges, which counts as out of
  // reach for the name as well as the menu.
  const float d = me ? qv::Vec3::Distance(me->position(), object()->position()) : kNameRange + kMenuRange;
  // The projection is done only when at least one widget will be placed this frame; a distant
  // character with no bar and no menu skips it.
  const bool needPosition = d < kNameRange || m_ShowHPTime > 0 || Shown(m_PopupMenu);
  const qv::Vec2 at = needPosition ? GetNameScreenPosition() : qv::Vec2{};
  const bool nameInRange = me && d < kNameRange;
  if (nameInRange) {
    Show(m_name, true);
    Show(m_rtMarkAlliance, true);
    Place(m_name, at);
    Place(m_rtMarkAlliance, {at.x, at.y + kMarkAbove});
  } else {
    Show(m_name, false);
    Show(m_rtMarkAlliance, false);
  }
  m_IsShowName = nameInRange;
  if (m_ShowHPTime > 0) {
    m_ShowHPTime -= qv::Time::deltaTime();
    if (m_ShowHPTime <= 0) {
      Show(m_hpBar, false);
      m_ShowHPTime = 0;
    } else {
      // The bar uses a different height while the alliance mark is shown, because the mark then
      // sits between the name and the bar.
      const float above = nameInRange && m_rtMarkAlliance ? kBarAboveMark : kBarAbove;
      Place(m_hpBar, {at.x, at.y + above});
    }
  }
  if (Shown(m_PopupMenu)) {
    // Leaving the range closes the menu for good: coming back does not reopen it, only another
    // AZ_ShowPopupMenu does.
    if (me && d < kMenuRange) {
      Place(m_PopupMenu, {at.x, at.y + kMenuAbove});
    } else {
      Show(m_PopupMenu, false);
    }
  }
}

void Character_UI::UpdateBalloon() {
  if (!Shown(m_wordBalloon)) return;
  m_ShowWordBallonTime -= qv::Time::deltaTime();
  if (m_ShowWordBallonTime <= 0) {
    Show(m_wordBalloon, false);
    m_ShowWordBallonTime = 0;
    return;
  }
  Place(m_wordBalloon, GetNameScreenPosition());
}

// The position is read once, so the number does not follow the character afterwards. It is removed
// after the given seconds without any further bookkeeping here.
void Character_UI::FloatNumber(std::string_view templ, std::string_view child, int amount, qv::Vec2 offset,
                               float seconds) {
  Bind();
  qv::Asset asset = Global::LoadPrefab(kUiBundle, templ);
  if (!asset) {
    qv::Log::Warning("Character_UI: the ui bundle has no \"" + std::string(templ) + "\"");
    return;
  }
  qv::Object* number = qv::Assets::Instantiate(asset, m_canvasPanel.get());
  if (!number) return;
  const qv::Vec2 at = GetNameScreenPosition();
  Place(qv::Ref<qv::Object>(number), {at.x + offset.x, at.y + offset.y});
  notice_util::SetText(number, child, std::to_string(amount));
  qv::Object::Destroy(number, seconds);
}

void Character_UI::OnDamage(int /*hp*/, int damage, bool critical, const std::string& /*attackerKeyId*/) {
  Bind();  // a push replayed in the step the character was built comes before its first frame
  if (!m_nameTran) return;
  const bool local = IsLocal();
  // Three prefabs cover four cases: a critical hit on another character uses the same one as a
  // normal hit on the local player.
  const char* templ =
      critical ? (local ? "Prefab/Font_DamageEft_Character_Critical" : "Prefab/Font_DamageEft_Character")
               : (local ? "Prefab/Font_DamageEft_Character" : "Prefab/Font_DamageEft_NPC");
  // The random offset keeps quick hits from covering each other. A point of (0.5, -0.2) gives
  // (-75, -10); x stays between -150 and -50, so damage appears left of the name point, while
  // healing below is centred on it.
  const qv::Vec2 r = qv::Random::InsideUnitCircle();
  FloatNumber(templ, "DamageEft/Damage", damage, {r.x * 50 - 100, r.y * 50},
              critical ? kCriticalSeconds : kNormalSeconds);
}

void Character_UI::AZ_OnHealCount(int healCount) {
  const qv::Vec2 r = qv::Random::InsideUnitCircle();
  FloatNumber("Prefab/Font_Recovery", "Font_Recovery", healCount, {r.x * 50, r.y * 50}, kNumberSeconds);
}

// Mining progress is reported to the quests before the number is drawn, so it counts even when the
// number's prefab is missing.
void Character_UI::AZ_OnRespCollect(int amount) {
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_QuestProgressCheck_Mining", amount);
  FloatNumber("Prefab/FontEft_TriniumMining", "FontEft_TriniumMining", amount, {}, kNumberSeconds);
}

// The fill is computed only at this call, so m_CurHP must already hold the new value. Calling
// again while the bar is visible restarts its full display time.
void Character_UI::AZ_ShowHPBar() {
  qv::Object* bar = m_hpBar.get();
  if (!bar) return;
  if (qv::Object* fill = bar->FindChild("Bar")) {
    if (auto* image = fill->GetComponent<qv::Image>()) image->SetFillAmount(HpFill(m_CurHP, m_MaxHP));
  }
  bar->SetActive(true);
  m_ShowHPTime = kHpBarSeconds;
}

// Works as a toggle. The map check guards opening only, so an open menu can be closed on any map.
void Character_UI::AZ_ShowPopupMenu() {
  if (!m_PopupMenu) return;
  if (Shown(m_PopupMenu)) {
    Show(m_PopupMenu, false);
  } else if (!InModeMap()) {
    Show(m_PopupMenu, true);
  }
}

void Character_UI::AZ_SetWordBalloonText(const std::string& text) {
  qv::Object* balloon = m_wordBalloon.get();
  if (!balloon) return;
  balloon->SetActive(true);
  notice_util::SetText(balloon, "Text", text);
  m_ShowWordBallonTime = kBalloonSeconds;
}

// ---- Character_DecalEft ----

void Character_DecalEft::Methods(qv::MethodTable<Character_DecalEft>& m) {
  m.Add<&Character_DecalEft::AZ_SetDecalArrowTarget>("AZ_SetDecalArrowTarget");
  m.Add<&Character_DecalEft::AZ_HideDecalArrow>("AZ_HideDecalArrow");
  m.Add<&Character_DecalEft::AZ_ShowImmortalEft>("AZ_ShowImmortalEft");
  m.Add<&Character_DecalEft::AZ_ShowBarrierEft>("AZ_ShowBarrierEft");
}

// The decal becomes a child of the character at its origin and moves with it. A missing effect
// leaves a null reference, which the Show calls later ignore.
qv::Object* Character_DecalEft::MakeDecal(std::string_view path) {
  qv::Object* decal = qv::Resources::Instantiate(path, object());
  if (!decal) {
    qv::Log::Warning("Character_DecalEft: no built-in effect \"" + std::string(path) + "\"");
    return nullptr;
  }
  decal->SetLocalPosition({});
  decal->SetActive(false);
  return decal;
}

void Character_DecalEft::Awake() {
  m_Decal_Circle = qv::Ref<qv::Object>(MakeDecal(kCircle));
  // The arrow is chosen once, from the local player's form at this moment; a later change of form
  // does not swap it.
  m_Decal_Arrow = qv::Ref<qv::Object>(MakeDecal(PlayerInfo::TransformId > 0 ? kArrowTransformed : kArrow));
  m_ImmortalEft = qv::Ref<qv::Object>(MakeDecal(kImmortal));
}

void Character_DecalEft::AZ_SetDecalArrowTarget(qv::Vec3 targetPos) {
  m_TargetPos = targetPos;
  m_IsShowArrow = true;
  Show(m_Decal_Circle, true);
  Show(m_Decal_Arrow, true);
}

void Character_DecalEft::AZ_HideDecalArrow() {
  m_IsShowArrow = false;
  Show(m_Decal_Circle, false);
  Show(m_Decal_Arrow, false);
}

// While a dialog box is open, requests to show and to hide are both dropped, and the effect keeps
// its current state.
void Character_DecalEft::AZ_ShowImmortalEft(bool show) {
  if (ZoneHooks::IsShowDialogBox()) return;
  Show(m_ImmortalEft, show);
}

// The shield is built on the first request and reused afterwards. If its prefab could not be
// loaded, the reference stays empty and the next request tries again.
void Character_DecalEft::AZ_ShowBarrierEft(bool show) {
  if (!m_BarrierEft) {
    qv::Asset templ = Global::LoadPrefab("character", kBarrier);
    if (!templ) {
      qv::Log::Warning(std::string("Character_DecalEft: the character bundle has no \"") + kBarrier + "\"");
      return;
    }
    qv::Object* shield = qv::Assets::Instantiate(templ, object());
    if (!shield) return;
    shield->SetLocalPosition({});
    m_BarrierEft = qv::Ref<qv::Object>(shield);
  }
  Show(m_BarrierEft, show);
}

void Character_DecalEft::LateUpdate() {
  if (!m_IsShowArrow) return;
  const qv::Vec3 v = m_TargetPos - object()->position();
  // Arrival is measured with the height difference included, but the arrow turns only on the
  // ground plane: an offset of (3, 2, 4) points it along (3, 0, 4). Hiding clears the flag, so
  // this step rests until a new target is set.
  if (v.Length() < kArrowHideRange) {
    AZ_HideDecalArrow();
    return;
  }
  if (qv::Object* arrow = m_Decal_Arrow.get()) arrow->SetRotation(qv::Quat::LookRotation({v.x, 0, v.z}));
}

// ---- BillBoard ----

void BillBoard::Start() {
  // The camera is looked up once, preferring "CharacterCamera" over the main camera. With neither,
  // the object keeps its rotation.
  qv::Object* cam = qv::Object::Find("CharacterCamera");
  if (!cam) {
    if (qv::Camera* main = qv::Camera::main()) cam = main->object();
  }
  m_Camera = qv::Ref<qv::Object>(cam);
}

void BillBoard::LateUpdate() {
  qv::Object* cam = m_Camera.get();
  if (!cam) return;
  // The line runs from the camera to the object, so forward points away from the viewer: a camera
  // at (0, 0, 0) and an object at (0, 0, 10) give forward (0, 0, 1). A zero line has no direction
  // and is skipped.
  const qv::Vec3 line = object()->position() - cam->position();
  if (line.SqrLength() > 0) object()->SetRotation(qv::Quat::LookRotation(line));
}
