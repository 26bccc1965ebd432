#pragma once
// Makes every component type of the game state layer known to templates by its type name.

// GeneratorSound, Sound_Source, Localize. Safe to call more than once.
void RegisterCoreComponents();
