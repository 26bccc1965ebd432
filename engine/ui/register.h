#pragma once
// Makes every widget type known to templates by its type name. Safe to call more than once.
namespace qv {
void RegisterUiComponents();
}  // namespace qv
