/*
 * Each frame rewrites the waiting text from the time kept in Start, while the member counts come
 * in through AZ_OnSetMemberCount and redraw the four place markers.
 */
#include "growth_social/party/ui_party_matching.h"

#include <cmath>
#include <string>

#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {
constexpr int kTextWaiting = 80753;
constexpr int kPlaces = 4;
}  // namespace

void UI_PartyMatching::Methods(qv::MethodTable<UI_PartyMatching>& m) {
  m.Add<&UI_PartyMatching::AZ_OnClickCancel>("AZ_OnClickCancel");
}

void UI_PartyMatching::Start() {
  m_startTime = static_cast<float>(qv::Time::time());
}

void UI_PartyMatching::Update() {
  // The difference is floored before the cast: started at 12.5, a clock of 20.3 gives 7.8 and
  // shows 7.
  const double waited = std::floor(qv::Time::time() - static_cast<double>(m_startTime));
  notice_util::SetText(object(), "WaitingTime/WaitingTime_Text",
                       qv::Format(Texts::Get(kTextWaiting), {static_cast<int>(waited)}));
}

// With 2 of 3, places 1 to 3 show, 1 and 2 are lit and place 4 is hidden. The emitted line carries
// the counts as given, even above four.
void UI_PartyMatching::AZ_OnSetMemberCount(int curCount, int maxCount) {
  for (int i = 0; i < kPlaces; ++i) {
    const std::string place = "PartyMember/Party_Member_" + std::to_string(i + 1);
    notice_util::SetActive(object(), place, i < maxCount);
    notice_util::SetActive(object(), place + "/On", i < curCount);
  }
  qv::Transcript::Emit("hud",
                       "UI_PartyMatching: " + std::to_string(curCount) + "/" + std::to_string(maxCount));
}

void UI_PartyMatching::AZ_OnClickCancel() {
  ClientSocket::GetInstance()->ReqCancelPartyDungeon();
}
