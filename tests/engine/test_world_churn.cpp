// The frame loop's bookkeeping under churn: objects and components made, destroyed, enabled,
// disabled, shown and hidden from within Update, LateUpdate and sequence steps, and sequences
// started and stopped from within sequences, waiting for the next frame, a frame's end or game
// time, all drawn from a seeded generator. A plain model of the documented rules (lists in the
// order components joined, a frame's walk not reaching what joined during it, destroys taking
// effect at once, sequences resumed in start order) plays the same draws; every callback, every
// handle's liveness and every count must agree with it, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/world.h"

using namespace qv;

namespace {

// Counts objects ever made, not live ones, since entries stay after a destroy.
constexpr std::size_t kMaxObjects = 220;

// What both sides share of a run: the draws and the log.
struct Draws {
  explicit Draws(unsigned seed) : rng(seed) {}
  std::mt19937 rng;
  std::vector<std::string> log;
  // Takes one number from the generator per call, so the two sides stay in step only while they
  // draw in the same order with the same n, which must not be 0.
  int Draw(std::size_t n) { return static_cast<int>(rng() % n); }
};

// ---- the engine's side ---------------------------------------------------------------------

struct Scene;

// id is the component's index in both Scene::comps and Model::comps, so an entry such as A12 names
// the same component on either side.
class Logged : public Component {
 public:
  Logged(Scene* s, int number) : scene(s), id(number) {}
  Scene* scene;
  int id;
  void Log(char what);
  void Awake() override { Log('A'); }
  void OnEnable() override { Log('E'); }
  void OnDisable() override { Log('X'); }
  void OnDestroy() override { Log('D'); }
  void Act();
  Sequence<> Run(int seq);
};

class Ticker : public Logged {
  QV_COMPONENT(Ticker)
 public:
  using Logged::Logged;
  void Start() override { Log('S'); }
  void Update() override {
    Log('U');
    Act();
  }
  void LateUpdate() override {
    Log('L');
    Act();
  }
};

class LateTicker : public Logged {
  QV_COMPONENT(LateTicker)
 public:
  using Logged::Logged;
  void Start() override { Log('S'); }
  void LateUpdate() override {
    Log('L');
    Act();
  }
};

struct Scene {
  explicit Scene(unsigned seed) : draws(seed) {}
  Draws draws;
  std::vector<Ref<Object>> objects;   // every object made, in order
  std::vector<Ref<Component>> comps;  // every component made, in order
  std::vector<SequenceHandle> seqs;   // every sequence asked for (empty when it did not start)
  int nextComp = 0;

