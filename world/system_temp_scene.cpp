/*
 * Bridges two scenes: Start clears leftovers, puts up the tip and begins an asynchronous load,
 * then Update copies that load's progress to a text and a slider. The destination comes from
 * PlayerInfo::MapID, which must be set before this scene starts. Start fills the members that
 * Update reads, and Update does nothing while there is no load.
 */
#include "world/system_temp_scene.h"

#include <cmath>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "screen/notice_util.h"
#include "world/zone_entry.h"

namespace {

template <class T>
T* At(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

void ResetForLogin() {
  PlayerInfo::ChannelID = 1;
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;
  PlayerInfo::PortalId = 0;
  PlayerInfo::MapID = 0;
}

}  // namespace

// More than a query: the fallback path resets channel, phase, portal and map, so a caller that
// needs the old values must use them first. Map 0, a missing table, a missing row and an empty
// scene name all end there; map 0 does so without a warning.
std::string System_TempScene::NextScene() {
  if (PlayerInfo::MapID != 0) {
    const Table_Map* maps = TableInfo::Map();
    const MapInfo* map = maps ? maps->Item(PlayerInfo::MapID, 0) : nullptr;
    if (map && !map->scene.empty()) return map->scene;
    qv::Log::Warning("loading scene: map " + std::to_string(PlayerInfo::MapID) +
                     " has no scene in the map table; back to the login scene");
  }
  ResetForLogin();
  return std::string(ZoneEntry::kLoginScene);
}

void System_TempScene::Start() {
  qv::Resources::UnloadUnused();
  qv::AssetBundle::UnloadUnusedAssets();

  if (Global::mapInfo) {
    const int left = Global::mapInfo->id;
    if (left == 500100 || left == 500200 || left == 500300) Global::BattleCharList.clear();
  }

  qv::Object* fade = qv::Object::Find("Canvas_TempScene");
  fade = fade ? fade->FindChild("FX_FadeEffect") : nullptr;
  if (fade) {
    fade->SetActive(true);
    fade->SetAsLastSibling();
    qv::Object* tip = fade->FindChild("Tip");
    qv::Object* nowLoading = fade->FindChild("NowLoading");
    const bool showTip = !Global::LoadingTip.empty();
    if (tip) tip->SetActive(showTip);
    if (nowLoading) nowLoading->SetActive(showTip);
    if (showTip) {
      notice_util::SetPicture(fade, "Tip", Global::LoadingTip);
      if (auto* image = At<qv::Image>(fade, "Tip")) image->SetColor({1, 1, 1, 1});
      if (auto* message = At<qv::Text>(fade, "Message")) message->SetText(Global::LoadingMsg);
    }
    m_Message = At<qv::Text>(fade, "NowLoading");
    m_LoadingSlider = At<qv::Slider>(fade, "LoadingBar");
  } else {
    qv::Log::Warning("loading scene: no \"Canvas_TempScene/FX_FadeEffect\"; the progress is not shown");
  }

  // Has to come before NextScene, which may set MapID and PortalId to zero.
  PlayerInfo::StoreSettingsRecord();
  const std::string next = NextScene();
  if (qv::World* world = qv::World::Current()) m_AsyncLoading = world->LoadSceneAsync(next);
}

void System_TempScene::Update() {
  if (!m_AsyncLoading) return;
  const float progress = m_AsyncLoading->progress();
  // The text shows a rounded percentage while the slider takes the raw fraction: progress 0.456
  // gives 45.6, shown as 46%, and a slider value of 0.456. Either widget may be absent without
  // stopping the other.
  if (qv::Text* message = m_Message.get())
    message->SetText(qv::Format("Now Loading... {0:N0}%", std::round(progress * 100.0f)));
  if (qv::Slider* slider = m_LoadingSlider.get()) slider->SetValue(progress);
}
