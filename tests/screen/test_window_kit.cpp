// The window kit: the opener's policies and warnings, the built-in stand-in of a template, the
// one-press rule, closing by the Disappear clip, and the transcript lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_type01.h"

namespace {

using namespace boxes_testing;
using qv::screen::Open;
using qv::screen::OpenObject;
using qv::screen::Place;
using qv::screen::Policy;
using qv::screen::Source;

// A box that binds its text and acts on "AZ_OnOk" once.
class KitBox : public qv::screen::Box {
  QV_COMPONENT(KitBox)
 public:
  // Makes the handler callable by name; the string is what ties a template's button to this
  // method.
  static void Methods(qv::MethodTable<KitBox>& m) { m.Add<&KitBox::AZ_OnOk>("AZ_OnOk"); }
  void AZ_OnOk() {
    // A second press gets false here and returns before the transcript line and Close, so one box
    // answers once.
    if (!TakePress()) return;
    qv::Transcript::Emit("test", "ok pressed");
    Close();
  }
  // Redrawn comes after the text is set because its transcript line quotes the texts shown. With
  // an unbound text the line is skipped but Redrawn still runs.
  void Say(const std::string& text) {
    if (qv::Text* t = text_.get()) t->SetText(text);
    Redrawn();
  }

 protected:
  // When the template has no Text at this path, Bind logs a warning and the box opens all the
  // same, with text_ empty. That is why Say checks the pointer.
  void Woken() override { text_ = Bind<qv::Text>("Contents/Text"); }

 private:
  qv::Ref<qv::Text> text_;
};

// The same as a window.
class KitWindow : public KitBox {
  QV_COMPONENT(KitWindow)
 protected:
  // This is the one difference from KitBox; it decides whether the transcript speaks of a "box"
  // that asks or a "window" that is shown.
  qv::screen::Kind kind() const override { return qv::screen::Kind::Window; }
};

class WindowKitTest : public BoxesTest {
 protected:
  // The test templates carry these two classes, so both are registered before a test opens one.
  void SetUp() override {
    BoxesTest::SetUp();
    qv::ComponentRegistry::Register<KitBox>();
    qv::ComponentRegistry::Register<KitWindow>();
  }
  // Looks for the kind as a word between spaces and cuts off what stands before it, so a result
  // begins with "box Asker". Transcript order is kept across kinds. A line that holds two of the
  // asked kinds would be returned twice.
  static std::vector<std::string> LinesOf(std::initializer_list<const char*> kinds) {
    std::vector<std::string> out;
    for (const std::string& line : qv::Transcript::Lines()) {
      for (const char* kind : kinds) {
        const std::string mark = std::string(" ") + kind + " ";
        if (const auto at = line.find(mark); at != std::string::npos) out.push_back(line.substr(at + 1));
      }
    }
    return out;
  }
  // Counts direct children of the canvas. The destroyed() check matters because a destroyed child
  // can still be in the list for a while.
  int Named(std::string_view name) const {
    int n = 0;
    for (qv::Object* c : canvas_->children()) n += c->name() == name && !c->destroyed() ? 1 : 0;
    return n;
  }
  // The count runs on until the log is cleared, so a test that expects exactly one warning per
  // case has to clear it before each.
  std::size_t Warnings() const { return qv::Log::Count("", qv::LogLevel::Warning); }
};

TEST_F(WindowKitTest, OpensUnderTheScreenRootPlacedNamedAndChecked) {
  KitBox* box = Open<KitBox>(Source::Wnd("Kit_Box"));
  ASSERT_NE(box, nullptr);
  qv::Object* obj = box->object();
  EXPECT_EQ(obj->parent(), canvas_);
  EXPECT_EQ(obj->name(), "Kit_Box") << "an empty name keeps the template's";
  // The template itself stands at (5, 6, 0) with scale 2, as the Place::Own opening below shows.
  // Zero and one here are therefore the opener's doing.
  EXPECT_EQ(obj->localPosition(), qv::Vec3(0, 0, 0));
  EXPECT_EQ(obj->localScale(), qv::Vec3(1, 1, 1));
  EXPECT_EQ(box->templateName(), "Prefab/Wnd/Kit_Box");
  world->StepFrames(2);
  EXPECT_EQ(StateOf(obj), "Appear") << "Appear on wake";

  // Place::Own keeps what the template says.
  qv::Object* own = OpenObject(Source::Wnd("Kit_Box"), canvas_, "Own", Policy::New, Place::Own);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->localPosition(), qv::Vec3(5, 6, 0));
  EXPECT_EQ(own->localScale(), qv::Vec3(2, 2, 2));
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(WindowKitTest, ThePolicyDecidesWhatASecondOpenDoes) {
  struct Case {
    Policy policy;
    int afterSecond;  // instances of that name
    bool secondIsFirst;
    bool secondIsNull;
  };
  // Under New the second call adds an instance, so two exist. Under Reuse it returns the first
  // one, and under Once it returns null and leaves the first alone.
  const Case cases[] = {
      {Policy::New, 2, false, false}, {Policy::Reuse, 1, true, false}, {Policy::Once, 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.policy));
    qv::Object* first = OpenObject(Source::Wnd("Kit_Box"), canvas_, "Kit_Policy", c.policy);
    ASSERT_NE(first, nullptr);
    qv::Object* second = OpenObject(Source::Wnd("Kit_Box"), canvas_, "Kit_Policy", c.policy);
    EXPECT_EQ(Named("Kit_Policy"), c.afterSecond);
    EXPECT_EQ(second == first, c.secondIsFirst);
    EXPECT_EQ(second == nullptr, c.secondIsNull);
    // Walks a copy of the child list, since destroying children may change the list being
    // iterated.
    for (qv::Object* o : std::vector<qv::Object*>(canvas_->children()))
      if (o->name() == "Kit_Policy") qv::Object::Destroy(o);
    // A destroyed one counts as gone at once.
    EXPECT_NE(OpenObject(Source::Wnd("Kit_Box"), canvas_, "Kit_Policy", c.policy), nullptr);
    // Clears the name for the next policy as well: a leftover would make the first opening under
    // Once return null and spoil the count under Reuse.
    for (qv::Object* o : std::vector<qv::Object*>(canvas_->children()))
      if (o->name() == "Kit_Policy") qv::Object::Destroy(o);
  }
  EXPECT_EQ(Warnings(), 0u) << "an open one under Once is no fault";
}

