// Two presses one frame apart on every control a new player reaches in the village, over loopback:
// each active button and toggle of the in-game screen, then of every window and box those presses
// open (the quick menu's, the menu grid's, the event menu's and the minimap's, and further down
// what their own controls open, the card draw's own screen too), rows made at run time included
// (the first of each list). A pair
// of presses fails the sweep when it sends a second request of one type before the first one's
// answer, or leaves two windows or boxes of one name open, unless the control is on the one list
// of tests/support/allowed_presses.h with its reason. A new window is swept as soon as a control
// opens it. The stand-in refuses zone moves meanwhile, so the sweep stays in the village.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "road_fixture.h"
#include "screen/window_kit.h"
#include "support/allowed_presses.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;
using testsupport::PressRule;

// How deep the sweep follows windows opened by windows (the quick menu's inventory, an item's
// popup there, the fusion window it opens, the box that asks before the fusion).
constexpr int kMaxDepth = 4;
// Game seconds a pair of presses is watched at least, and at most while answers are awaited.
constexpr float kSettle = 0.5f;
constexpr float kMenuGridSettle = 1.4f;  // the grid plays its closing before the window opens
constexpr float kLongestWait = 3;
// Wall seconds that pass before a window that did not open again from its chain is tried once
// more: a day, which gives back the day's free draws.
constexpr double kRenewal = 24 * 3600;

// Message keys that answer a request besides its own key.
const std::map<std::string, std::vector<std::string>, std::less<>> kOtherAnswers = {
    {"itemuse", {"ride", "transform"}},  // the worn vehicle and the mechanic items
    {"buyskillpoints", {"buyskillpoint"}},
};

// Every request the client sends on its link, each checked against its answers: a request of a
// type that a later press sends again before any answer to the earlier press's is a second
// request. One press may send several of a type at once (the automatic equip moves each piece).
class RequestWatch {
 public:
  RequestWatch() {
    ClientSocket::SetWriteObserver([this](std::string_view line) { Sent(line); });
  }
  ~RequestWatch() { ClientSocket::SetWriteObserver({}); }

  // What the presses of `control` sent twice, from now on.
  void Begin() {
    doubles_.clear();
    press_ = 0;
    for (auto& [type, w] : waiting_) w.open = false;
  }
  // The next press of the control.
  void Press() { ++press_; }
  std::vector<std::string> End() { return std::move(doubles_); }
  bool Waiting() {
    for (auto& [type, w] : waiting_)
      if (w.open && Answers(type) == w.answeredAt) return true;
    return false;
  }

 private:
  struct Wait {
    bool open = false;
    std::uint64_t answeredAt = 0;
    std::uint64_t link = 0;
    int press = 0;
  };

  static bool Checked(std::string_view type) {
    const MessageKeyInfo* info = MessageCatalog::Find(type);
    return info && (info->direction == MessageDirection::RequestReply || kOtherAnswers.contains(type));
  }
  static std::uint64_t Answers(const std::string& type) {
    std::uint64_t n = MessageCatalog::Dispatched(type);
    if (auto it = kOtherAnswers.find(type); it != kOtherAnswers.end())
      for (const std::string& key : it->second) n += MessageCatalog::Dispatched(key);
    return n;
  }
  void Sent(std::string_view line) {
    const Json message = Json::parse(line, nullptr, false);
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) return;
    const std::string type = message["type"].get<std::string>();
    if (!Checked(type)) return;
    const ClientSocket* socket = ClientSocket::Instance();
    const std::uint64_t link = socket ? socket->linkGeneration() : 0;
    Wait& w = waiting_[type];
    const std::uint64_t answered = Answers(type);
    const bool unanswered = w.open && w.link == link && answered == w.answeredAt;
    if (unanswered && w.press == press_) return;  // more of the same press
    if (unanswered) doubles_.push_back(type);
    w = {true, answered, link, press_};
  }

  std::map<std::string, Wait> waiting_;
  int press_ = 0;
  std::vector<std::string> doubles_;
};

