/*
 * Lets the player choose face, hair and colours for a new character, name it and send the creation
 * request. The members hold the current choice; the style and colour handlers change them and push
 * them to the preview and its mirror, and the same members go into the request. The create button
 * only checks the name and opens a confirmation box, whose own button sends. s_outstanding
 * remembers the link the request went out on, and waiting_ tells Update to free the buttons once
 * that request is answered or its link is lost. leaving_ marks a screen on its way out.
 */
#include "launch/canvas_customize.h"

#include <algorithm>
#include <optional>
#include <string>

#include "character/armor_equip.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "engine/world.h"
#include "launch/character_customize.h"
#include "launch/creation_common.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"

namespace {

// Indexes 0 to 2 match the style numbers; the random style has its own number and uses index 3.
constexpr const char* kStyleMarks[] = {
    "Left_Info/Style/Btn_Style_1/Select", "Left_Info/Style/Btn_Style_2/Select",
    "Left_Info/Style/Btn_Style_3/Select", "Left_Info/Style/Btn_Style_Random/Select"};
constexpr const char* kStyleButtons[] = {"Left_Info/Style/Btn_Style_1", "Left_Info/Style/Btn_Style_2",
                                         "Left_Info/Style/Btn_Style_3", "Left_Info/Style/Btn_Style_Random"};
constexpr const char* kSkinMark = "Left_Info/Color/Btn_Style_Skin/Select";
constexpr const char* kHairMark = "Left_Info/Color/Btn_Style_Hair/Select";
// In the order of the channel numbers 0, 1, 2 that OnChangeChannel and Channel use.
constexpr const char* kSliders[] = {"Right_Info/Color_Palette/RGB_Graph_R/Slider",
                                    "Right_Info/Color_Palette/RGB_Graph_G/Slider",
                                    "Right_Info/Color_Palette/RGB_Graph_B/Slider"};

// Null for a missing model as well as for one without the component, so callers need a single
// check.
ArmorEquip* Dresser(qv::Object* model) {
  return model ? model->GetComponent<ArmorEquip>() : nullptr;
}

void Notice(int textId) {
  if (UI_NoticeGroup* channel = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal, creation::kCanvas))
    channel->AZ_SetNoticeInfo(1, Texts::Get(textId), "", 0, 0, 3.5f, "");
}

// Returns a reference into the colour, so assigning to the result changes that colour. Any channel
// other than 0 or 1 means blue.
std::uint8_t& Channel(Color32& c, int channel) {
  return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

}  // namespace

void Canvas_Customize::Methods(qv::MethodTable<Canvas_Customize>& m) {
  m.Add<&Canvas_Customize::AZ_SetCharacterInfo>("AZ_SetCharacterInfo");
  m.Add<&Canvas_Customize::AZ_OnChange_HeadStyle>("AZ_OnChange_HeadStyle");
  m.Add<&Canvas_Customize::AZ_RandomHeadSet>("AZ_RandomHeadSet");
  m.Add<&Canvas_Customize::AZ_OnClick_ChangeColorStyle>("AZ_OnClick_ChangeColorStyle");
  m.Add<&Canvas_Customize::AZ_SettingColor>("AZ_SettingColor");
  m.Add<&Canvas_Customize::AZ_OnChange_ColorR>("AZ_OnChange_ColorR");
  m.Add<&Canvas_Customize::AZ_OnChange_ColorG>("AZ_OnChange_ColorG");
  m.Add<&Canvas_Customize::AZ_OnChange_ColorB>("AZ_OnChange_ColorB");
  m.Add<&Canvas_Customize::AZ_OnClick_Random>("AZ_OnClick_Random");
  m.Add<&Canvas_Customize::AZ_OnClick_Init>("AZ_OnClick_Init");
  m.Add<&Canvas_Customize::OnDrag>("OnDrag");
  m.Add<&Canvas_Customize::AZ_OnClick_ChracterCreate>("AZ_OnClick_ChracterCreate");
  m.Add<&Canvas_Customize::AZ_OnClick_CancelCharCreate>("AZ_OnClick_CancelCharCreate");
  m.Add<&Canvas_Customize::AZ_OnClick_CreateCharCreate>("AZ_OnClick_CreateCharCreate");
  m.Add<&Canvas_Customize::AZ_SuccessCreateCharacter>("AZ_SuccessCreateCharacter");
  m.Add<&Canvas_Customize::AZ_OnClick_BackCustomize>("AZ_OnClick_BackCustomize");
  m.Add<&Canvas_Customize::AZ_ChangeToClassSelect>("AZ_ChangeToClassSelect");
  m.Add<&Canvas_Customize::AZ_RestoreCharArmorEquip>("AZ_RestoreCharArmorEquip");
  m.Add<&Canvas_Customize::AZ_OnClick_FaceHair>("AZ_OnClick_FaceHair");
}