  void MakeUnit() {
    // The order of draws is fixed here and repeated by Model::MakeUnit: child, parent, hidden,
    // count, then one for the kind of each component. With no objects yet the short circuit skips
    // the child draw, so the first unit begins with the hidden draw.
    const bool child = !objects.empty() && draws.Draw(3) == 0;
    Object* parent = child ? objects[draws.Draw(objects.size())].get() : nullptr;
    const bool hidden = draws.Draw(4) == 0;
    Object* o = Object::Create("unit", parent);
    objects.emplace_back(o);
    if (hidden) o->SetActive(false);
    const int count = 1 + draws.Draw(2);
    for (int k = 0; k < count; ++k) {
      const int id = nextComp++;
      Component* c = nullptr;
      if (draws.Draw(3) == 0) {
        c = o->AddComponent<LateTicker>(this, id);
      } else {
        c = o->AddComponent<Ticker>(this, id);
      }
      comps.emplace_back(c);
    }
  }
};

// Guards a sequence's frame: logs when its locals go, by its end or by a stop.
struct EndMark {
  Draws* draws;
  int seq;
  // Runs when the coroutine frame goes, by co_return or by a stop, and writes through Draws, which
  // lives in Scene and does not depend on the component still being there.
  ~EndMark() { draws->log.push_back("Q" + std::to_string(seq) + ".end"); }
};

void Logged::Log(char what) {
  scene->draws.log.push_back(std::string(1, what) + std::to_string(id));
}

// Spends one roll out of 100: 6 values destroy an object, 4 a component, 8 make a unit, 8 flip a
// component's enabled flag, 8 flip an object's active flag, 10 start a sequence, 6 stop one, and
// the other 50 do nothing. Model::Act must keep the same bounds and draws, or the two logs part.
void Logged::Act() {
  Scene& s = *scene;
  Draws& d = s.draws;
  const int r = d.Draw(100);
  if (r < 6) {
    Object::Destroy(s.objects[d.Draw(s.objects.size())].get());
  } else if (r < 10) {
    if (Component* c = s.comps[d.Draw(s.comps.size())].get()) Object::Destroy(c);
  } else if (r < 18) {
    if (s.objects.size() < kMaxObjects) s.MakeUnit();
  } else if (r < 26) {
    if (Component* c = s.comps[d.Draw(s.comps.size())].get()) c->SetEnabled(!c->enabled());
  } else if (r < 34) {
    if (Object* o = s.objects[d.Draw(s.objects.size())].get()) o->SetActive(!o->activeSelf());
  } else if (r < 44) {
    const int index = static_cast<int>(s.seqs.size());
    // The slot is taken before the start because the first step runs inside StartSequence and may
    // ask for more sequences. With 5 slots this one is number 5 and a nested one 6; until the
    // start returns, slot 5 holds an empty handle. The result is stored by index since nested
    // growth may move the vector.
    s.seqs.emplace_back();
    const SequenceHandle h = StartSequence(Run(index));
    s.seqs[static_cast<std::size_t>(index)] = h;
  } else if (r < 50) {
    if (!s.seqs.empty()) qv::StopSequence(s.seqs[static_cast<std::size_t>(d.Draw(s.seqs.size()))]);
  }
}

Sequence<> Logged::Run(int seq) {
  // Act can destroy the component this runs on, so the rest of the step uses this pointer into the
  // scene and not the member.
  Draws* d = &scene->draws;
  EndMark mark{d, seq};
  for (int step = 0;; ++step) {
    d->log.push_back("Q" + std::to_string(seq) + "." + std::to_string(step));
    Act();
    // These draws are made even if Act has just stopped this sequence: a running step goes on to
    // its next co_await or co_return before the stop takes hold. Model::Resume spends the same
    // draws.
    if (d->Draw(4) == 0) co_return;
    const int wait = d->Draw(4);
    if (wait == 0) {
      co_await EndOfFrame{};
    } else if (wait == 1) {
      co_await Seconds(0.01f * static_cast<float>(d->Draw(5)));
    } else {
      co_await NextFrame{};
    }
  }
}

// ---- the model -----------------------------------------------------------------------------

struct Model {
  explicit Model(unsigned seed) : draws(seed) {}

  struct Obj {
    int parent = -1;
    bool activeSelf = true;
    bool inHierarchy = true;  // the flag as kept, without the destroyed test
    bool destroyed = false;
    std::vector<int> children, comps, hosted;
  };
  struct Comp {
    int obj = 0;
    bool update = false;  // joins the Update list (the late and start lists: every one here)
    // enabledCalled means OnEnable has gone out with no OnDisable since. It differs from enabled:
    // an enabled component on a hidden object has enabled true and enabledCalled false.
    bool enabled = true, awoken = false, enabledCalled = false, started = false, destroyed = false;
  };
  enum class Wait { None, Next, EndOfFrame, Seconds };
  struct Seq {
    int ask = 0;  // the number it was asked for by, which its log entries carry
    int at = 0;   // its place in seqs
    int host = 0, owner = 0, step = 0;
    Wait wait = Wait::None;
    std::uint64_t frame = 0;
    double target = 0;
    bool running = false, cancelled = false, finished = false;
  };

  Draws draws;
  std::vector<Obj> objs;
  std::vector<Comp> comps;
  std::vector<Seq> seqs;      // in start order
  std::vector<int> seqByAsk;  // per sequence asked for: its index in seqs, -1 when none
  std::vector<int> updates, lates, pending;
  std::uint64_t frame = 0;
  double time = 0;  // game time, summed as the world sums it
  bool inEndOfFrame = false;

  void Log(char what, int id) { draws.log.push_back(std::string(1, what) + std::to_string(id)); }
  bool Active(int o) const { return objs[o].inHierarchy && !objs[o].destroyed; }
  // Depth first, with each parent ahead of its children. UpdateHierarchy relies on this, as it
  // works out a child's flag from the parent's new one.
  void Subtree(int o, std::vector<int>& out) const {
    out.push_back(o);
    for (int c : objs[o].children) Subtree(c, out);
  }

