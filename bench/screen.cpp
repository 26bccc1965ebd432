// The in-game screen: one frame of the whole HUD (rings on four combat buttons, a minimap with 50
// markers, an open buff tooltip, the phone status, three target bars), and one redraw of the player
// frame with its transcript line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_buff_gauge.h"
#include "hud/ui_minimap.h"
#include "hud/ui_player_info.h"
#include "hud/ui_target_hp.h"
#include "screen/window_kit.h"
#include "ui_setup.h"

namespace {

// Builds the whole screen in its constructor. The world is the first member, so it exists before
// the constructor body creates any object and is destroyed after the other members.
struct Hud {
  Hud() {
    // Leaving here keeps ready false and canvas null, so a benchmark has to test ready before it
    // touches the rest.
    if (!bench_ui::Prepare("qv_bench_screen")) return;
    qv::Input::Install(world);
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1920, 1080});
    // Each name serves as both the prefab's file name and the object's name, and the FindChild
    // calls below depend on the latter.
    for (const char* g :
         {"ActionBtn", "PlayerInfo", "ExpInfo", "MainMenu", "Minimap", "Buff", "Phone_Info", "TargetHP"})
      qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + g, ""}, canvas, g,
                             qv::screen::Policy::New, qv::screen::Place::Own);
    Global::MainCharObject = qv::Object::Create("MainCharacter");
    // The map table must hold record 101000, as it is copied from here. MapID is set to the same
    // number so that the two agree.
    Global::mapInfo = *TableInfo::Map()->Item(101000, 1);
    PlayerInfo::MapID = 101000;
    PlayerInfo::Equipments[6] = std::make_shared<MyItemInfo>();
    PlayerInfo::SkillSlot = {1101, 1102, {{{1103, 1104, 1105, 0}, {1104, 0, 0, 0}, {1105, 0, 0, 0}}}};
    PlayerInfo::Level = 20;
    // One frame runs before the components are looked up and driven.
    world.Step(1.0f / 60);
    auto* buttons = canvas->FindChild("ActionBtn")->GetComponent<UI_ActionBtn>();
    buttons->AZ_EquipSkillIcon();
    for (const char* b : {"Btn_Special", "Skill_1", "Skill_2", "Skill_3"})
      canvas->FindChild(std::string("ActionBtn/") + b)->SendMessage("SetCooldown", 1e6f);
    auto* minimap = canvas->FindChild("Minimap")->GetComponent<UI_Minimap>();
    minimap->AZ_CreateMinimapInfo();
    qv::Object* map = canvas->FindChild("Minimap/Minimap/Map");
    auto& marks = UI_Minimap::m_MiniMapLocalInfo();
    // Entries that the call above already made count towards the 50; the loop only tops the list
    // up.
    while (marks.size() < 50) {
      // Taken before the push, so it equals the new entry's index. Index 0 lands at (-150, 150)
      // and index 49 at (193, -95), which strings the markers along a diagonal.
      const float k = static_cast<float>(marks.size());
      marks.push_back({static_cast<int>(marks.size()),
                       "mark",
                       qv::screen::OpenObject({"ui", "Prefab/Mark_Minimap", ""}, map, "Mark"),
                       {k * 7 - 150, 0, 150 - k * 5}});
    }
    // The entry ends an hour from now, so it does not run out during the benchmark. Icons are set
    // before the click that opens number 1.
    PlayerInfo::BuffInfo = {{1, 10, qv::WallClock::NowUtc().AddSeconds(3600)}};
    auto* buff = canvas->FindChild("Buff")->GetComponent<UI_Buff>();
    buff->SetBuffIcons();
    buff->AZ_OnClick_Buff(1);
    auto* bars = canvas->FindChild("TargetHP")->GetComponent<UI_TargetHP>();
    bars->AZ_SetBossTargetHP("b", "Boss", 1200000, 0);
    bars->AZ_SetNormalTargetHP("n", "Wolf", 20, 100);
    bars->m_ShowDefenceTargetTime = 1e6f;  // the defence panel stays up with the others
    if (qv::Object* defence = canvas->FindChild("TargetHP/Defence")) defence->SetActive(true);
    // Set last, so it is true only when every step above has run.
    ready = true;
  }
  qv::World world;
  qv::Object* canvas = nullptr;
  bool ready = false;
};

void BM_HudFrame(benchmark::State& state) {
  Hud hud;
  if (!hud.ready) {
    state.SkipWithError("the ui bundle did not pack");
    return;
  }
  // At 0.01 a frame the player covers 0.6 units per simulated second, and 0.1 s of it passes every
  // six steps.
  float x = 0;
  for (auto _ : state) {
    // The player walks, so the minimap moves its picture and markers when its 0.1 s come round.
    Global::MainCharObject->SetPosition({x += 0.01f, 0, 0});
    hud.world.Step(1.0f / 60);
  }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_SetPlayerInfo(benchmark::State& state) {
  Hud hud;
  if (!hud.ready) {
    state.SkipWithError("the ui bundle did not pack");
    return;
  }
  // This sink drops each line, so the timing has the making of the text but no output to a file or
  // terminal.
  qv::Transcript::SetSink([](const std::string&) {});
  auto* frame = hud.canvas->FindChild("PlayerInfo")->GetComponent<UI_PlayerInfo>();
  int hp = 0;
  for (auto _ : state) {
    // The value alternates between 500 and 501, so it differs from the one before on each pass.
    // The world is not stepped here: only the redraw call is measured.
    PlayerInfo::CurHP = 500 + (hp++ & 1);  // a new text every time: the line is written
    frame->AZ_SetPlayerInfo();
  }
}
BENCHMARK(BM_SetPlayerInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
