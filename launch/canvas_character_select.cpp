/*
 * Runs the character selection: it draws the slots and the info panel from
 * CharacterList::CharList, builds the chosen character's model with a mirrored twin, and leads on
 * to the game, the class choice or a popup. m_SelectCharNo ties the parts together: Select stores
 * it, the presses act on it, and AZ_SelectCharacter compares with it after its waits so that an
 * outdated build gives up. started_ shuts out the presses from the start of the game until
 * AZ_OnStartRefused clears it. AZ_GoToStartGame fades the screen, waits, and then sends the save
 * request with the character's map.
 */
#include "launch/canvas_character_select.h"

#include <array>
#include <memory>
#include <string>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/alliance_names.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "launch/character_list.h"
#include "launch/creation_common.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_type01.h"
#include "settings/wnd_option.h"

namespace {

constexpr const char* kSlotRoot = "Right_Info/CharacterSlot/ScrollView/Viewport/Content/Btn_CharacterSlot_";
constexpr const char* kPanel = "Left_Info/PlayerInfo";
// The tables of six are indexed by creation::NumberOf(class, sex) - 1, those of three by class or
// alliance - 1. Each use needs its number checked first.
constexpr std::array<float, 6> kTurns{-10, -40, 0, 10, 15, -10};
constexpr std::array<const char*, 6> kFaceIcons{"Icon/Character/Img_HMW.png", "Icon/Character/Img_HWW.png",
                                                "Icon/Character/Img_HMG.png", "Icon/Character/Img_HWG.png",
                                                "Icon/Character/Img_HME.png", "Icon/Character/Img_HWE.png"};
constexpr std::array<const char*, 3> kEmblems{"Icon/Logo/Emblem_White_Warrior.png",
                                              "Icon/Logo/Emblem_White_Ghost.png",
                                              "Icon/Logo/Emblem_White_Esper.png"};
constexpr std::array<int, 3> kClassNames{80121, 80122, 80123};
constexpr std::array<const char*, 3> kAllianceMarks{"Icon/Logo/Alliance_1.png", "Icon/Logo/Alliance_2.png",
                                                    "Icon/Logo/Alliance_3.png"};
// Sheath bone of the selection preview's weapon by class 1..3.
constexpr std::array<const char*, 3> kWeaponBones{"WeaponSocket_B", "WeaponSocket_B_Gun", "WeaponSocket_R"};

// Guards the lookups by class - 1: class 0 would turn into a huge std::size_t and read far outside
// the table.
bool ValidClass(int cls) {
  return cls >= 1 && cls <= 3;
}
bool ValidAlliance(int alliance) {
  return alliance >= 1 && alliance <= 3;
}

void DestroyNamed(const char* name) {
  if (qv::Object* o = qv::Object::Find(name)) qv::Object::Destroy(o);
}

void SetPicture(qv::Object* root, const std::string& path, const char* picture) {
  notice_util::SetPicture(root, path, picture);
}

// Goes through the Ref at each call, so a model destroyed during a wait gives nullptr and not a
// stale component pointer.
ArmorEquip* DresserOf(const qv::Ref<qv::Object>& model) {
  qv::Object* o = model.get();
  return o ? o->GetComponent<ArmorEquip>() : nullptr;
}

}  // namespace

void Canvas_CharacterSelect::Methods(qv::MethodTable<Canvas_CharacterSelect>& m) {
  m.Add<&Canvas_CharacterSelect::AZ_ShowCharList>("AZ_ShowCharList");
  m.Add<&Canvas_CharacterSelect::AZ_SelectCharacter>("AZ_SelectCharacter");
  m.Add<&Canvas_CharacterSelect::AZ_OnClick_Select>("AZ_OnClick_Select");
  m.Add<&Canvas_CharacterSelect::AZ_ChangeToSelectClass>("AZ_ChangeToSelectClass");
  m.Add<&Canvas_CharacterSelect::AZ_OnClick_Option>("AZ_OnClick_Option");
  m.Add<&Canvas_CharacterSelect::AZ_OnClick_StartGame>("AZ_OnClick_StartGame");
  m.Add<&Canvas_CharacterSelect::AZ_OnStartRefused>("AZ_OnStartRefused");
  m.Add<&Canvas_CharacterSelect::AZ_OnClick_DeleteChar>("AZ_OnClick_DeleteChar");
  m.Add<&Canvas_CharacterSelect::OnDrag>("OnDrag");
}

