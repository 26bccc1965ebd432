/*
 * Shows the HP of current targets in timed panels, and moves rising numbers and labels tied to
 * world points. Each AZ_Set call fills its panel and restarts that panel's countdown, and Update
 * hides the panel when the countdown ends. The countdowns also serve as the record of what is on
 * screen: boss and defence replace each other, and the normal target picks its layout by whether
 * either is running. The number and the label are separate components that do their moving in
 * LateUpdate, the number through a small state machine begun by Start.
 */
#include "hud/ui_target_hp.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// Seconds a panel stays after its latest call; the last value of the group is a share of a full
// bar, not a time.
constexpr float kShowTime = 5;
constexpr float kDefenceShowTime = 100;
constexpr float kDeadShowTime = 1;
constexpr float kWarning = 0.3f;

// A maximum of 0 or less gives an empty bar instead of a division by zero. The result is not
// clamped: 30 of 100 gives 0.3, which already lights the warning, and 150 of 100 gives 1.5.
float Fill(std::int64_t cur, std::int64_t max) {
  return max > 0 ? static_cast<float>(cur) / static_cast<float>(max) : 0.0f;
}

void SetFill(qv::Object* root, std::string_view path, float fill) {
  qv::Object* o = root->FindChild(path);
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetFillAmount(fill);
}

bool Showing(float t) {
  return t > 0;
}

}  // namespace

void UI_TargetHP::Methods(qv::MethodTable<UI_TargetHP>& m) {
  m.Add<&UI_TargetHP::AZ_SetNormalTargetHP>("AZ_SetNormalTargetHP", {"KeyID", "Name", "CurHP", "MaxHP"});
  m.Add<&UI_TargetHP::AZ_SetBossTargetHP>("AZ_SetBossTargetHP", {"KeyID", "Name", "CurHP", "MaxHP"});
  m.Add<&UI_TargetHP::AZ_SetDefenceTargetHP>("AZ_SetDefenceTargetHP", {"Name", "CurHP", "MaxHP"});
}

UI_TargetHP* UI_TargetHP::Find() {
  return qv::screen::InGameComponent<UI_TargetHP>("TargetHP");
}

void UI_TargetHP::Start() {
  for (const char* p : {"Boss", "Normal", "Defence"}) notice_util::SetActive(object(), p, false);
}

void UI_TargetHP::Panel(std::string_view path, bool show) {
  hud_util::ShowHide(object()->FindChild(path), show);
}

void UI_TargetHP::Warning(std::string_view path, bool on) {
  qv::Object* o = object()->FindChild(path);
  // Switches only on a real change, so repeated hits on a weak target leave the running effect
  // alone.
  if (o && o->activeSelf() != on) o->SetActive(on);
}

void UI_TargetHP::WriteLine() {
  line_.Drawn("TargetHP", object());
}

void UI_TargetHP::AZ_SetNormalTargetHP(const std::string& KeyID, const std::string& Name, std::int64_t CurHP,
                                       std::int64_t MaxHP) {
  m_NormalTargetKeyID = KeyID;
  const float fill = Fill(CurHP, MaxHP);
  const float show = CurHP == 0 ? kDeadShowTime : kShowTime;
  // A normal target has two layouts: "Normal" beside a boss or defence panel and "Normal_1" when
  // alone. With 3 seconds left on the boss countdown it goes to "Normal". The other layout is
  // hidden each time, because the choice may have changed since the last call.
  const bool beside = Showing(m_ShowBossTargetTime) || Showing(m_ShowDefenceTargetTime);
  const std::string panel = beside ? "Normal" : "Normal_1";
  Panel(beside ? "Normal_1" : "Normal", false);
  Panel(panel, true);
  notice_util::SetText(object(), panel + "/Name", Name);
  SetFill(object(), panel + "/HP", fill);
  m_ShowNormalTargetTime = show;
  Warning(panel + "/FX_Warning", fill <= kWarning);
  WriteLine();
}

