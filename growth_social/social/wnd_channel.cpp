/*
 * Builds a list of channel buttons from the server's answer and turns a press into a zone move.
 * Each button's listener carries its own channel number into AZ_OnClickBtn, which goes on to
 * AZ_ChangeChannel; both that method and the close button pass through TakePress before they act.
 */
#include "growth_social/social/wnd_channel.h"

#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "net/payload.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

void Wnd_Channel::Methods(qv::MethodTable<Wnd_Channel>& m) {
  m.Add<&Wnd_Channel::AZ_SetChannelList>("AZ_SetChannelList");
  m.Add<&Wnd_Channel::AZ_OnClickBtn>("AZ_OnClickBtn");
  m.Add<&Wnd_Channel::AZ_ChangeChannel>("AZ_ChangeChannel");
  m.Add<&Wnd_Channel::AZ_OnClickClose>("AZ_OnClickClose");
  BaseMethods(m);
}

int Wnd_Channel::CrowdingText(int users) {
  return users < 50 ? 80531 : users < 100 ? 80532 : 80533;
}

std::string Wnd_Channel::ButtonText(int channel, int users) {
  // The crowding word is wrapped in a colour tag inside the text; the channel word and number keep
  // the label's own colour.
  return qv::Format("{0} {1} : <color=#5BDA70FF>{2}</color>", Texts::Get(kChannelWord), channel,
                    Texts::Get(CrowdingText(users)));
}

void Wnd_Channel::Woken() {
  object()->SetLocalPosition({0, 0, 0});
}

void Wnd_Channel::AZ_SetChannelList(const qv::JsonPtr& jsonObj) {
  if (!jsonObj) return;
  qv::net::Payload p("channelinfo", *jsonObj);
  qv::Object* content = object()->FindChild(kContent);
  const qv::screen::Source source{"ui", "Prefab/Btn/Btn_Channel", {}};
  for (qv::net::Payload entry : p.Rows(kMaxChannels)) {
    // Both numbers are read before the entry is tested, since it is the reading that shows whether
    // they are there. A bad entry is skipped and the later ones still get their buttons.
    const int users = entry.Int("userCount");
    const int channel = entry.Int("channel");
    // An entry without its numbers is no channel to move to.
    if (!entry || !content) continue;
    qv::Object* button = qv::screen::OpenObject(source, content, "Btn_Channel");
    if (!button) break;
    notice_util::SetText(button, "Text", ButtonText(channel, users));
    notice_util::SetActive(button, "Press", channel == PlayerInfo::ChannelID);
    if (auto* b = button->GetComponent<qv::Button>()) {
      // The listener holds a reference instead of a bare this, so a press after the window is gone
      // does nothing.
      qv::Ref<Wnd_Channel> self(this);
      b->onClick.AddListener([self, channel] {
        if (self) self->AZ_OnClickBtn(channel);
      });
    }
  }
  Redrawn();
}

void Wnd_Channel::AZ_OnClickBtn(int channelId) {
  AZ_ChangeChannel(channelId);
}

void Wnd_Channel::AZ_ChangeChannel(int channelId) {
  // The press is taken before the channels are compared, so choosing the current channel uses it
  // up as well.
  if (!TakePress()) return;
  if (channelId != PlayerInfo::ChannelID) {
    qv::screen::ZoneMove move;
    move.kind = qv::screen::ZoneMove::Kind::Channel;
    move.channel = channelId;
    qv::screen::StartZoneMoveFade(move);
  }
  Close();
}

void Wnd_Channel::AZ_OnClickClose() {
  if (TakePress()) Close();
}
