// Every shipped template of the "ui" bundle, every built-in window and every screen of the shipped
// scenes, opened with its class in Korean and in English, shows no text in the other language's
// script: a fixed label takes its words from the text table in both languages. The names that stay
// as they are in both languages are on one list, each with why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/text/culture.h"
#include "engine/ui/graphics.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "screen/window_kit.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Shown the same in both languages; matched as whole words (no other Latin letter beside them) and
// taken out before either language's check.
struct Kept {
  std::string_view text;
  std::string_view why;
};
constexpr Kept kKept[] = {
    {"X", "the close mark of windows, a sign rather than a word"},
    {"Lv.", "the level mark before a number, the game's own shorthand in both languages"},
    {"EXP", "the experience bar's mark, the game's own shorthand in both languages"},
    {"VS", "the versus mark between two fighters"},
    {"N", "grade letter (Global::GetGradeName)"},
    {"E", "grade letter"},
    {"D", "grade letter"},
    {"C", "grade letter"},
    {"B", "grade letter"},
    {"A", "grade letter"},
    {"S", "grade letter"},
    {"R", "grade letter"},
    {"SR", "grade letter"},
    {"UR", "grade letter"},
    {"LX", "grade letter"},
    {"CH", "the trinium war entrance's channel label, \"CH_\" and the number"},
    {"v", "the version label, \"v\" and the application version"},
    {"QUORAVEL", "the game's logo"},
    {"TOLMEX GAMES", "the maker's logo"},
    {"Tolmex Games. All rights reserved.", "the copyright line, kept in English as the maker writes it"},
    {"Google Play Games", "the sign-in service's own name"},
    {"Facebook", "the sign-in service's own name"},
    {"LTE", "the carrier network's name, in the phone status and the download box's fixed Korean text"},
    {"Wifi", "the phone status's fixed network label"},
    {"xxx", "the phone status's fixed label while the game server is out of reach"},
    {"English", "the language window's English button names its language in that language"},
    {"한국어", "the language window's Korean button names its language in that language"},
    {"길드 가입", "the guild entry's join button carries this fixed Korean text in both languages"},
};

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E) || (c >= 0x1100 && c <= 0x11FF);
}
bool IsLatin(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text without its rich-text markup ("<color=#FFF79A>"), every kept word taken out where no
// Latin letter stands beside it.
std::string WithoutKept(std::string text) {
  for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open)) {
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open + 1, close - open - 1);
    if (tag.rfind("color", 0) == 0 || tag.rfind("/color", 0) == 0 || tag == "b" || tag == "/b" ||
        tag == "i" || tag == "/i" || tag.rfind("size", 0) == 0 || tag.rfind("/size", 0) == 0) {
      text.erase(open, close - open + 1);
    } else {
      ++open;
    }
  }
  for (const Kept& k : kKept) {
    for (std::size_t at = text.find(k.text); at != std::string::npos; at = text.find(k.text, at)) {
      const std::size_t end = at + k.text.size();
      const bool before = at > 0 && IsLatin(text[at - 1]);
      const bool after = end < text.size() && IsLatin(text[end]) && IsLatin(k.text.back());
      if (before || after) {
        at = end;
        continue;
      }
      text.replace(at, k.text.size(), " ");
    }
  }
  return text;
}

// Korean (0): a Latin letter outside the kept words; English (1): a Hangul syllable or letter.
bool InOtherScript(const std::string& shown, int language) {
  const std::string text = WithoutKept(shown);
  if (language == 0) {
    for (char c : text)
      if (IsLatin(c)) return true;
    return false;
  }
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      n = 2;
    }
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (IsHangul(cp)) return true;
    i += n;
  }
  return false;
}

struct Shown {
  std::string file;
  qv::screen::Source source;  // empty bundle and resource: a scene's root object, built from `scene`
  Json scene;
};

