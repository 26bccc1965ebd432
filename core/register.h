#pragma once
// Makes every component type of the game state layer known to templates by its type name, and adds
// the layer's process-wide state (Global, PlayerInfo, the open bundles, the tables, the stat
// warnings) to the reset registry.

// GeneratorSound, Sound_Source, Localize. Safe to call more than once.
void RegisterCoreComponents();