// Only a strictly later time replaces the candidate, so of two characters with equal times the
// earlier one in the list wins. The result is -1 for an empty list only, and otherwise a valid
// index.
int Canvas_CharacterSelect::LatestPlayed() {
  const auto& list = CharacterList::CharList;
  qv::DateTime latest{1990, 1, 1, 0, 0, 0, 0};
  int index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].lastConnectTime > latest) {
      latest = list[i].lastConnectTime;
      index = static_cast<int>(i);
    }
  }
  // Nobody played after 1990: the first character rather than no selection at all.
  if (index < 0 && !list.empty()) index = 0;
  return index;
}

float Canvas_CharacterSelect::TurnOf(int n) {
  return creation::ValidNumber(n) ? kTurns[static_cast<std::size_t>(n - 1)] : 0.0f;
}

// ---- Opening and drawing ----------------------------------------------------------------------

void Canvas_CharacterSelect::OnEnable() {
  // The screen is hidden and shown again, so the state left from its last showing is cleared here;
  // with started_ still true, the presses would be ignored.
  started_ = false;
  // With -1, the early return in AZ_SelectCharacter does not match a real index, so the model is
  // built again even if the same character is selected as before. For an empty list the index is
  // -1 as well, and the sequence ends at once.
  m_SelectCharNo = -1;
  boxes::SetTrigger(object(), "Appear");
  if (qv::Object* camera = creation::MainCamera()) {
    camera->SetPosition({0, 1, -11});
    camera->SetRotation(qv::Quat::Identity());
  }
  const int index = LatestPlayed();
  AZ_ShowCharList(index);
  Select(index);
}

void Canvas_CharacterSelect::Select(int index) {
  // The order matters: the sequence's first test compares with the previous m_SelectCharNo, its
  // later ones with the new value. If the index were stored first, the two would match at once and
  // no model would be built.
  StartSequence(AZ_SelectCharacter(index), "AZ_SelectCharacter");
  m_SelectCharNo = index;
}

void Canvas_CharacterSelect::AZ_ShowCharList(int selectCharNo) {
  for (int k = 1; k <= kSlots; ++k) DrawSlot(k - 1, selectCharNo);
  DrawPanel(selectCharNo);
}

// Each slot shows a character, a plus or a lock. With 2 characters and MaxCharacterSlot 4, indices
// 0 and 1 show characters, 2 and 3 the plus, and those from 4 on the lock.
void Canvas_CharacterSelect::DrawSlot(int index, int selected) {
  const auto& list = CharacterList::CharList;
  const std::string slot = kSlotRoot + std::to_string(index + 1);
  qv::Object* root = object();
  if (index < static_cast<int>(list.size())) {
    const CharacterListInfo& c = list[static_cast<std::size_t>(index)];
    boxes::Show(root, slot + "/Create", false);
    boxes::Show(root, slot + "/Character", true);
    const int n = creation::NumberOf(c.Class, c.Sex);
    // Without a valid number the slot keeps the picture it had, as it does for the class emblem
    // below.
    if (n > 0) SetPicture(root, slot + "/Character/Face", kFaceIcons[static_cast<std::size_t>(n - 1)]);
    boxes::SetLabel(root, slot + "/Character/Level", "Lv." + std::to_string(c.Level));
    boxes::SetLabel(root, slot + "/Character/NickName", c.Name);
    if (ValidClass(c.Class))
      SetPicture(root, slot + "/Character/Emblem_Class", kEmblems[static_cast<std::size_t>(c.Class - 1)]);
    const bool marked = ValidAlliance(c.Alliance);
    boxes::Show(root, slot + "/Character/Alliance", marked);
    if (marked)
      SetPicture(root, slot + "/Character/Alliance",
                 kAllianceMarks[static_cast<std::size_t>(c.Alliance - 1)]);
    boxes::Show(root, slot + "/Character/Select", index == selected);
    return;
  }
  boxes::Show(root, slot + "/Character", false);
  boxes::Show(root, slot + "/Create", true);
  const bool free = index < Global::MaxCharacterSlot;
  boxes::Show(root, slot + "/Create/Plus", free);
  boxes::Show(root, slot + "/Create/Lock", !free);
}