  void Finish(Seq& s) {
    if (s.finished) return;
    s.finished = true;
    draws.log.push_back("Q" + std::to_string(s.ask) + ".end");
    std::erase(objs[s.host].hosted, s.at);
  }
  // A sequence in the middle of a step is only flagged; Resume finishes it when the step returns,
  // so its .end entry comes after whatever the step still logs.
  void Stop(int index) {
    Seq& s = seqs[index];
    if (s.finished) return;
    s.cancelled = true;
    if (!s.running) Finish(s);
  }
  void StopHosted(int o) {
    // The list is taken away first because Finish erases from hosted, which would otherwise change
    // under the walk. All are flagged before the first one finishes.
    const std::vector<int> ids = std::move(objs[o].hosted);
    objs[o].hosted.clear();
    for (int i : ids) seqs[i].cancelled = true;
    for (int i : ids)
      if (!seqs[i].running) Finish(seqs[i]);
  }
  void StopOwned(int c) {
    std::vector<int> ids;
    for (const Seq& s : seqs)
      if (!s.finished && s.owner == c) ids.push_back(s.at);
    for (int i : ids) seqs[i].cancelled = true;
    for (int i : ids) Stop(i);
  }

  // Awake goes out once, even for a disabled component, while OnEnable needs the component enabled
  // and its object active. One disabled before its object was first shown logs A alone at the
  // showing, and E follows when it is enabled.
  void Wake(int ci) {
    Comp& c = comps[ci];
    if (c.destroyed) return;
    if (!c.awoken) {
      c.awoken = true;
      Log('A', ci);
    }
    if (c.destroyed || !Active(c.obj)) return;
    if (c.enabled && !c.enabledCalled) {
      c.enabledCalled = true;
      Log('E', ci);
    }
  }
  void UpdateHierarchy(int o) {
    std::vector<int> subtree, changed;
    Subtree(o, subtree);
    // Every flag in the subtree is settled before any callback. Hiding a parent flips its visible
    // children too, while a child with activeSelf false had inHierarchy false already and so gets
    // no callback.
    for (int x : subtree) {
      Obj& ob = objs[x];
      const bool v = ob.activeSelf && (ob.parent < 0 || objs[ob.parent].inHierarchy);
      if (v != ob.inHierarchy) {
        ob.inHierarchy = v;
        changed.push_back(x);
      }
    }
    for (int x : changed) {
      if (objs[x].destroyed) continue;
      const std::vector<int> cs = objs[x].comps;
      if (objs[x].inHierarchy) {
        for (int c : cs) {
          if (!Active(x)) break;
          Wake(c);
        }
      } else {
        // Hiding stops the object's sequences ahead of its components' OnDisable. Disabling a
        // component, in SetEnabled, stops none.
        StopHosted(x);
        for (int c : cs) {
          if (comps[c].destroyed || !comps[c].enabledCalled) continue;
          comps[c].enabledCalled = false;
          Log('X', c);
        }
      }
    }
  }
  void SetActive(int o, bool v) {
    if (objs[o].destroyed || objs[o].activeSelf == v) return;
    objs[o].activeSelf = v;
    UpdateHierarchy(o);
  }
  void SetEnabled(int ci, bool v) {
    Comp& c = comps[ci];
    if (c.destroyed || c.enabled == v) return;
    c.enabled = v;
    if (!Active(c.obj)) return;
    if (v) {
      Wake(ci);
    } else if (c.enabledCalled) {
      c.enabledCalled = false;
      Log('X', ci);
    }
  }
  // Works on the whole subtree in stages: flag it destroyed, end its sequences, then per component
  // OnDisable and OnDestroy. A lone object with one waiting sequence 2 and enabled components 4
  // and 5 logs Q2.end, X4, D4, X5, D5. inHierarchy is cleared last because wasActive still needs
  // it.
  void DestroyObject(int o) {
    if (objs[o].destroyed) return;
    if (objs[o].parent >= 0) std::erase(objs[objs[o].parent].children, o);
    std::vector<int> subtree;
    Subtree(o, subtree);
    for (int x : subtree) objs[x].destroyed = true;
    for (int x : subtree) StopHosted(x);
    for (int x : subtree)
      for (int c : objs[x].comps) StopOwned(c);
    for (int x : subtree) {
      const bool wasActive = objs[x].inHierarchy;
      for (int c : std::vector<int>(objs[x].comps)) {
        Comp& cc = comps[c];
        if (cc.destroyed) continue;
        if (wasActive && cc.enabledCalled) {
          cc.enabledCalled = false;
          Log('X', c);
        }
        if (cc.awoken) Log('D', c);
      }
    }
    for (int x : subtree) {
      objs[x].inHierarchy = false;
      for (int c : objs[x].comps) comps[c].destroyed = true;
    }
  }
  // Ends the sequences this component started, while those of the object's other components go on.
  // Its index stays in updates and lates, where the destroyed flag makes the walks pass over it.
  void DestroyComponent(int ci) {
    if (comps[ci].destroyed) return;
    StopOwned(ci);
    Comp& c = comps[ci];
    if (c.enabledCalled) {
      c.enabledCalled = false;
      Log('X', ci);
    }
    if (c.awoken) Log('D', ci);
    c.destroyed = true;
    std::erase(objs[c.obj].comps, ci);
  }

