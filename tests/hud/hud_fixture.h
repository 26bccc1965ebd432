#pragma once
// The zone's screen for the HUD tests: the shipped groups opened under "Canvas_InGame" with the
// notice channels, a local character object whose answers the test chooses, probes for the objects
// reached by name (the local character, the quest tracker, automatic combat), and the lines sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace hud_testing {

using Json = nlohmann::ordered_json;

inline MyItemInfoPtr Item(std::string keyId, int id, int count = 1, int grade = 1, float point = 0) {
  auto item = std::make_shared<MyItemInfo>();
  item->Point = point;
  item->keyId = std::move(keyId);
  item->ID = id;
  item->Grade = grade;
  item->Count = count;
  item->Level = 1;
  return item;
}

// What the test's local character answers.
struct Character {
  bool alive = true;
  bool locked = false;
  bool canUse = true;
  bool skillRunning = false;
  bool autoMove = false;
  bool riding = false;
  float flight = 0;
  int state = LocalCharacter::Idle;
  float speed = 0;
  std::vector<std::string> asks;  // "lockMove 1", "setState 1", ...
};

class HudTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    net = std::make_unique<testsupport::MessageHarness>(*world);
    qv::Transcript::Clear();
    for (const char* group : {"NoticeGroupBeforeMenu", "NoticeGroup"})
      qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + group, ""}, canvas_, group);
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

  // The group template "Prefab/InGame/NAME" under the canvas.
  qv::Object* Group(const std::string& name) {
    qv::Object* o = qv::screen::OpenObject({"ui", "Prefab/InGame/" + name, ""}, canvas_, name,
                                           qv::screen::Policy::New, qv::screen::Place::Own);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }

  // The local character "MainCharacter" with a probe answering its calls by name, and hooks that
  // read `me`.
  testsupport::CallProbe* MakeCharacter() {
    qv::Object* c = qv::Object::Create("MainCharacter");
    Global::MainCharObject = c;
    auto* probe = testsupport::CallProbe::On(c, {"OnSkillStart", "SetSpeed", "SetVehicleRun"});
    LocalCharacter& h = LocalCharacter::Hooks();
    h.alive = [this](qv::Object*) { return me.alive; };
    h.moveLocked = [this](qv::Object*) { return me.locked; };
    h.canUseSkill = [this](qv::Object*, int) { return me.canUse; };
    h.skillRunning = [this](qv::Object*) { return me.skillRunning; };
    h.autoMove = [this](qv::Object*) { return me.autoMove; };
    h.riding = [this](qv::Object*) { return me.riding; };
    h.hasArmorEquip = [](qv::Object*) { return true; };
    h.flightHeight = [this](qv::Object*) { return me.flight; };
    h.state = [this](qv::Object*) { return me.state; };
    h.setState = [this](qv::Object*, int s) {
      me.state = s;
      me.asks.push_back("setState " + std::to_string(s));
    };
    h.speed = [this](qv::Object*) { return me.speed; };
    h.lockMove = [this](qv::Object*, float s) { me.asks.push_back("lockMove " + Json(s).dump()); };
    h.delayAutoSkill = [this](qv::Object*, float s) {
      me.asks.push_back("delayAutoSkill " + Json(s).dump());
    };
    return probe;
  }

  // A probe at the canvas child path answering `methods`.
  testsupport::CallProbe* Probe(const std::string& path, std::initializer_list<std::string_view> methods) {
    qv::Object* parent = canvas_;
    std::string rest = path;
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
      const std::string step = rest.substr(0, slash);
      qv::Object* next = parent->FindChild(step);
      parent = next ? next : qv::Object::Create(step, parent);
    }
    qv::Object* o = parent->FindChild(rest);
    if (!o) o = qv::Object::Create(rest, parent);
    return testsupport::CallProbe::On(o, methods);
  }

  static bool TriggerSet(qv::Object* root, const std::string& path, const std::string& trigger) {
    qv::Object* o = root ? root->FindChild(path) : nullptr;
    auto* a = o ? o->GetComponent<qv::Animator>() : nullptr;
    return a && a->IsTriggerSet(trigger);
  }
  static void ResetTrigger(qv::Object* root, const std::string& path, const std::string& trigger) {
    qv::Object* o = root ? root->FindChild(path) : nullptr;
    if (auto* a = o ? o->GetComponent<qv::Animator>() : nullptr) a->ResetTrigger(trigger);
  }

  // The texts of the centre notices posted on "NoticeGroup/Noticetype_Normal", in order: those shown
  // and those still queued.
  static std::vector<std::string> Notices() {
    std::vector<std::string> out = testsupport::Lines("notice");
    if (const UI_NoticeGroup* channel = UI_NoticeGroup::Find("NoticeGroup/Noticetype_Normal"))
      for (const auto& n : channel->m_NoticeList) out.push_back(n.Message);
    return out;
  }
  // The fill of the image at path; -1 without one.
  static float FillOf(const qv::Object* root, const std::string& path) {
    const qv::Object* o = root ? root->FindChild(path) : nullptr;
    const auto* image = o ? o->GetComponent<qv::Image>() : nullptr;
    return image ? image->fillAmount() : -1;
  }
  // The object's own active flag (a badge of a hidden panel).
  static bool On(const qv::Object* root, const std::string& path) {
    const qv::Object* o = root ? root->FindChild(path) : nullptr;
    return o && o->activeSelf();
  }

  // The shipped table `name` with `edit` applied to its record array `rows`, read from here on
  // (before the table's first use in the test).
  void EditTable(const std::string& name, const std::string& rows, const std::function<void(Json&)>& edit) {
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/" + name + ".json");
    Json table = Json::parse(in);
    edit(table[rows]);
    // Records stand in ascending key order; added ones find their place.
    Json& records = table[rows];
    std::stable_sort(records.begin(), records.end(),
                     [](const Json& x, const Json& y) { return x.value("id", 0) < y.value("id", 0); });
    testsupport::WriteFile(tables_.path() / "Tables" / (name + ".json"), table.dump());
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
  }

  std::vector<std::string> SentTypes() const {
    std::vector<std::string> out;
    for (const Json& m : net->Sent()) out.push_back(m.value("type", ""));
    return out;
  }

  std::unique_ptr<testsupport::MessageHarness> net;
  Character me;

 private:
  testsupport::TempDir tables_;
};

}  // namespace hud_testing
