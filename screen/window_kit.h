#pragma once
// The window kit: every window and box of the game opens, takes its presses, closes and writes its
// transcript lines through it.
//
// Opening: `Open<T>(source, parent, name, policy)` takes the template from a bundle (or, while the
// bundle lacks it, a built-in resource), creates it under its parent (none given: ScreenRoot()),
// names the instance, places it at local position 0 with scale 1, and checks that its root holds a
// T. Anything missing gives one warning naming the template and the parent, and nothing opens.
//
// Transcript lines, one form for all. A box asks or tells one thing and goes once it is answered
// (message and confirmation boxes, the launch boxes, the lost-link pop-up, notice pictures); a
// window is a screen or panel the player works in, shown, hidden or redrawn in place (the login
// screens, the typed-id window, the dialogue box); a widget of the in-game screen is always there
// and says what it shows whenever that changed:
//   box NAME: TEXTS             window NAME shown: TEXTS         hud NAME: TEXTS
//   box NAME redrawn: TEXTS     window NAME redrawn: TEXTS      (only when TEXTS changed)
//   box NAME closed             window NAME closed               (destroyed after it showed)
//                               window NAME hidden
// TEXTS are the shown texts, " | " between them, line breaks as blanks (or what the class says).
//
// A Panel is a window that stays (a fixed child of its screen, shown and hidden, never destroyed
// while the screen lives); OpenAsync opens a window through the gated template load.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

namespace qv::screen {

enum class Kind { Window, Box, Hud };

// ---- Lines ------------------------------------------------------------------------------

// The shown texts below root, " | " between them, line breaks as blanks; every occurrence of
// `secret` (an account id in an input) masked.
std::string ShownTexts(const Object* root, std::string_view secret = {});
void WriteShown(Kind kind, std::string_view name, std::string_view texts);
// The shown line of a screen that is not a kit window (a scene's screens): its name and texts.
void WriteShown(const Object* screen);
void WriteRedrawn(Kind kind, std::string_view name, std::string_view texts);
void WriteClosed(Kind kind, std::string_view name);
void WriteHidden(std::string_view name);

// What one window last wrote: a redraw is written only when its texts changed.
class WindowLine {
 public:
  void Shown(Kind kind, std::string_view name, std::string texts);
  // Nothing before Shown, nor when the texts are the last ones.
  void Redrawn(std::string texts);
  // "hidden" / "closed", once after Shown; the next Shown starts afresh.
  void Hidden();
  void Closed();
  bool shown() const { return shown_; }

  // A widget's "hud NAME: TEXTS": the first one, then whenever TEXTS differ from the last.
  void Drawn(std::string_view name, std::string texts);
  // The same with the shown texts below root.
  void Drawn(std::string_view name, const Object* root);
  // The next Drawn writes whatever it says.
  void Forget() { shown_ = false; }

 private:
  Kind kind_ = Kind::Window;
  std::string name_;
  std::string last_;
  bool shown_ = false;
};

// ---- Opening ----------------------------------------------------------------------------

// Where a window's template comes from.
struct Source {
  std::string bundle;    // the bundle of the template; empty: none
  std::string path;      // its path in the bundle, without ".prefab"
  std::string resource;  // a built-in resource used while the bundle lacks the template; empty: none

