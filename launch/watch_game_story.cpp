/*
 * Plays story episodes from a static table. The canvas component decides in Start between the
 * category menu and an episode requested through Global::WatchGameStory, and hands the episode to
 * the player component on "Contents". Play runs a set-up sequence that raises m_ContentsScroll,
 * Update then moves the text until the show time is used up, and End starts the closing sequence
 * once, guarded by ending_. That sequence chains a follow-up episode, loads the calling scene or
 * brings the menu back.
 */
#include "launch/watch_game_story.h"

#include <string>

#include "core/sound/generator_sound.h"
#include "engine/assets/assets.h"
#include "engine/assets/scenes.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

using Story = Global::GameStoryType;

// The five narratives, always shown in Korean.
const char* const kTexts[] = {
    R"(아득한 옛날, 이 대륙은 인간의 땅이었다.
끝없는 전쟁과 굶주림이 이어지자 사람들은 하늘 너머로 떠났다.
남겨진 대지는 오랫동안 바람과 모래에 잠들어 있었다.
수백 년이 흐른 뒤, 떠났던 이들의 후손이 돌아왔다.
그들이 본 것은 무너진 도시와 낯선 숲, 그리고 침묵뿐이었다.
귀환자들은 폐허 위에 작은 마을을 세우고 밭을 일구었다.
어느 날 한 광부가 땅속 깊은 곳에서 푸르게 빛나는 돌을 캐냈다.
사람들은 그 돌을 트리니움이라 불렀다.
트리니움은 불을 밝히고 기계를 움직이며 상처까지 아물게 했다.
마을은 도시가 되었고, 도시는 연합이 되었다.
그러나 결정이 빛날수록 대지 아래의 무언가도 함께 깨어났다.
누구도 그 빛이 무엇을 부르고 있는지 알지 못했다.
이것이 쿼라벨, 다시 시작된 세계의 이야기다.
)",
    R"(트리니움 광산이 깊어질수록 광부들은 이상한 소리를 들었다.
벽 너머에서 무언가가 규칙적으로 두드리는 소리였다.
처음에는 무너지는 돌의 울림이라 여겼다.
그러나 소리는 점점 가까워졌고, 어느 밤 광산의 불이 모두 꺼졌다.
살아 돌아온 이는 단 한 명이었다.
그는 결정을 먹고 자라는 검은 껍질의 생물을 보았다고 말했다.
학자들은 그것을 야누케라 이름 붙였다.
야누케는 오래전 버려진 실험실에서 흘러나온 트리니움에 닿아 태어났다.
빛을 삼킨 작은 벌레들은 서로를 잡아먹으며 커져 갔다.
살아남은 것들은 더 크고, 더 영리하고, 더 굶주렸다.
그들은 결정의 냄새를 따라 땅속에 길을 내었다.
그 길은 곧 인간의 도시 아래로 이어졌다.
야누케에게 인간은 적이 아니었다.
그저 트리니움을 쥐고 있는 방해물일 뿐이었다.
)",
    R"(첫 습격은 국경의 작은 광산 마을에서 시작되었다.
땅이 갈라지고 검은 무리가 쏟아져 나왔다.
방벽은 한 시간도 버티지 못했다.
연합은 병사들을 보냈지만 총알은 단단한 껍질에 튕겨 나갔다.
야누케는 불을 두려워하지 않았고 밤을 가리지 않았다.
한 도시가 무너지면 그들은 땅속으로 사라졌다가 다른 곳에서 나타났다.
사람들은 성벽을 높이고 광산을 봉쇄했다.
그러나 트리니움 없이는 등불도, 기계도, 약도 없었다.
굶주림과 추위가 다시 대지를 덮었다.
연합의 세 지도자는 마지막 회의를 열었다.
누군가는 항복을, 누군가는 도망을 말했다.
그때 늙은 기술자가 낡은 설계도를 내밀었다.
트리니움을 몸에 받아들여 싸우는 병사를 만드는 계획이었다.
위험하다는 것을 모두가 알았다.
실패한 자들은 결정에 먹혀 괴물이 될 수도 있었다.
그러나 다른 길은 남아 있지 않았다.
지도자들은 설계도에 서명했다.
그날 밤에도 남쪽 하늘은 불타는 도시로 붉게 물들었다.
전선은 매일 조금씩 물러났다.
사람들은 언젠가 올 새로운 병사를 기다리며 버텼다.
그리고 마침내 첫 번째 지원자가 실험실의 문을 두드렸다.
)",
    R"(그 계획의 이름은 앨리스였다.
