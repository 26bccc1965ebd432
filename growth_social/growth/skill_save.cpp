/*
 * Keeps the values a sent save replaced until its fate is known. Begin stores them along with the
 * state of the link, and an answer takes them out again. An accepted save simply drops them, while
 * a refused one writes them back to PlayerInfo first and then updates the open window. There is no
 * timer: a save whose link has gone is discarded the next time somebody asks for it.
 */
#include "growth_social/growth/skill_save.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "character/skill_save_hook.h"
#include "core/player_info.h"
#include "engine/resets.h"
#include "growth_social/growth/wnd_skill_active.h"
#include "items/handlers/screen_calls.h"
#include "net/client_socket.h"
#include "screen/in_game.h"

namespace skill_save {
namespace {

// The link a save went out on: a new link, or the loss of the one that was open, ends the wait.
struct Link {
  std::uint64_t generation = 0;
  bool connected = false;

  static Link Now() {
    const ClientSocket* socket = ClientSocket::Instance();
    return socket ? Link{socket->linkGeneration(), socket->isConnected()} : Link{};
  }
  bool Open() const {
    // Saved as {3, connected}, the link counts as lost at {3, not connected} and at {4,
    // connected}. Saved while not connected, only a new generation ends it.
    const Link now = Now();
    return now.generation == generation && (!connected || now.connected);
  }
};

template <class S>
struct Waiting {
  std::optional<S> save;
  Link link;

  bool Pending() {
    if (save && !link.Open()) save.reset();
    return save.has_value();
  }
  std::optional<S> Take() {
    std::optional<S> out = std::move(save);
    // A moved-from optional still has a value, so without the reset the save would go on counting
    // as pending.
    save.reset();
    return out;
  }
};

Waiting<StatSave>& Stat() {
  static Waiting<StatSave> w;
  return w;
}

Waiting<SlotSave>& Slots() {
  static Waiting<SlotSave> w;
  return w;
}

void StatAnswered(bool result) {
  // An answer that comes when nothing is waiting, or after the link was lost, changes nothing.
  if (!Stat().Pending()) return;
  std::optional<StatSave> replaced = Stat().Take();
  if (result || !replaced) return;
  for (const auto& [id, points] : replaced->active) {
    auto it = std::find_if(PlayerInfo::SkillList.begin(), PlayerInfo::SkillList.end(),
                           [id](const MySkillInfo& s) { return s.SkillID == id; });
    // A skill that has left the list meanwhile is skipped.
    if (it != PlayerInfo::SkillList.end()) it->Points = points;
  }
  PlayerInfo::passiveSkills = replaced->passive;
  if (auto* window = qv::screen::InGameComponent<Wnd_SkillActive>("Wnd_SkillActive"))
    window->PutBack(replaced->active, replaced->passive);
}

void SlotsAnswered(bool result) {
  if (!Slots().Pending()) return;
  std::optional<SlotSave> replaced = Slots().Take();
  if (result || !replaced) return;
  PlayerInfo::SkillSlot = replaced->slots;
  if (qv::Object* window = qv::screen::InGame("Wnd_SkillRigister")) window->SendMessage("AZ_OnSaveRefused");
}

}  // namespace

bool StatPending() {
  return Stat().Pending();
}

bool SlotPending() {
  return Slots().Pending();
}

// Replaces whatever was stored before, so callers check StatPending first.
void BeginStat(StatSave replaced) {
  Stat().save = std::move(replaced);
  Stat().link = Link::Now();
}

void BeginSlots(SlotSave replaced) {
  Slots().save = std::move(replaced);
  Slots().link = Link::Now();
}

void Register() {
  SkillSaveHooks::Get().skillStatAnswered = &StatAnswered;
  SkillSaveHooks::Get().skillSlotsAnswered = &SlotsAnswered;
  qv::Resets::Add("growth_social.skill_saves", [] {
    Stat() = {};
    Slots() = {};
  });
}

}  // namespace skill_save
