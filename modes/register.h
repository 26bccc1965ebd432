#pragma once
// The game modes folder's handlers and windows. Safe to call more than once.
void RegisterModes();
