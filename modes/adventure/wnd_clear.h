#pragma once
// The dungeon clear result "Wnd_Clear": after the clear camera's moment it shows the dungeon's
// name, the rank stamp and clear time (or the gold vault's haul), the experience, gold and
// exploration points and the reward items, reports the points, and leads back to the event dungeon
// window, out of the zone, or a floor down the catacomb.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/sequence.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_ClearEventMap : public qv::screen::Window {
  QV_COMPONENT(Wnd_ClearEventMap)
 public:
  static void Methods(qv::MethodTable<Wnd_ClearEventMap>& m);

  static constexpr int kCatacombMap = 403010;
  static constexpr int kVeteranQuest = 10100299;  // past it, OK returns to the event dungeon window
  static constexpr float kResultDelay = 2.5f;
  static constexpr std::size_t kMaxItems = 32;

  // Exploration points of a rank: "SSS" 50 down to "B" 10; "C" and anything else 0.
  static int RankPoints(std::string_view rank);
  // Whether a stamp picture exists for the rank (the six ranks).
  static bool StampedRank(std::string_view rank);
  // "hh:mm:ss" of a span in seconds; negative and non-finite spans read 0.
  static std::string ClearTime(double seconds);
  // A quest above kVeteranQuest is in the player's list.
  static bool Veteran();

  // "AZ_SetResult" by name with the "conquest" push (an empty object from the vault's time-out):
  // the timed result display, started once; the payload is read where it is shown.
  void FillOnce(const qv::JsonPtr& jsonObj);
  qv::Sequence<> AZ_SetResult(qv::JsonPtr jsonObj);
  void AZ_OnClick_OK();
  void AZ_Onclick_NextFloor();
  void AZ_ExitEventZone();
  void AZ_EnterCatacomb(int PortalID);

  int points() const { return points_; }

 private:
  void Ranked(const qv::Json& payload);
  void Gold();
  void Catacomb(const qv::Json& payload);
  void FillItems(const qv::Json& payload, std::size_t most);

  int points_ = 0;
  bool set_ = false;
  bool leaving_ = false;
};
