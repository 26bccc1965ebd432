#pragma once
// A centre notice channel: one object per notice type ("Normal", "Reward", "Scroll", "Quest",
// "Zone") that shows one notice at a time, keeps the notices posted meanwhile in its own queue, and
// hides itself with a short disappear step when the queue runs dry.
//
// Template fields: UI_NoticeGroup {m_NoticeType}. Children by type: "Message" (text) for Normal,
// Scroll and Quest; "Message/Contents", "Icon", "Icon/Icon" for Reward; "Message/Title",
// "Message/Contents", "Icon/FX", "Icon/Mark_Raid", "Icon/Mark_Buff_Alliance",
// "Icon/Mark_Buff_Alliance/Alliance" for Zone. An animator with "Appear" and "Disappear" is optional.
//
// Callers find a channel with UI_NoticeGroup::Find (which also sees a hidden channel, as a
// scene-wide find would not) and call AZ_SetNoticeInfo on it. Text from outside (a server
// announcement, a name) is shown as it stands: it is never used as a format pattern.
#include <deque>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/in_game.h"

class UI_NoticeGroup : public qv::Component {
  QV_COMPONENT(UI_NoticeGroup)
 public:
  struct NoticeGroupInfo {
    int Priority = 0;
    std::string Message;
    std::string SubMessage;
    int ObjectID = 0;
    int ObjectGrade = 0;
    float ShowTime = 0;
    std::string IconName;
  };

  // Channel paths under "Canvas_InGame" ("Canvas_Login" has only the first).
  static constexpr std::string_view kNormal = "NoticeGroup/Noticetype_Normal";
  static constexpr std::string_view kReward = "NoticeGroup/Noticetype_Reward";
  static constexpr std::string_view kScroll = "NoticeGroup/Noticetype_Scroll";
  static constexpr std::string_view kQuest = "NoticeGroupBeforeMenu/Noticetype_Quest";
  static constexpr std::string_view kZone = "NoticeGroupBeforeMenu/Noticetype_Zone";
  // Queued notices beyond this are dropped with one warning: a runaway poster must not grow the
  // queue without end.
  static constexpr std::size_t kMaxQueued = 64;

  static void Methods(qv::MethodTable<UI_NoticeGroup>& m) {
    m.Add<&UI_NoticeGroup::AZ_SetNoticeInfo>("AZ_SetNoticeInfo", {"Priority", "Message", "SubMsg", "ObjectID",
                                                                  "ObjectGrade", "ShowTime", "IconName"});
    m.Add<&UI_NoticeGroup::AZ_SetNoticeShowTime>("AZ_SetNoticeShowTime");
    m.Add<&UI_NoticeGroup::AZ_SetHideNotice>("AZ_SetHideNotice");
    m.Add<&UI_NoticeGroup::AZ_SetAnimationTrigger>("AZ_SetAnimationTrigger");
  }

  // The channel at `path` under the active canvas object `canvas`, hidden or not; nullptr when
  // either is missing.
  static UI_NoticeGroup* Find(std::string_view path, std::string_view canvas = qv::screen::kInGame);
  // The usual notice: `message` on "NoticeGroup/Noticetype_Normal". Nothing when the channel is
  // missing.
  static void PostNormal(const std::string& message, int priority = 3, float showTime = 3.5f,
                         std::string_view canvas = qv::screen::kInGame);

  std::string m_NoticeType;
  std::deque<NoticeGroupInfo> m_NoticeList;
  float m_ShowMessageTime = 0;  // exactly 0: nothing on display
  float m_MessagePosX = 0;

  // Posts one notice: priority 1 replaces the one on display, any other value queues it. A post
  // while the channel is hiding cancels the hide, so the new notice shows for its whole time.
  // By name: {"Priority", "Message", "SubMsg", "ObjectID", "ObjectGrade", "ShowTime", "IconName"}.
  void AZ_SetNoticeInfo(int Priority, const std::string& Message, const std::string& SubMsg, int ObjectID,
                        int ObjectGrade, float ShowTime, const std::string& IconName);
  // 0 stops the countdown: the notice on display stays until the next post.
  void AZ_SetNoticeShowTime(float ShowTime);
  void AZ_SetHideNotice();
  void AZ_SetAnimationTrigger(const std::string& TriggerName);

  void AZ_ShowNotice(const std::string& Message, const std::string& SubMsg, int ObjectID, int ObjectGrade,
                     float ShowTime, const std::string& IconName);
  void AZ_CheckRemainNotice();
  qv::Sequence<> AZ_DisappearNotice();

  bool isDisappearing() const;

  void LoadFields(const qv::Json& fields) override;
  void Update() override;

 private:
  void StartDisappear();
  void ShowZone(const std::string& Message, const std::string& SubMsg);
  void ShowReward(const std::string& Message, const std::string& SubMsg, int ObjectID,
                  const std::string& IconName);

  qv::SequenceHandle disappear_;
};
