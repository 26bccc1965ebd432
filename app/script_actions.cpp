/*
 * Turns script commands into the input a player would give and answers a script's questions about
 * the scene. GameScriptActions fills a table of callbacks: taps, typing and stick moves go to
 * Input, and objects are looked up afresh on each call, so no callback holds an object pointer
 * between calls. StickToward gives the walk callback its direction from the camera's axes.
 * NearestActive and ActivePaths describe the live scene as text: the first ranks names by edit
 * distance for a path that does not resolve, the second walks the active tree.
 */
#include "app/script_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/camera/camera.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "engine/world.h"

namespace qv::app {
namespace {

// Names shown beside a path that leads nowhere.
constexpr std::size_t kNearestShown = 8;
// Names longer than this are compared by their first letters only.
constexpr std::size_t kCompared = 64;

// Folds ASCII letters only; other bytes pass unchanged. The cut to kCompared keeps the table in
// Distance at 64 by 64 steps at most, however long the names are.
std::string Lower(std::string_view s) {
  std::string out(s.substr(0, kCompared));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Edits between two names, letter case aside.
std::size_t Distance(std::string_view a, std::string_view b) {
  const std::string x = Lower(a), y = Lower(b);
  // One row of the edit table is enough: before round i, row[j] is the distance from the first i -
  // 1 letters of x to the first j of y. "Shop" against "stop" ends at 1, an empty name against
  // "Mail" at 4.
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      // The old row[j] is the diagonal of the next column, so it has to be saved before the next
      // line overwrites it.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// The names a few edits from the missing one first, nearest first; then the others in their order.
std::string Listed(const std::vector<const Object*>& objects, std::string_view like) {
  // The allowance grows with the missing name: 5 letters allow 2 edits, 12 letters allow 4.
  const std::size_t close = std::max<std::size_t>(2, like.size() / 3);
  std::vector<std::pair<std::size_t, const Object*>> ranked;
  for (const Object* o : objects) {
    const std::size_t d = Distance(o->name(), like);
    // Names past the allowance all share the rank close + 1, so the stable sort below leaves them
    // in the order they came in.
    ranked.emplace_back(d <= close ? d : close + 1, o);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (std::size_t i = 0; i < ranked.size() && i < kNearestShown; ++i)
    out += (i ? ", " : "") + ranked[i].second->name();
  if (ranked.empty()) out = "nothing active";
  // With 11 names the first 8 are listed, followed by " (+3 more)".
  if (ranked.size() > kNearestShown) out += " (+" + std::to_string(ranked.size() - kNearestShown) + " more)";
  return out;
}

// Disabled controls leave no mark, and an object with several enabled controls gets one mark for
// each. A non-empty reason goes inside the brackets after a comma.
std::string Mark(const Object* o) {
  std::string mark;
  auto add = [&mark](const std::string& what, const Selectable& control) {
    const std::string why = control.BlockedReason(true);
    mark += " [" + what + (why.empty() ? "" : ", " + why) + "]";
  };
  for (const Button* b : o->GetComponents<Button>())
    if (b->enabled()) add("tap", *b);
  for (const Toggle* t : o->GetComponents<Toggle>())
    if (t->enabled()) add(t->isOn() ? "toggle on" : "toggle off", *t);
  for (const InputField* f : o->GetComponents<InputField>())
    if (f->enabled()) add(f->readOnly ? "read-only" : "type", *f);
  return mark;
}

void Walk(const Object* o, std::vector<std::string>& out, std::size_t max, std::size_t& more) {
  // An inactive object ends the walk for its whole subtree, which therefore does not add to the
  // count of the rest either.
  if (!o->activeInHierarchy()) return;
  if (out.size() >= max) {
    // The walk goes on past the limit so that the count is exact; max bounds the lines, not the
    // time spent.
    ++more;
  } else {
    out.push_back(o->Path() + Mark(o));
  }
  for (const Object* child : o->children()) Walk(child, out, max, more);
}

// Null when there is no main object, when it is already destroyed, or when it carries no
// Character_Object; callers must check.
Character_Object* MainCharacter() {
  Object* o = Global::MainCharObject.get();
  return o && !o->destroyed() ? o->GetComponent<Character_Object>() : nullptr;
}

std::string Fixed(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

Vec2 StickToward(Vec3 from, Vec3 to, Vec3 forward, Vec3 right) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  // Within a ten-thousandth of a unit on the ground the character counts as arrived; height plays
  // no part.
  if (std::hypot(dx, dz) < 1e-4f) return {};
  // The character flattens the camera's forward and takes its right as it is.
  Vec3 f = Vec3{forward.x, 0, forward.z}.Normalized();
  Vec3 r{right.x, 0, right.z};
  float det = r.x * f.z - f.x * r.z;
  // Flattened axes that are nearly parallel cannot span the ground, and dividing by det would blow
  // up, so the world's axes stand in.
  if (std::fabs(det) < 1e-4f) {
    f = {0, 0, 1};
    r = {1, 0, 0};
    det = 1;
  }
  // right * x + forward * y = (dx, dz), solved for x and y.
  const float x = (dx * f.z - f.x * dz) / det;
  // With forward (1,0,0) and right (0,0,-1), det is 1; a target 5 along z gives x = -5 and y = 0,
  // so the stick is (-1, 0), full left.
  const float y = (r.x * dz - dx * r.z) / det;
  // Only the direction is kept: the stick has length 1 whatever the distance to the target.
  const float length = std::hypot(x, y);
  return length > 0 ? Vec2{x / length, y / length} : Vec2{};
}

// Tries ever shorter parents from the right. For "/A/B/C" where only "/A" resolves, "/A/B" fails
// first, then "/A" answers and "B" is the missing name its children are ranked against. The full
// path itself is not tried.
std::string NearestActive(std::string_view path) {
  std::string_view rest = path;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  for (std::size_t cut = rest.rfind('/'); cut != std::string_view::npos && cut > 0;
       cut = rest.rfind('/', cut - 1)) {
    // path.size() - rest.size() is 1 when a leading slash was dropped and 0 otherwise, so the
    // slash is put back for the look-up.
    const Object* parent = Object::Find(path.substr(0, path.size() - rest.size() + cut));
    if (!parent) continue;
    std::string_view missing = rest.substr(cut + 1);
    missing = missing.substr(0, missing.find('/'));
    std::vector<const Object*> children;
    for (const Object* c : parent->children())
      if (c->activeInHierarchy()) children.push_back(c);
    return "under " + std::string(path.substr(0, path.size() - rest.size() + cut)) + ": " +
           Listed(children, missing);
  }
  std::vector<const Object*> roots;
  if (World* world = World::Current())
    for (const Object* o : world->Roots())
      if (o->activeInHierarchy()) roots.push_back(o);
  return "active roots: " + Listed(roots, rest.substr(0, rest.find('/')));
}

std::vector<std::string> ActivePaths(const Object* root, std::size_t max) {
  std::vector<std::string> out;
  std::size_t more = 0;
  if (root) Walk(root, out, max, more);
  // The note comes on top of the max lines: 2003 active objects under the default limit give 2001
  // entries, the last "(+3 more)".
  if (more) out.push_back("(+" + std::to_string(more) + " more)");
  return out;
}

// In the callbacks that return a string for an action, empty means no error was found; tap, type
// and hold hand the path to Input and report nothing themselves.
ScriptActions GameScriptActions() {
  ScriptActions a;
  a.tap = [](const std::string& path) {
    Input::Tap(path);
    return std::string();
  };
  a.back = [] { Input::PressBack(); };
  a.type = [](const std::string& path, const std::string& text) {
    Input::Type(path, text);
    return std::string();
  };
  a.toggle = [](const std::string& path, bool on) -> std::string {
    Object* o = Object::Find(path);
    if (!o) return "no active object at this path";
    Toggle* t = o->GetComponent<Toggle>();
    if (!t) return "no toggle at " + path;
    // Taps only when the state differs, so asking for a state the toggle already has succeeds
    // without input.
    if (t->isOn() != on) Input::Tap(path);
    return "";
  };
  a.joystick = [](float x, float y, double seconds) {
    Input::SetJoystick({x, y}, static_cast<float>(seconds));
  };
  a.hold = [](const std::string& path, double seconds) {
    Input::Hold(path, static_cast<float>(seconds));
    return std::string();
  };
  a.touch = [](const std::string& path) -> std::string {
    Object* o = Object::Find(path);
    if (!o) return "no active object at this path";
    const Camera* camera = Camera::main();
    if (!camera) return "no main camera";
    // The middle of what a ray can hit, else the object's own point.
    const Collider* collider = o->GetComponent<Collider>();
    const Vec3 at = collider ? collider->bounds().center : o->position();
    const Vec3 screen = camera->WorldToScreenPoint(at);
    // A point at or behind the camera's plane has no usable screen position, so no touch is set
    // for it.
    if (screen.z <= 0) return path + " is behind the camera";
    Touch finger;
    finger.position = {screen.x, screen.y};
    Input::SetTouches({finger});
    return "";
  };
  a.lift = [] { Input::SetTouches({}); };
  a.exists = [](const std::string& path) { return Object::Find(path) != nullptr; };
  a.walk = [](float x, float z) {
    const Character_Object* me = MainCharacter();
    // Without a character the default WalkState is returned and the stick is left as it was.
    if (!me) return WalkState{};
    const Vec3 at = me->object()->position();
    const Camera* camera = Camera::main();
    const Object* eye = camera ? camera->object() : nullptr;
    // Steered anew each frame: the camera turns as the character goes.
    const Vec2 stick = StickToward(at, {x, at.y, z}, eye ? eye->forward() : Vec3{0, 0, 1},
                                   eye ? eye->right() : Vec3{1, 0, 0});
    Input::SetJoystick(stick);
    return WalkState{true, at.x, at.z};
  };
  a.stopWalk = [] { Input::ReleaseJoystick(); };
  a.where = []() -> std::string {
    const Character_Object* me = MainCharacter();
    if (!me) return "no character";
    const Vec3 at = me->object()->position();
    return me->m_CharName + " at " + Fixed(at.x) + " " + Fixed(at.y) + " " + Fixed(at.z) + ", HP " +
           std::to_string(PlayerInfo::CurHP) + "/" + std::to_string(PlayerInfo::MaxHP) + ", " +
           CharStateName(me->m_CharState);
  };
  // An unresolved path gives nullopt, which keeps it apart from a list of paths.
  a.paths = [](const std::string& path) -> std::optional<std::vector<std::string>> {
    const Object* root = Object::Find(path);
    if (!root) return std::nullopt;
    return ActivePaths(root);
  };
  a.near = [](const std::string& path) { return NearestActive(path); };
  return a;
}

}  // namespace qv::app
