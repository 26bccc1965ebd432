/*
 * Builds the two lines of the raid state and shows them on a short-lived banner. Start plays the
 * sound, fills both labels once from TriniumRaidLines::Now and starts Display, which waits and
 * then destroys the banner's object. The lines are not refreshed while the banner stands.
 */
#include "modes/adventure/ui_trinium_raid_notice.h"

#include "core/global.h"
#include "core/tables/alliance_names.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "screen/notice_util.h"

namespace {

constexpr int kTextGuarding = 80517;
constexpr int kTextRaidOn = 80518;
constexpr int kTextGuardLine = 80519;
constexpr int kTextNobody = 80520;
constexpr int kTextEndPattern = 80521;

int AllianceName(int alliance) {
  const int name = alliance_names::TextId(alliance);
  // An id of 0 means the table has no name for this alliance.
  return name ? name : kTextNobody;
}

}  // namespace

TriniumRaidLines TriniumRaidLines::Now() {
  // TriniumMineState alone chooses the pair: the end time is read only while it is set, the
  // guarding alliance only while it is not.
  if (Global::TriniumMineState)
    return {Texts::Get(kTextRaidOn), qv::FormatDateTime(qv::WallClock::ToLocal(Global::TriniumRaidEndTime),
                                                        Texts::Get(kTextEndPattern))};
  return {Texts::Get(kTextGuarding),
          qv::Format(Texts::Get(kTextGuardLine), {Texts::Get(AllianceName(Global::AdamGuideAlliance))})};
}

void UI_TriniumRaidNotice::Methods(qv::MethodTable<UI_TriniumRaidNotice>&) {}

void UI_TriniumRaidNotice::Start() {
  // The sound object is looked up by name and may be absent; the banner then appears silently.
  if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
    sound->SendMessage("AZ_vPlayEffectSound", std::string("Effect/Effect_Explosion_001"));
  const TriniumRaidLines lines = TriniumRaidLines::Now();
  notice_util::SetText(object(), "Deco_Evnet_Notice1/Text", lines.headline);
  notice_util::SetText(object(), "Deco_Evnet_Notice2/Text", lines.detail);
  StartSequence(Display(), "Display");
}

qv::Sequence<> UI_TriniumRaidNotice::Display() {
  co_await qv::Seconds(static_cast<float>(kShownSeconds));
  qv::Object::Destroy(object());
}
