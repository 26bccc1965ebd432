#pragma once
// A zone as the other-character pushes need it: the shipped "ui", "character" and "items" bundles
// and tables, "Canvas_InGame" with "NpcPanel", "ObjectGroup", "PetGroup" and "CharacterManager",
// the local player's key "me", and the protocol's receive queue to deliver pushes through.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "standin/appear_record.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace others_test {

using Json = nlohmann::ordered_json;
using qv::Object;

constexpr const char* kMe = "me";
constexpr int kBike = 1;   // a vehicle of the shipped transform table
constexpr int kRobot = 2;  // a unit

// The shipped bundle of that name, packed once per test binary.
inline const std::string& PackedBundle(const char* name) {
  static testsupport::TempDir dir;
  static std::map<std::string, std::string> packed;
  if (auto it = packed.find(name); it != packed.end()) return it->second;
  const std::string out = (dir / name).string();
  const bool ok = qv::PackBundle(qv::build_paths::DataDir() + "/bundles/" + name, name, out);
  return packed[name] = ok ? out : std::string();
}

// An "appear" or "transform" payload.
inline Json Pushed(const std::string& key, int transformId = 0, int alliance = 0) {
  standin::AppearLook look;
  look.name = "Name-" + key;
  look.position = {3, 0, 4};
  look.hp = 800;
  look.transformId = transformId;
  look.alliance = alliance;
  Json p = standin::AppearPayload(key, "user-" + key, standin::AppearCharacter(look));
  p["transformId"] = transformId;
  return p;
}

inline Json Status(const std::string& key, int hp, int maxHp = 1000) {
  return Json{{"keyId", key}, {"hp", hp}, {"maxhp", maxHp}, {"buff", Json::array()}};
}

class OtherCharactersTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    for (const char* name : {"character", "items"}) {
      ASSERT_FALSE(PackedBundle(name).empty());
      ASSERT_TRUE(Global::RegisterAssetBundle(name, PackedBundle(name)));
    }
    PlayerInfo::keyId = kMe;
    PlayerInfo::MapID = 101000;
    panel = Object::Create("NpcPanel", canvas_);
    panel->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    group = Object::Create("ObjectGroup");
    Object::Create("PetGroup");
    mgr = Object::Create("CharacterManager")->AddComponent<Character_Manager>();
    net = std::make_unique<testsupport::MessageHarness>(*world);
    ClientSocket::GetInstance();  // a zone always has its socket
    Step(2);                      // the frame gate of the model loads opens after frame 0
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

  // The pushes arrive as the server sends them and are handled in the next frame.
  void Deliver(std::string_view key, Json data) { net->Deliver(key, std::move(data)); }

  // The local player's character, as the zone entry leaves it.
  Character_Object* MakeLocal(int hp = 1000) {
    Object* obj = Object::Create("MainCharacter", group);
    obj->SetTag("Object");
    auto* c = obj->AddComponent<Character_Object>();
    c->m_KeyID = kMe;
    c->m_CurHP = hp;
    c->m_MaxHP = 1000;
    obj->AddComponent<Character_Network>()->m_KeyID = kMe;
    auto* ui = obj->AddComponent<Character_UI>();
    ui->m_KeyID = kMe;
    ui->m_CurHP = hp;
    ui->m_MaxHP = 1000;
    obj->AddComponent<Character_DecalEft>();
    Global::MainCharObject = qv::Ref<Object>(obj);
    PlayerInfo::CurHP = hp;
    return c;
  }

  // Frames until the key's build released it (bounded).
  void Built(const std::string& key, int frames = 30) {
    for (int i = 0; i < frames && mgr->IsReserved(key); ++i) Step();
    ASSERT_FALSE(mgr->IsReserved(key)) << "the build of " << key << " did not finish";
  }

  static std::vector<Object*> CharactersOf(const std::string& key) {
    std::vector<Object*> out;
    for (Object* o : Object::FindAllWithTag("Object")) {
      auto* c = o->GetComponent<Character_Object>();
      if (c && c->m_KeyID == key) out.push_back(o);
    }
    return out;
  }

  // The texts of the floating numbers of one template now on the panel.
  std::vector<std::string> Numbers(const std::string& templ, const std::string& child) const {
    std::vector<std::string> out;
    for (Object* o : panel->children())
      if (!o->destroyed() && o->name() == templ) out.push_back(testsupport::TextOf(o, child));
    return out;
  }

  Object* panel = nullptr;
  Object* group = nullptr;
  Character_Manager* mgr = nullptr;
  std::unique_ptr<testsupport::MessageHarness> net;
};

}  // namespace others_test
