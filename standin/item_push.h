#pragma once
// A message the item answers send to the asking link once its store is kept.
#include <nlohmann/json.hpp>

#include <string>

namespace standin {

struct ItemPushOut {
  std::string type;
  nlohmann::ordered_json data;
};

}  // namespace standin
