#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace tables_testing {

inline std::vector<qv::LogEntry> TableWarnings() {
  std::vector<qv::LogEntry> out;
  for (auto& e : qv::Log::Entries())
    if (e.level >= qv::LogLevel::Warning) out.push_back(e);
  return out;
}

// Resource roots and loaded tables are process-wide; every test starts from none loaded (the shared
// test main's fresh start).
class TablesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

  // The tables the game ships.
  static void UseShippedTables() { qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"}); }

  // An empty resource folder of this test's own.
  void UseTempTables() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_tables_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "Tables");
    qv::Resources::SetRoots({dir_.string()});
  }

  void WriteTable(std::string_view name, std::string_view text) {
    std::ofstream out(dir_ / "Tables" / (std::string(name) + ".json"), std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::filesystem::path dir_;

 private:
};

}  // namespace tables_testing
