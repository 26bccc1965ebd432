#pragma once
// What the client keeps process-wide, back to a fresh start: the link settings, the game state and
// tables, the sign-in state and the platform stand-ins. Fixtures of the launch road call it as they
// tear down, after their world, servers and content folder are gone.
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/main_thread.h"
#include "engine/transcript.h"
#include "launch/character_list.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace testsupport {

inline void ResetClientState() {
  ClientSocket::SetMainServer("", 0);
  ClientSocket::SetHeartbeatInterval(5);
  ClientSocket::SetConnectTimeout(5);
  qv::Transcript::SetSink({});
  qv::MainThread::Clear();
  Global::Reset();  // the bundle registry too
  PlayerInfo::Reset();
  CharacterList::Reset();
  SignIn::Reset();
  TableInfo::Reset();
  qv::platform::Platform::Reset();
  qv::platform::BuildSettings::Reset();
}

}  // namespace testsupport