지원자들은 트리니움의 빛 속에서 긴 잠에 들었다.
깨어난 이들은 강철보다 단단한 몸과 빛을 다루는 힘을 얻었다.
워리어는 검으로, 고스트는 총으로, 에스퍼는 정신으로 싸웠다.
그러나 잠에서 깨어나지 못한 이들도 많았다.
살아남은 병사들은 그들의 이름을 가슴에 새기고 전장으로 나섰다.
당신은 그 앨리스 계획이 낳은 마지막 세대의 병사다.
)",
    R"(야누케의 무리를 다스리는 것은 하나의 의지였다.
병사들은 그것을 여왕이라 불렀다.
여왕은 대륙에서 가장 깊은 트리니움 광맥 위에 둥지를 틀었다.
그녀의 몸은 산만큼 거대했고 다리는 바위를 꿰뚫었다.
그녀가 울면 모든 야누케가 한꺼번에 움직였다.
앨리스의 병사들은 여러 번 둥지를 향해 진격했다.
그때마다 땅이 꺼지고 거미줄 같은 굴이 그들을 삼켰다.
돌아온 자들은 여왕이 말을 한다고 전했다.
그 목소리는 머릿속에 직접 울렸다.
"빛을 내놓아라. 그러면 너희를 살려 두겠다."
연합은 그 제안을 거절했다.
여왕은 분노했고, 그해 겨울 세 개의 도시가 사라졌다.
병사들은 여왕이 어떻게 태어났는지 알아내려 했다.
버려진 실험실의 기록이 하나둘 발견되었다.
여왕은 처음부터 괴물이 아니었다.
그녀는 앨리스 계획보다 먼저 시도된 실험의 생존자였다.
결정을 받아들인 첫 번째 인간이었던 것이다.
그녀의 몸은 빛을 견디지 못하고 조금씩 변해 갔다.
연구자들은 그녀를 가두고 실험을 멈추었다.
홀로 남은 그녀는 어둠 속에서 벌레들을 먹으며 살아남았다.
그리고 벌레들은 그녀의 피를 먹고 야누케가 되었다.
여왕이 원하는 것은 복수였을까, 아니면 구원이었을까.
누구도 그 답을 알지 못했다.
다만 그녀가 살아 있는 한 전쟁은 끝나지 않는다는 것만은 분명했다.
연합은 모든 병사를 모아 마지막 원정을 준비했다.
원정대의 맨 앞에는 앨리스의 마지막 세대가 섰다.
그들은 빛을 두려워하지 않았다.
그들 역시 빛에서 태어났기 때문이다.
둥지로 향하는 길은 길고 어두웠다.
그리고 그 길 끝에서 여왕이 그들을 기다리고 있었다.
)"};

// Indexed by episode number minus one, so the order has to follow the numbers 1 to 5 that
// EpisodeOf accepts. The middle value is the show time in seconds: at 30 units a second the first
// episode's 74 seconds carry its text 2220 units, from -2025 to 195. A longer text may need a
// longer show time, since the episode ends by time and not by the text's length.
const GameStoryEpisode kEpisodes[] = {
    {"Art/Art_001.png", 74, kTexts[0]},         {"Art/Art_003.png", 77, kTexts[1]},
    {"Art/Art_005.jpg", 97, kTexts[2]},         {"Art/Art_007.png", 46, kTexts[3]},
    {"Art/BG/QueenSpider.png", 127, kTexts[4]},
};

