#pragma once
// Canvas_CharacterSelect: the character selection screen "Canvas_Login/Intro_SelectCharacter" of an
// account with characters. Twelve slots of CharacterList, the player panel of the selected one, its
// dressed preview "SelectCharModel" with the reflection "SelectCharModel_Mirror", turning by drag,
// zoom by wheel and pinch, and the actions: start, delete, settings, a new character (class choice)
// and a further slot for a locked one.
//
// Every opening chooses the latest played character (the earliest of equal times; entry 0 when no
// time is later than 1990). A model build goes on after each of its waits only while its index is
// still the selection, so an overtaken build leaves nothing behind. From a start press on the
// screen takes no more presses until it is opened again or the server refuses the "save" (the
// refusal's box is the zone handlers'): one "save" per start.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

struct CharacterBasicInfo;
struct CharacterListInfo;

class Canvas_CharacterSelect : public qv::Component {
  QV_COMPONENT(Canvas_CharacterSelect)
 public:
  static void Methods(qv::MethodTable<Canvas_CharacterSelect>& m);

  static constexpr const char* kScreen = "Intro_SelectCharacter";
  static constexpr const char* kModel = "SelectCharModel";
  static constexpr const char* kMirror = "SelectCharModel_Mirror";
  static constexpr int kSlots = 12;
  static constexpr int kTextNotice = 72101;
  static constexpr int kTextBuySlot = 72006;
  static constexpr int kTextDelete = 72103;
  static constexpr float kMaxZoom = 0.25f;
  static constexpr float kMinZoom = -1.0f;  // never reached
  static constexpr float kStartDelay = 0.5f;
  static constexpr float kSaveDelay = 1.0f;

  int m_SelectCharNo = -1;
  float m_ZoomValue = 0;

  // The index chosen at an opening: the latest "lastConnect" after 1990, ties to the earlier
  // entry; 0 when none is later (and the list is not empty); -1 for an empty list.
  static int LatestPlayed();
  // Turn of the preview by character number 1..6, degrees.
  static float TurnOf(int n);

  void AZ_ShowCharList(int selectCharNo);
  qv::Sequence<> AZ_SelectCharacter(int SelectCharNo);
  void AZ_OnClick_Select(int SelectNo);
  qv::Sequence<> AZ_ChangeToSelectClass();
  void AZ_OnClick_Option();
  void AZ_OnClick_StartGame();
  void AZ_OnClick_DeleteChar();
  qv::Sequence<> AZ_GoToStartGame();
  // The "save" of the start was refused: presses are taken again, the selection kept.
  void AZ_OnStartRefused();
  void OnDrag(qv::Vec3 delta);

  bool started() const { return started_; }

  void OnEnable() override;
  void Update() override;

 private:
  void DrawSlot(int index, int selected);
  void DrawPanel(int index);
  void Zoom(float a);
  // Starts the build for `index`, whose first step runs at once against the old selection.
  void Select(int index);
  // The dressing of one model from the list entry.
  static void Dress(qv::Object* model, const CharacterListInfo& entry);

  bool started_ = false;
};
