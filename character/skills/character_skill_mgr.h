#pragma once
// Character_SkillMgr: the stateless rules that decide on the client which objects a skill touches
// and whether a character may act. Candidates are the scene objects tagged "Object" (player
// characters "MainCharacter"/"OtherCharacter", non-player characters "NPC"), in scene order. A
// model's front is its -forward direction.
//
// Searches return an absent list when nothing was found; the area search returns an empty list for
// a skill whose maxtargetcount is 0 or less, which the aims treat as nothing found.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/battle_stats.h"
#include "core/tables/world_tables.h"
#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"

class Character_Object;

// One result of a target search.
struct SkillTarget {
  qv::Ref<qv::Object> Obj;
  std::string KeyID;
};
using SkillTargetList = std::optional<std::vector<SkillTarget>>;

class Character_SkillMgr {
 public:
  Character_SkillMgr() = delete;

  static constexpr std::string_view kNone = "None";
  // cos(45) with 45 read as radians: the half-angle of the view cone is about 58.3 degrees.
  static constexpr float kViewConeCos = 0.52532196f;
  static constexpr float kClosestLimit = 100000;
  static constexpr float kShakeTime = 0.25f;
  static constexpr float kShakePower = 0.225f;
  static constexpr int kSafeZoneText = 72071;

  // The target filter: the target's key, or "None". `targetRadius` is 1, or the NPC's radius.
  static std::string GetSpecificTarget(const std::string& attackerKeyId, int attackerAlliance,
                                       const SkillInfo* skill, qv::Object* target, float& targetRadius);
  // Targets in the skill's area around the caster object, front-most first, at most maxtargetcount.
  static SkillTargetList GetSkillTargetInfo(qv::Object* casterObj, const std::string& attackerKeyId,
                                            int attackerAlliance, const SkillInfo& skill,
                                            qv::Vec3 skillStartPos, float applyRangeMax);
  // The area search's order of its kept targets: the indices of the first `limit` scores as the
  // exchange "for i, for j: swap when s[i] > s[j]" leaves them (descending, with that exchange's own
  // order among equal scores), found without its quadratic cost.
  static std::vector<std::size_t> FrontOrder(const std::vector<float>& scores, std::size_t limit);
  // The front-most valid target inside the view cone at any distance: its position (zero when none)
  // and the list holding it (absent when none).
  static qv::Vec3 GetPlayerViewTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                         int attackerAlliance, const SkillInfo& skill,
                                         SkillTargetList& targets);
  // The nearest valid target: its position (zero when none) and object (null when none).
  static qv::Vec3 GetClosestTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                      int attackerAlliance, const SkillInfo& skill, qv::Object*& target);
  // Whether the character may start the skill now; a living character is switched to Combat first,
  // so a refused attempt still leaves it in Combat.
  static bool NowCanYouUseSkill(Character_Object& character, int skillId);
  // 0 when movement input may move the character, else the blocking code (1 dead, 4, 5, 6).
  static int NowCanMoveControl(const Character_Object& character, int skillProcess, const SkillInfo* skill);

  // One hit of a skill on everything its area search finds: pulls, pushes, hit messages, the
  // "skill" reports of a local caster, and the local caster's camera shake.
  static void AZ_ApplySkillActionType(qv::Object* characterObj, const std::string& attackerKeyId,
                                      int attackerAlliance, const SkillInfo& skill, qv::Vec3 skillStartPos,
                                      const qv::Asset& effect, bool isFirst);

  // ---- Hits computed on the client (the duel map 500200 and the brawl map 500300) ----
  // What one hit reads of its two sides: battle stats, option totals, the attacker's points on the
  // skill's tracks, and its critical chance (0..1) and bonus by the attacker's own rule.
  struct AiHitInput {
    BattleStats attack{};
    OptionTotals attackOptions{};
    std::array<int, 4> points{};
    BattleStats defence{};
    OptionTotals defenceOptions{};
    float criticalChance = 0;
    float criticalBonus = 0;
  };
  struct AiHit {
    int damage = 0;
    bool critical = false;
  };
  // The damage of one hit, in single precision; draws the critical roll, then (for a negative base)
  // the replacement 18..22, from qv::Random.
  static AiHit AiBattleDamage(const SkillInfo& skill, const Table_Coefficient& coeff, const AiHitInput& in);
  // One reported hit in the battle maps: computes it from the two characters' records, writes "hit
  // <attacker> -> <target> <damage>[ critical]" and hands it to the map's screen ("AZ_ClientHPInfo"
  // {AttackerKeyID, TargetKeyID, Damage, isCritical} on "VS_Mode" or "UI_PVP_Ranking", while there
  // is one). A missing character or battle record loses the hit.
  static void AZ_SkillResultInAIBattle(const std::string& attackerId, const std::string& targetId,
                                       int skillId);

  // ---- Shared steps of the deliveries ----
  // The model's front (-forward).
  static qv::Vec3 Front(const qv::Object* obj);
  // The local player's camera shake of a hit on enemies.
  static void ShakeCamera();
  // "AZ_OnHit" (attacker key) and "AZ_OnHitEffect" (a qv::RecordPtr to the qv::Asset) to a target
  // object (no receiver required).
  static void SendHit(qv::Object* target, const std::string& attackerKeyId);
  static void SendHitEffect(qv::Object* target, const qv::Asset& effect);
  // Instantiates the template at a position and rotation (null when there is none).
  static qv::Object* SpawnAt(const qv::Asset& templ, qv::Vec3 position, qv::Quat rotation,
                             std::string name = {});
  // The skill's row; null with one warning per id the table lacks.
  static const SkillInfo* Row(int skillId);
  // An object "NPC" whose table row is static (never pulled or pushed).
  static bool IsStaticNpc(qv::Object* obj);
  // One "skill" report (the protocol sends only the local player's, or resolves it on the client in
  // the battle maps).
  static void ReportHit(const std::string& attackerKeyId, const std::string& targetKeyId, int skillId,
                        bool isFirst);
  // Knocks a non-static NPC back to `point` here and, for a local caster, asks the server to.
  static void PushNpc(const std::string& keyId, qv::Vec3 point, float speed, const SkillInfo& skill,
                      bool local);
};
