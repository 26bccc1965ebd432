/*
 * Runs one notice channel, from posting through display to hiding. A post enters through
 * AZ_SetNoticeInfo and is either shown at once or queued; Update then uses up its time and
 * AZ_CheckRemainNotice takes the next one or starts the disappear sequence. m_ShowMessageTime ties
 * these steps together: exactly 0 marks the channel as idle, so a new post need not wait.
 * m_NoticeType selects both the children that are filled and the way the time runs out.
 */
#include "screen/ui_notice_group.h"

#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "screen/notice_util.h"

namespace {

constexpr int kTriniumWarMap = 200100;
// A scroll covers 2000 pixels at 300 per second, about 6.7 seconds, whatever show time was posted.
constexpr float kScrollStartX = 1000;
constexpr float kScrollEndX = -1000;
constexpr float kScrollSpeed = 300;  // pixels per second

// A show time that is not a number would never count down.
float SaneShowTime(float t) {
  return std::isfinite(t) ? t : 0.0f;
}

std::string AllianceSentence(int alliance, bool korean) {
  static constexpr std::array<const char*, 3> kEnglish{"Struggle", "Honor", "Freedom"};
  static constexpr std::array<const char*, 3> kKorean{"투쟁", "명예", "자유"};
  // Guards the array index below: 1 to 3 map to 0 to 2, so 2 reads "Honor", and any other value
  // reads as neutral.
  const bool known = alliance >= 1 && alliance <= 3;
  if (korean) {
    if (!known) return "아담은 현재 <<<중립>> 상태입니다.";
    return std::string(kKorean[static_cast<std::size_t>(alliance - 1)]) +
           "세력이 아담의 보호를 받고 있습니다.";
  }
  if (!known) return "Adam is currently <<< neutral >>.";
  return qv::Format("The forces of {0} are protected by Adam.",
                    kEnglish[static_cast<std::size_t>(alliance - 1)]);
}

}  // namespace

UI_NoticeGroup* UI_NoticeGroup::Find(std::string_view path, std::string_view canvas) {
  qv::Object* root = qv::Object::Find(canvas);
  if (!root) return nullptr;
  qv::Object* channel = root->FindChild(path);
  return channel ? channel->GetComponent<UI_NoticeGroup>() : nullptr;
}

void UI_NoticeGroup::PostNormal(const std::string& message, int priority, float showTime,
                                std::string_view canvas) {
  // The default priority of 3 makes the message wait its turn; 1 would replace the notice on
  // display.
  if (UI_NoticeGroup* channel = Find(kNormal, canvas))
    channel->AZ_SetNoticeInfo(priority, message, "", 0, 0, showTime, "");
}

void UI_NoticeGroup::LoadFields(const qv::Json& fields) {
  qv::FieldReader(fields, this).String("m_NoticeType", m_NoticeType);
}

bool UI_NoticeGroup::isDisappearing() const {
  return qv::IsSequenceRunning(disappear_);
}

void UI_NoticeGroup::AZ_SetNoticeInfo(int Priority, const std::string& Message, const std::string& SubMsg,
                                      int ObjectID, int ObjectGrade, float ShowTime,
                                      const std::string& IconName) {
  // On such a map the post is dropped before anything changes; it is not kept for later.
  if (notice_util::OnNoticeFreeMap()) return;
  ShowTime = SaneShowTime(ShowTime);

  // A post during the disappear wait keeps the channel up: the new notice gets its whole time.
  const bool wasDisappearing = isDisappearing();
  // The flag is read before the handle is cleared because the Appear test below still needs it.
  if (wasDisappearing) {
    qv::StopSequence(disappear_);
    disappear_ = {};
  }

  // AZ_SetHideNotice can start a hide while time is still left, so the time alone does not tell
  // that the channel must appear again.
  if (m_ShowMessageTime == 0 || wasDisappearing) AZ_SetAnimationTrigger("Appear");
  // The trigger above does nothing on an inactive object, because the animator is not active yet.
  // A hidden channel therefore needs it again after SetActive.
  if (!object()->activeSelf()) {
    object()->SetActive(true);
    AZ_SetAnimationTrigger("Appear");
  }
  // Quest and Zone sit under "NoticeGroupBeforeMenu", so their parent keeps its place among its
  // siblings.
  if (qv::Object* parent = object()->parent(); parent && parent->name() == "NoticeGroup")
    parent->SetAsLastSibling();

  // Priority 1 skips the queue and leaves the waiting notices in it; they follow when this one
  // ends. Other values do not sort the queue: a 5 posted before a 2 is shown first.
  if (Priority == 1) {
    AZ_ShowNotice(Message, SubMsg, ObjectID, ObjectGrade, ShowTime, IconName);
    return;
  }
  if (m_NoticeList.size() >= kMaxQueued) {
    qv::Log::Warning("notice channel " + object()->Path() + ": more than " + std::to_string(kMaxQueued) +
                     " notices waiting; this one is dropped");
  } else {
    m_NoticeList.push_back({Priority, Message, SubMsg, ObjectID, ObjectGrade, ShowTime, IconName});
  }
  // An idle channel has no countdown to fetch the next notice, so the post has to do it here.
  if (m_ShowMessageTime == 0) AZ_CheckRemainNotice();
}

