#pragma once
// Canvas_Customize: the customization screen "Canvas_Login/Intro_Customize", the last step of a new
// character: three face-and-hair styles of the class and sex or a random one, skin and hair colour
// by three sliders, a random or the default colour, turning and zoom, the name check, the
// confirmation box "Wnd_CreateCharacter" and "createchar".
//
// The sliders are set without their change events, so showing one colour never writes into the
// other. The create and back buttons are usable at every set-up and after every refusal, unless a
// "createchar" is outstanding: until its reply comes or its link closes (a reply without its
// outcome closes the link). Back and the back key wait meanwhile, so a success always hands over.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/color32.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Canvas_Customize : public qv::Component {
  QV_COMPONENT(Canvas_Customize)
 public:
  static void Methods(qv::MethodTable<Canvas_Customize>& m);

  static constexpr const char* kScreen = "Intro_Customize";
  static constexpr const char* kBox = "Wnd_CreateCharacter";
  static constexpr const char* kCreateButton = "Right_Info/Btn_CharacterCreate";
  static constexpr const char* kBackButton = "Btn_Back";
  static constexpr const char* kNameField = "Left_Info/InputField";
  static constexpr int kTextNameLength = 72007;
  static constexpr int kTextNameSpace = 72008;
  static constexpr int kTextConfirm = 72009;
  static constexpr int kRandomStyle = 99;
  static constexpr int kStyles = 10;
  static constexpr std::size_t kMinName = 2;
  static constexpr std::size_t kMaxName = 8;
  // Face and hair lists by character number 1..6.
  static constexpr std::array<std::array<int, 10>, 6> kFaceLists{{
      {5, 6, 0, 1, 2, 3, 4, 7, 8, 9},
      {3, 0, 2, 1, 4, 5, 6, 7, 8, 9},
      {5, 7, 8, 0, 2, 3, 6, 4, 1, 9},
      {0, 7, 2, 1, 3, 4, 5, 6, 8, 9},
      {7, 6, 8, 0, 1, 3, 4, 5, 8, 9},
      {3, 6, 0, 7, 2, 4, 5, 1, 8, 9},
  }};
  static constexpr std::array<std::array<int, 10>, 6> kHairLists{{
      {6, 7, 0, 1, 2, 3, 4, 5, 8, 9},
      {3, 6, 7, 0, 1, 2, 4, 5, 8, 9},
      {5, 7, 1, 0, 2, 3, 4, 6, 8, 9},
      {1, 7, 3, 0, 2, 4, 5, 6, 8, 9},
      {7, 5, 3, 0, 1, 2, 3, 5, 6, 9},
      {3, 7, 1, 0, 2, 4, 5, 6, 8, 9},
  }};

  int m_Class = 1;
  int m_Sex = 1;
  int m_Face = 0;
  int m_Hair = 0;
  int m_CharacterNo = 1;
  Color32 m_BasicFaceColor{240, 177, 166};
  Color32 m_BasicHairColor;
  Color32 m_FaceColor;
  Color32 m_HairColor;
  float m_ZoomValue = -1;
  int m_SelectHadePart = 1;
  std::array<int, 9> m_SPL{};
  std::array<int, 10> m_FaceList{};
  std::array<int, 10> m_HairList{};

  // What the client check says of a name: 0 when it passes, else the notice's text id.
  static int CheckName(const std::string& name);
  // A slider value as a colour component: truncated, 0.5 gives 127.
  static std::uint8_t Component(float value);
  // A "createchar" went out and is still unanswered on its link.
  static bool CreateOutstanding();
  // The reply to "createchar" came (the reply handler).
  static void CreateAnswered();
  static void Reset() { s_outstanding.reset(); }

  void AZ_SetCharacterInfo(int CharacterNo);
  void AZ_OnChange_HeadStyle(int HeadNo);
  qv::Sequence<> AZ_RandomHeadSet();
  void AZ_OnClick_ChangeColorStyle(int SelectPart);
  void AZ_SettingColor();
  void AZ_OnChange_ColorR();
  void AZ_OnChange_ColorG();
  void AZ_OnChange_ColorB();
  void AZ_OnClick_Random();
  void AZ_OnClick_Init();
  void OnDrag(qv::Vec3 delta);
  void AZ_OnClick_ChracterCreate();
  void AZ_OnClick_CancelCharCreate();
  void AZ_OnClick_CreateCharCreate();
  qv::Sequence<> AZ_SuccessCreateCharacter(qv::JsonPtr reply);
  void AZ_OnClick_BackCustomize();
  qv::Sequence<> AZ_ChangeToClassSelect();
  qv::Sequence<> AZ_RestoreCharArmorEquip();
  void AZ_OnClick_FaceHair(int BtnNo);

  void OnEnable() override;
  void Update() override;

 private:
  Color32* EditedColor();
  void OnChangeChannel(int channel);
  void ApplyHead(bool mirrorToo);
  void ShowBox(bool shown);
  void SetCreateUsable(bool usable);
  void PlaceCamera();
  void RandomHead();
  // The outstanding request's link went away.
  static bool LinkLost();
  // The link a "createchar" is outstanding on; none once answered.
  static inline std::optional<std::uint64_t> s_outstanding;
  bool waiting_ = false;
  bool leaving_ = false;
};
