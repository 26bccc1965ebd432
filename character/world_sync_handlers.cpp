/*
 * Receives the server's world messages and passes them by method name to the scene's manager
 * objects. Register binds each message key to a handler: most only check that the payload is an
 * object and forward it whole through Pass, while the rest choose a receiver, open a window or
 * parse first. ReadAction turns the text fields of an action into a typed record, or gives nothing
 * if one field is malformed, so no half-read action reaches the manager.
 */
#include "character/world_sync_handlers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string>
#include <string_view>

#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/object.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"

namespace world_sync {
namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;

constexpr std::string_view kCharacterManager = "CharacterManager";
constexpr std::string_view kNpcManager = "NPCManager";
constexpr std::string_view kOtherCharWindow = "Prefab/Wnd/Wnd_OtherCharacter";

// The whole payload, by name, to the receiver object when it exists.
void Forward(std::string_view receiver, std::string_view method, const Json& data,
             qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt(receiver, method, ClientSocket::SharePayload(data), site);
}

// A payload that is no object is refused here (one warning); a receiver reads the members.
void ForwardObject(std::string_view key, std::string_view receiver, std::string_view method, const Json& data,
                   qv::CallSite site = qv::CallSite::current()) {
  if (!Payload(key, data).ExpectObject()) return;
  Forward(receiver, method, data, site);
}

// Makes one plain handler function per message from three names, so a simple message needs no
// function of its own. The key only names the message in the payload check.
template <const char* Key, const char* Receiver, const char* Method>
void Pass(ClientSocket&, const Json& data) {
  ForwardObject(Key, Receiver, Method, data);
}

// Named arrays, because a string literal cannot be a template argument; their static storage makes
// them valid for Pass.
constexpr char kCM[] = "CharacterManager";
constexpr char kNM[] = "NPCManager";
constexpr char kAppear[] = "appear";
constexpr char kDisappear[] = "disappear";
constexpr char kSkill[] = "skill";
constexpr char kStatus[] = "status";
constexpr char kCharacterDie[] = "characterdie";
constexpr char kNpcAppear[] = "npcappear";
constexpr char kNpcDisappear[] = "npcdisappear";
constexpr char kNpcState[] = "npcstate";
constexpr char kOnAppear[] = "AZ_OnAppear";
constexpr char kOnDisappear[] = "AZ_OnDisappear";
constexpr char kOnAttacked[] = "AZ_OnAttacked";
constexpr char kOnStatus[] = "AZ_OnStatus";
constexpr char kOnCharacterDie[] = "AZ_OnCharacterDie";
constexpr char kOnAppearNpc[] = "AZ_OnAppearNPC";
constexpr char kOnDisappearNpc[] = "AZ_OnDisappearNPC";
constexpr char kOnNpcState[] = "AZ_OnNpcState";

// Accepts the text only if all of it is one int. from_chars takes a minus but no plus sign, hence
// the prefix step: "+12" gives 12, while "", "12a" and a number too large for int give nothing.
std::optional<int> DecimalText(std::string_view text) {
  int v = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

void OnAction(ClientSocket&, const Json& data) {
  std::optional<PACKET_ACTION> act = ReadAction(data);
  if (!act) return;
  if (qv::Object* mgr = qv::Object::Find(kCharacterManager))
    mgr->SendMessage("AZ_OnAction", qv::RecordPtr::Of(&*act));
}

void OnActionControl(ClientSocket&, Payload p) {
  const bool isUser = p.Bool("isUser");
  // Checked before isUser is used, so a payload without a proper flag goes to neither manager.
  if (!p) return;
  if (isUser) {
    Forward(kCharacterManager, "AZ_OnActionControl", p.json());
  } else {
    Forward(kNpcManager, "AZ_OnActionNPC", p.json());
  }
}

void OnInventory(ClientSocket&, Payload p) {
  if (!p.ExpectObject()) return;
  // The character manager gets the full payload whether or not the window exists; the window only
  // gets a request to redraw.
  Forward(kCharacterManager, "AZ_OnCharacterInventory", p.json());
  // The whole list redraws: no single item, no counts.
  if (qv::Object* wnd = qv::Object::Find("Canvas_InGame/Wnd_Inventory")) {
    Json args = Json::object();
    // The text "null", not a JSON null.
    args["SubType"] = "null";
    for (const char* k : {"Class", "Grade", "Level", "ItemID"}) args[k] = 0;
    wnd->SendMessage("AZ_SetInventoryItem", qv::ShareJson(args));
  }
}

void OnOtherCharInfo(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  // A result of false is a valid answer and ends quietly; only a true result without its object is
  // reported as a fault.
  if (!p || !result) return;
  const Json* info = qv::FindMember(p.json(), "otherInfo");
  if (!info || !info->is_object()) {
    p.Fault("otherInfo", "object");
    return;
  }
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  // The window is opened only after the payload has passed its checks, so a bad answer leaves no
  // empty window behind.
  qv::Object* wnd =
      qv::screen::OpenObject({"ui", std::string(kOtherCharWindow), ""}, canvas, "Wnd_OtherCharacter",
                             qv::screen::Policy::New, qv::screen::Place::Own);
  if (!wnd) return;
  wnd->SetLocalScale({1, 1, 1});
  wnd->SendMessage("AZ_SetOtherCharInfo", qv::ShareJson(*info));
}

}  // namespace

std::optional<PACKET_ACTION> ReadAction(const Json& data) {
  Payload p("action", data);
  PACKET_ACTION act;
  act.keyId = p.String("keyId");
  // An unknown state name does not refuse the action; it becomes CharState::None.
  act.charState = CharStateFromName(p.String("charState")).value_or(CharState::None);
  act.actionName = p.String("actionName");
  act.isLoop = p.Bool("isLoop");
  const std::string curPos = p.String("curPos");
  const std::string targetPos = p.String("targetPos");
  act.charDirection = p.Float("charDirection");
  const std::string top = p.String("topObjForword");
  act.speed = p.Float("speed");
  const std::string skillId = p.String("skillID");
  const std::string skillProcess = p.String("skillProcess");
  const std::string skillTarget = p.String("skillTarget");
  // One check covers all the reads above, so it must stand before the texts are parsed.
  if (!p) return std::nullopt;
  // Pairs each text with the field it fills. `names` below must keep the same order, or a fault
  // would name the wrong field.
  const std::pair<const std::string*, qv::Vec3*> vectors[] = {{&curPos, &act.curPos},
                                                              {&targetPos, &act.targetPos},
                                                              {&top, &act.topObjForword},
                                                              {&skillTarget, &act.skillTarget}};
  const char* names[] = {"curPos", "targetPos", "topObjForword", "skillTarget"};
  for (int i = 0; i < 4; ++i) {
    auto v = qv::net::ParseVectorText(*vectors[i].first);
    if (!v) {
      p.Fault(names[i], "vector text");
      return std::nullopt;
    }
    *vectors[i].second = *v;
  }
  // Both are parsed before either is judged. If both are bad, the fault names skillID.
  const auto id = DecimalText(skillId);
  const auto process = DecimalText(skillProcess);
  if (!id || !process) {
    p.Fault(id ? "skillProcess" : "skillID", "decimal text");
    return std::nullopt;
  }
  act.skillID = *id;
  act.skillProcess = *process;
  return act;
}

void Register() {
  // The first argument is the message key; the key constant inside Pass should match it, or a
  // payload warning would name another message. The method may differ from the key: "skill"
  // arrives as AZ_OnAttacked.
  MessageCatalog::Register("appear", &Pass<kAppear, kCM, kOnAppear>);
  MessageCatalog::Register("disappear", &Pass<kDisappear, kCM, kOnDisappear>);
  MessageCatalog::Register("othercharinfo", &OnOtherCharInfo);
  MessageCatalog::Register("action", &OnAction);
  MessageCatalog::Register("skill", &Pass<kSkill, kCM, kOnAttacked>);
  MessageCatalog::Register("status", &Pass<kStatus, kCM, kOnStatus>);
  MessageCatalog::Register("inventory", &OnInventory);
  MessageCatalog::Register("characterdie", &Pass<kCharacterDie, kCM, kOnCharacterDie>);
  MessageCatalog::Register("npcappear", &Pass<kNpcAppear, kNM, kOnAppearNpc>);
  MessageCatalog::Register("npcdisappear", &Pass<kNpcDisappear, kNM, kOnDisappearNpc>);
  // Not a Pass, because the receiver depends on isUser: characters and NPCs have different
  // managers.
  MessageCatalog::Register("actioncontrol", &OnActionControl);
  MessageCatalog::Register("npcstate", &Pass<kNpcState, kNM, kOnNpcState>);
}

}  // namespace world_sync
