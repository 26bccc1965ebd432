#pragma once

// The item folder's message handlers and components.
void RegisterItems();
