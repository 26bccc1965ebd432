// The input script's bindings to the engine: steering by the camera, what is active near a path
// that leads nowhere, the active paths below a prefix with their controls marked, and the
// transcript's kinds and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/script_actions.h"
#include "app/transcript_output.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "engine/world.h"

namespace {

using namespace qv::app;

// The way the character goes for a stick, as it reads it: the camera's forward flattened, its
// right as it is, both on the ground.
qv::Vec3 Heading(qv::Vec2 stick, qv::Vec3 forward, qv::Vec3 right) {
  // A camera pitched by 30 degrees has a forward only about 0.87 long on the ground. Scaling it
  // back to 1 keeps forward and sideways equally strong, or the heading would lean to the side.
  const qv::Vec3 f = qv::Vec3{forward.x, 0, forward.z}.Normalized();
  const qv::Vec3 d = right * stick.x + f * stick.y;
  return qv::Vec3{d.x, 0, d.z}.Normalized();
}

// Goes there and back: StickToward turns a direction on the ground into a stick, Heading turns the
// stick into a direction again, and the two must agree. Height plays no part, so a target 2 higher
// gives the same heading, and one straight above the start counts as reached and gives a zero
// stick.
TEST(StickToward, TheCharacterHeadsForThePointWhicheverWayTheCameraLooks) {
  const qv::Vec3 from{5, 0, 5};
  for (float yaw : {0.0f, 37.0f, 90.0f, 180.0f, -135.0f}) {
    for (float pitch : {0.0f, 30.0f}) {
      const qv::Quat camera = qv::Quat::Euler(pitch, yaw, 0);
      const qv::Vec3 forward = camera * qv::Vec3::Forward(), right = camera * qv::Vec3::Right();
      for (const qv::Vec3& to :
           {qv::Vec3{8, 0, 3}, qv::Vec3{-4, 2, 5}, qv::Vec3{5, 0, 20}, qv::Vec3{5, 0, -1}}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw) + " pitch " + std::to_string(pitch) + " to " +
                     std::to_string(to.x) + "," + std::to_string(to.z));
        const qv::Vec2 stick = StickToward(from, to, forward, right);
        EXPECT_NEAR(stick.Length(), 1, 1e-4);  // full speed
        const qv::Vec3 want = qv::Vec3{to.x - from.x, 0, to.z - from.z}.Normalized();
        // Both vectors have length 1, so a dot product above 0.9999 means they differ by less than
        // one degree.
        EXPECT_GT(qv::Vec3::Dot(Heading(stick, forward, right), want), 0.9999f);
      }
    }
  }
  // Standing on the point: the stick rests.
  EXPECT_EQ(StickToward(from, {5, 3, 5}, qv::Vec3::Forward(), qv::Vec3::Right()).Length(), 0);
}

class ActiveObjects : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the World exists before Canvas is
  // created; keep it first.
  std::unique_ptr<qv::World> world = std::make_unique<qv::World>();
  qv::Object* canvas = qv::Object::Create("Canvas");
  qv::Object* Add(const std::string& name, qv::Object* parent) { return qv::Object::Create(name, parent); }
};

