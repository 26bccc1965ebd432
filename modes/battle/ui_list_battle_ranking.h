#pragma once
// A ranking list component that no code makes or finds; kept so templates naming it build.
#include "engine/object.h"

class UI_ListBattleRanking : public qv::Component {
  QV_COMPONENT(UI_ListBattleRanking)
 public:
  static void Methods(qv::MethodTable<UI_ListBattleRanking>& m);
};
