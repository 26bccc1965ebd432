/*
 * Works out which item icons the item table calls for and gives each one the same small
 * placeholder PNG. ItemIconPictures reads the table and hands each row's icon pattern and class to
 * ItemIconNames, which expands it into concrete names. The resulting paths go through a sorted
 * set, so the output has no duplicates and does not depend on the order of the rows.
 */
#include "tools/pack/item_icons.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"

namespace qv::pack {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kGrades = 6;

// A 1 × 1 picture.
constexpr unsigned char kPicture[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
                                      0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38, 0x71, 0xe2, 0xc4,
                                      0x7f, 0x00, 0x08, 0x0c, 0x03, 0x58, 0x1f, 0xff, 0xb6, 0xf3, 0x00, 0x00,
                                      0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The search resumes after the inserted text, so a replacement that contains `what` is not
// expanded again. `what` must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// A class outside 1 to 3 adds no letter. For class 2, "A_{0}_{1}" gives 12 names, from "A_HMG_1"
// to "A_HWG_6"; a pattern without placeholders gives just one.
std::vector<std::string> ItemIconNames(const std::string& pattern, int cls) {
  static const char* kClassLetters[] = {"", "W", "G", "E"};
  const std::string letter = cls >= 1 && cls <= 3 ? kClassLetters[cls] : "";
  std::set<std::string> names;
  for (const char* sex : {"HM", "HW"}) {
    for (int grade = 1; grade <= kGrades; ++grade)
      names.insert(Replace(Replace(pattern, "{0}", sex + letter), "{1}", std::to_string(grade)));
  }
  return {names.begin(), names.end()};
}

std::optional<std::vector<GeneratedFile>> ItemIconPictures(const std::string& itemTable) {
  std::ifstream in(itemTable, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // A file that does not open, broken JSON and a missing "ItemInfoes" array all end in the same
  // warning and nullopt.
  auto doc = in ? ParseJson(ss.str(), kMaxContentDepth) : std::nullopt;
  const Json* rows = doc ? GetArray(*doc, "ItemInfoes") : nullptr;
  if (!rows) {
    Log::Warning("pack: the item table " + itemTable + " does not read");
    return std::nullopt;
  }
  const std::string bytes(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
  std::set<std::string> paths;
  for (const Json& row : *rows) {
    const auto icon = GetString(row, "icon");
    if (!icon || icon->empty()) continue;
    for (const std::string& name : ItemIconNames(*icon, GetInt(row, "cls").value_or(0)))
      paths.insert("Icon/Item/" + name + ".png");
  }
  std::vector<GeneratedFile> out;
  for (const std::string& p : paths) out.push_back({p, bytes});
  return out;
}

}  // namespace qv::pack
