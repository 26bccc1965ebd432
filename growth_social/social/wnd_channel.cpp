#include "growth_social/social/wnd_channel.h"

#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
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
  return qv::Format("{0} {1} : <color=#5BDA70FF>{2}</color>", Texts::Get(kChannelWord), channel,
                    Texts::Get(CrowdingText(users)));
}

void Wnd_Channel::Woken() {
  object()->SetLocalPosition({0, 0, 0});
}

void Wnd_Channel::AZ_SetChannelList(const qv::JsonPtr& jsonObj) {
  const nlohmann::ordered_json* list = jsonObj && jsonObj->is_array() ? jsonObj.get() : nullptr;
  if (!list) qv::Log::Warning("Wnd_Channel: the channel list is not an array; nothing listed");
  qv::Object* content = object()->FindChild(kContent);
  const qv::screen::Source source{"ui", "Prefab/Btn/Btn_Channel", {}};
  for (std::size_t i = 0; list && content && i < list->size() && i < kMaxChannels; ++i) {
    const auto& entry = (*list)[i];
    const int users = qv::GetInt(entry, "userCount").value_or(0);
    const int channel = qv::GetInt(entry, "channel").value_or(0);
    qv::Object* button = qv::screen::OpenObject(source, content, "Btn_Channel");
    if (!button) break;
    notice_util::SetText(button, "Text", ButtonText(channel, users));
    notice_util::SetActive(button, "Press", channel == PlayerInfo::ChannelID);
    if (auto* b = button->GetComponent<qv::Button>()) {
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
