#include "core/tables/localize.h"

#include <string>

#include "core/tables/texts.h"
#include "engine/component_registry.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"

namespace {

// The one place the label widget is written.
void SetLabel(qv::Object* object, const std::string& text) {
  if (auto* label = object->GetComponent<qv::Text>()) label->SetText(text);
}

}  // namespace

void Localize::LoadFields(const qv::Json& fields) {
  qv::FieldReader(fields, this).Int("m_ID", m_ID);
}

void Localize::Awake() {
  if (m_ID == 0) return;
  // A missing id keeps the designed text.
  if (const std::string* text = Texts::Find(m_ID)) SetLabel(object(), *text);
}

void RegisterLocalize() {
  qv::ComponentRegistry::Register<Localize>();
}
