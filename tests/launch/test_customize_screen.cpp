// The customization screen: defaults, styles, colours, the name check and "createchar" with its
// replies, over the loaded preview of the shipped content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "character/armor_equip.h"
#include "core/color32.h"
#include "core/global.h"
#include "core/player_info.h"
#include "creation_fixture.h"
#include "engine/random.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "launch/canvas_customize.h"
#include "launch/creation_common.h"
#include "launch/sign_in_handlers.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"

namespace {

using creation_testing::CreationTest;
using namespace testsupport;
using Json = nlohmann::ordered_json;

// Works the customization screen over a loaded preview: styles and colours change the screen's
// fields and both models, CheckName judges the name, and the confirmation sends "createchar".
// While that request is out, the create and back buttons are locked, until a refusal, a reply
// without a result or a lost link frees them. CustomizeTest::Open loads the preview before it
// shows the screen, as it takes both dressers from it. Some tests let the server answer, and
// others pass the reply in through MessageCatalog::Dispatch to choose its moment. Bytes rounds
// engine colours to whole components, so they compare exactly with Color32.
Color32 Bytes(qv::Color c) {
  const auto b = [](float v) { return static_cast<std::uint8_t>(v * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

TEST(CustomizeName, LengthsInCodeUnitsAndOnlySpacesAreRefused) {
  struct Case {
    const char* name;
    int notice;
  };
  // A name needs 2 to 8 UTF-16 code units. The emoji is one character but two units, so it passes,
  // and the two Korean syllables count as 2 although they take six bytes. Nine letters or nine
  // syllables are too long. Only the space is refused with 72008; a tab passes.
  for (const Case& c : {Case{"a", 72007}, Case{"abcdefghi", 72007}, Case{"", 72007}, Case{"ab", 0},
                        Case{"abcdefgh", 0}, Case{"a b", 72008}, Case{"루나", 0}, Case{"\xF0\x9F\x98\x80", 0},
                        Case{"a\tb", 0}, Case{"가나다라마바사아자", 72007}}) {
    EXPECT_EQ(Canvas_Customize::CheckName(c.name), c.notice) << c.name;
  }
}

TEST(CustomizeSlider, ValuesTruncateToComponentsAndShownComponentsComeBackExact) {
  // 0.5 * 255 is 127.5 and becomes 127. A value above 1 is held at 255.
  EXPECT_EQ(Canvas_Customize::Component(0.5f), 127);
  EXPECT_EQ(Canvas_Customize::Component(1.0f), 255);
  EXPECT_EQ(Canvas_Customize::Component(0.0f), 0);
  EXPECT_EQ(Canvas_Customize::Component(2.0f), 255);
  // A shown component is divided by 255 and read back. In float the product can fall just short of
  // the whole number, and a bare cut would then lose one, so each of the 256 values is checked.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(Canvas_Customize::Component(c / 255.0f), c) << c;
}

class CustomizeTest : public CreationTest {
 protected:
  // The preview must be loaded first: both pointers are taken from its models and hold only as
  // long as it exists.
  void Open(int n) {
    ChooseAndLoad(n);
    creation::SetShown("Intro_Customize", true);
    screen = Screen("Intro_Customize");
    custom = screen->GetComponent<Canvas_Customize>();
    model = creation::PreviewModel()->GetComponent<ArmorEquip>();
    mirror = creation::PreviewMirror()->GetComponent<ArmorEquip>();
  }
  void SetName(const std::string& name) {
    screen->FindChild("Left_Info/InputField")->GetComponent<qv::InputField>()->SetText(name);
  }
  float SliderValue(char channel) const {
    const std::string path = std::string("Right_Info/Color_Palette/RGB_Graph_") + channel + "/Slider";
    return screen->FindChild(path)->GetComponent<qv::Slider>()->value();
  }
  bool CreateUsable() const {
    return screen->FindChild("Right_Info/Btn_CharacterCreate")->GetComponent<qv::Button>()->interactable();
  }
  bool BackUsable() const {
    return screen->FindChild("Btn_Back")->GetComponent<qv::Button>()->interactable();
  }
  qv::Object* screen = nullptr;
  Canvas_Customize* custom = nullptr;
  ArmorEquip* model = nullptr;
  ArmorEquip* mirror = nullptr;
};

TEST_F(CustomizeTest, EveryEntryStartsFromStyleOneTheDefaultColoursAndTheSkinMark) {
  Open(5);
  EXPECT_EQ(custom->m_Class, 3);
  EXPECT_EQ(custom->m_Sex, 1);
  // Number 5 opens with style 1, which stands for face 7 and hair 7 in its lists. Style 2 below
  // gives 6 and 5.
  EXPECT_EQ(custom->m_Face, 7);
  EXPECT_EQ(custom->m_Hair, 7);
  EXPECT_EQ(custom->m_FaceColor, Color32(240, 177, 166));
  EXPECT_EQ(custom->m_HairColor, Color32(25, 195, 163));
  EXPECT_EQ(Bytes(model->skinColor), Color32(240, 177, 166));
  EXPECT_EQ(Bytes(mirror->hairColor), Color32(25, 195, 163));
  EXPECT_TRUE(Shown(screen, "Left_Info/Style/Btn_Style_1/Select"));
  EXPECT_TRUE(Shown(screen, "Left_Info/Color/Btn_Style_Skin/Select"));
  EXPECT_FALSE(Shown(screen, "Left_Info/Color/Btn_Style_Hair/Select"));
  EXPECT_FLOAT_EQ(SliderValue('R'), 240 / 255.0f);
  // The screen starts at the near end of the zoom.
  EXPECT_EQ(custom->m_ZoomValue, -1);
  EXPECT_TRUE(PlayerInfo::CharName.empty());
  EXPECT_TRUE(CreateUsable());

  // Style 2, then a second entry: style 1 again.
  ASSERT_TRUE(Tap("Intro_Customize/Left_Info/Style/Btn_Style_2"));
  EXPECT_EQ(custom->m_Face, 6);
  EXPECT_EQ(custom->m_Hair, 5);
  EXPECT_TRUE(Shown(screen, "Left_Info/Style/Btn_Style_2/Select"));
  EXPECT_FALSE(Shown(screen, "Left_Info/Style/Btn_Style_1/Select"));
  // Closing and opening again counts as a new entry, so the picked style must not survive it.
  creation::SetShown("Intro_Customize", false);
  creation::SetShown("Intro_Customize", true);
  EXPECT_EQ(custom->m_Face, 7);
  EXPECT_TRUE(Shown(screen, "Left_Info/Style/Btn_Style_1/Select"));
}

TEST_F(CustomizeTest, StyleNumbersOutsideTheStylesAndTheEmptyButtonTableChangeNothing) {
  Open(3);
  // The styles are 0 to 9 and 99 means random, so these are the neighbours just outside both.
  for (int bad : {-1, 10, 98, 100}) {
    custom->AZ_OnChange_HeadStyle(bad);
    EXPECT_EQ(custom->m_Face, 5) << bad;
    EXPECT_TRUE(Shown(screen, "Left_Info/Style/Btn_Style_1/Select")) << bad;
  }
  // A style reached by number only shows no mark.
  custom->AZ_OnChange_HeadStyle(3);
  // Index 3 is a real style without a button of its own, so the looks change while every mark goes
  // out.
  EXPECT_EQ(custom->m_Face, 0);
  EXPECT_EQ(custom->m_Hair, 0);
  for (const char* mark : {"1", "2", "3", "Random"})
    EXPECT_FALSE(Shown(screen, std::string("Left_Info/Style/Btn_Style_") + mark + "/Select")) << mark;
  // Back to style 1 first, so that any effect of the buttons below would show against faces and
  // hair of 5.
  custom->AZ_OnChange_HeadStyle(0);
  for (int button : {0, 4, 8, -1, 9}) custom->AZ_OnClick_FaceHair(button);
  EXPECT_EQ(custom->m_Face, 5);
  EXPECT_EQ(custom->m_Hair, 5);
}

TEST_F(CustomizeTest, RandomStylesAndColoursFollowTheSeed) {
  Open(6);
  // Seeds first and then draws in a fixed order: the style, then a colour for part 2, the hair.
  // Another order would use the same random numbers for other things.
  const auto draw = [&] {
    qv::Random::Seed(7);
    custom->AZ_OnChange_HeadStyle(99);
    custom->AZ_OnClick_ChangeColorStyle(2);
    custom->AZ_OnClick_Random();
    return std::tuple(custom->m_Face, custom->m_Hair, custom->m_HairColor);
  };
  const auto first = draw();
  // Moves away from the drawn style, so the second draw has to bring it back by itself.
  custom->AZ_OnChange_HeadStyle(0);
  EXPECT_EQ(draw(), first);
  qv::Random::Seed(7);
  // Repeats the draws of the screen: the face index comes before the hair index. Row 5 is number
  // 6, counted from 0.
  const int faceIndex = qv::Random::Range(0, 10);
  const int hairIndex = qv::Random::Range(0, 10);
  EXPECT_EQ(std::get<0>(first), Canvas_Customize::kFaceLists[5][static_cast<std::size_t>(faceIndex)]);
  EXPECT_EQ(std::get<1>(first), Canvas_Customize::kHairLists[5][static_cast<std::size_t>(hairIndex)]);
  EXPECT_TRUE(Shown(screen, "Left_Info/Style/Btn_Style_Random/Select"));
  // The random colour went to the hair alone.
  EXPECT_EQ(custom->m_FaceColor, Color32(240, 177, 166));
  EXPECT_EQ(Bytes(model->hairColor), std::get<2>(first));
}

TEST_F(CustomizeTest, SwitchingTheColourPartKeepsBothColours) {
  Open(1);
  // A slider moved by the player changes the edited colour by truncation.
  screen->FindChild("Right_Info/Color_Palette/RGB_Graph_G/Slider")
      ->GetComponent<qv::Slider>()
      ->SetValue(0.5f);
  EXPECT_EQ(custom->m_FaceColor, Color32(240, 127, 166));
  // Switching writes the stored colour into the sliders. If the sliders wrote it back with a loss,
  // the colours would drift a little with each round, so it is done three times.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Tap("Intro_Customize/Left_Info/Color/Btn_Style_Hair"));
    EXPECT_FLOAT_EQ(SliderValue('R'), 34 / 255.0f);
    ASSERT_TRUE(Tap("Intro_Customize/Left_Info/Color/Btn_Style_Skin"));
    EXPECT_FLOAT_EQ(SliderValue('G'), 127 / 255.0f);
  }
  EXPECT_EQ(custom->m_FaceColor, Color32(240, 127, 166));
  // The hair still has its starting colour, as the slider moved while the skin was being edited.
  EXPECT_EQ(custom->m_HairColor, Color32(34, 101, 178));
  EXPECT_TRUE(Shown(screen, "Left_Info/Color/Btn_Style_Skin/Select"));
  // The default colour puts the edited part back.
  ASSERT_TRUE(Tap("Intro_Customize/Right_Info/Color_Palette/Btn_Init"));
  EXPECT_EQ(custom->m_FaceColor, Color32(240, 177, 166));
  EXPECT_EQ(Bytes(mirror->skinColor), Color32(240, 177, 166));
}

TEST_F(CustomizeTest, TheNameCheckNoticesOrAsksAndTheConfirmSendsTheChoices) {
  Open(2);
  StartServer(true);
  ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
  SetName("a b");
  ASSERT_TRUE(Tap("Intro_Customize/Right_Info/Btn_CharacterCreate"));
  Step();
  EXPECT_FALSE(Shown(screen, "Wnd_CreateCharacter"));
  EXPECT_EQ(Lines("notice").back(), "캐릭터 이름에는 띄어쓰기를 사용할 수 없습니다.");
  SetName("Mina");
  ASSERT_TRUE(Tap("Intro_Customize/Right_Info/Btn_CharacterCreate"));
  ASSERT_TRUE(Shown(screen, "Wnd_CreateCharacter"));
  // The text is filled in with the name that was checked, so the player confirms what will be
  // sent.
  EXPECT_EQ(TextOf(screen, "Wnd_CreateCharacter/Message"), "'Mina'(으)로 캐릭터를 생성하시겠습니까?");
  // The name that passed goes out, whatever the field holds meanwhile.
  SetName("Other");
  ASSERT_TRUE(Tap("Intro_Customize/Wnd_CreateCharacter/Btn_Ok"));
  EXPECT_FALSE(Shown(screen, "Wnd_CreateCharacter"));
  // Locked at once on confirming, before any reply, so one press cannot become two requests.
  EXPECT_FALSE(CreateUsable());
  EXPECT_TRUE(Canvas_Customize::CreateOutstanding());
  // Waits until the reply has reached the login handler. The closed screen and the cleared request
  // below are its result.
  ASSERT_TRUE(StepUntil([&] { return login->Count("AZ_OnCreateCharacter") == 1; }));
  const Json sent = Sent().back();
  EXPECT_EQ(sent["type"], "createchar");
  EXPECT_EQ(sent["data"]["name"], "Mina");
  EXPECT_EQ(sent["data"]["class"], 1);
  EXPECT_EQ(sent["data"]["sex"], 2);
  EXPECT_EQ(sent["data"]["face"], 3);
  EXPECT_EQ(sent["data"]["hair"], 3);
  // Colours travel as red + 256 * green + 65536 * blue: 240 + 256 * 177 + 65536 * 166 = 10924528,
  // the default skin.
  EXPECT_EQ(sent["data"]["skinColor"], 10924528);
  EXPECT_EQ(sent["data"]["hairColor"], 255 + 256 * 92 + 65536 * 146);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FALSE(Canvas_Customize::CreateOutstanding());
  // The preview stays for the opening dialogue.
  EXPECT_NE(qv::Object::Find("CharacterCustomize"), nullptr);
}

TEST_F(CustomizeTest, EveryRefusalAndALostLinkLeaveTheCreateButtonUsable) {
  Open(4);
  StartServer(false);
  ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
  ClientSocket* socket = ClientSocket::GetInstance();
  // One refusal gives a reason and the other none. Both must end in the same notice and a usable
  // button.
  for (const Json& reply : {Json{{"result", false}, {"message", "name"}}, Json{{"result", false}}}) {
    SetName("Mina");
    custom->AZ_OnClick_ChracterCreate();
    custom->AZ_OnClick_CreateCharCreate();
    EXPECT_FALSE(CreateUsable());
    // A second confirm while the request is out sends nothing.
    custom->AZ_OnClick_CreateCharCreate();
    MessageCatalog::Dispatch(*socket, "createchar", reply);
    Step(2);
    EXPECT_TRUE(CreateUsable()) << reply.dump();
    EXPECT_EQ(Lines("notice").back(), "캐릭터를 생성하지 못했습니다.");
    EXPECT_TRUE(screen->activeSelf());
  }
  // Two rounds with two confirms each, but one message per round.
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"createchar", "createchar"}));
  // Out again, and the link closes before any reply; or the reply says no outcome, which gives the
  // link up. Either way the player may send again, also after the reconnect.
  for (const bool replied : {false, true}) {
    SCOPED_TRACE(replied ? "a reply without a result" : "the link closed");
    // The first round closes the link, so the second has to connect again before it can send.
    if (!socket->isConnected()) {
      ASSERT_TRUE(socket->Connect("127.0.0.1", server_->mainPort()));
    }
    // Confirms without a new check: the name that passed earlier is still held and can be sent
    // again.
    custom->AZ_OnClick_CreateCharCreate();
    EXPECT_FALSE(CreateUsable());
    if (replied) {
      // There is no result field, so the reply says neither yes nor no. It must not leave the
      // request waiting for good.
      MessageCatalog::Dispatch(*socket, "createchar", Json{{"message", "later"}});
    } else {
      socket->CloseSocket();
    }
    // Gives the screen a moment to notice the loss and unlock its buttons.
    Step(2);
    EXPECT_TRUE(CreateUsable());
    EXPECT_TRUE(BackUsable());
    EXPECT_FALSE(Canvas_Customize::CreateOutstanding());
  }
}