std::vector<Shown> ShippedScreens() {
  std::vector<Shown> out;
  const fs::path data = qv::build_paths::DataDir();
  const std::string suffix = ".prefab.json";
  const auto isTemplate = [&](const fs::path& p) {
    const std::string n = p.filename().string();
    return n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  const fs::path ui = data / "bundles" / "ui";
  for (const auto& e : fs::recursive_directory_iterator(ui / "Prefab")) {
    if (!isTemplate(e.path())) continue;
    std::string rel = fs::relative(e.path(), ui).generic_string();
    rel.resize(rel.size() - suffix.size());
    out.push_back({e.path().string(), {"ui", rel, ""}, {}});
  }
  for (const auto& e : fs::directory_iterator(data / "Resources" / "UI")) {
    if (!isTemplate(e.path())) continue;
    std::string stem = e.path().filename().string();
    stem.resize(stem.size() - suffix.size());
    out.push_back({e.path().string(), qv::screen::Source::Builtin("UI/" + stem), {}});
  }
  // The scenes' screens: their canvases.
  for (const auto& e : fs::directory_iterator(data / "scenes")) {
    std::ifstream in(e.path());
    const Json j = Json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("objects")) continue;
    for (const Json& o : j["objects"])
      if (o.value("name", "").rfind("Canvas", 0) == 0)
        out.push_back({e.path().string() + ":" + o.value("name", ""), {}, o});
  }
  return out;
}

class WindowLabels : public testsupport::ScreenHarness {
 protected:
  testsupport::TempDir device_;
};

TEST_F(WindowLabels, EveryShippedScreenShowsOnlyThePlayersLanguage) {
  const std::vector<Shown> screens = ShippedScreens();
  ASSERT_GT(screens.size(), 150u);
  std::vector<std::string> wrong;
  std::size_t texts = 0;
  for (int language : {0, 1}) {
    // A player of this language on a phone of this language (the clock and the services box follow
    // the phone), with a name of its own script; quick-chat lines are stored in the language of
    // their first showing, so each pass starts without them.
    qv::platform::Settings settings;
    settings.device.language =
        language == 0 ? qv::platform::SystemLanguage::Korean : qv::platform::SystemLanguage::English;
    qv::platform::Platform::Configure(settings, device_.path().string());
    qv::Culture::Set(language == 0 ? "ko-KR" : "en-US");
    Global::LanguageNo = language;
    PlayerInfo::CharName = language == 0 ? "루나" : "Luna";
    Global::OptionQuickChatMsg = {};
    for (const Shown& s : screens) {
      qv::Object* root = s.source.bundle.empty() && s.source.resource.empty()
                             ? qv::Assets::Instantiate(s.scene, canvas_)
                             : qv::screen::OpenObject(s.source, canvas_);
      if (!root) {
        ADD_FAILURE() << s.file << " does not open";
        continue;
      }
      qv::Ref<qv::Object> ref(root);
      Step();  // the classes fill their texts when they start
      if (qv::Object* r = ref.get()) {
        for (qv::Text* t : r->GetComponentsInChildren<qv::Text>(false)) {
          if (t->text().empty()) continue;
          ++texts;
          if (InOtherScript(t->text(), language))
            wrong.push_back(std::string(language == 0 ? "ko " : "en ") + s.file + ": " + t->object()->Path() +
                            " \"" + t->text() + "\"");
        }
        qv::Object::Destroy(r);
      }
      Step();
    }
  }
  EXPECT_GT(texts, 500u);
  std::string w;
  for (const std::string& line : wrong) w += "\n  " + line;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " texts in the other language:" << w;
}

// The kept words are whole words: a label made of them passes, a word that only holds one does not.
TEST(WindowLabelScripts, KeptWordsAreMatchedWhole) {
  struct Case {
    std::string text;
    int language;
    bool other;
  };
  for (const Case& c :
       {Case{"Lv.12", 0, false}, Case{"+ 3 | X", 0, false}, Case{"CH_4", 0, false}, Case{"v1.0.3", 0, false},
        Case{"Level", 0, true}, Case{"Xylophone", 0, true}, Case{"EXPERT", 0, true}, Case{"Move", 0, true},
        Case{"구매", 0, false}, Case{"구매", 1, true}, Case{"15 $ | Buy", 1, false},
        Case{"33,000 원", 1, true}, Case{"한국어", 1, false}, Case{"English", 0, false},
        Case{"Englishman", 0, true}, Case{"<color=#FF6F6F>요금</color>", 0, false},
        Case{"<color=#FF6F6F>fee</color>", 0, true}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(InOtherScript(c.text, c.language), c.other);
  }
}

}  // namespace
