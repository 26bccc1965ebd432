#pragma once
// The three boxes that ask before something costs the player, all on "Canvas_InGame":
// - Wnd_Popup_Submit ("Wnd_Popup_Submit"): a yes-or-no question with a submit and a cancel callback;
//   the cancel callback runs when the box is destroyed without OK, by whatever cause.
// - Wnd_Popup_Confirm ("Wnd_Popup_Confirm"): a currency shortage, with Charge (the shop's package
//   tab) and Close.
// - Wnd_Popup_Support ("Wnd_Popup_Support"): the support points and the charges, each confirmed
//   through the confirm box.
// Each is a box of the window kit: it closes with its "Disappear" animation and acts on at most one
// press that does something.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "screen/window_kit.h"

namespace qv {
class Text;
}

class Wnd_Popup_Submit : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Submit)
 public:
  // A callback without arguments. Bound to an owner (usually the opener's window) it runs while the
  // owner's memory lives: also when the owner went in the same teardown as the box (a scene
  // change), since an undo step may only put shared state back; it is skipped once the owner is
  // gone from an earlier frame. An unbound one holds only values (an offer index) and always runs.
  class Handler {
   public:
    Handler() = default;
    // owner->method(), while the owner lives.
    template <class C>
    static Handler Of(C* owner, void (C::*method)()) {
      qv::Ref<C> ref(owner);
      return Bind(owner, [ref, method] {
        if (C* c = ref.getUntilFreed()) (c->*method)();
      });
    }
    // fn, while the owner's memory lives. fn must not keep raw pointers of its own.
    static Handler Bind(const qv::Entity* owner, std::function<void()> fn);
    // fn, always. fn must hold only values and handles.
    static Handler Call(std::function<void()> fn);

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Runs the callback; false when it is empty or its owner is gone.
    bool Run() const;

   private:
    bool bound_ = false;
    qv::Ref<qv::Entity> owner_;
    std::function<void()> fn_;
  };

  static void Methods(qv::MethodTable<Wnd_Popup_Submit>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Submit";

  Handler submitHandler;
  Handler cancelHandler;

  // The opener's steps: created under parent (nullptr: "Canvas_InGame", else the object tagged
  // "Canvas"), named "Wnd_Popup_Submit", on top, scale 1, position 0, callbacks set; a non-empty
  // text goes into "Check/Text" (the open window behind may still choose its own when the box
  // starts). nullptr (one warning) without the template, and nullptr (nothing asked, neither
  // callback kept) while another such box is open.
  static Wnd_Popup_Submit* Open(Handler submit, Handler cancel, const std::string& text = {},
                                qv::Object* parent = nullptr);

  void AZ_SetAction(Handler submit, Handler cancel);
  void AZ_OnSubmit();
  void AZ_OnCancel();

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;
  std::string LineTexts() const override;

 private:
  void ChooseText();
  qv::Ref<qv::Text> text_;
};

class Wnd_Popup_Confirm : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Confirm)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Confirm>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Confirm";

  // Created under parent (nullptr: "Canvas_InGame", else the object tagged "Canvas") and named
  // "Wnd_Popup_Confirm"; a non-empty message goes into "Contents/Message", an empty one leaves the
  // template's own text. nullptr while one is open.
  static Wnd_Popup_Confirm* Open(const std::string& message, qv::Object* parent = nullptr);

  // Opens the shop on its package tab, told it was not opened from the menu grid.
  void AZ_OnClickCharge();
  void AZ_OnClickClose();

 protected:
  void Woken() override;
  void Started() override;
  std::string LineTexts() const override;

 private:
  qv::Ref<qv::Text> message_;
};

class Wnd_Popup_Support : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Support)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Support>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Support";

  // Created under parent (nullptr: "Canvas_InGame", else the object tagged "Canvas") and named
  // "Wnd_Popup_Support".
  static Wnd_Popup_Support* Open(qv::Object* parent = nullptr);

  // Asks through the confirm box; its OK sends the charge of that offer. While that question is
  // open a further charge press does nothing.
  void AZ_OnClickCharge(int index);
  void AZ_OnClickClose();
  // Redraws the points (a redrawn line when they changed).
  void AZ_SetPoint();

 protected:
  void Woken() override;
  void Started() override;
  std::string LineTexts() const override;

 private:
  qv::Ref<qv::Text> point_;
  qv::Ref<qv::Object> question_;
};