TEST_F(CustomizeTest, BackWaitsWhileTheCreationIsOutAndComesBackWithARefusal) {
  Open(3);
  StartServer(false);
  ClientSocket* socket = ClientSocket::GetInstance();
  ASSERT_TRUE(socket->Connect("127.0.0.1", server_->mainPort()));
  SetName("Mina");
  custom->AZ_OnClick_ChracterCreate();
  custom->AZ_OnClick_CreateCharCreate();
  EXPECT_FALSE(BackUsable());
  // The direct call goes past the locked button, so the handler itself has to refuse while the
  // request is out.
  custom->AZ_OnClick_BackCustomize();  // as the button would
  // Long enough for the screen change to finish, as the same wait after the refusal shows.
  StepGame(1.0);
  EXPECT_TRUE(screen->activeSelf()) << "no way back while the answer is due";
  EXPECT_NE(qv::Object::Find("CharacterCustomize"), nullptr);
  // The refusal ends the request, and from here the same call to go back is accepted.
  MessageCatalog::Dispatch(*socket, "createchar", Json{{"result", false}, {"message", "name"}});
  Step(2);
  EXPECT_TRUE(BackUsable());
  custom->AZ_OnClick_BackCustomize();
  StepGame(1.0);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_TRUE(Screen("Intro_SelectClass")->activeSelf());
}

}  // namespace