  void MakeUnit() {
    const bool child = !objs.empty() && draws.Draw(3) == 0;
    int parent = child ? draws.Draw(objs.size()) : -1;
    if (parent >= 0 && objs[parent].destroyed) parent = -1;
    const bool hidden = draws.Draw(4) == 0;
    const int o = static_cast<int>(objs.size());
    objs.emplace_back();
    objs[o].parent = parent;
    objs[o].inHierarchy = parent >= 0 ? objs[parent].inHierarchy : true;
    if (parent >= 0) objs[parent].children.push_back(o);
    if (hidden) SetActive(o, false);
    const int count = 1 + draws.Draw(2);
    for (int k = 0; k < count; ++k) {
      const int ci = static_cast<int>(comps.size());
      comps.emplace_back();
      comps[ci].obj = o;
      comps[ci].update = draws.Draw(3) != 0;
      objs[o].comps.push_back(ci);
      if (comps[ci].update) updates.push_back(ci);
      lates.push_back(ci);
      pending.push_back(ci);
      if (Active(o)) Wake(ci);
    }
  }

  void Act(int self) {
    const int r = draws.Draw(100);
    if (r < 6) {
      DestroyObject(draws.Draw(objs.size()));
    } else if (r < 10) {
      DestroyComponent(draws.Draw(comps.size()));
    } else if (r < 18) {
      if (objs.size() < kMaxObjects) MakeUnit();
    } else if (r < 26) {
      const int c = draws.Draw(comps.size());
      SetEnabled(c, !comps[c].enabled);
    } else if (r < 34) {
      const int o = draws.Draw(objs.size());
      SetActive(o, !objs[o].activeSelf);
    } else if (r < 44) {
      const int ask = static_cast<int>(seqByAsk.size());
      seqByAsk.push_back(-1);
      const int started = Launch(self, ask);
      seqByAsk[static_cast<std::size_t>(ask)] = started;
    } else if (r < 50) {
      if (!seqByAsk.empty()) {
        const int i = seqByAsk[static_cast<std::size_t>(draws.Draw(seqByAsk.size()))];
        if (i >= 0) Stop(i);
      }
    }
  }
  int Launch(int owner, int ask) {
    const int host = comps[owner].obj;
    // Refused without a draw or a log entry, so on the engine's side Run's body must not have
    // begun either. The owner's own enabled flag does not matter.
    if (!Active(host)) return -1;
    const int i = static_cast<int>(seqs.size());
    seqs.push_back({});
    seqs[i].ask = ask;
    seqs[i].at = i;
    seqs[i].host = host;
    seqs[i].owner = owner;
    objs[host].hosted.push_back(i);
    Resume(i);
    return i;
  }
  void Resume(int i) {
    seqs[i].wait = Wait::None;
    seqs[i].running = true;
    draws.log.push_back("Q" + std::to_string(seqs[i].ask) + "." + std::to_string(seqs[i].step++));
    Act(seqs[i].owner);
    const bool done = draws.Draw(4) == 0;
    if (!done) {
      const int wait = draws.Draw(4);
      seqs[i].wait = wait == 0 ? Wait::EndOfFrame : wait == 1 ? Wait::Seconds : Wait::Next;
      seqs[i].frame = frame + (wait == 0 && inEndOfFrame ? 1 : 0);
      if (wait == 1) seqs[i].target = time + 0.01f * static_cast<float>(draws.Draw(5));
    }
    seqs[i].running = false;
    if (done || seqs[i].cancelled) Finish(seqs[i]);
  }