class PressSweepTest : public RoadTest {
 protected:
  void TearDown() override {
    qv::WallClock::UseSystem();  // a reopening may have moved it on
    RoadTest::TearDown();
  }
  void EnterVillage() {
    SignInAndStart("guest-3636", standin::DemoWorld::NewCharacter("Sweep", 1, 1, 1, 1, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() && Canvas("MainMenu/Menu/Btn_Quick_Inven"); }, 30));
    // Nothing leaves the village from here on: every zone move is refused.
    server->On("save", [](standin::Session& s, const Json& data) {
      Json refused = {{"result", false}, {"type", data.value("type", "")}, {"message", "Sweep"}};
      s.Send("save", refused);
    });
    Settle(3);  // the zone's opening notices and boxes
    CloseTheDaysBook();
    if (HasFatalFailure()) return;
    canvas_ = qv::Object::Find("Canvas_InGame");
    ASSERT_NE(canvas_, nullptr);
    // The village as the sweep finds it: the screen's groups and whether each is shown.
    Restore(true);
  }

  // ---- The screen between presses ----

  // Closes what presses opened and shows the screen's groups as they were at the start.
  void Restore(bool record = false) {
    if (record) {
      baseline_.clear();
      for (qv::Object* child : canvas_->children()) baseline_[child] = child->activeSelf();
      roots_.clear();
      for (qv::Object* root : qv::World::Current()->Roots()) roots_.insert(root);
      return;
    }
    for (qv::Object* child : std::vector<qv::Object*>(canvas_->children())) {
      auto it = baseline_.find(child);
      if (it == baseline_.end()) {
        qv::Object::Destroy(child);
      } else if (child->activeSelf() != it->second) {
        child->SetActive(it->second);
      }
    }
    for (qv::Object* root : qv::World::Current()->Roots())
      if (OwnScreen(root)) qv::Object::Destroy(root);
    canvas_->SendMessage("AZ_ShowInGameUI", true);
    SettleGame(0.1f);
  }

  // A scene laid over the world with a screen of its own (the card draw): a root made since the
  // start that holds its own canvas.
  bool OwnScreen(const qv::Object* root) const {
    if (roots_.contains(const_cast<qv::Object*>(root)) || root->destroyed() || root->parent()) return false;
    if (root->GetComponent<qv::RectTransform>()) return true;
    for (const qv::Object* child : root->children())
      if (child->GetComponent<qv::RectTransform>()) return true;
    return false;
  }
  // The windows and boxes open now: the canvas's children that presses made or showed, and the
  // scenes with a screen of their own.
  std::set<qv::Object*> Opened() const {
    std::set<qv::Object*> out;
    for (qv::Object* child : canvas_->children()) {
      if (child->destroyed() || !child->activeSelf()) continue;
      auto it = baseline_.find(child);
      if (it == baseline_.end() || !it->second) out.insert(child);
    }
    for (qv::Object* root : qv::World::Current()->Roots())
      if (root->activeSelf() && OwnScreen(root)) out.insert(root);
    return out;
  }
  // Names of which more than one window, box or screen of its own is open.
  std::set<std::string> Doubled() const {
    std::map<std::string, int> count;
    for (qv::Object* child : canvas_->children()) {
      if (child->destroyed()) continue;
      const auto* window = child->GetComponent<qv::screen::Window>();
      if (!window || !window->closing()) ++count[child->name()];
    }
    for (qv::Object* root : qv::World::Current()->Roots())
      if (OwnScreen(root)) ++count[root->name()];
    std::set<std::string> out;
    for (const auto& [name, n] : count)
      if (n > 1) out.insert(name);
    return out;
  }

  // ---- Presses ----

  // The pressable controls at and below `root`, the first of each path (the first row of a list).
  static std::vector<std::string> Controls(const qv::Object* root) {
    std::vector<std::string> out;
    const auto add = [&](const qv::Selectable* s) {
      if (!s->object()->activeInHierarchy() || !s->IsPressable(true)) return;
      std::string path = s->object()->Path();
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    };
    for (const qv::Button* b : root->GetComponentsInChildren<qv::Button>()) add(b);
    for (const qv::Toggle* t : root->GetComponentsInChildren<qv::Toggle>()) add(t);
    return out;
  }
  static bool Pressable(const std::string& path) {
    qv::Object* o = qv::Object::Find(path);
    if (!o) return false;
    if (auto* b = o->GetComponent<qv::Button>(); b && b->enabled()) return b->IsPressable(true);
    if (auto* t = o->GetComponent<qv::Toggle>(); t && t->enabled()) return t->IsPressable(true);
    return false;
  }
  // What a press of the control calls: its button's bound calls, empty when bound from code.
  static std::string Role(const std::string& path) {
    qv::Object* o = qv::Object::Find(path);
    auto* b = o ? o->GetComponent<qv::Button>() : nullptr;
    std::string role;
    if (b)
      for (const qv::Binding& call : b->onClick.bindings)
        role += call.target + "|" + call.component + "|" + call.method + ";";
    return role;
  }
  // A control of the same window that calls what the gone one called: the same opener under the
  // face the last presses left (the support button's charged face, another worn piece's slot).
  std::string StandIn(const std::string& path) const {
    auto role = roles_.find(path);
    const std::size_t second = path.find('/', path.find('/') + 1);
    if (role == roles_.end() || role->second.empty() || second == std::string::npos) return {};
    qv::Object* window = qv::Object::Find(path.substr(0, second));
    if (!window) return {};
    for (const std::string& other : Controls(window))
      if (Role(other) == role->second) return other;
    return {};
  }
  // One press, as the chain to a window replays it.
  bool PressOnce(std::string path) {
    if (!StepUntil([&] { return Pressable(path); }, kLongestWait)) {
      path = StandIn(path);
      if (path.empty()) return false;
    }
    watch_.Begin();
    qv::Input::TapNow(path);
    SettleGame(Least(path));
    AwaitAnswers(0);
    return true;
  }

  // Frames for `seconds` of real and of game time: a slow build steps fewer frames a second.
  void SettleGame(float seconds) {
    const double start = qv::Time::time();
    Settle(seconds);
    StepUntil([&] { return qv::Time::time() - start >= seconds; }, 30);
  }
  static float Least(const std::string& path) {
    return path.find("/MenuLink/") != std::string::npos ? kMenuGridSettle : kSettle;
  }
  // Frames until `least` game seconds passed and what was asked since the watch began was answered
  // (at most kLongestWait game seconds): counted in game time, so a slow build waits as many frames.
  void AwaitAnswers(float least, const std::function<void()>& each = {}) {
    const double start = qv::Time::time();
    StepUntil(
        [&] {
          if (each) each();
          const double spent = qv::Time::time() - start;
          return spent >= least && (!watch_.Waiting() || spent >= kLongestWait);
        },
        30);
  }

  // Two presses in one frame, then the frames until the answers came; what broke a rule.
  void PressTwice(const std::string& path) {
    ++pressed_;
    roles_[path] = Role(path);
    const testsupport::AllowedPress* allowed = testsupport::AllowedPressOf(path);
    const std::set<std::string> doubledBefore = Doubled();
    std::set<std::string> doubled;
    const auto look = [&] {
      for (const std::string& name : Doubled())
        if (!doubledBefore.contains(name)) doubled.insert(name);
    };
    watch_.Begin();
    watch_.Press();
    qv::Input::TapNow(path);
    watch_.Press();
    if (Pressable(path)) qv::Input::TapNow(path);
    look();
    AwaitAnswers(Least(path), look);
    const std::vector<std::string> doubles = watch_.End();
    if (allowed && allowed->rule == PressRule::Twice) return;
    for (const std::string& type : doubles)
      failures_.push_back(path + ": a second \"" + type + "\" before the answer of the first");
    for (const std::string& name : doubled) failures_.push_back(path + ": two of \"" + name + "\" open");
  }

  // ---- The walk ----

  void SweepScreen() {
    for (const std::string& path : Controls(canvas_)) {
      if (Skipped(path)) continue;
      Restore();
      if (!Pressable(path)) continue;
      const std::set<qv::Object*> before = Opened();
      PressTwice(path);
      FollowOpened(before, {path}, 1);
    }
  }

  // The windows a press opened, in the order they opened: the first is swept while all are still
  // open, and a later one that only its answer brings (the offer to wear what a draw gave, under the
  // draw's own scene) then comes the same way on every run.
  void FollowOpened(const std::set<qv::Object*>& before, const std::vector<std::string>& chain, int depth) {
    std::vector<qv::Object*> opened;
    for (qv::Object* o : Opened())
      if (!before.contains(o)) opened.push_back(o);
    std::ranges::sort(opened, {}, &qv::Object::serial);
    std::vector<std::string> names;
    for (const qv::Object* o : opened) names.push_back(o->name());
    for (const std::string& name : names) SweepWindow(name, chain, depth);
  }

  qv::Object* OpenNamed(const std::string& name) const {
    qv::Object* o = qv::screen::OpenChild(canvas_, name);
    if (o && o->activeSelf()) return o;
    for (qv::Object* root : qv::World::Current()->Roots())
      if (root->name() == name && root->activeSelf() && OwnScreen(root)) return root;
    return nullptr;
  }

  // A window is swept once, unless reached again by a shorter chain (where the windows it opens
  // are within the depth the sweep follows).
  void SweepWindow(const std::string& name, const std::vector<std::string>& chain, int depth) {
    if (depth > kMaxDepth) return;
    if (auto it = swept_.find(name); it != swept_.end() && it->second <= depth) return;
    swept_[name] = depth;
    std::set<std::string> done;
    bool more = true;  // controls not pressed yet when the window was last seen
    // The presses since the window opened that left it open and opened nothing (a tab, a filter):
    // the window's state its later controls are found in, replayed on the way to what they open.
    std::vector<std::string> kept;
    for (int guard = 0; guard < 400; ++guard) {
      qv::Object* window = OpenNamed(name);
      if (!window) {
        kept.clear();
        std::string stuck = Reopen(chain);
        window = OpenNamed(name);
        if (!window) {
          // What the window's own presses used up may come back with time (the free draws the
          // taken draws spent): the chain once more a day later.
          qv::WallClock::Advance(kRenewal);
          stuck = Reopen(chain);
          window = OpenNamed(name);
        }
        if (!window) {
          // Closed for good by its last control (a toast gone): nothing was left.
          if (more) {
            std::string how = name + " after " + std::to_string(done.size()) + " presses, chain:";
            for (const std::string& step : chain) how += "\n    " + step;
            how += stuck.empty() ? "\n  every step pressed" : "\n  nothing to press at " + stuck;
            reopenFailed_.push_back(how);
          }
          return;
        }
      }
      std::vector<std::string> left;
      for (const std::string& path : Controls(window))
        if (!done.contains(path) && !Skipped(path)) left.push_back(path);
      if (left.empty()) return;
      const std::string next = left.front();
      more = left.size() > 1;
      done.insert(next);
      const std::set<qv::Object*> before = Opened();
      PressTwice(next);
      std::vector<std::string> deeper = chain;
      deeper.insert(deeper.end(), kept.begin(), kept.end());
      deeper.push_back(next);
      const bool openedNothing =
          std::ranges::all_of(Opened(), [&](qv::Object* o) { return before.contains(o); });
      FollowOpened(before, deeper, depth + 1);
      if (openedNothing && OpenNamed(name)) kept.push_back(next);
      // Back to the window: what the press opened over it goes.
      for (qv::Object* o : Opened())
        if (!before.contains(o) && o->name() != name) {
          if (baseline_.contains(o)) {
            o->SetActive(false);
          } else {
            qv::Object::Destroy(o);
          }
        }
      SettleGame(0.05f);
    }
  }

  // The screen as at the start, then the chain's presses; the step that found nothing to press.
  std::string Reopen(const std::vector<std::string>& chain) {
    Restore();
    for (const std::string& step : chain)
      if (!PressOnce(step)) return step;
    return {};
  }

  static bool Skipped(const std::string& path) {
    const testsupport::AllowedPress* allowed = testsupport::AllowedPressOf(path);
    return allowed && allowed->rule == PressRule::Unpressed;
  }

  qv::Object* canvas_ = nullptr;
  std::map<qv::Object*, bool> baseline_;
  std::set<qv::Object*> roots_;
  RequestWatch watch_;
  std::map<std::string, int> swept_;          // window name: the depth it was swept at
  std::map<std::string, std::string> roles_;  // control path: what its press calls
  std::vector<std::string> failures_;
  std::vector<std::string> reopenFailed_;
  int pressed_ = 0;
};

