#pragma once
// The three boxes that ask before something costs the player, all on "Canvas_InGame":
// - Wnd_Popup_Submit ("Wnd_Popup_Submit"): a yes-or-no question with a submit and a cancel callback;
//   the cancel callback runs when the box is destroyed without OK, by whatever cause.
// - Wnd_Popup_Confirm ("Wnd_Popup_Confirm"): a currency shortage, with Charge (the shop's package
//   tab) and Close.
// - Wnd_Popup_Support ("Wnd_Popup_Support"): the support points and the charges, each confirmed
//   through the confirm box.
// Each closes with its "Disappear" animation, whose end event "AZ_OnDisappearMsg" destroys it, and
// acts on at most one press that does something.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"

class Wnd_Popup_Submit : public qv::Component {
  QV_COMPONENT(Wnd_Popup_Submit)
 public:
  // A callback without arguments. Bound to an owner (usually the opener's window) it is skipped once
  // the owner is gone; an unbound one holds only values (an offer index) and always runs.
  class Handler {
   public:
    Handler() = default;
    // owner->method(), while the owner lives.
    template <class C>
    static Handler Of(C* owner, void (C::*method)()) {
      qv::Ref<C> ref(owner);
      return Bind(owner, [ref, method] {
        if (C* c = ref.get()) (c->*method)();
      });
    }
    // fn, while the owner lives. fn must not keep raw pointers of its own.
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
  // starts). nullptr (one warning) without the template.
  static Wnd_Popup_Submit* Open(Handler submit, Handler cancel, const std::string& text = {},
                                qv::Object* parent = nullptr);

  void AZ_SetAction(Handler submit, Handler cancel);
  void AZ_OnSubmit();
  void AZ_OnCancel();
  void AZ_OnDisappearMsg();

  bool locked() const { return locked_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void ChooseText();
  bool locked_ = false;
};

class Wnd_Popup_Confirm : public qv::Component {
  QV_COMPONENT(Wnd_Popup_Confirm)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Confirm>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Confirm";

  // Created under parent (nullptr: "Canvas_InGame", else the object tagged "Canvas") and named
  // "Wnd_Popup_Confirm"; a non-empty message goes into "Contents/Message", an empty one leaves the
  // template's own text.
  static Wnd_Popup_Confirm* Open(const std::string& message, qv::Object* parent = nullptr);

  void AZ_OnClickCharge();
  void AZ_OnClickClose();
  void AZ_OnDisappearMsg();

  bool locked() const { return locked_; }
  void Start() override;

 private:
  bool locked_ = false;
};

class Wnd_Popup_Support : public qv::Component {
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
  void AZ_SetPoint();
  void AZ_OnDisappearMsg();

  bool locked() const { return locked_; }
  void Start() override;

 private:
  qv::Ref<qv::Object> question_;
  bool locked_ = false;
};