  // One frame in order: Start, Update, sequences due by frame or time, LateUpdate, end-of-frame
  // sequences, then the counters.
  void Step() {
    const std::vector<int> ready = std::move(pending);
    pending.clear();
    for (int c : ready) {
      if (comps[c].destroyed) continue;
      if (comps[c].awoken && comps[c].enabled && Active(comps[c].obj)) {
        comps[c].started = true;
        Log('S', c);
      } else {
        pending.push_back(c);
      }
    }
    const auto calls = [&](const std::vector<int>& list, char what) {
      // The length is fixed up front, so components joining during the walk are left for a later
      // one; indexing copes with the list growing. cc is read only before Act, which may move
      // comps.
      const std::size_t n = list.size();
      for (std::size_t i = 0; i < n; ++i) {
        const int c = list[i];
        const Comp& cc = comps[c];
        // Tested when the component is reached, so an earlier one in the same walk can still
        // silence it. One made during Update is in the late list by LateUpdate but has not
        // started, and is skipped there.
        if (cc.started && cc.enabled && !cc.destroyed && objs[cc.obj].inHierarchy) {
          Log(what, c);
          Act(c);
        }
      }
    };
    calls(updates, 'U');
    std::size_t n = seqs.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Seq& s = seqs[i];
      if (s.finished || s.running || s.cancelled) continue;
      // A wait of 0.03 asked for in frame 10 is not met in frame 11, with about 0.0167 gone, but
      // in frame 12, with about 0.0333. The frame test makes even a wait of 0 last until the next
      // frame; 1e-9 absorbs rounding.
      const bool due = (s.wait == Wait::Next && frame > s.frame) ||
                       (s.wait == Wait::Seconds && frame > s.frame && time + 1e-9 >= s.target);
      if (due) Resume(static_cast<int>(i));
    }
    calls(lates, 'L');
    inEndOfFrame = true;
    n = seqs.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Seq& s = seqs[i];
      if (s.finished || s.running || s.cancelled) continue;
      if (s.wait == Wait::EndOfFrame && frame >= s.frame) Resume(static_cast<int>(i));
    }
    inEndOfFrame = false;
    ++frame;
    time += 1 / 60.f;
  }

  std::size_t LiveIn(const std::vector<int>& list) const {
    std::size_t n = 0;
    for (int c : list) n += comps[c].destroyed ? 0 : 1;
    return n;
  }
};

TEST(WorldChurnTest, EveryCallAndHandleFollowsTheModelThroughChurn) {
  for (const unsigned seed : {1u, 7u, 42u, 1234u, 99991u, 31337u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Scene scene(seed);
    Model model(seed);
    // Declared after scene and so destroyed before it: callbacks or sequence ends that come as the
    // world goes down still find the log.
    World world;
    for (int i = 0; i < 8; ++i) {
      scene.MakeUnit();
      model.MakeUnit();
    }
    ASSERT_EQ(scene.draws.log, model.draws.log);
    std::size_t frames = 0, calls = 0, started = 0;
    for (; frames < 300; ++frames) {
      world.Step(1 / 60.f);
      model.Step();
      const auto& got = scene.draws.log;
      const auto& want = model.draws.log;
      std::size_t same = 0;
      while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
      ASSERT_TRUE(same == got.size() && same == want.size())
          << "frame " << frames << ": entry " << same << " is " << (same < got.size() ? got[same] : "(none)")
          << ", the model has " << (same < want.size() ? want[same] : "(none)");
      for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        Object* o = scene.objects[i].get();
        ASSERT_EQ(o != nullptr, !model.objs[i].destroyed) << "object " << i << ", frame " << frames;
        if (o) {
          ASSERT_EQ(o->runningSequenceCount(), model.objs[i].hosted.size()) << "object " << i;
        }
      }
      for (std::size_t i = 0; i < scene.comps.size(); ++i)
        ASSERT_EQ(scene.comps[i].get() != nullptr, !model.comps[i].destroyed) << "component " << i;
      ASSERT_EQ(world.updaterCount(), model.LiveIn(model.updates));
      ASSERT_EQ(world.lateUpdaterCount(), model.LiveIn(model.lates));
      ASSERT_EQ(world.startWaitingCount(), model.LiveIn(model.pending));
    }
    for (const auto& e : model.draws.log) {
      calls += e[0] == 'U' || e[0] == 'L';
      // The dot matters: Q3.0 is a first step, while Q3.10 ends in 0 as well but not in .0.
      started += e[0] == 'Q' && e.ends_with(".0");
    }
    // The run reached what it is for: many calls, objects and sequences coming and going.
    EXPECT_GT(calls, 2000u);
    EXPECT_GT(started, 300u);
    EXPECT_GT(model.objs.size(), 100u);
  }
}

}  // namespace
