#pragma once
// NPC_Object: the component on every monster and non-player character model. The NPC manager fills
// in its identity when it places the model; the server decides every move and the NPC interpolates
// between its commands. Movement and states are in npc_object.cpp, attacks, hits, hit points and
// death in npc_object_combat.cpp, the overhead widgets in npc_object_widgets.cpp.
//
// Template: the model's root carries NPC_Object, an Animator, an EventReceiver and a capsule; its
// children "Target" (where effects and hits aim) and "Name" (the anchor of the widgets).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "character/combat_facts.h"
#include "core/tables/world_tables.h"
#include "engine/camera/kept_screen_point.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render/material.h"
#include "engine/sequence.h"
#include "engine/world.h"
#include "net/packet_action.h"

namespace qv {
class Animator;
class Camera;
}  // namespace qv

// Its key, table id, alliance and liveness (m_KeyID, m_Id, m_Alliance, m_Live) are the
// NpcCombatFacts the target searches read.
class NPC_Object : public qv::Component, public NpcCombatFacts {
  QV_COMPONENT(NPC_Object)
 public:
  static void Methods(qv::MethodTable<NPC_Object>& m);

  NPC_Object();
  ~NPC_Object() override;
  NPC_Object(const NPC_Object&) = delete;
  NPC_Object& operator=(const NPC_Object&) = delete;
  // Whether any NPC_Object alive on this thread (destroyed but not yet freed ones included) now
  // carries the key: when none does, a search of the scene for NPCs of that key finds nothing.
  static bool AnyCarriesKey(const std::string& key);

  // Widths of the bands and offsets of the overhead widgets.
  static constexpr float kNearBand = 3.75f;  // the menu shows nearer than this
  static constexpr float kFarBand = 20;      // name plate and mark nearer than this
  static constexpr float kShowHpSeconds = 10;
  static constexpr int kPlainIdFirst = 215031100;  // ids without name plate or HP bar: 100 from here
  static constexpr float kUnmeasured = -999;

  // Read every frame by every NPC: kept together, ahead of everything else, so a frame of many
  // NPCs touches few cache lines of each.
  std::string m_State = "Wait";
  bool m_RotateStatic = true;
  bool m_IsAirborne = false;
  bool m_IsKnuckback = false;
  bool m_IsShowName = false;
  bool m_IsShowMark = false;
  bool m_IsShowPopupMenu = false;
  float m_MoveSpeed = 0;
  float m_RotateAniSpeed = 0;
  float m_ShowHPTime = 0;
  int m_cornerIndex = 0;
  std::int64_t m_curHp = 0;
  qv::Vec3 m_TargetVector;
  qv::Quat m_YawRotation;
  float m_ObjectPitch = kUnmeasured;
  float m_ObjectRoll = kUnmeasured;
  std::vector<qv::Vec3> m_movePath;

 private:
  mutable qv::KeptScreenPoint m_namePoint;  // the name anchor's point on the panel

 public:
  // Widgets (npc_object_widgets.cpp).
  qv::Ref<qv::Object> m_nameTran;
  qv::Ref<qv::Object> m_hpBar;
  qv::Ref<qv::Object> m_name;
  qv::Ref<qv::Object> m_mark;
  qv::Ref<qv::Object> m_PopupMenu;
  qv::Ref<qv::Object> m_npcPanel;
  qv::Ref<qv::Object> m_UICamera;
  qv::Ref<qv::Object> m_targetUser;

 private:
  // The slope under the model as its four probes last measured it (pitch and roll before easing),
  // kept while the model stands still on unchanged ground.
  struct TiltProbe {
    bool measured = false;
    qv::Vec3 position, forward, right;
    std::uint64_t navRevision = 0;
    float pitch = 0;
    float roll = 0;
  };
  TiltProbe m_TiltProbe;
  // The leaning rotation of a yaw, pitch and roll as last composed: a model that stands still on
  // its slope composes the same every frame.
  struct TiltPose {
    bool composed = false;
    bool root = false;
    qv::Quat yaw;
    float pitch = 0, roll = 0;
    qv::Quat rotation;
  };
  TiltPose m_TiltPose;
  // The turn's facing of a direction and its angle to the yaw, as last computed: a model that
  // faces where it goes asks the same every frame.
  struct TurnMemo {
    bool looked = false;
    qv::Vec3 direction;
    qv::Quat facing;
    bool measured = false;
    qv::Quat wanted, yaw;
    qv::Quat yawUnit;     // yaw normalised: the yaw stays while the model faces where it goes
    bool beyond = false;  // the angle between them reaches the turn band
  };
  TurnMemo m_TurnMemo;
  qv::Quat FacingOf(qv::Vec3 direction);
  bool BeyondTurnBand(qv::Quat wanted);
  // A handle's entity as last looked up, kept while it is the same handle and nothing was destroyed
  // since (World::lookupClock), so the handles read every frame cost no look-up.
  template <class T>
  struct Kept {
    std::uint64_t key = 0;
    std::uint64_t at = ~std::uint64_t{0};
    T* entity = nullptr;
    T* Get(const qv::Ref<T>& handle) {
      const std::uint64_t now = qv::World::lookupClock();
      if (at != now || key != handle.Key()) {
        entity = handle.get();
        key = handle.Key();
        at = now;
      }
      return entity;
    }
  };
  mutable qv::Ref<qv::Animator> m_animator;
  mutable Kept<qv::Animator> m_keptAnimator;
  mutable Kept<qv::Object> m_keptNameTran, m_keptName, m_keptMark, m_keptPopupMenu;
  // Its place in the list of live NPC_Objects (AnyCarriesKey).
  std::size_t m_liveSlot = 0;

