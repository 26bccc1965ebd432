/*
 * Converts positions to and from "x,y,z" text and turns an "actioncontrol" payload into an action
 * record. Both text directions use the charconv functions, which ignore the locale, so a decimal
 * comma can never be mixed up with the separator.
 */
#include "net/packet_action.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "net/payload.h"

namespace qv::net {
namespace {

void AppendNumber(float v, std::string& out) {
  if (!std::isfinite(v)) {
    Log::Warning("net: a position component that is not a number was written as 0");
    v = 0;
  }
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  // Seven significant digits: 1234.56789 becomes "1234.568". Even with sign and exponent this
  // stays far below 32 characters.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  out.append(buf, r.ptr);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string VectorText(Vec3 v) {
  std::string out;
  AppendNumber(v.x, out);
  out.push_back(',');
  AppendNumber(v.y, out);
  out.push_back(',');
  AppendNumber(v.z, out);
  return out;
}

std::optional<Vec3> ParseVectorText(std::string_view text) {
  float parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',');
    std::string_view field = Trim(text.substr(0, comma));
    // from_chars takes a leading minus but no plus.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), parts[i]);
    // The end check rejects "1.5x"; the finite check is needed because from_chars accepts "inf"
    // and "nan".
    if (r.ec != std::errc() || r.ptr != field.data() + field.size() || !std::isfinite(parts[i])) {
      return std::nullopt;
    }
    // "1,2" fails here at the second field, while in "1,2,3,4" the fourth is ignored.
    if (comma == std::string_view::npos) {
      if (i < 2) return std::nullopt;
      break;
    }
    text.remove_prefix(comma + 1);
  }
  return Vec3{parts[0], parts[1], parts[2]};
}

PACKET_NPCACTION ReadNpcAction(const nlohmann::ordered_json& payload) {
  Payload p("actioncontrol", payload);
  const auto vec = [&p](std::string_view member) {
    Payload v = p.Object(member);
    return Vec3{v.Float("x"), v.Float("y"), v.Float("z")};
  };
  PACKET_NPCACTION a;
  a.keyId = p.String("keyId");
  a.curPos = vec("curPos");
  a.targetPos = vec("targetPos");
  a.speed = p.Float("speed");
  a.state = p.String("state");
  // These two may be absent without a warning.
  a.skillNo = p.OptInt("skill");
  a.targetKeyId = p.OptString("targetKeyId");
  return a;
}

}  // namespace qv::net
