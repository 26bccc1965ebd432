#pragma once
// Makes the NPC components known to templates by type name and puts their process-wide state back
// through the reset registry. Safe to call more than once.
void RegisterNpc();
