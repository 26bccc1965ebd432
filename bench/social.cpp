// One "chat" push with the chat window open on its tab at 100 rows: the handler reads it, the
// record is kept, a row is made and the oldest evicted, the ticker takes a line, and the balloon is
// looked for among 700 tagged objects (the speaker's the last). Also the resident memory after
// 10,000 and after 100,000 pushes, which the bounded lists must keep level.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "character/character_overlays.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "growth_social/social/wnd_chat.h"
#include "growth_social/social_handlers.h"
#include "net/client_socket.h"
#include "resident.h"
#include "ui_setup.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kTagged = 700;
constexpr const char* kSpeaker = "Speaker";

using bench_memory::ResidentKiB;

struct Village {
  Village() {
    if (!bench_ui::Prepare("qv_bench_social")) return;
    Global::LanguageNo = 1;
    socket = ClientSocket::GetInstance();
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->SetTag("Canvas");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    for (const char* part : {"Prefab/InGame/Chatting", "Prefab/InGame/Wnd_Chat"})
      if (!qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas)) return;
    for (int i = 0; i < kTagged; ++i) {
      qv::Object* o = qv::Object::Create("Character");
      o->SetTag("Object");
      auto* ui = o->AddComponent<Character_UI>();
      ui->m_CharName = i + 1 == kTagged ? kSpeaker : "Other" + std::to_string(i);
      qv::Object* balloon = qv::Object::Create("WordBalloon");
      qv::Object::Create("Text", balloon)->AddComponent<qv::Text>();
      balloon->SetActive(false);
      ui->m_wordBalloon = balloon;
    }
    window = canvas->FindChild("Wnd_Chat");
    window->SetActive(true);
    chat = window->GetComponent<Wnd_Chat>();
    world.StepFrames(2, 1.0f / 60);
    for (std::size_t i = 0; i < Wnd_Chat::MAX_CHAT_COUNT; ++i) Push(static_cast<int>(i));
    world.Step(1.0f / 60);
  }
  void Push(int n) {
    const Json push = {
        {"sender", kSpeaker}, {"type", 0}, {"alliance", 0}, {"message", "line " + std::to_string(n)}};
    social_handlers::OnChat(*socket, qv::net::Payload("chat", push));
  }
  qv::World world;
  ClientSocket* socket = nullptr;
  qv::Object* canvas = nullptr;
  qv::Object* window = nullptr;
  Wnd_Chat* chat = nullptr;
};

Village& Shared() {
  static Village village;
  return village;
}

void BM_ChatPushOnAFullTab(benchmark::State& state) {
  Village& v = Shared();
  if (!v.chat) {
    state.SkipWithError("the chat window did not open");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    v.Push(n++);
    state.PauseTiming();
    v.world.Step(1.0f / 60);  // the evicted row goes at the frame's end
    state.ResumeTiming();
  }
  if (v.chat->RowCount() != Wnd_Chat::MAX_CHAT_COUNT) state.SkipWithError("the tab does not hold 100 rows");
}
BENCHMARK(BM_ChatPushOnAFullTab)->Unit(benchmark::kMicrosecond);

// Memory after 10,000 pushes, then after 90,000 more: the bounds keep it level.
void BM_ResidentAfterPushes(benchmark::State& state) {
  Village& v = Shared();
  if (!v.chat) {
    state.SkipWithError("the chat window did not open");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      v.Push(i);
      if (i % 100 == 0) v.world.Step(1.0f / 60);
    }
    v.world.Step(1.0f / 60);
    const long after10k = ResidentKiB();
    for (int i = 0; i < 90000; ++i) {
      v.Push(i);
      if (i % 100 == 0) v.world.Step(1.0f / 60);
    }
    v.world.Step(1.0f / 60);
    state.counters["rss_10k_MiB"] = static_cast<double>(after10k) / 1024.0;
    state.counters["rss_100k_MiB"] = static_cast<double>(ResidentKiB()) / 1024.0;
    state.counters["growth_KiB"] = static_cast<double>(ResidentKiB() - after10k);
  }
}
BENCHMARK(BM_ResidentAfterPushes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