void UI_TargetHP::AZ_SetBossTargetHP(const std::string& KeyID, const std::string& Name, std::int64_t CurHP,
                                     std::int64_t MaxHP) {
  (void)MaxHP;
  m_BossTargetKeyID = KeyID;
  if (Showing(m_ShowDefenceTargetTime)) {
    // The countdown must be cleared along with the panel; a running one would make the next normal
    // target believe the defence panel is still there.
    m_ShowDefenceTargetTime = 0;
    Panel("Defence", false);
  }
  qv::Object* single = object()->FindChild("Normal_1");
  // The layout for a lone target gives way to the boss; the next normal call finds the boss
  // countdown running and uses "Normal".
  if (single && single->activeSelf()) Panel("Normal_1", false);
  Panel("Boss", true);
  notice_util::SetText(object(), "Boss/Name", Name);
  // Negative HP becomes 0 first, since the remainder of a negative number would give a negative
  // fill. The bar is then split into full layers and the part left on top: two and a quarter
  // layers give layers 2 and top 0.25.
  const std::int64_t hp = std::max<std::int64_t>(CurHP, 0);
  const std::int64_t layers = hp / kBossLayer;
  const float top = static_cast<float>(hp % kBossLayer) / static_cast<float>(kBossLayer);
  float show = kShowTime;
  notice_util::SetActive(object(), "Boss/Frame_1", true);
  notice_util::SetActive(object(), "Boss/HP_1", true);
  // From one full layer up, HP_1 is full and HP_2 shows the part on top. Two and a quarter layers
  // show HP_2 at 0.25 and "x2"; one and a quarter show the same fill without a number; exactly one
  // layer leaves HP_2 empty.
  if (hp >= kBossLayer) {
    SetFill(object(), "Boss/HP_1", 1);
    notice_util::SetActive(object(), "Boss/Frame_2", true);
    notice_util::SetActive(object(), "Boss/HP_2", true);
    SetFill(object(), "Boss/HP_2", top);
    const bool many = hp >= 2 * kBossLayer;
    notice_util::SetActive(object(), "Boss/RemainGraph", many);
    if (many) notice_util::SetText(object(), "Boss/RemainGraph", "x" + std::to_string(layers));
  } else {
    notice_util::SetActive(object(), "Boss/Frame_2", false);
    notice_util::SetActive(object(), "Boss/HP_2", false);
    notice_util::SetActive(object(), "Boss/RemainGraph", false);
    SetFill(object(), "Boss/HP_1", top);
    // On the last layer the warning measures the share of one layer, not of the boss's maximum HP.
    Warning("Boss/FX_Warning", top <= kWarning);
    if (CurHP == 0) show = kDeadShowTime;
  }
  m_ShowBossTargetTime = show;
  WriteLine();
}

void UI_TargetHP::AZ_SetDefenceTargetHP(const std::string& Name, std::int64_t CurHP, std::int64_t MaxHP) {
  if (Showing(m_ShowBossTargetTime)) {
    // Mirrors the boss call: whichever of the two was reported last takes the place and clears the
    // other's countdown.
    m_ShowBossTargetTime = 0;
    Panel("Boss", false);
  }
  qv::Object* single = object()->FindChild("Normal_1");
  if (single && single->activeSelf()) Panel("Normal_1", false);
  Panel("Defence", true);
  notice_util::SetText(object(), "Defence/Name", Name);
  const float fill = Fill(CurHP, MaxHP);
  SetFill(object(), "Defence/HP", fill);
  m_ShowDefenceTargetTime = CurHP == 0 ? kDeadShowTime : kDefenceShowTime;
  Warning("Defence/FX_Warning", fill <= kWarning);
  WriteLine();
}

void UI_TargetHP::Update() {
  const float dt = qv::Time::deltaTime();
  auto count = [&](float& t, std::initializer_list<const char*> hide) {
    // A finished countdown returns here, so hiding happens once, in the frame where the time
    // crosses zero, and not in every frame after it.
    if (t <= 0) return;
    t -= dt;
    if (t > 0) return;
    t = 0;
    for (const char* p : hide) {
      qv::Object* o = object()->FindChild(p);
      if (!o) continue;
      // A path with a slash names an effect inside a panel and is switched off directly; a panel
      // itself goes through ShowHide, as it does in Panel.
      if (std::string_view(p).find('/') == std::string_view::npos) {
        hud_util::ShowHide(o, false);
      } else {
        o->SetActive(false);
      }
    }
  };
  // Both normal layouts share one countdown, so both are cleared. Each effect comes before its
  // panel, so the panel does not return later with an old warning lit.
  count(m_ShowNormalTargetTime, {"Normal/FX_Warning", "Normal_1/FX_Warning", "Normal", "Normal_1"});
  count(m_ShowBossTargetTime, {"Boss/FX_Warning", "Boss"});
  count(m_ShowDefenceTargetTime, {"Defence/FX_Warning", "Defence"});
}

