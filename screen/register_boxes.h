#pragma once
// Makes the message, confirmation, lost-link and notice-picture boxes known to templates by their
// type names; the zone-entry picture's "shown in this run" joins the reset registry. Safe to call
// more than once.
void RegisterBoxComponents();
