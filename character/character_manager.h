#pragma once
// Character_Manager: the scene component on "CharacterManager" (made by the zone bootstrap). It runs
// the zone-entry loaders ("initchar" and the four initial-state pushes), dresses models from a look
// record, follows the local player's equipment, and owns the deferred push list: while a character
// with a key is being built, pushes about that key are held and replayed in arrival order once the
// build is complete.
//
// The protocol's handlers call it directly:
//
//   if (auto* mgr = Character_Manager::Find())
//     socket.StartSequence(mgr->AZ_OnInitChar(std::make_shared<const qv::Json>(data)));
//
// A handler of a push about one character defers itself first:
//
//   if (mgr->Defer(key, [mgr = qv::Ref(mgr), data] { if (mgr) mgr->AZ_OnStatus(data); })) return;
//
// It keeps no registry of characters: a character is the first object tagged "Object" whose
// Character_Object (Character_Network for actions) has the key.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_records.h"
#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "net/packet_action.h"

struct CharacterBasicInfo;
class Character_Object;
class Character_Network;

class Character_Manager : public qv::Component {
  QV_COMPONENT(Character_Manager)
 public:
  static void Methods(qv::MethodTable<Character_Manager>& m);

  static constexpr std::string_view kObjectName = "CharacterManager";
  static constexpr std::string_view kMainCharacter = "MainCharacter";
  static constexpr std::string_view kOtherCharacter = "OtherCharacter";
  static constexpr std::string_view kObjectTag = "Object";
  static constexpr std::string_view kObjectGroup = "ObjectGroup";
  static constexpr std::string_view kPetGroup = "PetGroup";
  static constexpr float kCapsuleRadius = 0.5f;
  static constexpr float kCapsuleHeight = 2;
  static constexpr int kTransformedCameraParam = 17;

  // The component on "CharacterManager"; null when the scene has none.
  static Character_Manager* Find();

  // ---- Zone entry ----
  // The "initchar" loader, for the caller to run (the protocol runs it on its own object). A newer
  // one cancels a running one. A reply without an object "character" or a text "keyId" does
  // nothing (the handler treats it as refused).
  qv::Sequence<> AZ_OnInitChar(qv::JsonPtr reply);
  // The loaders of the initial-state pushes, for the caller to run; each waits behind a reserved
  // key and restarts itself on "CharacterManager" when the key is released.
  qv::Sequence<> AZ_OnInitSkills(qv::JsonPtr payload);
  qv::Sequence<> AZ_OnInitInventory(qv::JsonPtr payload);
  qv::Sequence<> AZ_OnInitQuest(qv::JsonPtr payload);
  // Applies at once (or is held behind the reserved key).
  void AZ_OnInitAchievement(const qv::Json& payload);

  // ---- Deferred push list ----
  // A new empty list for the key, dropping one already there.
  void Reserve(const std::string& key);
  bool IsReserved(std::string_view key) const;
  // While the key is reserved: appends the action and returns true (the caller stops). Otherwise
  // false: the caller applies its push now.
  bool Defer(const std::string& key, std::function<void()> action);
  // Takes the key's list, removes the key, then runs the actions in the order they were held.
  void Release(const std::string& key);
  // Removes the key and drops what it held, with one warning naming how many.
  void Drop(const std::string& key, std::string_view why);
  std::size_t HeldCount(std::string_view key) const;

  // ---- World sync ----
  // A relayed "action": held behind its key, else applied by the character with that key; for a
  // key nobody has the client asks the server about it ("otherchar").
  void AZ_OnAction(const PACKET_ACTION& act);
  // By name "AZ_OnAction" with a record of PACKET_ACTION; another record is refused with a warning.
  void AZ_OnActionRecord(qv::RecordPtr act);

  // ---- Other characters (other_characters.cpp) ----
  // The pushes about player characters, each by name with its payload. Those about one key are
  // held behind that key while it is being built; a push missing a member it needs changes
  // nothing, with one warning.
  qv::Sequence<> AZ_OnAppear(qv::JsonPtr payload);
  void AZ_OnDisappear(const qv::JsonPtr& payload);
  // Other players and battle characters leave; running builds of their keys are cancelled.
  void AZ_RemoveAll();
  qv::Sequence<> AZ_OnTransform(qv::JsonPtr payload);
  void AZ_OnRide(const qv::JsonPtr& payload);
  void AZ_OnImmortal(const qv::JsonPtr& payload);
  void AZ_OnActionControl(const qv::JsonPtr& payload);
  void AZ_OnAttacked(const qv::JsonPtr& payload);
  // The object a hit on `target` shows on: the first object tagged "Object", in creation order and
  // active in the hierarchy, that is a "MainCharacter" while there is a local character and the
  // target is the local key, an "OtherCharacter" whose Character_Object carries the key, or an "NPC"
  // whose facts carry it; null when none.
  static qv::Object* AttackedObject(const std::string& target);
  void AZ_OnStatus(const qv::JsonPtr& payload);
  void AZ_OnCharacterDie(const qv::JsonPtr& payload);
  void AZ_OnCharacterInventory(const qv::JsonPtr& payload);
  // Places Global::BattleCharList's snapshots and starts the mode's match screen.
  qv::Sequence<> AZ_SetBattleCharList();
  qv::Sequence<> AZ_CreateBattleChar(std::shared_ptr<CharacterBasicInfo> info, qv::Vec3 position);