void Canvas_CharacterSelect::DrawPanel(int index) {
  const auto& list = CharacterList::CharList;
  // An index outside the list, such as -1 for an empty one, leaves the panel as it was.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  const CharacterListInfo& c = list[static_cast<std::size_t>(index)];
  qv::Object* panel = object()->FindChild(kPanel);
  if (!panel) return;
  const bool marked = ValidAlliance(c.Alliance);
  boxes::Show(panel, "Alliance", marked);
  boxes::Show(panel, "Alliance_Name", marked);
  if (marked) {
    SetPicture(panel, "Alliance", kAllianceMarks[static_cast<std::size_t>(c.Alliance - 1)]);
    boxes::SetLabel(panel, "Alliance_Name", Texts::Get(alliance_names::TextId(c.Alliance)));
  }
  if (ValidClass(c.Class)) {
    SetPicture(panel, "Class_Emblem", kEmblems[static_cast<std::size_t>(c.Class - 1)]);
    boxes::SetLabel(panel, "Class", Texts::Get(kClassNames[static_cast<std::size_t>(c.Class - 1)]));
  }
  boxes::SetLabel(panel, "Level", "Lv." + std::to_string(c.Level));
  boxes::SetLabel(panel, "NickName", c.Name);
  const Table_Map* maps = TableInfo::Map();
  if (const MapInfo* map = maps ? maps->Item(c.LastConnectMapID, 0) : nullptr)
    boxes::SetLabel(panel, "MapName", Texts::Of(map->name));
}

// ---- The preview ------------------------------------------------------------------------------

void Canvas_CharacterSelect::Dress(qv::Object* model, const CharacterListInfo& entry) {
  // The colours are set before the armour goes on. A model without an ArmorEquip is left
  // undressed.
  auto* dresser = model ? model->GetComponent<ArmorEquip>() : nullptr;
  if (!dresser) return;
  dresser->SetCustomHairColor(entry.hairColor.ToColor());
  dresser->SetCustomSkinColor(entry.skinColor.ToColor());
  const int cls = entry.Class;
  for (Global::EquipPos pos :
       {Global::EquipPos::Chest, Global::EquipPos::Gloves, Global::EquipPos::Legs, Global::EquipPos::Pants}) {
    const auto& item = entry.Equipments[static_cast<std::size_t>(Global::Index(pos))];
    // An empty armour position gets the class's basic piece at grade 1, so the preview is not bare
    // there. With an unknown class there is no basic set to take it from, and the position is
    // skipped.
    if (item) {
      dresser->WearArmor(pos, item->ID, item->Grade, true);
    } else if (ValidClass(cls)) {
      dresser->WearArmor(pos,
                         Global::basicArmors[static_cast<std::size_t>(cls - 1)]
                                            [static_cast<std::size_t>(Global::Index(pos))],
                         1, true);
    }
  }
  const auto& weapon = entry.Equipments[static_cast<std::size_t>(Global::Index(Global::EquipPos::Weapon))];
  // The weapon has no basic replacement: a character without one is shown unarmed. The class check
  // protects the bone lookup.
  if (weapon && ValidClass(cls)) {
    dresser->EquipWeapon(weapon->ID, kWeaponBones[static_cast<std::size_t>(cls - 1)], weapon->Grade,
                         weapon->Level, weapon->Intension, Global::WeaponEquip::Single, true);
  }
}

