#include "character/character_parts.h"

#include "character/character_object.h"
#include "engine/json/json_access.h"

int Character_SkillMgr::NowCanMoveControl(const Character_Object& character, int /*skillProcess*/,
                                          const SkillInfo* /*skill*/) {
  return character.m_Live ? 0 : 1;
}

void EffectObject::LoadFields(const qv::Json& fields) {
  if (auto v = qv::GetString(fields, "parentObj")) parentObj = *v;
  if (auto v = qv::GetBool(fields, "linkToParent")) linkToParent = *v;
}
