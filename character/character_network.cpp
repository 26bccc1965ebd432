#include "character/character_network.h"

#include "character/character_object.h"

void Character_Network::AZ_TotalActionBroadcast(int /*skillId*/) {}
void Character_Network::AZ_NetRespAction(const PACKET_ACTION& /*act*/) {}
void Character_Network::Start() {}
void Character_Network::Update() {}