qv::Sequence<> Canvas_CharacterSelect::AZ_SelectCharacter(int SelectCharNo) {
  // Picking the character already selected keeps its model and avoids a second load.
  if (m_SelectCharNo == SelectCharNo) co_return;
  // The old models go before the index is checked, so a selection of nothing does not leave the
  // previous character standing.
  DestroyNamed(kModel);
  DestroyNamed(kMirror);
  const auto& list = CharacterList::CharList;
  if (SelectCharNo < 0 || SelectCharNo >= static_cast<int>(list.size())) co_return;
  // A copy, because the list may change while the sequence waits below, and a reference into it
  // could then dangle.
  const CharacterListInfo entry = list[static_cast<std::size_t>(SelectCharNo)];
  auto info = std::make_shared<CharacterBasicInfo>();
  info->Class = entry.Class;
  info->Sex = entry.Sex;
  info->Tribe = 1;
  const int n = creation::NumberOf(entry.Class, entry.Sex);
  m_ZoomValue = 0;
  // The zoom is counted from this anchor, which is why m_ZoomValue goes back to 0 together with
  // the camera.
  if (n > 0) creation::PlaceCameraAt(creation::ClassAnchor(n));
  // A class or sex without a model: the slot and the panel stand, nothing is built.
  if (n == 0) {
    qv::Log::Warning("character selection: character " + std::to_string(SelectCharNo) + " has class " +
                     std::to_string(entry.Class) + " and sex " + std::to_string(entry.Sex) +
                     ", for which there is no model");
    co_return;
  }
  const std::string code = Global::MakeShortcutName(entry.Sex, entry.Class);
  auto load = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated("character", "Prefabs/" + code, load);
  // False as soon as another character is picked. It is asked after the waits for the load and for
  // the frames in the loop, since a newer selection uses the same two object names and this one
  // must not go on building beside it.
  const auto still = [&] { return m_SelectCharNo == SelectCharNo; };
  if (!still() || !load->asset) co_return;

  const int layer = creation::ViewLayer();
  // Refs rather than pointers: a later selection or AZ_ChangeToSelectClass can destroy the models
  // by name during the waits.
  std::array<qv::Ref<qv::Object>, 2> models;
  for (std::size_t i = 0; i < models.size(); ++i) {
    qv::Object* model = qv::Assets::Instantiate(load->asset, nullptr, i == 0 ? kModel : kMirror);
    if (!model) co_return;
    model->SetPosition({0, 0, 0});
    model->SetRotation(qv::Quat::Identity());
    // The second model is loaded and dressed exactly like the first; only this scale makes it the
    // mirror image.
    if (i == 1) model->SetLocalScale(creation::kMirrorScale);
    ArmorEquip::SetLayer(model, layer);
    models[i] = model;
    ArmorEquip* dresser = DresserOf(models[i]);
    if (!dresser) co_return;
    dresser->SetCharInfo(info);
    dresser->ChangeFace(entry.Face, true);
    // Face, hair and clothing go on in separate frames. After each wait the selection and the
    // model are both checked again, and the component is fetched anew, because either may have
    // gone in the meantime.
    co_await qv::EndOfFrame{};
    if (!still() || !(dresser = DresserOf(models[i]))) co_return;
    dresser->ChangeHair(entry.Hair, true);
    co_await qv::EndOfFrame{};
    if (!still() || !models[i].get()) co_return;
    Dress(models[i].get(), entry);
  }
  // Both models are turned together once both are dressed. TurnOf gives the angle for the
  // character number: 2 gives -40, and an invalid number 0.
  for (const auto& model : models) creation::FaceAhead(model.get(), TurnOf(n));
  co_await qv::NextFrame{};
}

void Canvas_CharacterSelect::OnDrag(qv::Vec3 delta) {
  // Two fingers are a pinch, which Update turns into zoom; without this test the same gesture
  // would also spin the model.
  if (qv::Input::touchCount() == 2) return;
  // With CameraRotateReverse at 1, a drag of 10 to the right gives -10 degrees; at -1 it gives 10.
  // The model and its mirror get the same angle, so they stay in step.
  const float degrees = -(delta.x * Global::CameraRotateReverse);
  creation::Turn(qv::Object::Find(kModel), degrees);
  creation::Turn(qv::Object::Find(kMirror), degrees);
}

void Canvas_CharacterSelect::Update() {
  const float wheel = qv::Input::MouseScroll();
  // Wheel and pinch are scaled differently: a wheel step of 1 moves the camera by 0.2, and a pinch
  // that widens by 5 moves it by 0.5. Both can apply in one frame.
  if (wheel != 0) Zoom(wheel / 5);
  float previous = 0, current = 0;
  if (creation::Pinch(previous, current)) Zoom((current - previous) / 10);
}

void Canvas_CharacterSelect::Zoom(float a) {
  // The new value is stored only after the camera has moved, so a refused step or a missing camera
  // leaves the two in step. The lower bound itself is excluded and the upper one allowed.
  const float next = m_ZoomValue + a;
  // A step past a bound is ignored whole.
  if (!(next > kMinZoom && next <= kMaxZoom)) return;
  qv::Object* camera = creation::MainCamera();
  if (!camera) return;
  camera->SetPosition(camera->position() + camera->forward() * a);
  m_ZoomValue = next;
}

// ---- Presses ----------------------------------------------------------------------------------