// Returns 0 for a usable name, otherwise the id of the text that explains the refusal. Length is
// counted in UTF-16 units, not bytes or visible characters: a Hangul syllable counts 1 though it
// takes 3 bytes in UTF-8, and a character outside the basic plane counts 2. Both limits are
// themselves allowed.
int Canvas_Customize::CheckName(const std::string& name) {
  const std::size_t units = qv::Utf16Length(name);
  if (units < kMinName || units > kMaxName) return kTextNameLength;
  if (name.find(' ') != std::string::npos) return kTextNameSpace;
  return 0;
}

// The clamp keeps the cast within 0 to 255. The fraction is cut off, not rounded: 0.5 gives 127.
std::uint8_t Canvas_Customize::Component(float value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255);
}

// True only if a request was sent and its reply can no longer come on the same link. Comparing
// generations catches a socket that is connected again but on a newer link than the request used.
bool Canvas_Customize::LinkLost() {
  if (!s_outstanding) return false;
  qv::Object* o = qv::Object::Find("ClientSocket");
  const ClientSocket* socket = o ? o->GetComponent<ClientSocket>() : nullptr;
  return !socket || !socket->isConnected() || socket->linkGeneration() != *s_outstanding;
}

// Only reads the state: a request with a lost link counts as over here, but its record stays until
// Update or CreateAnswered clears it.
bool Canvas_Customize::CreateOutstanding() {
  return s_outstanding && !LinkLost();
}

// Clears the record and touches no button; a screen that is waiting notices it in its next Update.
void Canvas_Customize::CreateAnswered() {
  s_outstanding.reset();
}

// ---- Set-up -----------------------------------------------------------------------------------

void Canvas_Customize::OnEnable() {
  leaving_ = false;
  ShowBox(false);
  // Chosen before AZ_SetCharacterInfo runs, because the sliders filled there show the colour of
  // the selected part. 1 is the skin, matching the mark shown below.
  m_SelectHadePart = 1;
  boxes::Show(object(), kHairMark, false);
  boxes::Show(object(), kSkinMark, true);
  boxes::SetTrigger(object(), "Appear");
  // -1 is the near end of the zoom, so the first wheel or pinch step starts from the close view.
  m_ZoomValue = -1;
  // The request record is static and outlives an opening, so a screen reopened before the reply
  // starts with its buttons still locked.
  waiting_ = CreateOutstanding();
  SetCreateUsable(!waiting_);
  AZ_SetCharacterInfo(Global::SelectCharNo);
}

// Resets the whole choice to the defaults of this character number. The entered name is cleared
// even when the number is not valid; everything else is then left alone.
void Canvas_Customize::AZ_SetCharacterInfo(int CharacterNo) {
  PlayerInfo::CharName.clear();
  if (!creation::ValidNumber(CharacterNo)) return;
  // Numbers count from 1 and the tables from 0: number 3 reads entry 2 of the face, hair and hair
  // colour tables.
  const auto i = static_cast<std::size_t>(CharacterNo - 1);
  m_CharacterNo = CharacterNo;
  m_Class = creation::ClassOf(CharacterNo);
  m_Sex = creation::SexOf(CharacterNo);
  m_FaceList = kFaceLists[i];
  m_HairList = kHairLists[i];
  m_Face = m_FaceList[0];
  m_Hair = m_HairList[0];
  m_BasicHairColor = Character_Customize::HairColor[i];
  m_FaceColor = m_BasicFaceColor;
  m_HairColor = m_BasicHairColor;
  // Both colours are set here because AZ_SettingColor below paints only the selected part; the
  // hair would otherwise keep its former colour.
  for (qv::Object* model : {creation::PreviewModel(), creation::PreviewMirror()}) {
    if (ArmorEquip* d = Dresser(model)) {
      d->SetCustomSkinColor(m_FaceColor.ToColor());
      d->SetCustomHairColor(m_HairColor.ToColor());
    }
  }
  AZ_OnChange_HeadStyle(0);
  AZ_SettingColor();
}

// ---- Styles -----------------------------------------------------------------------------------

void Canvas_Customize::RandomHead() {
  m_Face = m_FaceList[static_cast<std::size_t>(qv::Random::Range(0, kStyles))];
  m_Hair = m_HairList[static_cast<std::size_t>(qv::Random::Range(0, kStyles))];
}