constexpr const char* kLinkedMessage = "링크된 영상이 있습니다. - zu 데이타센터";

// Looked up by name because the player sits on the child "Contents" and keeps no reference to its
// canvas.
qv::Object* StoryCanvas() {
  return qv::Object::Find("Canvas_WatchGameStory");
}

void PlayMusic(bool loop) {
  if (GeneratorSound* sound = GeneratorSound::Find())
    sound->AZ_vPlayBGM(std::string(WatchGameStoryCanvas::kMusic), loop);
}

// A scene the ending can go back to.
bool Loadable(const std::string& scene) {
  // Both ways back to the calling scene test this first, so LoadScene is not asked for an empty or
  // unregistered name.
  return !scene.empty() && qv::SceneRegistry::Has(scene);
}

}  // namespace

// ---- The canvas -------------------------------------------------------------------------------

void WatchGameStoryCanvas::Methods(qv::MethodTable<WatchGameStoryCanvas>& m) {
  m.Add<&WatchGameStoryCanvas::AZ_OnClick_Category>("AZ_OnClick_Category");
  m.Add<&WatchGameStoryCanvas::AZ_OnClick_Exit>("AZ_OnClick_Exit");
}

// Numbers from the globals and the menu buttons pass through here before use: 3 is cast as it is,
// 0 and 6 become None. The limit 5 is repeated in Episode and has to grow together with kEpisodes.
Global::GameStoryType WatchGameStoryCanvas::EpisodeOf(int number) {
  return number >= 1 && number <= 5 ? static_cast<Story>(number) : Story::None;
}

// The range test keeps the table index within 0..4; number 3 gives kEpisodes[2].
const GameStoryEpisode* WatchGameStoryCanvas::Episode(Global::GameStoryType type) {
  const int n = static_cast<int>(type);
  return n >= 1 && n <= 5 ? &kEpisodes[n - 1] : nullptr;
}

// The overlay is looked up under "Canvas_Login", not under the story canvas. Without it only the
// fade is left out: the callers still wait their second and go on to the next episode, scene or
// menu.
void WatchGameStoryCanvas::Fade(const std::string& type, float speed, float delay, qv::Color color) {
  qv::Object* canvas = qv::Object::Find("Canvas_Login");
  qv::Object* fade = canvas ? canvas->FindChild("FX_FadeEffect") : nullptr;
  if (!fade) return;
  fade->SetActive(true);
  fade->SetAsLastSibling();
  if (auto* fx = fade->GetComponent<FX_FadeOut>()) fx->AZ_SetFadeInfo(type, speed, delay, color, true);
}

void WatchGameStoryCanvas::Awake() {
  if (!GeneratorSound::Find()) GeneratorSound::CreateObject();
}

void WatchGameStoryCanvas::Start() {
  Fade("In", 1, 1, qv::Color(0, 0, 0, 1));
  const Story requested = EpisodeOf(static_cast<int>(Global::WatchGameStory[0]));
  qv::Object* contents = object()->FindChild("Contents");
  // A valid request falls through to the menu as well when "Contents" is missing.
  if (requested != Story::None && contents) {
    boxes::Show(object(), "Category", false);
    contents->SetActive(true);
    if (auto* player = contents->GetComponent<WatchGameStoryContents>()) player->Play(requested);
    return;
  }
  boxes::Show(object(), "Category", true);
  if (contents) contents->SetActive(false);
  qv::screen::WriteShown(object()->FindChild("Category"));
  // Only the menu path starts the music here; an episode starts it in its own set-up sequence.
  PlayMusic(true);
}