void Canvas_CharacterSelect::AZ_OnClick_Select(int SelectNo) {
  // SelectNo is the 0-based slot. With 2 characters and MaxCharacterSlot 4, slot 1 selects a
  // character, slot 3 goes to the class choice, and slot 4 offers to buy a slot.
  if (started_ || SelectNo < 0) return;
  const int count = static_cast<int>(CharacterList::CharList.size());
  if (SelectNo < count) {
    AZ_ShowCharList(SelectNo);
    Select(SelectNo);
    return;
  }
  if (SelectNo < Global::MaxCharacterSlot) {
    StartSequence(AZ_ChangeToSelectClass(), "AZ_ChangeToSelectClass");
    return;
  }
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::BuyCharacterSlot), Texts::Get(kTextNotice),
                         Texts::Get(kTextBuySlot), 0, "", {}, qv::Object::Find(creation::kCanvas));
}

qv::Sequence<> Canvas_CharacterSelect::AZ_ChangeToSelectClass() {
  // The models are created without a parent, so hiding the screen would leave them standing; they
  // are removed by name first.
  DestroyNamed(kModel);
  DestroyNamed(kMirror);
  boxes::SetTrigger(object(), "Disappear");
  // Gives the Disappear animation time to play before the screen is hidden and the class choice
  // comes up.
  co_await qv::Seconds(kStartDelay);
  creation::SetShown(kScreen, false);
  creation::ReopenClassChoice();
}

void Canvas_CharacterSelect::AZ_OnClick_DeleteChar() {
  if (started_) return;
  // The index goes to the popup as its argument, so it must name an existing character. With an
  // empty list it is -1, and no popup opens.
  if (m_SelectCharNo < 0 || m_SelectCharNo >= static_cast<int>(CharacterList::CharList.size())) return;
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::DeleteCharacter), Texts::Get(kTextNotice),
                         Texts::Get(kTextDelete), m_SelectCharNo, "", {},
                         qv::Object::Find(creation::kCanvas));
}

void Canvas_CharacterSelect::AZ_OnClick_Option() {
  if (started_) return;
  Wnd_Option::Open(qv::Object::Find(creation::kCanvas));
}

void Canvas_CharacterSelect::AZ_OnClick_StartGame() {
  if (started_) return;
  if (m_SelectCharNo < 0 || m_SelectCharNo >= static_cast<int>(CharacterList::CharList.size())) return;
  // Set before the sequence starts, so a second press during the fade cannot start it again, and
  // the select, delete and option presses are ignored as well.
  started_ = true;
  StartSequence(AZ_GoToStartGame(), "AZ_GoToStartGame");
}

void Canvas_CharacterSelect::AZ_OnStartRefused() {
  // A refusal when no start is under way is ignored, so it neither stops anything nor plays the
  // Appear animation again.
  if (!started_) return;
  // The selection, its model and the zoom stay; the screen comes back and takes presses again.
  StopSequence("AZ_GoToStartGame");
  // Cleared only after the sequence is stopped; otherwise a start still in its waits could send
  // its save request while the player is already choosing again.
  started_ = false;
  boxes::SetTrigger(object(), "Appear");
}

qv::Sequence<> Canvas_CharacterSelect::AZ_GoToStartGame() {
  // The models are not destroyed here, unlike in AZ_ChangeToSelectClass, because a refusal brings
  // this same screen back.
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(kStartDelay);
  qv::Object* canvas = qv::Object::Find(creation::kCanvas);
  if (qv::Object* fade = canvas ? canvas->FindChild("FX_FadeEffect") : nullptr) {
    // The message and tip are chosen before the fade object is activated, so they are in place for
    // whatever reads them from then on.
    Global::LoadingMsg = Global::GetGameTip();
    Global::LoadingTip = Global::GetGameImageTip();
    fade->SetActive(true);
    fade->SetAsLastSibling();
    if (auto* fx = fade->GetComponent<FX_FadeOut>())
      fx->AZ_SetFadeInfo("Out", 1.5f, 3, qv::Color(0, 0, 0, 0), true);
  }
  co_await qv::Seconds(kSaveDelay);
  const auto& list = CharacterList::CharList;
  // Checked again after the two waits, in which the list or the selection may have changed; a
  // stale index would read past the end.
  if (m_SelectCharNo < 0 || m_SelectCharNo >= static_cast<int>(list.size())) co_return;
  // PlayerInfo has to be filled before the request, which takes its map from PlayerInfo::MapID.
  PlayerInfo::LastCharIndex = m_SelectCharNo;
  PlayerInfo::MapID = list[static_cast<std::size_t>(m_SelectCharNo)].LastConnectMapID;
  ClientSocket::GetInstance()->ReqSave("MoveZone", PlayerInfo::MapID, 0);
}
