#pragma once
// The answers about shapes and skills: "transform" and "ride" go to the character manager; the
// skill windows' answers ("saveskill", "openskillslot", "saveskillstat", "resetskillstat",
// "buyskillpoint") store the currencies they carry, redraw the combat buttons or the skill windows
// by name and confirm with a centre notice. Without "Canvas_InGame" the screen receivers are
// skipped; the state is still stored.
void RegisterSkillHandlers();
