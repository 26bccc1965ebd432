#pragma once
// Makes the automatic-play, settings and language windows known to templates by their type names,
// gives the protocol its automatic-play energy-pack check, and adds the automatic-play options to
// the reset registry. Safe to call more than once.
void RegisterSettings();