void Canvas_Customize::ApplyHead(bool mirrorToo) {
  for (qv::Object* model : {creation::PreviewModel(), mirrorToo ? creation::PreviewMirror() : nullptr}) {
    if (ArmorEquip* d = Dresser(model)) {
      d->ChangeFace(m_Face, false);
      d->ChangeHair(m_Hair, false);
    }
  }
}

// A fixed style takes face and hair from the same position of their lists, while the random one
// draws them apart. All marks are cleared before the chosen one is shown, so at most one is lit.
void Canvas_Customize::AZ_OnChange_HeadStyle(int HeadNo) {
  // Only the three styles and the random one exist.
  if (HeadNo != kRandomStyle && (HeadNo < 0 || HeadNo >= kStyles)) return;
  if (HeadNo == kRandomStyle) {
    RandomHead();
  } else {
    m_Face = m_FaceList[static_cast<std::size_t>(HeadNo)];
    m_Hair = m_HairList[static_cast<std::size_t>(HeadNo)];
  }
  ApplyHead(true);
  for (const char* mark : kStyleMarks) boxes::Show(object(), mark, false);
  // Styles 4..10 are reached by number only and have no mark.
  if (HeadNo == kRandomStyle) {
    boxes::Show(object(), kStyleMarks[3], true);
  } else if (HeadNo <= 2) {
    boxes::Show(object(), kStyleMarks[HeadNo], true);
  }
}

// Shows three random heads 0.35 s apart and keeps the last, about 1.05 s in all. The style buttons
// are locked meanwhile, so a press on them cannot change the head between two draws.
qv::Sequence<> Canvas_Customize::AZ_RandomHeadSet() {
  const auto setButtons = [this](bool on) {
    for (const char* path : kStyleButtons) {
      qv::Object* b = object()->FindChild(path);
      if (auto* button = b ? b->GetComponent<qv::Button>() : nullptr) button->SetInteractable(on);
    }
  };
  setButtons(false);
  for (int i = 0; i < 3; ++i) {
    RandomHead();
    ApplyHead(true);
    co_await qv::Seconds(0.35f);
  }
  setButtons(true);
}

void Canvas_Customize::AZ_OnClick_FaceHair(int BtnNo) {
  if (BtnNo < 0 || BtnNo >= static_cast<int>(m_SPL.size())) return;
  // Entries are stored one above the real number, so 0 means empty: an entry of 5 selects number
  // 4.
  const int number = m_SPL[static_cast<std::size_t>(BtnNo)] - 1;
  // The table is never filled, so its buttons ask for nothing.
  if (number < 0) return;
  ArmorEquip* d = Dresser(creation::PreviewModel());
  if (m_SelectHadePart == 2) {
    m_Hair = number;
    if (d) d->ChangeHair(m_Hair, false);
  } else if (m_SelectHadePart == 1) {
    m_Face = number;
    if (d) d->ChangeFace(m_Face, false);
  }
}

// ---- Colours ----------------------------------------------------------------------------------

Color32* Canvas_Customize::EditedColor() {
  if (m_SelectHadePart == 1) return &m_FaceColor;
  if (m_SelectHadePart == 2) return &m_HairColor;
  return nullptr;
}

// Another part number keeps the marks as they are, and AZ_SettingColor then returns without
// painting.
void Canvas_Customize::AZ_OnClick_ChangeColorStyle(int SelectPart) {
  m_SelectHadePart = SelectPart;
  if (SelectPart == 2) {
    boxes::Show(object(), kHairMark, true);
    boxes::Show(object(), kSkinMark, false);
  } else if (SelectPart == 1) {
    boxes::Show(object(), kHairMark, false);
    boxes::Show(object(), kSkinMark, true);
  }
  AZ_SettingColor();
}

// Brings the models and sliders in line with the edited colour. Every change of a colour ends
// here, so a handler only has to write the member first.
void Canvas_Customize::AZ_SettingColor() {
  const Color32* color = EditedColor();
  if (!color) return;
  for (qv::Object* model : {creation::PreviewModel(), creation::PreviewMirror()}) {
    if (ArmorEquip* d = Dresser(model)) {
      if (m_SelectHadePart == 2) {
        d->SetCustomHairColor(color->ToColor());
      } else {
        d->SetCustomSkinColor(color->ToColor());
      }
    }
  }
  const std::uint8_t components[] = {color->r, color->g, color->b};
  for (int c = 0; c < 3; ++c) {
    qv::Object* o = object()->FindChild(kSliders[c]);
    // Without the change event: showing one colour must not write into the colour being shown.
    if (auto* slider = o ? o->GetComponent<qv::Slider>() : nullptr)
      slider->SetValueWithoutNotify(components[c] / 255.0f);
  }
}

