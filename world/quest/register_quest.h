#pragma once
// The quest components, the quest handlers and the quest hooks of the zone. Safe to call more than once.
void RegisterQuest();
