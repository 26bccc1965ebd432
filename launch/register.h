#pragma once
// Makes the launch, sign-in and character-list parts known: their component types to templates by
// type name, and their message handlers to the protocol; the sign-in state and the character list
// join the reset registry. Safe to call more than once.
void RegisterLaunch();