// Takes one channel from its slider and leaves the other two alone. The refresh then sets the
// slider to the stored step: 0.5 is kept as 127 and shown as about 0.498.
void Canvas_Customize::OnChangeChannel(int channel) {
  qv::Object* o = object()->FindChild(kSliders[channel]);
  auto* slider = o ? o->GetComponent<qv::Slider>() : nullptr;
  if (Color32* color = EditedColor(); color && slider) Channel(*color, channel) = Component(slider->value());
  AZ_SettingColor();
}

void Canvas_Customize::AZ_OnChange_ColorR() {
  OnChangeChannel(0);
}
void Canvas_Customize::AZ_OnChange_ColorG() {
  OnChangeChannel(1);
}
void Canvas_Customize::AZ_OnChange_ColorB() {
  OnChangeChannel(2);
}

void Canvas_Customize::AZ_OnClick_Random() {
  if (Color32* color = EditedColor()) {
    color->r = static_cast<std::uint8_t>(qv::Random::Range(0, 256));
    color->g = static_cast<std::uint8_t>(qv::Random::Range(0, 256));
    color->b = static_cast<std::uint8_t>(qv::Random::Range(0, 256));
    // Only the three visible channels are drawn; the colour stays fully opaque.
    color->a = 255;
  }
  AZ_SettingColor();
}

// Resets only the part being edited; the other colour and the chosen face and hair stay.
void Canvas_Customize::AZ_OnClick_Init() {
  if (m_SelectHadePart == 2) m_HairColor = m_BasicHairColor;
  if (m_SelectHadePart == 1) m_FaceColor = m_BasicFaceColor;
  AZ_SettingColor();
}

// ---- Turning and zoom -------------------------------------------------------------------------

void Canvas_Customize::OnDrag(qv::Vec3 delta) {
  // With two fingers down the movement belongs to the pinch in Update.
  if (qv::Input::touchCount() == 2) return;
  const float degrees = -(delta.x * Global::CameraRotateReverse);
  creation::Turn(creation::PreviewModel(), degrees);
  creation::Turn(creation::PreviewMirror(), degrees);
}

void Canvas_Customize::Update() {
  const float wheel = qv::Input::MouseScroll();
  if (wheel != 0) {
    // A scroll of 1 adds -0.2, so five of them go from the far view at 0 to the near one at -1.
    m_ZoomValue = std::clamp(m_ZoomValue + wheel / -5, -1.0f, 0.0f);
    PlaceCamera();
  }
  float previous = 0, current = 0;
  if (creation::Pinch(previous, current)) {
    // Divided by 10 where the class explanation screen uses 20, so the same pinch zooms twice as
    // far here.
    m_ZoomValue = std::clamp(m_ZoomValue + (previous - current) / 10, -1.0f, 0.0f);
    PlaceCamera();
  }
  // A request refused, or whose link closed before its reply: the player may send again or go
  // back. A success leaves them as they are while the screen hands over.
  if (waiting_ && !CreateOutstanding()) {
    // Needed for a lost link, where no answer has cleared the record.
    s_outstanding.reset();
    waiting_ = false;
    if (!leaving_) SetCreateUsable(true);
  }
}

// Blends position and rotation between the class anchor at zoom 0 and this number's own near
// anchor at -1. If either anchor or the camera is missing, the camera stays where it is.
void Canvas_Customize::PlaceCamera() {
  const qv::Object* far = creation::ClassAnchor(Global::SelectCharNo);
  const qv::Object* near = creation::Anchor("CharacterZoomIn_" + std::to_string(Global::SelectCharNo));
  qv::Object* camera = creation::MainCamera();
  if (!far || !near || !camera) return;
  const float t = -m_ZoomValue;
  camera->SetPosition(qv::Vec3::Lerp(far->position(), near->position(), t));
  camera->SetRotation(qv::Quat::Slerp(far->rotation(), near->rotation(), t));
}

// ---- Name and creation ------------------------------------------------------------------------

void Canvas_Customize::ShowBox(bool shown) {
  qv::Object* box = object()->FindChild(kBox);
  // Returning when nothing changes keeps WriteShown and WriteHidden to real openings and closings,
  // such as when OnEnable hides a box that is already hidden.
  if (!box || box->activeSelf() == shown) return;
  box->SetActive(shown);
  if (shown) {
    qv::screen::WriteShown(box);
  } else {
    qv::screen::WriteHidden(kBox);
  }
}

