#include "character/character_parts.h"

#include "character/character_object.h"
