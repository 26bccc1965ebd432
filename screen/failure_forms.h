#pragma once
// The three forms in which a failed answer of the item and skill operations is shown: the charge
// box (offers to charge the currency), the general message box with only an OK button, and the
// centre notice shown 3.5 s in the shared queue. Texts are ids of the text table. Each does nothing
// (the window kit warns) when its template or "Canvas_InGame" is missing.
namespace failure_forms {

void ChargeBox(int textId);
void MessageBox(int titleId, int bodyId);
void CentreNotice(int textId);

}  // namespace failure_forms
