/*
 * Collects the choices for a new guild in the m_ fields and sends them in two steps. Buttons wired
 * in Woken update an index or colour together with its preview, starting from the defaults in the
 * header. AZ_OnClick_CreateGuild checks the purse and the name, keeps the name and asks for
 * confirmation. AZ_Network_ReqCreateGuild then sends what the fields hold at that moment, without
 * checking again, so it belongs after a passed check.
 */
#include "growth_social/social/wnd_guild_create.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/color32.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/guild_kit.h"
#include "hud/hud_util.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

constexpr const char* kEmblemPreview = "Left/Guild_Mark/Guild_Emblem";
constexpr const char* kFlagPreview = "Left/Guild_Mark/Guild_Flag";

// The clamp comes before the narrowing: 1.2 would otherwise become 306 and wrap to 50. Rounding is
// to the nearest, so 0.5 gives 127.5 and then 128.
std::uint8_t Byte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

qv::Image* ImageAt(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o ? o->GetComponent<qv::Image>() : nullptr;
}

// Every button of a panel calls back with itself.
template <void (Wnd_GuildCreate::*Select)(const qv::Ref<qv::Object>&)>
void WirePanel(Wnd_GuildCreate* self, qv::Object* panel) {
  if (!panel) return;
  // Both the window and the button are captured as qv::Ref; the window is tested at the click, and
  // the button is left to the handler, which passes it on to Pick.
  qv::Ref<Wnd_GuildCreate> window(self);
  for (qv::Object* child : panel->children()) {
    auto* button = child->GetComponent<qv::Button>();
    if (!button) continue;
    qv::Ref<qv::Object> target(child);
    button->onClick.AddListener([window, target] {
      if (window) (window.get()->*Select)(target);
    });
  }
}

}  // namespace

void Wnd_GuildCreate::Methods(qv::MethodTable<Wnd_GuildCreate>& m) {
  m.Add<&Wnd_GuildCreate::AZ_OnClick_EmblemTab>("AZ_OnClick_EmblemTab");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_SelectMark>("AZ_OnClick_SelectMark");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_SelectBack>("AZ_OnClick_SelectBack");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_SelectColor>("AZ_OnClick_SelectColor");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_CreateGuild>("AZ_OnClick_CreateGuild");
  m.Add<&Wnd_GuildCreate::AZ_Network_ReqCreateGuild>("AZ_Network_ReqCreateGuild");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_GuildCreate::AZ_OnClick_Back>("AZ_OnClick_Back");
  BaseMethods(m);
}

void Wnd_GuildCreate::Woken() {
  qv::Object* self = object();
  WirePanel<&Wnd_GuildCreate::AZ_OnClick_SelectMark>(this, self->FindChild("Right/Emblems"));
  WirePanel<&Wnd_GuildCreate::AZ_OnClick_SelectBack>(this, self->FindChild("Right/Flags"));
  WirePanel<&Wnd_GuildCreate::AZ_OnClick_SelectColor>(this, self->FindChild("Right/Colors"));
}

// A missing tab or toggle counts as off, which makes the flag side the fallback for the panels and
// for colour choices.
bool Wnd_GuildCreate::EmblemTabOn() const {
  qv::Object* tab = object()->FindChild("Right/Top_Tab/Btn_Tab_Emblem");
  const auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}

void Wnd_GuildCreate::AZ_OnClick_EmblemTab() {
  const bool emblems = EmblemTabOn();
  notice_util::SetActive(object(), "Right/Emblems", emblems);
  notice_util::SetActive(object(), "Right/Flags", !emblems);
}

// Moves the check mark and reads the choice from the button's name. 0 means no choice, so the
// names must be numbered from 1; a button ending in "_0" would look like a refusal to the callers.
int Wnd_GuildCreate::Pick(qv::Object* button, std::string_view pattern) const {
  qv::Object* panel = button ? button->parent() : nullptr;
  if (!panel) return 0;
  const std::size_t siblings = panel->children().size();
  // The child count serves as the highest number to clear, so the siblings must be numbered
  // without going past it. The pressed button is cleared along with them, which is why its own
  // check is set afterwards.
  for (std::size_t k = 1; k <= siblings; ++k)
    notice_util::SetActive(panel, qv::Format(pattern, static_cast<int>(k)) + "/Check", false);
  notice_util::SetActive(button, "Check", true);
  const std::string& name = button->name();
  const std::size_t cut = name.rfind('_');
  const std::string digits = cut == std::string::npos ? std::string() : name.substr(cut + 1);
  // "Emnlem_12" gives "12" and so 12, while "Flag_" or a name without an underscore gives nothing
  // and is refused. At most four digits pass, so std::stoi sees 9999 at most and cannot throw.
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
    qv::Log::Warning("Wnd_GuildCreate: the choice \"" + name + "\" has no number; the choice is kept");
    return 0;
  }
  return std::stoi(digits);
}