  // "Prefab/Wnd/" + name in the "ui" bundle.
  static Source Wnd(std::string_view name);
  // A built-in resource ("UI/Wnd_TOC").
  static Source Builtin(std::string_view resource);
  // This one, with a built-in resource for the time before the bundle is there.
  Source OrBuiltin(std::string_view builtin) const;
  // For warnings: "Prefab/Wnd/Wnd_Popup_N", "UI/Wnd_TOC", "Prefab/Wnd/Wnd_Popup_N or UI/Wnd_Popup_N".
  std::string Name() const;
};

// A window that is closing (its "Disappear" plays) counts as gone for both policies that look.
enum class Policy {
  New,    // always a new instance (nothing keeps two boxes from being open)
  Reuse,  // the parent's open child of that name, brought to the front, else a new instance
  Once,   // nothing opens while the parent has an open child of that name
};

enum class Place {
  Origin,  // local position 0, scale 1
  Own,     // as the template and the window's own wake leave it
};

// The parent's child of that name that is open: not destroyed and, for a kit window, not closing.
Object* OpenChild(const Object* parent, std::string_view name);
// "Canvas_InGame" when the zone's screen exists, else the object tagged "Canvas".
Object* ScreenRoot();
// The template can be had now; else the one warning an opener under parent would give.
bool Available(const Source& source, const Object* parent);
// The instance, or nullptr: one warning when the template or the parent is missing; none when
// Policy::Once found one open. An empty name keeps the template's own.
Object* OpenObject(const Source& source, Object* parent = nullptr, std::string_view name = {},
                   Policy policy = Policy::New, Place place = Place::Origin);

namespace detail {
struct Opened {
  Object* window = nullptr;
  bool made = false;  // false: Policy::Reuse handed back one that was open
};
Opened OpenInstance(const Source& source, Object* parent, std::string_view name, Policy policy, Place place);
// One warning naming the template and the parent; a new instance is taken down again.
void RefuseWithout(const Source& source, Object* window, std::string_view type, bool made);
}  // namespace detail

template <class T>
T* Open(const Source& source, Object* parent = nullptr, std::string_view name = {},
        Policy policy = Policy::New, Place place = Place::Origin) {
  const detail::Opened opened = detail::OpenInstance(source, parent, name, policy, place);
  if (!opened.window) return nullptr;
  T* component = opened.window->GetComponent<T>();
  if (!component) detail::RefuseWithout(source, opened.window, T::kTypeName, opened.made);
  return component;
}

// What OpenAsync opened: the window's T, or null when nothing opened.
template <class T>
struct Opening {
  Ref<T> window;
};

namespace detail {
// The gated load of the source's template (asked again next frame while the frame's load is taken),
// then OpenInstance under parent() as it is then; *out is the new window. With `ownScene` parent()
// is the screen the window lays over, and the window is built as a root of the world.
Sequence<> OpenGated(Source source, std::function<Object*()> parent, std::string name, Place place,
                     bool ownScene, std::shared_ptr<Object*> out);
template <class T>
Sequence<> OpenAsyncSteps(Source source, std::function<Object*()> parent, std::string name, Place place,
                          bool ownScene, std::shared_ptr<Opening<T>> result) {
  auto window = std::make_shared<Object*>(nullptr);
  co_await OpenGated(source, std::move(parent), std::move(name), place, ownScene, window);
  if (!*window) co_return;
  T* component = (*window)->GetComponent<T>();
  if (!component) RefuseWithout(source, *window, T::kTypeName, true);
  result->window = component;
}
}  // namespace detail

// Open<T> through the gated asynchronous template load (at most one starts per frame), as a
// sequence to co_await: the parent is asked for once the template is there, so a screen that went
// meanwhile opens nothing; a missing template, parent or T gives Open's one warning and leaves
// result->window null.
template <class T>
Sequence<> OpenAsync(Source source, std::function<Object*()> parent, std::string name,
                     std::shared_ptr<Opening<T>> result, Place place = Place::Origin) {
  return detail::OpenAsyncSteps<T>(std::move(source), std::move(parent), std::move(name), place, false,
                                   std::move(result));
}

// OpenAsync for a scene laid over the screen with a canvas and camera of its own (the card draw):
// built as a root of the world at the origin, once the template is there and only while `over()`
// still gives the screen it lays over, so a zone left meanwhile opens nothing.
template <class T>
Sequence<> OpenSceneAsync(Source source, std::function<Object*()> over, std::string name,
                          std::shared_ptr<Opening<T>> result) {
  return detail::OpenAsyncSteps<T>(std::move(source), std::move(over), std::move(name), Place::Origin, true,
                                   std::move(result));
}

// ---- One request per press ----------------------------------------------------------------

// A control that asks the server something, or opens a box whose confirm does, acts once until the
// answer: it takes the lock before it acts and does nothing while the lock is held. The lock lets
// go once `answers` messages of its answer keys were handled since it was taken (the reply under
// the request's own key, its refusal, or the push that answers it), when the link it was taken on
// is lost or another one opens, after its time-out (game seconds; 0: none) or on Release. Taken
// while no request can go (ClientSocket::canSend) it holds nothing: the request is dropped, so no
// answer is to be waited for.
// The box's opener and the box's confirm share one lock, so a box asks once until its answer.
class RequestLock {
 public:
  // The keys as literals: RequestLock lock{{"ride", "itemuse"}}.
  RequestLock(std::initializer_list<const char*> answerKeys, float timeout = 0);