// ---- Rising number --------------------------------------------------------------------------

void UI_NpcDamage::LoadFields(const qv::Json& fields) {
  qv::FieldReader r(fields, this);
  r.Float("m_DamageSpeed", m_DamageSpeed);
}

void UI_NpcDamage::Start() {
  // As a sequence's wait of 0.1 s: over in a later frame, once the game time reached its end.
  waitUntil_ = qv::Time::time() + 0.1f;
  waitFrame_ = qv::Time::frameCount();
  phase_ = Phase::Waiting;
}

void UI_NpcDamage::OnDisable() {
  // No case in LateUpdate leaves Stopped, so a number disabled on its way up does not move again
  // unless Start runs anew.
  phase_ = Phase::Stopped;
}

// Makes one step and returns false once more than a second has passed since the rise began; the
// object is then destroyed and the caller must not step again. The speed is added whole at each
// step and falls by 2.45 per second, so a frame of 0.02 s takes off 0.049. The floor of 0.01 keeps
// the number from stopping or sinking.
bool UI_NpcDamage::Climb() {
  if (qv::Time::time() - start_ > 1) {
    phase_ = Phase::Stopped;
    qv::Object::Destroy(object());
    return false;
  }
  qv::Vec3 p = object()->localPosition();
  p.y += m_DamageSpeed;
  object()->SetLocalPosition(p);
  m_DamageSpeed = std::max(0.01f, m_DamageSpeed - 2.45f * qv::Time::deltaTime());
  return true;
}

void UI_NpcDamage::LateUpdate() {
  switch (phase_) {
    case Phase::Waiting:
      // Both conditions must hold: a later frame than Start's and the time reached. The tiny
      // tolerance keeps rounding from costing an extra frame.
      if (qv::Time::frameCount() <= waitFrame_ || qv::Time::time() + 1e-9 < waitUntil_) return;
      start_ = qv::Time::time();
      phase_ = Phase::Rising;
      // The step when the wait ends and the one at the end of that frame.
      if (Climb()) Climb();
      return;
    case Phase::Rising:
      Climb();
      return;
    case Phase::Unstarted:
    case Phase::Stopped:
      return;
  }
}

// ---- Following label ------------------------------------------------------------------------

void UI_FontEffect::LoadFields(const qv::Json& fields) {
  qv::FieldReader r(fields, this);
  r.Vector3("m_worldPos", m_worldPos);
  r.Vector2("m_offsetPos", m_offsetPos);
}

void UI_FontEffect::LateUpdate() {
  // Parent and camera are looked up again in each frame until found, so the label may exist before
  // them. A parent without a RectTransform is not accepted, since the conversion below needs one.
  if (!m_rcParent) {
    qv::Object* parent = object()->parent();
    if (parent && qv::RectTransform::Of(parent)) m_rcParent = parent;
  }
  if (!m_UICamera) m_UICamera = qv::Object::Find("Canvas_InGame/UI_Camera");
  qv::Object* parent = m_rcParent.get();
  qv::Object* uiCameraObject = m_UICamera.get();
  const qv::Camera* uiCamera = uiCameraObject ? uiCameraObject->GetComponent<qv::Camera>() : nullptr;
  const qv::Camera* main = qv::Camera::main();
  // While anything is missing, the label stays where it was last put.
  if (!parent || !uiCamera || !main) return;
  // The point goes through two cameras: the main one turns the world position into screen pixels,
  // and the UI camera turns those into the parent's local coordinates.
  const qv::Vec3 screen = main->WorldToScreenPoint(m_worldPos);
  qv::Vec2 local;
  if (!qv::ScreenPointToLocalPointInRectangle(qv::RectTransform::Of(parent), {screen.x, screen.y}, uiCamera,
                                              &local))
    return;
  // The offset is added after projection, in the parent's units, so it does not shrink with the
  // distance to the world point.
  object()->SetLocalPosition({local.x + m_offsetPos.x, local.y + m_offsetPos.y, 0});
}
