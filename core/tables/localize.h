#pragma once
// Fills the text label of its object from a text id when the label is created. The text stays as
// it was set: a later change of language shows only in labels created after it.
//
// Template fields: Localize {m_ID}: the text id; 0 leaves the label as designed.
#include "engine/object.h"

class Localize : public qv::Component {
  QV_COMPONENT(Localize)
 public:
  int m_ID = 0;

  void LoadFields(const qv::Json& fields) override;
  void Awake() override;
};

// Makes Localize known to templates by name. Safe to call more than once.
void RegisterLocalize();
