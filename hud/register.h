#pragma once
// Makes the in-game screen's widgets, windows and boxes known to templates by their type names and
// adds the screen's static state (the local character's hooks) to the reset registry. Safe to call
// more than once.
void RegisterHud();