TEST_F(PressSweepTest, EveryControlActsOncePerPairOfPresses) {
#if defined(__SANITIZE_THREAD__)
  // Game logic on the main thread only, over the same link threads every road test runs; under
  // this build's slower frames the walk alone takes most of a test's time limit.
  GTEST_SKIP() << "the press sweep runs in the address-checked build";
#endif
  EnterVillage();
  if (HasFatalFailure()) return;
  SweepScreen();

  std::ostringstream report;
  for (const std::string& f : failures_) report << "\n  " << f;
  EXPECT_TRUE(failures_.empty()) << failures_.size() << " controls broke a rule:" << report.str();
  std::ostringstream windows;
  for (const auto& [name, depth] : swept_) windows << " " << name;
  std::cout << "press sweep: " << pressed_ << " controls pressed twice, " << swept_.size()
            << " windows swept:" << windows.str() << "\n";
  // The sweep reached the windows of the four menus, so it swept what a player meets.
  for (const char* name : {"MenuLink", "Wnd_Inventory", "Wnd_Mail", "Wnd_Shop", "Wnd_Map", "Wnd_Channel",
                           "Wnd_Event_RollBook", "Wnd_System_Menu", "Wnd_Stat", "Wnd_SkillActive"})
    EXPECT_TRUE(swept_.contains(name)) << name << " was not reached";
  for (const std::string& how : reopenFailed_) ADD_FAILURE() << "did not open again from its chain: " << how;
}

}  // namespace
