/*
 * Finds a window's template, builds it under a parent, and carries it through waking, presses and
 * closing while writing its transcript lines. An opener loads the template from the bundle or the
 * built-in resource, applies the policy, then instantiates; the window reads the template's path
 * from g_opening as it wakes, so that path is set only around the instantiation. Each window keeps
 * a WindowLine, which lets a redrawn, hidden or closed line out only after a shown one. Request
 * locks stand apart from windows and compare counters taken at the press with the present ones.
 */
#include "screen/window_kit.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"

namespace qv::screen {
namespace {

// A closing clip whose end event nobody answers still ends the window this much after the clip.
constexpr float kUnansweredEventGrace = 0.5f;

// The template being built, for the windows that wake inside it.
std::string g_opening;

const char* Word(Kind kind) {
  switch (kind) {
    case Kind::Box:
      return "box";
    case Kind::Hud:
      return "hud";
    case Kind::Window:
      break;
  }
  return "window";
}

// An empty `what` gives the short form: a box "A" with texts "Hi" writes "box A: Hi", while a
// window with "shown" writes "window A shown: Hi". Empty texts drop the colon except for a widget.
void Write(Kind kind, std::string_view name, std::string_view what, std::string_view texts) {
  std::string line(name);
  if (!what.empty()) line += " " + std::string(what);
  // A widget says what it shows even when that is nothing.
  if (!texts.empty() || kind == Kind::Hud) line += ": " + std::string(texts);
  Transcript::Emit(Word(kind), line);
}

struct Loaded {
  Asset asset;
  std::string path;  // the one that was used
};

// Tries the bundle first and falls through to the built-in resource when the bundle is not open or
// lacks the prefab. The returned path tells which of the two was used; an empty asset means
// neither gave a template.
Loaded LoadTemplate(const Source& s) {
  // A bundle that is not open yet is the normal case before the download: no warning for it.
  if (!s.bundle.empty() && Global::FindAssetBundle(s.bundle)) {
    if (Asset a = Global::LoadPrefab(s.bundle, s.path)) return {a, s.path};
  }
  if (!s.resource.empty()) {
    Asset a = Resources::Load(s.resource);
    if (a && a->kind() == AssetKind::Template) return {a, s.resource};
  }
  return {};
}

// Reads the root's name from the template's JSON, so a policy can look for an open instance before
// anything is built. Gives an empty string when there is no JSON or no text name.
std::string RootName(const Asset& templ) {
  const Json* name = templ->json() ? FindMember(*templ->json(), "name") : nullptr;
  auto text = name ? AsString(*name) : std::nullopt;
  return text.value_or("");
}

void Warn(const Source& source, const Object* parent, std::string_view what) {
  Log::Warning("window " + source.Name() + " under " + (parent ? parent->Path() : std::string("no parent")) +
               ": " + std::string(what) + "; nothing opens");
}

// The "Disappear" state of a window's animator that can play now; nullptr without one.
const AnimState* ClosingClip(Animator* animator) {
  // Each test guards the next: the controller is read only once the animator is known to have one.
  // Only the first layer is searched, so a "Disappear" state on another layer does not count as a
  // closing clip.
  if (!animator || !animator->isActiveAndEnabled() || !animator->hasController()) return nullptr;
  if (!animator->HasParameter("Disappear")) return nullptr;
  const AnimatorController* controller = animator->controller();
  if (controller->layers.empty()) return nullptr;
  const AnimLayer& layer = controller->layers.front();
  const int state = layer.FindState("Disappear");
  return state < 0 ? nullptr : &layer.states[static_cast<std::size_t>(state)];
}

}  // namespace

// ---- Lines ------------------------------------------------------------------------------

std::string ShownTexts(const Object* root, std::string_view secret) {
  std::string texts = Widgets::ShownText(root, " | ");
  // A transcript entry is one line; texts hold line breaks.
  for (char& c : texts)
    if (c == '\n' || c == '\r') c = ' ';
  if (!secret.empty()) {
    // The search resumes behind the inserted mask, not at its start, so a mask that contained the
    // secret could not be found again and loop forever.
    const std::string masked = Transcript::Mask(secret);
    for (std::size_t at = texts.find(secret); at != std::string::npos;
         at = texts.find(secret, at + masked.size()))
      texts.replace(at, secret.size(), masked);
  }
  return texts;
}

void WriteShown(Kind kind, std::string_view name, std::string_view texts) {
  Write(kind, name, kind == Kind::Box ? "" : "shown", texts);
}

void WriteShown(const Object* screen) {
  if (screen) WriteShown(Kind::Window, screen->name(), ShownTexts(screen));
}

void WriteRedrawn(Kind kind, std::string_view name, std::string_view texts) {
  Write(kind, name, "redrawn", texts);
}

void WriteClosed(Kind kind, std::string_view name) {
  Write(kind, name, "closed", {});
}

void WriteHidden(std::string_view name) {
  Write(Kind::Window, name, "hidden", {});
}

void WindowLine::Shown(Kind kind, std::string_view name, std::string texts) {
  kind_ = kind;
  name_ = std::string(name);
  WriteShown(kind_, name_, texts);
  last_ = std::move(texts);
  shown_ = true;
}

void WindowLine::Redrawn(std::string texts) {
  // Drops a redraw before the first shown line and one that changes nothing, so callers may call
  // it freely after each update.
  if (!shown_ || texts == last_) return;
  WriteRedrawn(kind_, name_, texts);
  last_ = std::move(texts);
}

void WindowLine::Hidden() {
  if (!shown_) return;
  WriteHidden(name_);
  shown_ = false;
}

void WindowLine::Closed() {
  if (!shown_) return;
  WriteClosed(kind_, name_);
  shown_ = false;
}

void WindowLine::Drawn(std::string_view name, std::string texts) {
  // Forget clears only shown_, which makes this test fail and lets the same texts be written once
  // more.
  if (shown_ && texts == last_) return;
  kind_ = Kind::Hud;
  name_ = std::string(name);
  Write(kind_, name_, {}, texts);
  last_ = std::move(texts);
  shown_ = true;
}

void WindowLine::Drawn(std::string_view name, const Object* root) {
  Drawn(name, ShownTexts(root));
}

// ---- Opening ----------------------------------------------------------------------------

Source Source::Wnd(std::string_view name) {
  return {"ui", "Prefab/Wnd/" + std::string(name), {}};
}

Source Source::Builtin(std::string_view resource) {
  return {{}, {}, std::string(resource)};
}

Source Source::OrBuiltin(std::string_view builtin) const {
  Source s = *this;
  s.resource = std::string(builtin);
  return s;
}

std::string Source::Name() const {
  if (bundle.empty()) return resource;
  return resource.empty() ? path : path + " or " + resource;
}

Object* ScreenRoot() {
  if (Object* inGame = qv::screen::InGame()) return inGame;
  return Object::FindWithTag("Canvas");
}

bool Available(const Source& source, const Object* parent) {
  if (LoadTemplate(source).asset) return true;
  Warn(source, parent, "the template is missing");
  return false;
}

Object* OpenChild(const Object* parent, std::string_view name) {
  if (!parent || name.empty()) return nullptr;
  for (Object* child : parent->children()) {
    // Skips a destroyed child that is still in the parent's list. A closing kit window is passed
    // over too, and the search goes on, since a newer one of the same name may stand behind it.
    if (child->name() != name || child->destroyed()) continue;
    const Window* window = child->GetComponent<Window>();
    if (!window || !window->closing()) return child;
  }
  return nullptr;
}

namespace detail {

namespace {

Opened Build(const Source& source, const Loaded& templ, Object* parent, std::string_view name, Policy policy,
             Place place) {
  if (!templ.asset) {
    Warn(source, parent, "the template is missing");
    return {};
  }
  // The policies compare names, so an unnamed request has to be looked up under the name the
  // template will give its instance.
  const std::string instanceName = name.empty() ? RootName(templ.asset) : std::string(name);
  if (policy != Policy::New) {
    if (Object* open = OpenChild(parent, instanceName)) {
      // An empty result without a warning: finding one open is an expected outcome of Once, not a
      // failure.
      if (policy == Policy::Once) return {};
      open->SetAsLastSibling();
      return {open, false};
    }
  }
  // Windows wake during Instantiate and may open others there. Keeping the outer path and putting
  // it back afterwards lets the remaining windows of the outer template still read their own path.
  const std::string outer = std::exchange(g_opening, templ.path);
  Object* window = Assets::Instantiate(templ.asset, parent, std::string(name));
  g_opening = outer;
  if (!window) {
    Warn(source, parent, "the template does not build");
    return {};
  }
  if (place == Place::Origin) {
    window->SetLocalPosition({0, 0, 0});
    window->SetLocalScale({1, 1, 1});
  }
  return {window, true};
}

}  // namespace

Opened OpenInstance(const Source& source, Object* parent, std::string_view name, Policy policy, Place place) {
  if (!parent) parent = ScreenRoot();
  if (!parent) {
    Warn(source, parent, "there is no screen to open it under");
    return {};
  }
  return Build(source, LoadTemplate(source), parent, name, policy, place);
}

// The source and names are taken by value because the sequence outlives the caller's arguments
// across its wait. parent() is called after the load, so it answers for the screen as it is then.
// With ownScene that screen is only a condition: the window itself is built without a parent.
Sequence<> OpenGated(Source source, std::function<Object*()> parent, std::string name, Place place,
                     bool ownScene, std::shared_ptr<Object*> out) {
  auto load = std::make_shared<Global::PrefabLoad>();
  if (!source.bundle.empty()) co_await Global::LoadPrefabGated(source.bundle, source.path, load);
  Object* under = parent ? parent() : nullptr;
  if (!under) {
    Warn(source, nullptr, "there is no screen to open it under");
    co_return;
  }
  Loaded templ{load->asset, source.path};
  // Without a usable bundle template only the built-in resource is tried, as Builtin leaves the
  // bundle empty. If that fails as well, Build gives the warning.
  if (!templ.asset || templ.asset->kind() != AssetKind::Template)
    templ = LoadTemplate(Source::Builtin(source.resource));
  *out = Build(source, templ, ownScene ? nullptr : under, name, Policy::New, place).window;
}

void RefuseWithout(const Source& source, Object* window, std::string_view type, bool made) {
  Warn(source, window->parent(), "the template has no " + std::string(type) + " component");
  // A window that Reuse handed back belongs to whoever opened it, so only a new instance is
  // destroyed.
  if (made) Object::Destroy(window);
}

}  // namespace detail

Object* OpenObject(const Source& source, Object* parent, std::string_view name, Policy policy, Place place) {
  return detail::OpenInstance(source, parent, name, policy, place).window;
}

// ---- One request per press ----------------------------------------------------------------

namespace {
std::uint64_t g_lockEpoch = 1;
}  // namespace

// Each lock remembers the epoch it was taken in, so raising the counter frees them all without a
// list of locks.
void ReleaseAllRequestLocks() {
  ++g_lockEpoch;
}

RequestLock::RequestLock(std::initializer_list<const char*> answerKeys, float timeout) : timeout_(timeout) {
  for (const char* key : answerKeys) keys_.emplace_back(key);
}

// Sums the handled messages over all keys, so two messages under one key count the same as one
// under each of two keys.
std::uint64_t RequestLock::Answered() const {
  std::uint64_t n = 0;
  for (const std::string& key : keys_) n += MessageCatalog::Dispatched(key);
  return n;
}

// Returns true even when nothing can be sent. The caller still acts, but taken_ stays false, so
// the next press is not blocked by an answer that cannot come.
bool RequestLock::Take(int answers) {
  if (held()) return false;
  // The link the request is about to go through, made now if this is the first one.
  const ClientSocket* socket = ClientSocket::GetInstance();
  taken_ = socket && socket->canSend();
  epoch_ = g_lockEpoch;
  link_ = socket ? socket->linkGeneration() : 0;
  answeredAt_ = Answered();
  // At least one answer is needed: with 0, held() would find the count reached at once and the
  // lock would never hold.
  answers_ = answers < 1 ? 1 : answers;
  until_ = timeout_ > 0 ? Time::time() + timeout_ : 0;
  return true;
}

// Works out the state afresh on each call instead of being told of answers. Taken at a count of 7
// with two answers due, the lock holds at 8 and is free at 9; a count of 3, after a reset, frees
// it too.
bool RequestLock::held() const {
  if (!taken_ || epoch_ != g_lockEpoch) return false;
  const ClientSocket* socket = ClientSocket::Instance();
  if (!socket || !socket->canSend() || socket->isDisconnected() || socket->linkGeneration() != link_)
    return false;
  // A catalogue reset starts the counts again: fewer than at the take is a fresh start too.
  const std::uint64_t now = Answered();
  if (now < answeredAt_ || now - answeredAt_ >= static_cast<std::uint64_t>(answers_)) return false;
  return until_ <= 0 || Time::time() < until_;
}

// ---- The base of windows and boxes --------------------------------------------------------

void Window::Awake() {
  // g_opening is empty when no kit opening is under way, as for a window that is part of a scene;
  // its own name then serves in warnings.
  template_ = g_opening.empty() ? object()->name() : g_opening;
  // A window whose controller opens by another trigger ("Get") plays that itself.
  if (auto* animator = object()->GetComponent<Animator>();
      animator && animator->hasController() && animator->HasParameter("Appear"))
    animator->SetTrigger("Appear");
  Woken();
}

void Window::Start() {
  // Started runs first so that the texts it fills in are part of the shown line.
  Started();
  if (ReportsOnStart()) Report();
}

void Window::OnDestroy() {
  line_.Closed();
  Destroyed();
}

std::string Window::LineTexts() const {
  return ShownTexts(object());
}

void Window::Report() {
  if (line_.shown() || object()->destroyed()) return;
  line_.Shown(kind(), object()->name(), LineTexts());
}

void Window::Redrawn() {
  if (line_.shown()) line_.Redrawn(LineTexts());
}

void Window::ReportClosed() {
  line_.Closed();
}

void Window::ReportHidden() {
  line_.Hidden();
}

void Window::LockControls() {
  const auto stop = [this](Selectable* s) {
    // Only controls that were active are remembered, so Unlock does not enable one that the class
    // had switched off itself.
    if (s->interactable()) lockedControls_.emplace_back(s);
    s->SetInteractable(false);
  };
  for (Button* b : object()->GetComponentsInChildren<Button>(true)) stop(b);
  for (Toggle* t : object()->GetComponentsInChildren<Toggle>(true)) stop(t);
}

void Window::Unlock() {
  locked_ = false;
  for (const Ref<Component>& c : lockedControls_)
    if (auto* s = dynamic_cast<Selectable*>(c.get())) s->SetInteractable(true);
  lockedControls_.clear();
}

void Panel::OnEnable() {
  // Unlocking comes before Showing: a control that Showing switches off would otherwise be
  // switched on again by the lock's list.
  Unlock();
  Showing();
  if (ReportsOnShow()) Report();
}

void Panel::OnDisable() {
  // The line still counts as shown during Hiding, so a last redraw made there is written before
  // "hidden".
  Hiding();
  ReportHidden();
}

bool Window::TakePress() {
  if (locked_ || object()->destroyed()) return false;
  // Pressed in the frame it opened: what it showed is written before what the press did.
  if (ReportsOnStart()) Report();
  locked_ = true;
  LockControls();
  return true;
}

void Window::Close() {
  // Tests closing_ and not locked_, because a handler usually calls TakePress first and the window
  // is then locked already when it asks to close.
  if (closing_ || object()->destroyed()) return;
  closing_ = true;
  if (ReportsOnStart()) Report();
  if (!locked_) {
    locked_ = true;
    LockControls();
  }
  auto* animator = object()->GetComponent<Animator>();
  const AnimState* clip = ClosingClip(animator);
  if (!clip) {
    Object::Destroy(object());
    return;
  }
  animator->SetTrigger("Disappear");
  // A clip of 1 s at animator speed 2 and state speed 1 lasts 0.5 s; with an end event the window
  // goes after 1 s at the latest. A speed of zero or less gives 0 s, which also avoids dividing by
  // zero.
  const float speed = animator->speed() * clip->speed;
  const float seconds = speed > 0 ? clip->length / speed : 0;
  // With an end event, that event destroys the window; should nothing answer it, the window still
  // goes a little after its clip.
  Object::Destroy(object(), clip->events.empty() ? seconds : seconds + kUnansweredEventGrace);
}

// Reached while the window is open, this starts the closing, and the clip's own end event then
// comes back here to destroy it.
void Window::AZ_OnDisappearMsg() {
  if (!closing_) {
    Close();
    return;
  }
  Object::Destroy(object());
}

void Window::WarnUnbound(std::string_view path, std::string_view what) const {
  Log::Warning("window " + template_ + ": no " + std::string(what) + " at " + std::string(path));
}

}  // namespace qv::screen
