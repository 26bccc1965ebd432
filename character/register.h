#pragma once
// Makes the character components known to templates by type name. Safe to call more than once.
void RegisterCharacterComponents();