void UI_NoticeGroup::AZ_SetNoticeShowTime(float ShowTime) {
  // At 0 the channel counts as idle though its text is still visible, so the next queued post
  // starts the queue again.
  m_ShowMessageTime = SaneShowTime(ShowTime);
}

void UI_NoticeGroup::AZ_SetHideNotice() {
  StartDisappear();
}

void UI_NoticeGroup::AZ_SetAnimationTrigger(const std::string& TriggerName) {
  auto* animator = object()->GetComponent<qv::Animator>();
  // SetTrigger needs an active animator with a controller; channels without one simply show and
  // hide.
  if (animator && animator->isActiveAndEnabled() && animator->hasController())
    animator->SetTrigger(TriggerName);
}

void UI_NoticeGroup::AZ_ShowNotice(const std::string& Message, const std::string& SubMsg, int ObjectID,
                                   int ObjectGrade, float ShowTime, const std::string& IconName) {
  (void)ObjectGrade;  // carried along, never shown
  qv::Object* self = object();
  // Zone and Reward fill several children and write their own transcript line; every other type
  // has the single "Message" text.
  if (m_NoticeType == "Zone") {
    ShowZone(Message, SubMsg);
  } else if (m_NoticeType == "Reward") {
    ShowReward(Message, SubMsg, ObjectID, IconName);
  } else {
    notice_util::SetText(self, "Message", Message);
    qv::Transcript::Emit("notice", Message);
  }

  m_ShowMessageTime = SaneShowTime(ShowTime);
  // Each scroll starts again from the right, even when it replaces one halfway across. Its show
  // time only has to be above 0, or Update will not move it.
  if (m_NoticeType == "Scroll") {
    m_MessagePosX = kScrollStartX;
    if (qv::Object* message = self->FindChild("Message")) {
      message->SetAsLastSibling();
      notice_util::SetAnchoredPosition(message, {m_MessagePosX, 0});
    }
  }
}

void UI_NoticeGroup::ShowZone(const std::string& Message, const std::string& SubMsg) {
  qv::Object* self = object();
  notice_util::SetText(self, "Message/Title", Message);
  std::string contents = SubMsg;
  // mapInfo may be null, which counts as an ordinary map. Only on this map is the posted SubMsg
  // replaced by a sentence built from the global state.
  if (Global::mapInfo && Global::mapInfo->id == kTriniumWarMap) {
    if (Global::TriniumMineState) {
      const qv::DateTime end = qv::WallClock::ToLocal(Global::TriniumRaidEndTime);
      // The same Korean sentence in both languages.
      contents = qv::Format("{0} 월 {1} 일 {2:00}:{3:00}:{4:00} 까지", end.month, end.day, end.hour,
                            end.minute, end.second) +
                 " 광산은 트리니움 쟁탈전이 진행중입니다.";
      // The channel object is reused, so each branch sets both marks; otherwise one from an
      // earlier zone notice could stay visible.
      notice_util::SetActive(self, "Icon/Mark_Raid", true);
      notice_util::SetActive(self, "Icon/Mark_Buff_Alliance", false);
    } else {
      const int alliance = Global::AdamGuideAlliance;
      contents = AllianceSentence(alliance, Global::LanguageNo == 0);
      notice_util::SetActive(self, "Icon/Mark_Raid", false);
      notice_util::SetActive(self, "Icon/Mark_Buff_Alliance", true);
      // Values outside 1..3 read as neutral, so they show Adam's picture like the neutral text.
      const std::string picture = alliance >= 1 && alliance <= 3
                                      ? qv::Format("Icon/Mark/Mark_Raid_Alliance_{0}.png", alliance)
                                      : std::string("Icon/Mark/Mark_Raid_Adam.png");
      notice_util::SetPicture(self, "Icon/Mark_Buff_Alliance/Alliance", picture);
    }
  } else {
    notice_util::SetActive(self, "Icon/Mark_Buff_Alliance", false);
    notice_util::SetActive(self, "Icon/Mark_Raid", false);
    notice_util::SetActive(self, "Icon/FX", false);
  }
  notice_util::SetText(self, "Message/Contents", contents);
  qv::Transcript::Emit("notice", contents.empty() ? Message : Message + " / " + contents);
}