TEST_F(ActiveObjects, APathThatLeadsNowhereNamesWhatIsActiveUnderItsNearestPart) {
  // The order of creation matters: names that are not like the missing one are expected in this
  // order.
  for (const char* name : {"MainMenu", "Joypad", "Wnd_Shop", "Minimap", "Chatting"}) Add(name, canvas);
  Add("Wnd_Hidden", canvas)->SetActive(false);
  qv::Object* menu = canvas->FindChild("MainMenu");
  Add("Btn_Quick_Inven", menu);
  Add("Btn_Quick_Mail", menu);
  // A second root, needed for the cases whose first part matches no active root.
  qv::Object::Create("Main Camera");
  struct Case {
    const char* path;
    const char* near;
  };
  // The walk down stops at the first part that is not active, and that part, not the last one, is
  // compared with the names there: "Canvas/Wnd_Shop_N/Btn_Buy" is answered by Wnd_Shop. A hidden
  // object counts as missing. A leading slash is kept in the answer, and a path without an active
  // root gets the roots instead.
  for (const Case& c : {
           // The names like the missing one first, then the others in their order; hidden ones left out.
           Case{"Canvas/Wnd_Shop_N", "under Canvas: Wnd_Shop, MainMenu, Joypad, Minimap, Chatting"},
           Case{"Canvas/Wnd_Shop_N/Btn_Buy", "under Canvas: Wnd_Shop, MainMenu, Joypad, Minimap, Chatting"},
           Case{"Canvas/MainMenu/Btn_Quick_Invent", "under Canvas/MainMenu: Btn_Quick_Inven, Btn_Quick_Mail"},
           Case{"Canvas/Wnd_Hidden/Btn", "under Canvas: MainMenu, Joypad, Wnd_Shop, Minimap, Chatting"},
           Case{"/Canvas/Wnd_Shop_N", "under /Canvas: Wnd_Shop, MainMenu, Joypad, Minimap, Chatting"},
           Case{"Canvass/MainMenu", "active roots: Canvas, Main Camera"},
           Case{"Main_Camera", "active roots: Main Camera, Canvas"},
           Case{"Nothing", "active roots: Canvas, Main Camera"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NearestActive(c.path), c.near);
  }
  // More than eight: the rest counted.
  for (int i = 0; i < 10; ++i) Add("Row_" + std::to_string(i), menu);
  // The menu now has 12 children, its two buttons and ten rows. Eight rows fill the list, and the
  // other two rows with the buttons make the 4 left over.
  EXPECT_EQ(NearestActive("Canvas/MainMenu/Row_X"),
            "under Canvas/MainMenu: Row_0, Row_1, Row_2, Row_3, Row_4, Row_5, Row_6, Row_7 (+4 more)");
}

// Each path is followed by a mark for its control and that control's state; an object without one,
// like Title, gets the bare path. A limit bounds the paths, not the lines: of six paths, a limit
// of 2 gives two and a third line counting the other four.
TEST_F(ActiveObjects, ActivePathsMarkTheControlsAndSkipWhatIsHidden) {
  qv::Object* wnd = Add("Wnd_Shop", canvas);
  Add("Btn_Back", wnd)->AddComponent<qv::Button>();
  auto* locked = Add("Btn_Buy", wnd)->AddComponent<qv::Button>();
  locked->SetInteractable(false);
  auto* tab = Add("Tab", wnd)->AddComponent<qv::Toggle>();
  tab->SetIsOn(true);
  Add("Input", wnd)->AddComponent<qv::InputField>();
  qv::Object* hidden = Add("Page_2", wnd);
  Add("Btn_Next", hidden)->AddComponent<qv::Button>();
  // Only the page is switched off. Its button is still active in itself and must drop out because
  // of its parent.
  hidden->SetActive(false);
  Add("Title", wnd);
  EXPECT_EQ(ActivePaths(wnd), (std::vector<std::string>{
                                  "Canvas/Wnd_Shop",
                                  "Canvas/Wnd_Shop/Btn_Back [tap]",
                                  "Canvas/Wnd_Shop/Btn_Buy [tap, not interactable]",
                                  "Canvas/Wnd_Shop/Tab [toggle on]",
                                  "Canvas/Wnd_Shop/Input [type]",
                                  "Canvas/Wnd_Shop/Title",
                              }));
  // A bound on the lines, the rest counted.
  EXPECT_EQ(ActivePaths(wnd, 2),
            (std::vector<std::string>{"Canvas/Wnd_Shop", "Canvas/Wnd_Shop/Btn_Back [tap]", "(+4 more)"}));
}

TEST(TranscriptLines, KindsAndCountsAreReadFromTheLinesAsWritten) {
  struct Case {
    const char* line;
    const char* kind;
    // How much this one line adds to each count, not the totals so far.
    int window, sent;
  };
  TranscriptCounts counts;
  int windows = 0, sent = 0;
  // A window counts when "shown" follows its name directly, so the "shown: x" inside a redrawn
  // text adds nothing. A box has no such word: it counts as opened unless "redrawn" or "closed"
  // follows its name.
  for (const Case& c : {
           Case{"   0.033 window Logotolmex shown: TOLMEX", "window", 1, 0},
           Case{"  12.500 window NPC_PopupMenu shown", "window", 1, 0},
           Case{"  12.600 window NPC_PopupMenu hidden", "window", 0, 0},
           Case{"  12.700 window Wnd_Mail redrawn: 100,000 | shown: x", "window", 0, 0},
           Case{"  12.800 window Wnd_Mail closed", "window", 0, 0},
           Case{"  13.000 box Wnd_Popup_Download: Notice | OK", "box", 1, 0},
           Case{"  13.100 box Wnd_Popup_N", "box", 1, 0},
           Case{"  13.200 box Wnd_Popup_N redrawn: again", "box", 0, 0},
           Case{"  13.300 box Wnd_Popup_N closed", "box", 0, 0},
           Case{"  14.000 send {\"type\":\"login\"}", "send", 0, 1},
           Case{"  14.100 recv {\"type\":\"login\"}", "recv", 0, 0},
           Case{"12345.678 input tap A/B C", "input", 0, 0},
           Case{"   1.000 where", "where", 0, 0},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LineKind(c.line), c.kind);
    counts.Count(c.line);
    windows += c.window;
    sent += c.sent;
    // Compared after every line, so a wrong count shows up at the line that caused it.
    EXPECT_EQ(counts.windowsOpened, windows);
    EXPECT_EQ(counts.requestsSent, sent);
  }
  // The four windows are two windows and two boxes. The time is rounded to one decimal, 100.44 to
  // 100.4, and the nouns stay plural even for 1.
  EXPECT_EQ(SummaryText(6021, 100.44, counts, 2),
            "6021 frames, 100.4 s, 4 windows opened, 1 requests sent, 2 warnings");
}

}  // namespace