  // True, and held from now on, when the lock was free; false while it is held.
  bool Take(int answers = 1);
  bool held() const;
  void Release() { taken_ = false; }

 private:
  std::uint64_t Answered() const;

  std::vector<std::string> keys_;
  float timeout_ = 0;
  bool taken_ = false;
  std::uint64_t epoch_ = 0;       // of the lock store when taken; a reset lets every lock go
  std::uint64_t link_ = 0;        // the link generation it was taken on
  std::uint64_t answeredAt_ = 0;  // answers handled before it was taken
  int answers_ = 1;
  double until_ = 0;  // game time of the time-out
};

// Lets every lock go (the reset of process-wide state).
void ReleaseAllRequestLocks();

// ---- The base of windows and boxes --------------------------------------------------------

// Appear on wake, the one-press rule, Disappear then destroy, and the transcript lines.
// A class writes its shown line when it starts (or calls Report itself where it shows later, and
// says so with ReportsOnStart), calls Redrawn after it changed what it shows, and binds the
// children it uses in Woken with Bind.
class Window : public Component {
 public:
  // The end of the closing animation ("AZ_OnDisappearMsg", the shared window controller's end
  // event): destroys a closing window; on one that is not closing it starts the closing.
  void AZ_OnDisappearMsg();

  template <class C>
  static void BaseMethods(MethodTable<C>& m) {
    m.template Add<&Window::AZ_OnDisappearMsg>("AZ_OnDisappearMsg");
  }

  // The one-press rule: true for the first press that acts; its shown line is written first if
  // it was not yet, then every button and toggle below stops taking presses.
  bool TakePress();
  // "Disappear", then destroyed at the clip's end event, or after the clip's length when it has
  // none; at once without a closing clip. Takes no more presses. Once.
  void Close();

  bool locked() const { return locked_; }
  bool closing() const { return closing_; }
  // The template it was made from (its own name when it was not opened by the kit).
  const std::string& templateName() const { return template_; }

  // The shown line, once per showing.
  void Report();
  // The redrawn line, when the texts changed since the last line.
  void Redrawn();
  // The closed line now, for a window that stays and was put away answered (its hiding then says
  // nothing more).
  void ReportClosed();

  void Awake() final;
  void Start() final;
  void OnDestroy() final;

 protected:
  // The hidden line (once after the shown one).
  void ReportHidden();
  // The press lock lets go: the controls it stopped take presses again.
  void Unlock();

  virtual Kind kind() const { return Kind::Window; }
  // What the line shows; the shown texts by default.
  virtual std::string LineTexts() const;
  // False for a window that writes its line itself, later (a picture once it arrived).
  virtual bool ReportsOnStart() const { return true; }

  // Life cycle of the class below the kit.
  virtual void Woken() {}
  virtual void Started() {}
  virtual void Destroyed() {}

  // The child at path (its component T, or the object itself for T = Object), resolved now; one
  // warning naming the template and the path when it is absent.
  template <class T>
  Ref<T> Bind(std::string_view path) {
    Object* child = object()->FindChild(path);
    if constexpr (std::is_same_v<T, Object>) {
      if (!child) WarnUnbound(path, "object");
      return child;
    } else {
      T* component = child ? child->GetComponent<T>() : nullptr;
      if (!component) WarnUnbound(path, T::kTypeName);
      return component;
    }
  }

 private:
  void WarnUnbound(std::string_view path, std::string_view what) const;

  void LockControls();

  std::string template_;
  WindowLine line_;
  std::vector<Ref<Component>> lockedControls_;  // the controls the press lock stopped
  bool locked_ = false;
  bool closing_ = false;
};

class Box : public Window {
 protected:
  Kind kind() const override { return Kind::Box; }
};

// A window that stays: a fixed child of its screen, shown and hidden by its active flag and never
// destroyed while the screen lives. Each showing writes the shown line (unless the class writes it
// later, once what it shows is there) and lets the press lock go; hiding writes the hidden line.
class Panel : public Window {
 public:
  void OnEnable() final;
  void OnDisable() final;

 protected:
  bool ReportsOnStart() const final { return false; }
  // False for a panel that calls Report itself once what it shows is in.
  virtual bool ReportsOnShow() const { return true; }
  // What the class does as it is shown (before the line) and as it is hidden (before the line).
  virtual void Showing() {}
  virtual void Hiding() {}
};

}  // namespace qv::screen
