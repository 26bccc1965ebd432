#pragma once
// Makes the message, confirmation, lost-link and notice-picture boxes known to templates by their
// type names. Safe to call more than once.
void RegisterBoxComponents();
