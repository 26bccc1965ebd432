#pragma once
// The side notice panel "NoticeGroupBeforeMenu/Noticetype_Side": at most one waiting notice per
// type, most urgent (smallest priority) first; it shows the first entry, flashes when a notice
// arrives, and a tap opens the window of the first entry's type.
//
// Layout: the image "Icon", the text "Message/Contents", the highlight "FX_Circle" and a button
// bound to AZ_OnClick_Notice. Types: "Skill" 10, "AutoOption" 10, "Mail" 20, "Achievement" 30,
// "NewItem" 50; any other word is listed without a picture and a tap on it opens nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/in_game.h"

class UI_NoticeGroupSide : public qv::Component {
  QV_COMPONENT(UI_NoticeGroupSide)
 public:
  struct NoticeSideInfo {
    int Priority = 0;
    std::string Type;
    std::string Message;
  };

  static constexpr std::string_view kPath = "NoticeGroupBeforeMenu/Noticetype_Side";

  static void Methods(qv::MethodTable<UI_NoticeGroupSide>& m) {
    m.Add<&UI_NoticeGroupSide::AZ_OnSideNotice>("AZ_OnSideNotice", {"Priority", "NoticeType", "Message"});
    m.Add<&UI_NoticeGroupSide::AZ_RemoveNoticeSide>("AZ_RemoveNoticeSide");
    m.Add<&UI_NoticeGroupSide::AZ_OnClick_Notice>("AZ_OnClick_Notice");
  }

  // The panel under the active canvas object `canvas`, hidden or not; nullptr when missing.
  static UI_NoticeGroupSide* Find(std::string_view canvas = qv::screen::kInGame);

  std::vector<NoticeSideInfo> m_NoticeSideList;

  // By name: {"Priority", "NoticeType", "Message"}.
  void AZ_OnSideNotice(int Priority, const std::string& NoticeType, const std::string& Message);
  void AZ_RemoveNoticeSide(const std::string& NoticeType);
  void AZ_OnClick_Notice();
  qv::Sequence<> AZ_ShowNoticeSide();

 private:
  void DrawFirst();
  void StartShow();
  void Hide();
  std::string lastShown_;  // the text last drawn, so the transcript tells each change once
};
