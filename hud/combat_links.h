#pragma once
// Joins the screen and the local character's combat both ways: fills the screen's questions about
// casting and the automatic move (LocalCharacter, beside the answers RegisterHud fills itself), and
// automatic play's questions about the combat buttons and the potion slot (ActionPanelHooks).
// Called by RegisterHud and its reset.
void LinkCombatToScreen();
