#pragma once
// The inspection of another player, as the server's profile tells it: level, name, alliance, class,
// health and battle stats, the worn items in eleven slots, the activity history, the guild and a
// dressed preview "OtherCharView" filmed by "CharCamera2". It only shows; it sends nothing.
//
// The profile's names, guild names and ranks are shown as they stand, never used as format
// patterns; a class outside 1..3 shows no class icon or text, and a "lastConnect" that does not
// read leaves the first history row empty (one warning).
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "core/player_records.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct CharacterBasicInfo;

class Wnd_OtherCharInfo : public qv::screen::Window {
  QV_COMPONENT(Wnd_OtherCharInfo)
 public:
  static void Methods(qv::MethodTable<Wnd_OtherCharInfo>& m);
  static constexpr const char* kObjectName = "Wnd_OtherCharacter";
  static constexpr const char* kModelName = "OtherCharView";
  static constexpr const char* kCameraName = "CharCamera2";

  qv::Ref<qv::Object> m_CharObject;
  qv::Ref<qv::Object> m_CharViewCamera;

  void AZ_SetOtherCharInfo(const qv::JsonPtr& profile);
  qv::Sequence<> SetOtherCharView(std::shared_ptr<const CharacterBasicInfo> CharInfo);
  void AZ_SetEquipItemInfo(const CharacterBasicInfo& CharInfo);
  void AZ_InitEquipItemInfo();
  void AZ_OnClickClose();

  // The equipment of the character inspected in the open window; nullptr without one.
  static const EquipmentSlots* InspectedEquipment();

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void FillHistory(const nlohmann::ordered_json& c, int totalAttack);
  void FillGuild(const nlohmann::ordered_json& c);
  std::shared_ptr<const CharacterBasicInfo> record_;
};
