#pragma once
// Makes the message, confirmation, lost-link and notice-picture boxes known to templates by their
// type names, gives the protocol its lost-link window, and adds the zone-entry picture's "shown in
// this run" to the reset registry. Safe to call more than once.
void RegisterBoxComponents();