void Wnd_GuildCreate::PickPicture(qv::Object* button, std::string_view pattern, std::string_view picture,
                                  const char* preview, int& index) {
  const int number = Pick(button, pattern);
  if (number == 0) return;
  const qv::Image* chosen = ImageAt(button, picture);
  // The preview borrows the sprite from the pressed button. If either image is missing the preview
  // stays as it is, but the index is still taken.
  if (qv::Image* shown = ImageAt(object(), preview); shown && chosen) shown->SetSprite(chosen->sprite());
  index = number;
}

void Wnd_GuildCreate::AZ_OnClick_SelectMark(const qv::Ref<qv::Object>& MarkBtn) {
  PickPicture(MarkBtn.get(), "Emnlem_{0}", "Guild_Emblem", kEmblemPreview, m_EmblemIndex);
}

void Wnd_GuildCreate::AZ_OnClick_SelectBack(const qv::Ref<qv::Object>& FlagBtn) {
  PickPicture(FlagBtn.get(), "Flag_{0}", "Guild_Flag", kFlagPreview, m_FlagIndex);
}

void Wnd_GuildCreate::AZ_OnClick_SelectColor(const qv::Ref<qv::Object>& ColorBtn) {
  qv::Object* button = ColorBtn.get();
  // The number only proves that the button is a valid choice; the colour itself is read from its
  // "Palette" image.
  if (Pick(button, "Color_{0}") == 0) return;
  const qv::Image* palette = ImageAt(button, "Palette");
  if (!palette) return;
  const qv::Color c = palette->color();
  // The preview is painted from this rounded colour, not from the palette's floats, so that it
  // shows the value that will be sent.
  const Color32 colour{Byte(c.r), Byte(c.g), Byte(c.b)};
  // Read once, so the stored colour and the painted preview always belong to the same tab.
  const bool emblem = EmblemTabOn();
  (emblem ? m_EmblemColor : m_FlagColor) = colour.ToWire();
  notice_util::SetColor(object(), emblem ? kEmblemPreview : kFlagPreview, colour.ToColor());
}

// Length is tested before blanks: "my guild" has 8 units and is refused for its blank, "my guilds"
// has 9 and is refused for its length.
int Wnd_GuildCreate::NameRefusal(std::string_view name) {
  const std::size_t units = qv::Utf16Length(name);
  if (units < 2 || units > 8) return kLengthText;
  if (name.find(' ') != std::string_view::npos) return kBlankText;
  return 0;
}

// The purses are not added together: 60000 Gold with 60000 BindGold is refused at a price of
// 100000. The price is checked before the name, so a player short of both sees the gold notice.
void Wnd_GuildCreate::AZ_OnClick_CreateGuild() {
  // Either purse alone must hold the price, as the server takes it from one.
  if (PlayerInfo::Gold < kPrice && PlayerInfo::BindGold < kPrice) {
    hud_util::Notice(kNoGoldText, 1);
    return;
  }
  qv::Object* input = object()->FindChild("Left/InputBox");
  const auto* field = input ? input->GetComponent<qv::InputField>() : nullptr;
  // Kept in a field because the request is made later, by a method without arguments. A missing
  // input gives an empty name, which the length rule refuses.
  m_GuildName = field ? field->text() : std::string();
  if (const int refusal = NameRefusal(m_GuildName)) {
    hud_util::Notice(refusal, 1);
    return;
  }
  guild_kit::Confirm(kBoxKind, qv::Format(Texts::Get(kConfirmText), m_GuildName), "");
}

void Wnd_GuildCreate::AZ_Network_ReqCreateGuild() {
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqCreateGuild(m_GuildName, m_EmblemIndex, m_EmblemColor, m_FlagIndex, m_FlagColor);
}

void Wnd_GuildCreate::AZ_OnClick_Close() {
  // A press that TakePress does not grant is ignored, here and in AZ_OnClick_Back.
  if (TakePress()) guild_kit::CloseToGame(object());
}

void Wnd_GuildCreate::AZ_OnClick_Back() {
  if (TakePress()) guild_kit::BackToEntry(object());
}
