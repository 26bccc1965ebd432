#pragma once
// The zone scene's bootstrap and key handler on "GameSystem". When the zone scene starts it
// restores the player record the loading scene stored, makes the map record current, creates the
// zone's managers and groups in a fixed order under fixed names, holds the screen black and
// connects to the channel server last. Every frame it handles the back key (closing the top window
// of a fixed priority list, or opening the system menu) and, in the test build, five debug keys.
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

class GameSystem : public qv::Component {
  QV_COMPONENT(GameSystem)
 public:
  static void Methods(qv::MethodTable<GameSystem>& m);

  // The root objects the bootstrap creates, in order.
  static constexpr std::string_view kCreated[] = {
      "QuestSystem", "GeneratorSound",   "Canvas_InGame", "ItemManager",           "ObjectGroup",
      "PetGroup",    "CharacterManager", "NPCManager",    "InteractionTouchWorld",
  };

  void Start() override;
  void Update() override;

  void AZ_BackBtnFunctionExceptions();
  // Test steps nothing in the game starts: a zone change through portal PortalID, and the opening
  // cutscene played over the zone with the local character as its player.
  static constexpr std::string_view kStartCutscene = "CutScene_Start";
  qv::Sequence<> LoadLoadingSceneTest(int PortalID);
  qv::Sequence<> LoadCutscene();

 private:
  void Bootstrap();
  void DebugKeys();
};
