/*
 * Turns grades, points, build identifiers and random draws into the prices, names, colours, hosts
 * and texts that callers use. Grade lookups share one pattern: the grade indexes a fixed table
 * after a range check, and a grade outside it gets a neutral answer. GradeOf works out a grade
 * from points, and HonorPrice and MarkPrice take such a grade into the shared DiscountedPrice.
 * Reset is the one function here that writes the static fields.
 */
#include "core/global.h"

#include <cmath>
#include <limits>

#include "core/tables/texts.h"
#include "engine/random.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace {

constexpr std::array<std::string_view, 11> kGradeNames{"N", "E", "D",  "C",  "B", "A",
                                                       "S", "R", "SR", "UR", "LX"};

constexpr std::array<qv::Color, 11> kGradeColors{
    qv::Color::White(),
    qv::Color::FromBytes(255, 255, 255),
    qv::Color::FromBytes(131, 229, 144),
    qv::Color::FromBytes(99, 202, 246),
    qv::Color::FromBytes(212, 161, 244),
    qv::Color::FromBytes(255, 238, 86),
    qv::Color::FromBytes(251, 187, 92),
    qv::Color::FromBytes(255, 111, 111),
    qv::Color::FromBytes(251, 187, 92),
    qv::Color::FromBytes(251, 187, 92),
    qv::Color::FromBytes(251, 187, 92),
};

// Converting a double outside int's range is undefined, so both ends are clamped first. The
// negated comparison also catches NaN, which ends up as the lowest int.
int ClampToInt(double v) {
  if (!(v > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

int DiscountedPrice(int price, std::span<const float> ratios, int grade) {
  if (grade < 0 || grade >= static_cast<int>(ratios.size())) return price;
  // Single precision, as the shop shows it; nearbyint rounds halves to even.
  const float scaled = static_cast<float>(price) * ratios[static_cast<std::size_t>(grade)];
  // At ratio 0.98 a price of 25 scales to 24.5 and becomes 24, while 75 scales to 73.5 and becomes
  // 74.
  return ClampToInt(std::nearbyint(scaled));
}

}  // namespace

std::optional<Global::EquipPos> Global::EquipPosOfWire(std::string_view name) {
  if (name == "shoulders") return EquipPos::Shoulders;
  for (int i = 0; i < kEquipPosCount; ++i)
    if (kEquipWireNames[i] == name) return static_cast<EquipPos>(i);
  return std::nullopt;
}

bool Global::IsTestServer() {
  const auto& b = qv::platform::BuildSettings::Get();
  return b.applicationIdentifier == b.testApplicationIdentifier;
}

bool Global::IsSecondStoreBuild() {
  const auto& b = qv::platform::BuildSettings::Get();
  return !b.applicationIdentifier.empty() && b.applicationIdentifier == b.secondStoreApplicationIdentifier;
}

std::string Global::MainServerAddr() {
  const auto& b = qv::platform::BuildSettings::Get();
  return IsTestServer() ? b.testMainServerHost : b.liveMainServerHost;
}

int Global::MainServerPort() {
  return IsTestServer() ? 15002 : 15010;
}

std::string Global::GetGradeName(int Grade) {
  if (Grade < 0 || Grade >= static_cast<int>(kGradeNames.size())) return {};
  return std::string(kGradeNames[static_cast<std::size_t>(Grade)]);
}

qv::Color Global::GetGradeColor(int Grade) {
  if (Grade < 0 || Grade >= static_cast<int>(kGradeColors.size())) return qv::Color::White();
  return kGradeColors[static_cast<std::size_t>(Grade)];
}

bool Global::IsPartyMember(std::string_view userId) {
  if (userId.empty()) return false;
  for (const auto& member : partyMembers) {
    if (member && member->UserID == userId) return true;
  }
  return false;
}

std::string Global::MakeShortcutName(int Sex, int Class) {
  std::string s = "H";
  s += Sex == 1 ? 'M' : 'W';
  switch (Class) {
    case 1:
      s += 'W';
      break;
    case 2:
      s += 'G';
      break;
    case 3:
      s += 'E';
      break;
    default:
      break;
  }
  return s;
}

std::string Global::GetGameTip() {
  const int n = qv::Random::Range(0, 9);
  const int textId = n < 8 ? 10001 + n : 20001;
  return Texts::Get(textId);
}

std::string Global::GetGameImageTip() {
  const int n = qv::Random::Range(1, 11);
  std::string digits = (n < 10 ? "0" : "") + std::to_string(n);
  return "Art/Loading_Tip_" + digits + (LanguageNo == 0 ? ".png" : "_eng.png");
}

int Global::GradeOf(int points, std::span<const int> thresholds) {
  if (thresholds.size() < 2) return 0;
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    // The first bound above the points ends the search, and the grade is the one before it: with
    // BattlePointGrades, 2600 stops at 5100 (index 3) and gives grade 2.
    if (thresholds[i] > points) return i == 0 ? 0 : static_cast<int>(i) - 1;
  }
  return static_cast<int>(thresholds.size()) - 2;  // at or past the end entry
}

int Global::HonorPrice(int price, int battleGrade) {
  return DiscountedPrice(price, BattleGradeSaleRatio, battleGrade);
}

int Global::MarkPrice(int price, int exploreGrade) {
  return DiscountedPrice(price, ExploreGradeSaleRatio, exploreGrade);
}

std::int64_t Global::ItemSellPrice(int sellPrice, int count, int grade) {
  if (grade < 0 || grade >= static_cast<int>(ItemSellRatio.size())) return 0;
  // The product is taken in 64 bits so a large stack cannot overflow int, then scaled in single
  // precision: 3 items at 15 with grade 3 make 45 x 4.5 = 202.5, paid as 202.
  const float total = static_cast<float>(static_cast<std::int64_t>(sellPrice) * count) *
                      ItemSellRatio[static_cast<std::size_t>(grade)];
  const float down = std::floor(total);
  // A float beyond the 64-bit range must not be cast; such a total, or NaN, sells for 0.
  if (!(down > -9.0e18f && down < 9.0e18f)) return 0;
  return static_cast<std::int64_t>(down);
}

void Global::Reset() {
  QV_GLOBAL_FIELDS(QV_RESET_FIELD)
  LanguageNo = qv::platform::Platform::Device().Language() == qv::platform::SystemLanguage::Korean ? 0 : 1;
}