  // The shared overlay templates, loaded from the "ui" bundle when a manager first runs.
  struct OverlayTemplates {
    qv::Asset nameText;
    qv::Asset charHpBar;
    qv::Asset userPopup;
    qv::Asset wordBalloon;
  };
  static const OverlayTemplates& Overlays();
  static void ResetOverlays();
  void Start() override;

  // The capsule trigger volume and kinematic body every player character carries.
  static void AddBodyVolume(qv::Object& obj);
  // Every material with "_EyeColor" in the model gets the alliance's colour (0 outside 0..3).
  static void PaintEyeColor(qv::Object& model, int alliance);
  // "otherchar" for this key, at most once until its "appear" arrives or kOtherCharRetry passes.
  static constexpr float kOtherCharRetry = 5;
  void AskOtherChar(const std::string& keyId);

  // ---- Models ----
  // Dresses a new human model from the look record: one step, one frame, end.
  qv::Sequence<> AZ_CreateCharacterModel(qv::Ref<qv::Object> charObj,
                                         std::shared_ptr<const CharacterBasicInfo> info);
  // Follows an item that moved into / out of an equipment slot on the local model and the preview.
  qv::Sequence<> AZ_EquipItem(MyItemInfoPtr item);
  void AZ_UnEquipItem(MyItemInfoPtr item);
  // By name ("AZ_EquipItem", "AZ_UnEquipItem"), the item as its record (a MyItemInfoPtr).
  void AZ_EquipItemRecord(qv::RecordPtr item);
  void AZ_UnEquipItemRecord(qv::RecordPtr item);
  // Puts a pet "Pet/" + prefab of the item under "PetGroup" at the owner, replacing its old one.
  static void PlacePet(Character_Object& owner, int petItemId);

  // ---- Look-ups ----
  // The first object tagged "Object" (creation order, active) whose component has the key; through
  // the key index (character/character_key.h), no scan.
  static Character_Object* FindCharacter(std::string_view keyId);
  static Character_Network* FindNetwork(std::string_view keyId);
  static Character_Object* LocalCharacter();

  // Counts "initchar" loaders started; a loader whose number is no longer the latest stops.
  std::uint64_t initGeneration() const { return initGeneration_; }

  // One of the initial-state loaders.
  using Loader = qv::Sequence<> (Character_Manager::*)(qv::JsonPtr);

 private:
  qv::Sequence<> InitSkills(qv::JsonPtr payload);
  qv::Sequence<> InitInventory(qv::JsonPtr payload);
  qv::Sequence<> InitQuest(qv::JsonPtr payload);

  static void OtherCharacterMethods(qv::MethodTable<Character_Manager>& m);
  // Whether the build of this key started at `generation` is still the one the key is reserved for.
  bool BuildCurrent(const std::string& key, std::uint64_t generation) const;
  std::uint64_t ReserveBuild(const std::string& key);
  // The build of the key is complete: its held pushes replay. Or it failed: they are dropped.
  void FinishBuild(const std::string& key);
  void FailBuild(const std::string& key, const std::string& why);
  // The gated load and creation of a build's model; empty when the build was cancelled meanwhile
  // or the model is missing (the key is then released with its held pushes dropped).
  qv::Sequence<qv::Ref<qv::Object>> LoadBuildModel(std::string key, std::uint64_t generation,
                                                   std::string modelPath, std::string what, std::string name);

  std::map<std::string, std::vector<std::function<void()>>, std::less<>> m_reserveMsg;
  std::map<std::string, std::uint64_t, std::less<>> buildGeneration_;  // by reserved key
  std::uint64_t nextBuild_ = 0;
  std::map<std::string, float, std::less<>> otherCharAsked_;  // key -> game time of the request
  std::uint64_t initGeneration_ = 0;
  std::string initKey_;  // reserved by the running "initchar" loader; empty when none runs
};
