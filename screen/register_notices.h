#pragma once
// Makes the notice, toast and fade component types known to templates by their type names:
// UI_NoticeGroup, UI_NoticeGroupSide, Popup_Get_Item, UI_PopupMessage, FX_FadeOut, SpriteBurn.
// Safe to call more than once.
void RegisterScreenComponents();
