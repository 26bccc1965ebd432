#pragma once
// The channel window "Wnd_Channel", made by the "channelinfo" answer: one "Btn_Channel" per channel
// of the map (at most kMaxChannels) with its crowding, the player's channel marked by "Press". A
// choice acts once: the current channel only closes the window; another one runs the zone-move fade
// to that channel (screen/zone_move_fade.h) and the window goes.
//
// By name: "AZ_SetChannelList" (the answer's array), "AZ_OnClickBtn", "AZ_ChangeChannel",
// "AZ_OnClickClose". Transcript: the kit's window lines, redrawn after the list.
#include <cstddef>
#include <string>

#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_Channel : public qv::screen::Window {
  QV_COMPONENT(Wnd_Channel)
 public:
  static void Methods(qv::MethodTable<Wnd_Channel>& m);
  static constexpr std::size_t kMaxChannels = 64;
  static constexpr const char* kContent = "Contents/Scroll View/Viewport/Content";
  static constexpr int kChannelWord = 80530;

  // The crowding text id for a player count: 80531 below 50, 80532 below 100, else 80533.
  static int CrowdingText(int users);
  static std::string ButtonText(int channel, int users);

  void AZ_SetChannelList(const qv::JsonPtr& jsonObj);
  void AZ_OnClickBtn(int channelId);
  void AZ_ChangeChannel(int channelId);
  void AZ_OnClickClose();

 protected:
  void Woken() override;
};
