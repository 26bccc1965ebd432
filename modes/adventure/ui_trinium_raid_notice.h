#pragma once
// The raid banner "UI_TriniumRaidNotice": when it is made it plays its sound, shows the raid state
// (running: until when; else whom the keeper guards) and goes 3.75 s later. It is an object of the
// war map's scene, made with the scene; no code opens it.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"

// The two lines of the raid state, as the war entrance and the banner show them.
struct TriniumRaidLines {
  std::string headline;
  std::string detail;

  // From Global's raid fields: the end time in local time in text 80521's pattern while the raid
  // runs; else text 80519 with the guarded alliance's name (80520 for none or one outside 1..3).
  static TriniumRaidLines Now();
};

class UI_TriniumRaidNotice : public qv::Component {
  QV_COMPONENT(UI_TriniumRaidNotice)
 public:
  static void Methods(qv::MethodTable<UI_TriniumRaidNotice>& m);

  static constexpr double kShownSeconds = 3.75;

  void Start() override;

 private:
  qv::Sequence<> Display();
};