 public:
  float m_ArrangeDelay = 0;
  std::vector<qv::Ref<qv::Object>> m_LinkedNpc;
  std::vector<int> m_Functions;
  std::string m_AiMoveType = "Ignore";
  bool m_Pause = false;
  std::string m_Group;
  float m_KnuckbackSpeed = 10;
  int m_nowSkillNo = 0;
  float m_AirborneTime = 0;
  float m_AirborneValue = 0;
  float m_AirborneHeight = 0;
  float m_AirborneStart = 0;
  qv::Vec3 m_KnuckbackPos;
  qv::Vec3 m_KnuckbackStartPos;
  int m_speedHash = 0;
  int m_visibilityId = 0;
  std::vector<qv::MaterialPtr> m_additiveMaterials;
  bool m_IsMemoryNpcAction = false;
  PACKET_NPCACTION m_MemoryNpcAction;
  int m_TagKnuckBack = 0;
  int m_TagSkill = 0;
  std::optional<NPCInfo> m_NPCInfo;  // a copy: it never outlives its table

  // ---- Movement and states (npc_object.cpp) ----
  void AZ_OnAction(const PACKET_NPCACTION& action);
  void AZ_OnState(const std::string& state, const std::string& attackerKeyId, int curHP = 0);
  void AZ_StartMove(const PACKET_NPCACTION& action);
  void AZ_Setknuckback(qv::Vec3 targetPos, float speed, float knockdown, float knuckback, float airborne);
  void AZ_OnRealize(const std::string& targetKeyId);
  void AZ_SetPosition(qv::Vec3 position);
  void OnDash() {}
  void OnDashEnd() {}

  // ---- Combat, hit points and death (npc_object_combat.cpp) ----
  void AZ_AttackObject(PACKET_NPCACTION action);
  // The hit frame of an attack clip; `effect` the clip's effect template or none.
  void OnAttackPoint(const qv::Asset& effect = {});
  // By name from the model's event receiver: the effect as a record, or nothing.
  void OnAttackPointByName(qv::RecordPtr effect);
  void OnAttackPointNone() { OnAttackPoint(); }
  void OnProjectileHit(qv::Ref<qv::Object> obj);
  void OnBombHit(qv::Ref<qv::Object> obj);
  void AZ_OnHit(const std::string& attackerKeyId);
  void AZ_OnHitEffect(const qv::Asset& effect);
  // By name from skills and other NPCs: the effect as a record.
  void AZ_OnHitEffectByName(qv::RecordPtr effect);
  qv::Sequence<> AZ_OnWhiteEft(float duration);
  void AZ_OnNPCRegen(float duration);
  // By name: {curHp, damage, critical, attackerKeyId, showHpFont}. A value below 0 is kept as 0.
  void AZ_SetNPCHp(std::int64_t curHp, int damage, bool critical, const std::string& attackerKeyId,
                   bool showHpFont);
  void AZ_SetDie(const std::string& attackerKeyId);
  void AZ_SoulBall();

  // ---- Widgets (npc_object_widgets.cpp) ----
  qv::Sequence<> AZ_CreateNPCInfo();
  qv::Vec3 GetNameScreenPosition() const;
  void AZ_Update_ShowHideNPCInfo();
  void AZ_HideNPCInfo();
  void AZ_CreateQuestMark();
  // The HP bar hidden with its timer at 0 (the manager's AZ_HideHPBar).
  void HideHpBar();

  // The row's name in the current language; empty without a row.
  std::string DisplayName() const;
  // The model's animator (on the root), or nullptr.
  qv::Animator* animator() const;
  // The function word of the row; empty without a row.
  const std::string& function() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FollowPath();
  void TurnAndTilt();
  void ApplyYaw();
  bool InTaggedState() const;
  qv::Sequence<> DeathSteps(std::string attackerKeyId);
  qv::Sequence<> SoulBallSteps();
  void AddFlashMaterials();
  void DisableCollider();
  void BuildWidgets();
  qv::Vec3 NameScreenPosition(const qv::Camera* camera) const;
  void SetWidgetShown(qv::Ref<qv::Object>& widget, bool& flag, bool shown);
  // Shows or hides the menu with its window line ("window NPC_PopupMenu shown: NAME | Talk | Shop").
  void SetPopupMenuShown(bool shown);
  static void PlaceWidget(qv::Object* widget, qv::Vec3 position);
  void ShowDamageNumber(int damage, bool critical);
};

// The first scene object tagged "Object" that is a player character ("MainCharacter" or
// "OtherCharacter") or an NPC ("NPC") of that key; nullptr for an empty key or none.
qv::Object* FindObjectOfKey(const std::string& keyId);