void UI_NoticeGroup::ShowReward(const std::string& Message, const std::string& SubMsg, int ObjectID,
                                const std::string& IconName) {
  qv::Object* self = object();
  // Message is a kind here, not text to show. "Item" builds its line from the table name of
  // ObjectID, while the other known kinds show SubMsg as it is.
  if (Message == "Item") {
    const Table_Item* items = TableInfo::Item();
    const ItemInfo* item = items ? items->Item(ObjectID) : nullptr;
    if (item) {
      notice_util::SetText(self, "Message/Contents", qv::Format(Texts::Get(72073), Texts::Of(item->name)));
    } else {
      qv::Log::Warning("reward notice: item " + std::to_string(ObjectID) + " is not in the item table");
    }
    notice_util::SetActive(self, "Icon", true);
  } else if (Message == "Skill" || Message == "Mail" || Message == "AdReward") {
    notice_util::SetText(self, "Message/Contents", SubMsg);
    notice_util::SetActive(self, "Icon", true);
  } else if (Message == "Attend") {
    notice_util::SetText(self, "Message/Contents", SubMsg);
    notice_util::SetActive(self, "Icon", false);
  }
  if (!IconName.empty()) notice_util::SetPicture(self, "Icon/Icon", IconName);
  // Read back from the child because the branches above build the line in different ways.
  qv::Transcript::Emit("notice", notice_util::GetText(self, "Message/Contents"));
}

void UI_NoticeGroup::AZ_CheckRemainNotice() {
  if (m_NoticeList.empty()) {
    StartDisappear();
    return;
  }
  // Moved out before pop_front destroys the entry, since AZ_ShowNotice takes its strings by
  // reference.
  NoticeGroupInfo next = std::move(m_NoticeList.front());
  m_NoticeList.pop_front();
  AZ_ShowNotice(next.Message, next.SubMessage, next.ObjectID, next.ObjectGrade, next.ShowTime, next.IconName);
}

void UI_NoticeGroup::StartDisappear() {
  // Update keeps counting during a hide begun by AZ_SetHideNotice and can ask for a second one;
  // stopping the first leaves a single sequence for disappear_ to track.
  if (isDisappearing()) qv::StopSequence(disappear_);
  disappear_ = StartSequence(AZ_DisappearNotice(), "AZ_DisappearNotice");
}

qv::Sequence<> UI_NoticeGroup::AZ_DisappearNotice() {
  AZ_SetAnimationTrigger("Disappear");
  // The wait leaves time for the Disappear animation, and it is the span in which a new post can
  // still cancel the hide.
  co_await qv::Seconds(m_NoticeType == "Scroll" ? 0.25f : 0.5f);
  // Hiding the host ends this sequence; nothing runs after it.
  object()->SetActive(false);
}

void UI_NoticeGroup::Update() {
  // Quest has no countdown: a notice with a positive time stays until a priority 1 post replaces
  // it or AZ_SetHideNotice hides it.
  if (m_ShowMessageTime <= 0 || m_NoticeType == "Quest") return;
  const float dt = qv::Time::deltaTime();
  if (m_NoticeType == "Scroll") {
    m_MessagePosX -= kScrollSpeed * dt;
    if (qv::Object* message = object()->FindChild("Message"))
      notice_util::SetAnchoredPosition(message, {m_MessagePosX, 0});
    if (m_MessagePosX <= kScrollEndX) {
      // Cleared before the call because AZ_CheckRemainNotice sets the next notice's own time;
      // clearing afterwards would wipe it. With an empty queue the 0 remains and marks the channel
      // idle.
      m_ShowMessageTime = 0;
      AZ_CheckRemainNotice();
    }
    return;
  }
  m_ShowMessageTime -= dt;
  if (m_ShowMessageTime <= 0) {
    // A frame usually overshoots, for example 0.01 left minus 0.02 gives -0.01. The idle tests
    // compare with exactly 0, so the rest is cut off.
    m_ShowMessageTime = 0;
    AZ_CheckRemainNotice();
  }
}