void Canvas_Customize::SetCreateUsable(bool usable) {
  // Back waits with the create button: a success arriving after Back would find the preview gone
  // and class choice on the screen while the server already holds the character.
  for (const char* path : {kCreateButton, kBackButton}) {
    qv::Object* b = object()->FindChild(path);
    if (auto* button = b ? b->GetComponent<qv::Button>() : nullptr) button->SetInteractable(usable);
  }
}

// Sends nothing yet. The name is stored before the check because the confirmation text and the
// later request both read it from PlayerInfo; a refused name gets a notice and no box.
void Canvas_Customize::AZ_OnClick_ChracterCreate() {
  qv::Object* field = object()->FindChild(kNameField);
  auto* input = field ? field->GetComponent<qv::InputField>() : nullptr;
  PlayerInfo::CharName = input ? input->text() : std::string();
  if (const int refusal = CheckName(PlayerInfo::CharName)) {
    Notice(refusal);
    return;
  }
  boxes::SetLabel(object(), std::string(kBox) + "/Message",
                  qv::Format(Texts::Get(kTextConfirm), PlayerInfo::CharName));
  ShowBox(true);
}

void Canvas_Customize::AZ_OnClick_CancelCharCreate() {
  ShowBox(false);
}

// Locks the buttons and closes the box before sending. A further press does nothing while a
// request is still open.
void Canvas_Customize::AZ_OnClick_CreateCharCreate() {
  if (CreateOutstanding()) return;
  SetCreateUsable(false);
  ShowBox(false);
  ClientSocket* socket = ClientSocket::GetInstance();
  socket->ReqCreateChar(PlayerInfo::CharName, m_Class, m_Sex, m_Face, m_Hair, m_FaceColor, m_HairColor);
  // Asked after the send: only a live link can bring a reply, so only then is its generation
  // recorded. Otherwise nothing would end the wait, and the buttons are given back at once.
  if (socket->isConnected()) {
    s_outstanding = socket->linkGeneration();
    waiting_ = true;
  } else {
    SetCreateUsable(true);
  }
}

// The reply is taken by value so that it lives in the sequence across the wait and can still be
// passed on afterwards.
qv::Sequence<> Canvas_Customize::AZ_SuccessCreateCharacter(qv::JsonPtr reply) {
  // Update sees the answered request during the exit; this flag keeps it from enabling the buttons
  // again.
  leaving_ = true;
  boxes::SetTrigger(object(), "Disappear");
  if (Character_Customize* preview = Character_Customize::Find())
    preview->AZ_SetCamera_CharCustomize(Global::SelectCharNo);
  co_await qv::Seconds(0.75f);
  qv::SendAt("LoginSystem", "AZ_OnCreateCharacter", reply);
  creation::SetShown(kScreen, false);
}

void Canvas_Customize::AZ_OnClick_BackCustomize() {
  // Checked here as well as through the locked button, so a call by name cannot leave while a
  // request is open either.
  if (leaving_ || CreateOutstanding()) return;
  leaving_ = true;
  StartSequence(AZ_ChangeToClassSelect(), "AZ_ChangeToClassSelect");
}

qv::Sequence<> Canvas_Customize::AZ_ChangeToClassSelect() {
  // The preview is removed first; the screen stays for its 0.75 s exit and is hidden only after
  // the class choice has been reopened.
  if (qv::Object* owner = qv::Object::Find(creation::kPreviewOwner)) qv::Object::Destroy(owner);
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.75f);
  creation::ReopenClassChoice();
  creation::SetShown(kScreen, false);
}

// Gives the main preview its class's starting weapon again and undoes the turning by drag. Relies
// on m_Class, which AZ_SetCharacterInfo sets.
qv::Sequence<> Canvas_Customize::AZ_RestoreCharArmorEquip() {
  qv::Object* model = creation::PreviewModel();
  if (ArmorEquip* d = Dresser(model)) {
    // The two tables count differently: recruitArmors starts at class 1, hence the subtraction,
    // while weaponBackSocket is indexed by the class number itself. Class 2 reads row 1 of the
    // first and entry 2 of the second.
    const int weapon =
        Global::recruitArmors[static_cast<std::size_t>(m_Class - 1)]
                             [static_cast<std::size_t>(Global::Index(Global::EquipPos::Weapon))];
    d->EquipWeapon(weapon, std::string(Global::weaponBackSocket[static_cast<std::size_t>(m_Class)]), 1, 1, 1,
                   Global::WeaponEquip::Single, true);
    model->SetLocalRotation(qv::Quat::Identity());
  }
  // Ends one frame after the change, whether or not a model was there to dress.
  co_await qv::NextFrame{};
}