TEST_F(WindowKitTest, AReusedWindowComesToTheFrontAndAClosingOneCountsAsGone) {
  KitBox* first = Open<KitBox>(Source::Wnd("Kit_Box"), canvas_, "Kit_Front", Policy::Reuse);
  ASSERT_NE(first, nullptr);
  // Opened after the first box, so that box is no longer the last child and the reuse below has to
  // move it.
  ASSERT_NE(OpenObject(Source::Wnd("Kit_Box"), canvas_, "Kit_Other"), nullptr);
  EXPECT_EQ(Open<KitBox>(Source::Wnd("Kit_Box"), canvas_, "Kit_Front", Policy::Reuse), first);
  EXPECT_EQ(canvas_->children().back(), first->object()) << "brought to the front";
  EXPECT_EQ(Named("Kit_Front"), 1);

  // While its Disappear plays the name is free: a reply finds the new one, not the one going.
  first->Close();
  // No frame runs after Close, so the first box is still there under the same name while it plays
  // Disappear. Both policies must pass over it and open a new one.
  for (Policy policy : {Policy::Reuse, Policy::Once}) {
    SCOPED_TRACE(static_cast<int>(policy));
    KitBox* next = Open<KitBox>(Source::Wnd("Kit_Box"), canvas_, "Kit_Front", policy);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    // Two children bear this name now; the lookup has to skip the closing one.
    EXPECT_EQ(qv::screen::OpenChild(canvas_, "Kit_Front"), next->object());
    // Without this, the box opened under Reuse would still hold the name and the turn of Once
    // would get null.
    qv::Object::Destroy(next->object());
  }
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(WindowKitTest, ARequestLockHoldsUntilItsAnswerTheLinksEndOrItsTimeOut) {
  // The handlers are empty on purpose of the check: the lock lets go because its message was
  // dispatched, not through anything a handler does.
  MessageCatalog::Register("channelinfo", [](ClientSocket&, const Json&) {});
  MessageCatalog::Register("mails", [](ClientSocket&, const Json&) {});
  qv::screen::RequestLock lock({"channelinfo"});
  // No link: the request would be dropped, so there is nothing to wait for.
  EXPECT_TRUE(lock.Take());
  EXPECT_FALSE(lock.held());

  Link();
  // A fatal assertion inside Link() ends only Link(), so the test has to stop itself here.
  if (HasFatalFailure()) return;
  // Compares with the count taken before the push because the same key is answered several times
  // in this test; a check for "more than zero" would pass at once from the second answer on.
  const auto answer = [&](const char* key) {
    const std::uint64_t before = MessageCatalog::Dispatched(key);
    server_->Push(key, Json::array());
    EXPECT_TRUE(StepUntil([&] { return MessageCatalog::Dispatched(key) > before; }, 5)) << key;
  };
  ASSERT_TRUE(lock.Take());
  EXPECT_TRUE(lock.held());
  EXPECT_FALSE(lock.Take()) << "a second press acts not while the first waits";
  answer("mails");
  EXPECT_TRUE(lock.held()) << "another request's answer";
  answer("channelinfo");
  EXPECT_FALSE(lock.held()) << "its answer";

  // Several requests of one press: each answer counts.
  ASSERT_TRUE(lock.Take(2));
  answer("channelinfo");
  EXPECT_TRUE(lock.held());
  answer("channelinfo");
  EXPECT_FALSE(lock.held());

  // A time-out lets go on its own; so does the reset of the process's state.
  qv::screen::RequestLock timed({"channelinfo"}, 1);
  ASSERT_TRUE(timed.Take());
  // StepGame takes a duration, unlike StepTo. No answer is pushed, so the lock still holds at 0.9
  // and is free at 1.1, past its time-out of 1.
  StepGame(0.9);
  EXPECT_TRUE(timed.held());
  StepGame(0.2);
  EXPECT_FALSE(timed.held());
  ASSERT_TRUE(lock.Take());
  // The call is given no lock, so it has to reach every held one by itself.
  qv::screen::ReleaseAllRequestLocks();
  EXPECT_FALSE(lock.held());

  // The link's loss, and a new link.
  ASSERT_TRUE(lock.Take());
  // The lock is free as soon as the socket closes; no frame is needed in between.
  ClientSocket::GetInstance()->CloseSocket();
  EXPECT_FALSE(lock.held());
  ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
  EXPECT_FALSE(lock.held()) << "a lock of the old link";
  ASSERT_TRUE(lock.Take());
  EXPECT_TRUE(lock.held());
  // A holder can also let go by hand, without any answer.
  lock.Release();
  EXPECT_FALSE(lock.held());
}

TEST_F(WindowKitTest, AnythingMissingGivesOneWarningNamingTemplateAndParent) {
  struct Case {
    const char* what;
    std::function<bool()> open;  // true: something opened
    const char* warning;
  };
  // A bare object without a KitBox. The reuse case finds it by name and then fails on the missing
  // component.
  qv::Object* stranger = qv::Object::Create("Kit_Stranger", canvas_);
  const Case cases[] = {
      {"no template", [] { return Open<KitBox>(Source::Wnd("Kit_Nowhere")) != nullptr; },
       "window Prefab/Wnd/Kit_Nowhere under Canvas_InGame: the template is missing; nothing opens"},
      {"no built-in either",
       [] { return OpenObject(Source::Wnd("Kit_Nowhere").OrBuiltin("UI/Kit_Nowhere")) != nullptr; },
       "window Prefab/Wnd/Kit_Nowhere or UI/Kit_Nowhere under Canvas_InGame: the template is missing"},
      {"another class", [] { return Open<Wnd_Popup_Type01>(Source::Wnd("Kit_Box")) != nullptr; },
       "window Prefab/Wnd/Kit_Box under Canvas_InGame: the template has no Wnd_Popup_Type01 component"},
      {"another class reused",
       [] { return Open<KitBox>(Source::Wnd("Kit_Box"), nullptr, "Kit_Stranger", Policy::Reuse) != nullptr; },
       "window Prefab/Wnd/Kit_Box under Canvas_InGame: the template has no KitBox component"},
      {"a child it binds", [] { return Open<KitBox>(Source::Wnd("Kit_Unbound")) != nullptr; },
       "window Prefab/Wnd/Kit_Unbound: no Text at Contents/Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the count of one below covers this opening alone.
    qv::Log::Clear();
    const bool opened = c.open();
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(qv::Log::Contains(c.warning, qv::LogLevel::Warning));
    EXPECT_EQ(opened, std::string(c.what) == "a child it binds") << "only an unbound child still opens";
  }
  EXPECT_EQ(Named("Kit_Box"), 0) << "an instance of the wrong class is taken down again";
  EXPECT_FALSE(stranger->destroyed()) << "one that was open before stays";

  qv::Log::Clear();
  // This comes last because the canvas is unusable afterwards. Kit_Box does have a template, so
  // the warning must name the missing parent and not the template.
  qv::Object::Destroy(canvas_);
  EXPECT_EQ(Open<KitBox>(Source::Wnd("Kit_Box")), nullptr);
  EXPECT_TRUE(
      qv::Log::Contains("window Prefab/Wnd/Kit_Box under no parent: there is no screen to open it under",
                        qv::LogLevel::Warning));
}

// The gated opening, under the screen or as a scene of its own laid over it: the screen is asked
// for once the template is there, so one gone meanwhile opens nothing.
TEST_F(WindowKitTest, AnAsynchronousOpeningAsksForItsScreenOnceTheTemplateIsThere) {
  struct Case {
    bool ownScene;
    bool screenStays;
  };
  for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
    SCOPED_TRACE(std::string(c.ownScene ? "a scene of its own" : "under the screen") +
                 (c.screenStays ? "" : ", the screen gone meanwhile"));
    qv::Log::Clear();
    bool screen = true;
    // Holds screen by reference and is evaluated when the sequence calls it, so a change made
    // after the start still counts.
    const std::function<qv::Object*()> over = [&] { return screen ? canvas_ : nullptr; };
    // The result slot is shared with the running sequence, which fills in the window some frames
    // after the call has returned.
    auto opened = std::make_shared<qv::screen::Opening<KitWindow>>();
    qv::Object* host = qv::Object::Create("Kit_Host");
    auto* runner = host->AddComponent<qv::RectTransform>();  // any component runs a sequence
    if (c.ownScene) {
      runner->StartSequence(
          qv::screen::OpenSceneAsync<KitWindow>(Source::Wnd("Kit_Window"), over, "Kit_Async", opened));
    } else {
      runner->StartSequence(
          qv::screen::OpenAsync<KitWindow>(Source::Wnd("Kit_Window"), over, "Kit_Async", opened));
    }
    EXPECT_EQ(opened->window.get(), nullptr) << "the template is not there before a frame passed";
    // Changed after the sequence has started but before a frame runs. An opening that asked for
    // its screen at the start would still have got the canvas and opened a window.
    screen = c.screenStays;
    Step(3);
    KitWindow* window = opened->window.get();
    ASSERT_EQ(window != nullptr, c.screenStays);
    if (window) {
      qv::Object* obj = window->object();
      EXPECT_EQ(obj->name(), "Kit_Async");
      // A scene of its own stands at the top level without a parent, though it still needs the
      // screen to exist.
      EXPECT_EQ(obj->parent(), c.ownScene ? nullptr : canvas_);
      EXPECT_EQ(obj->localPosition(), qv::Vec3(0, 0, 0));
      EXPECT_EQ(obj->localScale(), qv::Vec3(1, 1, 1));
      EXPECT_EQ(Warnings(), 0u);
      qv::Object::Destroy(obj);
    } else {
      EXPECT_EQ(qv::Object::Find("Kit_Async"), nullptr);
      EXPECT_TRUE(qv::Log::Contains(
          "window Prefab/Wnd/Kit_Window under no parent: there is no screen to open it under",
          qv::LogLevel::Warning));
    }
    // The host goes with its sequence, and the step lets the destruction finish, so the next
    // case's search for Kit_Async cannot meet an old window.
    qv::Object::Destroy(host);
    Step();
  }
}

TEST_F(WindowKitTest, ABuiltinStandsInUntilTheBundleHasTheTemplate) {
  const Source quit = Source::Wnd("Wnd_Popup_N").OrBuiltin("UI/Wnd_Popup_N");
  // With the bundles closed the first place named in quit cannot be read, which leaves the
  // built-in one.
  Global::CloseAssetBundles();  // no bundle yet, as on a first launch
  auto* builtin = Open<Wnd_Popup_Type01>(quit);
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(builtin->templateName(), "UI/Wnd_Popup_N");
  // The built-in copy has no Animator while the bundled one has, so this tells the two apart by
  // content as well as by name.
  EXPECT_EQ(builtin->object()->GetComponent<qv::Animator>(), nullptr);
  EXPECT_EQ(Warnings(), 0u) << "a bundle that is not there yet is no fault";

  // The same Source is opened again unchanged. The choice between bundle and built-in is thus made
  // at each opening, not when the Source is built.
  ASSERT_TRUE(Global::RegisterAssetBundle("ui", PackedUi(BoxTemplates())));
  auto* downloaded = Open<Wnd_Popup_Type01>(quit);
  ASSERT_NE(downloaded, nullptr);
  EXPECT_EQ(downloaded->templateName(), "Prefab/Wnd/Wnd_Popup_N");
  EXPECT_NE(downloaded->object()->GetComponent<qv::Animator>(), nullptr);
}

TEST_F(WindowKitTest, ClosingFollowsTheDisappearClip) {
  struct Case {
    const char* templ;
    double gone;  // seconds after the press
    bool animates;
  };
  // The shared controller's clip ends with its event; one without an event ends by its length; no
  // clip at all closes at once.
  const Case cases[] = {{"Kit_Box", 0.25, true}, {"Kit_Timed", 0.4, true}, {"Kit_Plain", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    KitBox* box = Open<KitBox>(Source::Wnd(c.templ));
    ASSERT_NE(box, nullptr);
    // The object is destroyed during the test, and a Ref turns false then, where a plain pointer
    // would dangle.
    qv::Ref<qv::Object> ref(box->object());
    StepTo(qv::Time::time() + 0.5);
    const double pressed = qv::Time::time();
    ASSERT_TRUE(Press(ref.get(), "Btn_Ok"));
    // An animated box is still there and refuses because its press is taken; Kit_Plain is already
    // gone, so there is nothing left to press.
    EXPECT_FALSE(Press(ref.get(), "Btn_Ok")) << "one press";
    if (!c.animates) {
      EXPECT_FALSE(ref);
      // The box closed within the press itself, so there is no object whose state the steps below
      // could read.
      continue;
    }
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(StateOf(ref.get()), "Disappear");
    // Brackets the end by 0.05 s each way: Kit_Box must be there 0.20 s after the press and gone
    // at 0.30 s, Kit_Timed there at 0.35 s and gone at 0.45 s.
    StepTo(pressed + c.gone - 0.05);
    EXPECT_TRUE(ref);
    StepTo(pressed + c.gone + 0.05);
    EXPECT_FALSE(ref);
  }
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(WindowKitTest, AClipEventNobodyAnswersStillEndsTheWindow) {
  // This template's Disappear clip raises an event that no component receives, so the window
  // cannot rely on the event to be taken down and has to go by time instead.
  KitBox* box = Open<KitBox>(Source::Wnd("Kit_Deaf"));
  ASSERT_NE(box, nullptr);
  qv::Ref<qv::Object> ref(box->object());
  const double start = qv::Time::time();
  box->Close();
  StepTo(start + 0.5);
  EXPECT_TRUE(ref);
  StepTo(start + 0.85);
  EXPECT_FALSE(ref) << "a little after its clip";
  EXPECT_TRUE(qv::Log::Contains("clip event 'Kit_NobodyHome' has no receiver", qv::LogLevel::Warning));
}

TEST_F(WindowKitTest, EveryWindowAndBoxWritesOneLineFormFromShownToClosed) {
  KitBox* box = Open<KitBox>(Source::Wnd("Kit_Box"), nullptr, "Asker");
  KitWindow* window = Open<KitWindow>(Source::Wnd("Kit_Window"), nullptr, "Panel");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(LinesOf({"box", "window"}).empty()) << "written when they start";
  world->Step(1.0f / 60.0f);
  box->Say("Really?");
  box->Say("Really?");  // the same texts: no line
  window->Say("Page 2");
  // Destroyed directly, without Close, and the transcript must still get its "closed" line.
  qv::Object::Destroy(window->object());
  ASSERT_TRUE(Press(box->object(), "Btn_Ok"));
  // One second is well past the 0.25 s that Kit_Box takes to disappear, so its closing line is in
  // the transcript by then.
  StepTo(qv::Time::time() + 1);
  // The order across kinds is checked too: the box closes last, since it first plays its clip
  // after the press. Its opening line holds only OK because no text had been set by then.
  EXPECT_EQ(LinesOf({"box", "window", "test"}),
            (std::vector<std::string>{"box Asker: asks | OK", "window Panel shown: shows",
                                      "box Asker redrawn: Really? | OK", "window Panel redrawn: Page 2",
                                      "window Panel closed", "test ok pressed", "box Asker closed"}));
}

TEST_F(WindowKitTest, ABoxPressedInTheFrameItOpenedWritesItsLineFirst) {
  KitBox* box = Open<KitBox>(Source::Wnd("Kit_Plain"), nullptr, "Quick");
  ASSERT_NE(box, nullptr);
  // Pressed before any frame, so the opening line has not been written by a start yet. Kit_Plain
  // has no clip and closes within this very press, so the line has to be written ahead of the
  // handler's or it would come too late.
  ASSERT_TRUE(Press(box->object(), "Btn_Ok"));
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(LinesOf({"box", "test"}),
            (std::vector<std::string>{"box Quick: asks | OK", "test ok pressed", "box Quick closed"}));

  // Destroyed before it ever showed: no line at all.
  KitBox* unseen = Open<KitBox>(Source::Wnd("Kit_Plain"), nullptr, "Unseen");
  qv::Object::Destroy(unseen->object());
  // The lines of "Quick" are still in the transcript, so the check looks for the name and not for
  // an empty list.
  for (const std::string& line : LinesOf({"box"})) EXPECT_EQ(line.find("Unseen"), std::string::npos) << line;
}

}  // namespace
