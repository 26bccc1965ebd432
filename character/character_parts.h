#pragma once
// The character components whose behaviour belongs to the overlays, the decals, skills and
// automatic play, gathered for the character builders: each lives in its own header.
#include "character/auto/character_auto_combat.h"
#include "character/character_overlays.h"
#include "character/skills/character_skill_mgr.h"
#include "character/skills/effect_objects.h"
#include "engine/object.h"
