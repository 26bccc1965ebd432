/*
 * Resolves text ids through boxes::Text and hands the strings to the window or notice queue that
 * shows them, keeping no state and reporting no result.
 */
#include "screen/failure_forms.h"

#include "screen/box_common.h"
#include "screen/ui_notice_group.h"
#include "screen/wnd_popup_confirm.h"
#include "screen/wnd_popup_type01.h"

namespace failure_forms {

void ChargeBox(int textId) {
  Wnd_Popup_Confirm::Open(boxes::Text(textId));
}

void MessageBox(int titleId, int bodyId) {
  Wnd_Popup_Type01::Open(0, boxes::Text(titleId), boxes::Text(bodyId));
}

void CentreNotice(int textId) {
  UI_NoticeGroup::PostNormal(boxes::Text(textId), 0, 3.5f);
}

}  // namespace failure_forms
