#pragma once
// The zone folder's components, its protocol handlers and its resets.
void RegisterWorld();