void WatchGameStoryCanvas::AZ_OnClick_Category(int CategoryNo) {
  if (EpisodeOf(CategoryNo) == Story::None) return;
  boxes::Show(object(), "Category", false);
  qv::screen::WriteHidden("Category");
  qv::Object* contents = object()->FindChild("Contents");
  if (!contents) return;
  // An ending that returned to the menu has switched this object off, so it is switched on again
  // before the message is sent.
  contents->SetActive(true);
  contents->SendMessage("AZ_SetContentsInfo", CategoryNo);
}

void WatchGameStoryCanvas::AZ_OnClick_Exit() {
  // The menu has nowhere else to lead than where the scene was called from.
  if (!Loadable(Global::WatchGSFromScene)) return;
  if (qv::World* world = qv::World::Current()) world->LoadScene(Global::WatchGSFromScene);
}

// ---- The player -------------------------------------------------------------------------------

void WatchGameStoryContents::Methods(qv::MethodTable<WatchGameStoryContents>& m) {
  // AZ_OnClick_Category sends "AZ_SetContentsInfo" by name, so the two strings have to stay the
  // same.
  m.Add<&WatchGameStoryContents::AZ_SetContentsInfo>("AZ_SetContentsInfo");
  m.Add<&WatchGameStoryContents::AZ_StartStoryScroll>("AZ_StartStoryScroll");
  m.Add<&WatchGameStoryContents::AZ_OnClick_Skip>("AZ_OnClick_Skip");
  m.Add<&WatchGameStoryContents::AZ_EndWatchGameStory>("AZ_EndWatchGameStory");
}

// Every chain ends. With next = Yanuke_02, another episode than Alice leads to Yanuke_02; there
// next equals watched, which leads to Alice; after Alice nothing follows. With any other next, the
// episode that equals it is the last.
Global::GameStoryType WatchGameStoryContents::FollowUp(Global::GameStoryType next,
                                                       Global::GameStoryType watched) {
  if (next == Story::None) return Story::None;
  if (next != watched && watched != Story::Alice) return next;
  if (next == watched && watched == Story::Yanuke_02) return Story::Alice;
  return Story::None;
}

// One text object is made here and reused by every episode. If the template or "Story" is missing,
// m_ContentsStory stays empty and episodes still run with picture, music and show time, but
// without text.
void WatchGameStoryContents::Awake() {
  qv::Asset templ = Global::LoadPrefab("ui", "Prefab/Contents_Story");
  qv::Object* story = object()->FindChild("Story");
  if (!templ || !story) {
    qv::Log::Warning("story: the text template \"Prefab/Contents_Story\" or the object \"Story\" is missing");
    return;
  }
  m_ContentsStory = qv::Assets::Instantiate(templ, story, "Contents_Story");
}

void WatchGameStoryContents::AZ_SetContentsInfo(int type) {
  const Story episode = WatchGameStoryCanvas::EpisodeOf(type);
  if (episode == Story::None) return;
  Play(episode);
}

// Also called by the closing sequence for a follow-up. ending_ has to be false before the set-up
// sequence checks it, or that sequence would stop at once; m_WatchedGameStory is what FollowUp
// compares at the end.
void WatchGameStoryContents::Play(Global::GameStoryType type) {
  m_WatchedGameStory = type;
  ending_ = false;
  StartSequence(AZ_StartStoryScroll(static_cast<int>(type)), "AZ_StartStoryScroll");
}

