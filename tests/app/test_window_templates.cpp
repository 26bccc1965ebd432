// Every window template of the "ui" bundle and every built-in window resource opens with its class,
// every class of the game registered, and gives no warning: a child that a class binds and its
// template lacks, an unknown component type or a closing clip whose end event nobody answers fails
// here. Its root is a class of the window kit, so that it opens, takes its presses, closes and
// writes its lines as every other window does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/build_paths.h"
#include "engine/log.h"
#include "screen/window_kit.h"
#include "support/screen_harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Template {
  std::string file;
  qv::screen::Source source;
};

std::vector<Template> TemplateFiles() {
  std::vector<Template> out;
  const auto list = [&](const fs::path& dir, const std::string& builtinPrefix) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      const std::string suffix = ".prefab.json";
      if (name.size() <= suffix.size() ||
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const std::string stem = name.substr(0, name.size() - suffix.size());
      out.push_back({entry.path().string(), builtinPrefix.empty()
                                                ? qv::screen::Source::Wnd(stem)
                                                : qv::screen::Source::Builtin(builtinPrefix + stem)});
    }
  };
  list(qv::build_paths::DataDir() + "/bundles/ui/Prefab/Wnd", "");
  list(qv::build_paths::DataDir() + "/Resources/UI", "UI/");
  return out;
}

std::string Warnings() {
  std::string out;
  for (const auto& e : qv::Log::Entries())
    if (e.level >= qv::LogLevel::Warning) out += "\n  " + e.text;
  return out;
}

// Templates whose root rightly is no kit window, with the reason.
struct NotAWindow {
  const char* file;  // the template's file name
  const char* reason;
};
constexpr NotAWindow kNotAWindow[] = {
    {"Sample.prefab.json", "the bundle's empty sample, with no class; nothing opens it"},
};

bool AllowedWithoutKit(const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  for (const NotAWindow& n : kNotAWindow)
    if (name == n.file) return true;
  return false;
}

class WindowTemplates : public testsupport::ScreenHarness {};

TEST_F(WindowTemplates, EveryTemplateOpensWithItsClassWithoutAWarning) {
  const auto templates = TemplateFiles();
  ASSERT_GT(templates.size(), 10u);
  for (const Template& t : templates) {
    SCOPED_TRACE(t.file);
    qv::Log::Clear();
    std::ifstream in(t.file);
    const Json json = Json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    qv::Object* window = qv::screen::OpenObject(t.source, canvas_);
    ASSERT_NE(window, nullptr);
    // Its class: each component the template's root names is there.
    for (const Json& c : json.value("components", Json::array())) {
      const std::string type = c.value("type", "");
      bool found = false;
      for (const qv::Component* component : window->components())
        found = found || component->TypeName() == type;
      EXPECT_TRUE(found) << type;
    }
    // Its root is a window of the kit.
    if (!AllowedWithoutKit(t.file)) {
      EXPECT_NE(window->GetComponent<qv::screen::Window>(), nullptr) << "its root is no window of the kit";
    }
    // The end of its closing clip reaches a method of it.
    if (const auto* animator = window->GetComponent<qv::Animator>(); animator && animator->controller()) {
      for (const qv::AnimLayer& layer : animator->controller()->layers) {
        const int state = layer.FindState("Disappear");
        if (state < 0) continue;
        for (const qv::AnimEvent& e : layer.states[static_cast<std::size_t>(state)].events) {
          bool answered = false;
          for (const qv::Component* component : window->components())
            answered = answered || component->MethodsTable().Has(e.method);
          EXPECT_TRUE(answered) << e.method;
        }
      }
    }
    qv::Object::Destroy(window);
    EXPECT_TRUE(Warnings().empty()) << Warnings();
  }
}

}  // namespace
