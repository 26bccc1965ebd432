/*
 * Lets zone code reach the character manager and the quest system by object name, passing
 * arguments as shared JSON so that neither type is needed here. When the named object is not
 * found, the message is dropped without a log.
 */
#include "world/zone_entry.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/object.h"

namespace ZoneEntry {

void StartOnCharacterManager(std::string_view method, const nlohmann::ordered_json& payload) {
  if (qv::Object* manager = qv::Object::Find(kCharacterManager))
    manager->SendMessage(method, qv::ShareJson(payload));
}

void QuestProgressCheck(std::string_view condition, int targetId, int subTargetId, int count) {
  qv::Object* quests = qv::Object::Find(kQuestSystem);
  if (!quests) return;
  // The key names are the contract with the receiver of AZ_QuestProgressCheck.
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  args["condition"] = std::string(condition);
  args["targetId"] = targetId;
  args["subTargetId"] = subTargetId;
  args["count"] = count;
  quests->SendMessage("AZ_QuestProgressCheck", qv::ShareJson(args));
}

bool IsDialogueShowing() {
  return false;
}

int QuestInSlot(int) {
  return 0;
}

}  // namespace ZoneEntry

namespace ZoneEntry {

qv::Object* FindNpcById(int) {
  return nullptr;
}

}  // namespace ZoneEntry