qv::Sequence<> WatchGameStoryContents::AZ_StartStoryScroll(int type) {
  // The picture stays hidden until the new one is set, so a chained episode does not show the
  // previous one's picture.
  boxes::Show(object(), "BG", false);
  co_await qv::Seconds(0.1f);
  // Skipped during the set-up: the ending already runs.
  if (ending_) co_return;
  const GameStoryEpisode* episode = WatchGameStoryCanvas::Episode(WatchGameStoryCanvas::EpisodeOf(type));
  if (!episode) co_return;
  m_ShowTime = episode->showTime;
  PlayMusic(true);
  if (qv::Object* text = m_ContentsStory.get()) {
    if (auto* label = text->GetComponent<qv::Text>()) label->SetText(episode->text);
    text->SetLocalScale({1, 1, 1});
    // The text object still stands where the last episode left it, so the position is rewound for
    // each start.
    m_ContentsPos = {0, kStartY, 0};
    text->SetLocalPosition(m_ContentsPos);
  }
  notice_util::SetPicture(object(), "BG", episode->picture);
  boxes::Show(object(), "BG", true);
  qv::screen::WriteShown(object());
  // Raised last: Update does nothing before this, so the show time does not run down during the
  // set-up.
  m_ContentsScroll = true;
}

void WatchGameStoryContents::Update() {
  if (!m_ContentsScroll) return;
  const float dt = qv::Time::deltaTime();
  // Movement follows elapsed time, not frames: a frame of 0.02 seconds moves the text 0.6 units
  // and takes 0.02 from the show time.
  m_ContentsPos.y += kScrollPerSecond * dt;
  if (qv::Object* text = m_ContentsStory.get()) text->SetLocalPosition(m_ContentsPos);
  m_ShowTime -= dt;
  if (m_ShowTime < 0) End();
}

void WatchGameStoryContents::AZ_OnClick_Skip() {
  End();
}

// Reached when the time is up and from the skip button. Scrolling stops in either case, but only
// the first call starts the closing sequence, so repeated presses cannot run two endings side by
// side.
void WatchGameStoryContents::End() {
  m_ContentsScroll = false;
  if (ending_) return;
  ending_ = true;
  StartSequence(AZ_EndWatchGameStory(), "AZ_EndWatchGameStory");
}

qv::Sequence<> WatchGameStoryContents::AZ_EndWatchGameStory() {
  const Story requested = WatchGameStoryCanvas::EpisodeOf(static_cast<int>(Global::WatchGameStory[0]));
  const Story next = WatchGameStoryCanvas::EpisodeOf(static_cast<int>(Global::WatchGameStory[1]));
  // An episode picked in the menu has no request behind it and therefore no follow-up.
  const Story followUp = requested == Story::None ? Story::None : FollowUp(next, m_WatchedGameStory);
  if (followUp != Story::None) {
    Global::LoadingMsg = kLinkedMessage;
    Global::LoadingTip = Global::GetGameImageTip();
    WatchGameStoryCanvas::Fade("Repeat", 3, 2, qv::Color(0, 0, 0, 0));
    co_await qv::Seconds(1);
    // Play clears ending_ again, so the follow-up can itself be skipped or run out.
    Play(followUp);
    co_return;
  }
  // Only a requested episode returns to the calling scene; one picked in the menu goes back to the
  // menu even when that scene could be loaded.
  if (requested != Story::None && Loadable(Global::WatchGSFromScene)) {
    WatchGameStoryCanvas::Fade("Out", 1.5f, 1, qv::Color(0, 0, 0, 0));
    co_await qv::Seconds(1);
    if (qv::World* world = qv::World::Current()) world->LoadScene(Global::WatchGSFromScene);
    co_return;
  }
  // The menu: the calling scene is unknown, or none was asked for.
  Global::LoadingMsg.clear();
  Global::LoadingTip.clear();
  WatchGameStoryCanvas::Fade("Out", 1.5f, 3, qv::Color(0, 0, 0, 0));
  co_await qv::Seconds(1);
  PlayMusic(false);
  qv::Object* canvas = StoryCanvas();
  boxes::Show(canvas, "Category", true);
  if (canvas) qv::screen::WriteShown(canvas->FindChild("Category"));
  ending_ = false;
  qv::screen::WriteHidden("Contents");
  // Switching off the object that carries this sequence comes last, once the menu is shown and
  // reported, so no step depends on the sequence going on afterwards.
  object()->SetActive(false);
}
