// The sequence scheduler of the World: coroutine sequences (start, suspend, resume, child waits,
// stop), the delayed calls by name (Invoke) and the phases of the frame that run them.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/world.h"

namespace qv {

// ---- sequences ---------------------------------------------------------------------------

World::SeqState* World::FindSeq(std::uint32_t id) const {
  // Most look-ups come from the running step's own waits: no hash look-up for those. A running
  // sequence is never finished (a stop finishes it once its step returns).
  if (resuming_ && resuming_->id == id) return resuming_;
  // FinishSequence erases the id, so an ended sequence gives nullptr here even while its state
  // object still sits in seqs_.
  auto it = seqById_.find(id);
  return it == seqById_.end() ? nullptr : it->second;
}

SequenceHandle World::StartSequence(Object* host, Component* owner, detail::SequenceFrame seq,
                                    std::string_view name) {
  CheckThread("StartSequence");
  // Parent 0 means that no sequence waits for this one; Launch gives a child the id of its
  // awaiting parent instead.
  SeqState* s = Launch(host, owner, std::move(seq), name, 0);
  // The handle stays valid (and reads "not running") after the sequence ended.
  return s ? SequenceHandle{s->id} : SequenceHandle{};
}

// The state stays readable until the end of the frame, even when the first step ended it.
World::SeqState* World::Launch(Object* host, Component* owner, detail::SequenceFrame seq,
                               std::string_view name, std::uint32_t parent) {
  if (!seq.valid()) return nullptr;
  if (!host || !host->activeInHierarchy()) return nullptr;  // the frame is released with `seq`
  // States are recycled: ReleaseFinishedSequences clears ended ones into the pool, and a new one
  // is allocated only when the pool is empty.
  std::unique_ptr<SeqState> state;
  if (seqPool_.empty()) {
    state = std::make_unique<SeqState>();
  } else {
    state = std::move(seqPool_.back());
    seqPool_.pop_back();
  }
  SeqState* s = state.get();
  s->order = nextSeqOrder_++;
  s->id = nextSeqId_++;
  // When the counter wraps, 0 is skipped, because 0 stands for "no parent" in waitingParent and
  // for "already ended" in a list of awaited children.
  if (nextSeqId_ == 0) nextSeqId_ = 1;
  s->promise = seq.promise();
  s->promise->id = s->id;
  // From here the state owns the coroutine frame, and FinishSequence destroys it.
  s->handle = seq.Release();
  s->host = Ref<Object>(host);
  s->owner = Ref<Component>(owner);
  s->name.assign(name);
  s->waitingParent = parent;
  // seqs_ and seqGates_ run in parallel and `at` is the shared index: with 5 entries present the
  // new one gets 5. Both lists must grow, shrink and move together.
  s->at = seqs_.size();
  seqs_.push_back(std::move(state));
  seqGates_.emplace_back();
  seqById_[s->id] = s;
  host->sequences_.push_back(s->id);
  if (owner) ++owner->ownedSequences_;
  ResumeSequence(s);  // the first step runs now
  return s;
}

// Runs one step, up to the next suspension or the end. The state is held by a unique_ptr, so `s`
// stays valid when the step starts sequences that make seqs_ grow.
void World::ResumeSequence(SeqState* s) {
  // Cleared before the step, since the step writes its next wait through Suspend or AwaitChildren;
  // clearing afterwards would wipe it.
  s->wait = {};
  seqGates_[s->at].kind = SequenceWait::Kind::None;
  s->running = true;
  // Steps nest: a step can start another sequence, whose first step runs inside this one. The
  // outer one is put back afterwards so that FindSeq's shortcut matches the right sequence.
  SeqState* const outer = resuming_;
  resuming_ = s;
  s->handle.resume();
  resuming_ = outer;
  s->running = false;
  // A stop that arrives during the step only sets `cancelled`, so the ending is carried out here,
  // once the coroutine has returned control.
  if (s->handle.done() || s->cancelled) FinishSequence(s);
}

// Ends a sequence once, whether it ran out or was stopped. The parent is told last, when all
// bookkeeping is done, because ChildEnded can resume it on the spot.
void World::FinishSequence(SeqState* s) {
  if (s->finished) return;
  // Set before the frame is destroyed: destructors of the coroutine's locals run there, and a stop
  // of this same id from one of them returns at the check above.
  s->finished = true;
  seqGates_[s->at] = {SequenceWait::Kind::None, true, 0, 0};
  finishedThisFrame_.push_back(s);
  // Has to be read before destroy(), as the promise lives inside the coroutine frame. A sequence
  // that should yield a value but was stopped before returning one counts as lacking.
  s->lacking = s->promise && s->promise->valued && !s->promise->returned;
  const std::uint32_t parent = s->waitingParent;
  if (s->handle) s->handle.destroy();
  s->handle = {};
  s->promise = nullptr;
  if (Object* host = s->host.get()) {
    auto& ids = host->sequences_;
    ids.erase(std::remove(ids.begin(), ids.end(), s->id), ids.end());
  }
  seqById_.erase(s->id);
  ++seqsFinished_;
  if (Component* owner = s->owner.getUntilFreed(); owner && owner->ownedSequences_ > 0)
    --owner->ownedSequences_;
  // The state object itself is released when the list is compacted at the end of the frame.
  if (parent)
    if (SeqState* p = FindSeq(parent)) ChildEnded(p, s->id, s->lacking);
}

void World::StopChildren(SeqState* parent) {
  // Moved into a local list, so the loop is untouched by whatever the stops do to the parent.
  // Entries of 0 are children that have already ended.
  const std::vector<std::uint32_t> ids = std::move(parent->wait.children);
  parent->wait = {};  // their endings no longer concern the parent
  for (std::uint32_t id : ids)
    if (id != 0) StopSequence(id);
}

// Takes one ended child off the parent's wait and decides whether the parent goes on, keeps
// waiting or ends too. A parent that is stopped or waits for something else ignores the call.
void World::ChildEnded(SeqState* p, std::uint32_t child, bool lacking) {
  if (p->finished || p->cancelled || p->wait.kind != SequenceWait::Kind::Children) return;
  auto& ids = p->wait.children;
  auto it = std::find(ids.begin(), ids.end(), child);
  if (it == ids.end()) return;
  // The position matches the order of the awaited frames. With children {7, 8, 9} and 8 ending,
  // the index is 1 and the list becomes {7, 0, 9}.
  const std::size_t index = static_cast<std::size_t>(it - ids.begin());
  *it = 0;
  // AwaitChildren is still launching, and the first step of a later child has ended an earlier
  // one. Only the result is noted; AwaitChildren acts on it after its loop.
  if (p->gathering) {
    p->childLacking = p->childLacking || lacking;
    if (p->wait.any && !p->childEnded) {
      p->childEnded = true;
      if (p->wait.winner) *p->wait.winner = index;
    }
    return;
  }
  // A coroutine may only be resumed while it is suspended, so a parent in the middle of its step
  // is left alone.
  if (p->running) return;
  // The parent has no value to go on with, so the other children and the parent itself are
  // stopped.
  if (lacking) {
    StopChildren(p);
    StopSequence(p->id);
    return;
  }
  // For "any", the first ending decides and the rest are stopped. Otherwise the parent waits until
  // every entry is 0: {0, 0, 9} still waits for 9.
  if (p->wait.any) {
    if (p->wait.winner) *p->wait.winner = index;
    StopChildren(p);
  } else if (std::any_of(ids.begin(), ids.end(), [](std::uint32_t id) { return id != 0; })) {
    return;
  }
  Object* host = p->host.get();
  if (host && host->activeInHierarchy()) ResumeSequence(p);
}

// Starts the children at once and answers whether the parent must suspend: true while something is
// left to wait for or the parent is being stopped, false when it can carry on immediately.
bool World::AwaitChildren(std::uint32_t parent, std::vector<detail::SequenceFrame> frames, bool any,
                          const std::shared_ptr<std::size_t>& winner) {
  SeqState* p = FindSeq(parent);
  if (!p) return false;
  p->wait = {};
  p->wait.kind = SequenceWait::Kind::Children;
  p->wait.any = any;
  p->wait.winner = winner;
  p->gathering = true;
  p->childLacking = false;
  p->childEnded = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Read before the frame is moved into Launch; it is needed below if the child cannot start.
    const bool valued = frames[i].valued();
    // Children take the parent's host, owner and name, so a stop by owner or by name reaches them
    // as well.
    SeqState* c = Launch(p->host.get(), p->owner.get(), std::move(frames[i]), p->name, parent);
    if (!c || c->finished) {
      // A placeholder keeps list positions equal to frame positions, which the winner index relies
      // on.
      p->wait.children.push_back(0);
      // A child that never started lacks its value if it was meant to give one; one that ended in
      // its first step has recorded this itself.
      p->childLacking = p->childLacking || (c ? c->lacking : valued);
      if (any && !p->childEnded) {
        p->childEnded = true;
        if (winner) *winner = i;
      }
    } else {
      p->wait.children.push_back(c->id);
    }
    if (p->childLacking || (any && p->childEnded)) break;  // the rest never start
  }
  p->gathering = false;
  if (p->childLacking) {
    StopChildren(p);
    StopSequence(parent);  // ends once this step suspends
    return true;
  }
  if (any && p->childEnded) {
    StopChildren(p);
    return false;
  }
  const auto& ids = p->wait.children;
  // Every child ended within its first step, so there is nothing to suspend for.
  if (std::none_of(ids.begin(), ids.end(), [](std::uint32_t id) { return id != 0; })) {
    p->wait = {};
    return false;
  }
  return true;
}

void World::StopSequence(std::uint32_t id) {
  CheckThread("StopSequence");
  SeqState* s = FindSeq(id);
  if (!s) return;
  s->cancelled = true;
  // What it awaits goes with it, as a stop by name takes the nested ones that carry its name.
  if (s->wait.kind == SequenceWait::Kind::Children) StopChildren(s);
  // A running coroutine must not be destroyed; ResumeSequence finishes it when its step returns.
  if (!s->running) FinishSequence(s);
}

// Stops the owner's sequences of that name, or all of them when the name is empty. The ids are
// collected first because endings can run code that changes seqs_.
void World::StopSequences(Component* owner, std::string_view name) {
  CheckThread("StopSequences");
  if (owner && owner->ownedSequences_ == 0) return;
  std::vector<std::uint32_t> ids;
  for (auto& s : seqs_) {
    if (!s || s->finished) continue;
    if (s->owner.SameAs(owner) && (name.empty() || s->name == name)) ids.push_back(s->id);
  }
  // All are marked before the first is stopped. Otherwise the ending of a child could resume a
  // parent that is itself about to be stopped; ChildEnded skips cancelled parents.
  for (auto id : ids)
    if (SeqState* s = FindSeq(id)) s->cancelled = true;
  for (auto id : ids) StopSequence(id);
}

// A sequence stopped during its own step reads as not running from that moment, although the step
// still finishes.
bool World::IsRunning(std::uint32_t id) const {
  SeqState* s = FindSeq(id);
  return s && !s->finished && !s->cancelled;
}

std::size_t World::SequenceCount(const Object* host) const {
  return host->sequences_.size();
}

void World::Suspend(std::uint32_t id, SequenceWait wait) {
  SeqState* s = FindSeq(id);
  if (!s) return;
  s->wait = std::move(wait);
  // The gate repeats the few fields the frame phase tests, so waiting sequences are passed over
  // without touching their states.
  seqGates_[s->at] = {s->wait.kind, false, s->wait.frame, s->wait.target};
  if (s->wait.kind == SequenceWait::Kind::EndOfFrame) endOfFrameWaits_.push_back(s);
}

void World::Unhandled(std::uint32_t id, std::string_view what) {
  SeqState* s = FindSeq(id);
  const Object* host = s ? s->host.get() : nullptr;
  Log::Error("sequence '" + (s ? s->name : std::string()) + "' on " +
             (host ? host->Path() : std::string("?")) + " ended by an exception: " + std::string(what));
}

// The full test for waits on frame, time or condition. The 1e-9 absorbs rounding in the clock: a
// target of 2.0 counts as reached at 1.9999999999. Waits on children and on the frame's end are
// never due here; ChildEnded and RunEndOfFramePhase resume those.
bool World::Due(const SequenceWait& w) const {
  switch (w.kind) {
    case SequenceWait::Kind::NextFrame:
      return clock_.frame > w.frame;
    case SequenceWait::Kind::Seconds:
      return clock_.frame > w.frame && clock_.time + 1e-9 >= w.target;
    case SequenceWait::Kind::RealSeconds:
      return clock_.frame > w.frame && clock_.realtime + 1e-9 >= w.target;
    case SequenceWait::Kind::Until:
      return clock_.frame > w.frame && (!w.pred || w.pred());
    default:
      return false;
  }
}

void World::RunSequencePhase() {
  // Fixed before the loop: sequences started during this phase have already run their first step
  // and are not visited again.
  const std::size_t n = seqs_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // This reference must not be used after a resume, since a sequence started there can make
    // seqGates_ reallocate.
    const SeqGate& g = seqGates_[i];
    bool maybe = false;
    switch (g.kind) {
      case SequenceWait::Kind::NextFrame:
      case SequenceWait::Kind::Until:
        maybe = clock_.frame > g.frame;
        break;
      case SequenceWait::Kind::Seconds:
        maybe = clock_.frame > g.frame && clock_.time + 1e-9 >= g.target;
        break;
      case SequenceWait::Kind::RealSeconds:
        maybe = clock_.frame > g.frame && clock_.realtime + 1e-9 >= g.target;
        break;
      default:
        break;
    }
    if (!maybe) continue;
    SeqState* s = seqs_[i].get();
    if (!s || s->finished || s->running || s->cancelled) continue;
    // The gate holds no predicate, so an Until wait is only asked here, after the cheap checks
    // have passed.
    if (Due(s->wait)) ResumeSequence(s);
  }
}

void World::RunEndOfFramePhase() {
  inEndOfFrame_ = true;
  // Only sequences that suspended until a frame's end can be due, and every one that did is in
  // the list: those from before this phase are due now, those it resumes wait for the next
  // frame's end and join the fresh list. Resumed in start order, as a walk of all would.
  std::swap(endOfFrameWaits_, endOfFrameSpare_);
  std::vector<SeqState*>& due = endOfFrameSpare_;
  std::sort(due.begin(), due.end(), [](const SeqState* a, const SeqState* b) { return a->order < b->order; });
  for (std::size_t i = 0; i < due.size(); ++i) {
    SeqState* s = due[i];
    // An entry can be out of date: its sequence may have ended or moved on to another kind of wait
    // since it was listed.
    if (s->finished || s->running || s->cancelled || s->wait.kind != SequenceWait::Kind::EndOfFrame) continue;
    if (clock_.frame >= s->wait.frame) {
      ResumeSequence(s);
    } else {
      endOfFrameWaits_.push_back(s);
    }
  }
  // clear() keeps the capacity, so the two swapped lists reuse their buffers from frame to frame.
  due.clear();
  inEndOfFrame_ = false;
}

void World::ReleaseFinishedSequences() {
  // The list holds raw pointers, so ended states must leave it before the compaction below clears
  // and reuses them.
  if (!finishedThisFrame_.empty()) {
    // What a finished sequence's wait holds goes at the end of the frame it ended in.
    std::erase_if(endOfFrameWaits_, [](const SeqState* s) { return s->finished; });
    for (SeqState* s : finishedThisFrame_) s->wait = {};
    finishedThisFrame_.clear();
  }
  // The states themselves leave the list once they are an eighth of it: the phases pass over
  // them on their gates alone.
  if (seqsFinished_ == 0 || seqsFinished_ * 8 < seqs_.size()) return;
  // With 80 entries, 9 ended ones stay (72 < 80) and 10 trigger the compaction.
  seqsFinished_ = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < seqs_.size(); ++i) {
    if (!seqGates_[i].finished) {
      if (kept != i) {
        seqs_[kept] = std::move(seqs_[i]);
        seqGates_[kept] = seqGates_[i];
        // The index must follow the move, or later gate writes would hit another sequence's entry.
        seqs_[kept]->at = kept;
      }
      ++kept;
      continue;
    }
    // Cleared for reuse; the name keeps its buffer.
    std::string name = std::move(seqs_[i]->name);
    *seqs_[i] = SeqState{};
    name.clear();
    seqs_[i]->name = std::move(name);
    seqPool_.push_back(std::move(seqs_[i]));
  }
  seqs_.resize(kept);
  seqGates_.resize(kept);
}

// ---- delayed calls -----------------------------------------------------------------------

void World::Invoke(Component* c, std::string_view method, float seconds, float repeat, CallSite site) {
  CheckThread("Invoke");
  invokes_.push_back({Ref<Component>(c), std::string(method), clock_.time + seconds, repeat, false, site});
}

// Only marks the entries, since a call made from RunInvokes can come here while that loop is
// walking the list; RunInvokes erases them at its end.
void World::CancelInvoke(Component* c, std::string_view method) {
  CheckThread("CancelInvoke");
  for (auto& e : invokes_)
    if (e.target.SameAs(c) && (method.empty() || e.method == method)) e.cancelled = true;
}

bool World::IsInvoking(const Component* c, std::string_view method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.target.SameAs(c) && (method.empty() || e.method == method)) return true;
  return false;
}

void World::RunInvokes() {
  // Calls added by a call wait for the next run. Entries are reached by index throughout because
  // such an addition can reallocate the list.
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || clock_.time + 1e-9 < invokes_[i].due) continue;
    Component* c = invokes_[i].target.get();
    std::string method = invokes_[i].method;
    if (!c) {
      invokes_[i].cancelled = true;
      continue;
    }
    // Updated before the call, so a CancelInvoke from inside it still holds. The next time counts
    // from the planned one, not from now: due 1.0 with repeat 0.5, run at 1.03, gives 1.5.
    if (invokes_[i].repeat > 0) {
      invokes_[i].due += invokes_[i].repeat;
    } else {
      invokes_[i].cancelled = true;
    }
    const CallSite site = invokes_[i].site;
    Object* host = c->object();
    // The call is dropped, not postponed; a repeating entry stays and tries again at its next
    // time.
    if (!host->activeInHierarchy()) {
      DroppedCalls::Note(method, host->Path(),
                         host->activeSelf() ? CallMiss::InactiveParent : CallMiss::Inactive, site);
      continue;
    }
    if (auto* e = c->MethodsTable().Find(method, ArgKind::None)) {
      e->Call(c, Value{}, method);
    } else {
      Log::Warning("Invoke: " + std::string(c->TypeName()) + " has no method " + method);
      DroppedCalls::Note(method, host->Path(), CallMiss::NoAnswer, site);
    }
  }
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
      invokes_.end());
  for (std::size_t i = 0; i < timedDestroys_.size();) {
    if (clock_.time + 1e-9 >= timedDestroys_[i].due) {
      Object* o = timedDestroys_[i].target.get();
      // Erasing moves the next entry to index i, which is why i advances only in the other branch.
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
      if (o) DestroyObject(o);
    } else {
      ++i;
    }
  }
}

// ---- scheduler entry points ----------------------------------------------------------------

namespace detail {
// These functions let coroutine code reach the scheduler by id alone. They need a current World,
// as the pointer is used unchecked.
void SuspendOn(std::uint32_t id, SequenceWait wait) {
  World::Current()->Suspend(id, std::move(wait));
}
bool AwaitChildren(std::uint32_t parent, std::vector<SequenceFrame> frames, bool any,
                   const std::shared_ptr<std::size_t>& winner) {
  return World::Current()->AwaitChildren(parent, std::move(frames), any, winner);
}
void ReportUnhandled(std::uint32_t id, std::string_view what) {
  World::Current()->Unhandled(id, what);
}
std::uint64_t CurrentFrame() {
  return World::Current()->clock().frame;
}
double CurrentTime() {
  return World::Current()->clock().time;
}
double CurrentRealTime() {
  return World::Current()->clock().realtime;
}
bool InEndOfFramePhase() {
  return World::Current()->inEndOfFrame();
}
SequenceHandle StartFrame(Object* host, Component* owner, SequenceFrame&& seq, std::string_view name) {
  return World::Current()->StartSequence(host, owner, std::move(seq), name);
}

void PromiseBase::unhandled_exception() noexcept {
  std::string what = "an exception of unknown type";
  try {
    // Rethrown only to learn its type. The exception goes no further, so one failing sequence does
    // not break the phase that resumed it.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  ReportUnhandled(id, what);
}
}  // namespace detail

void StopSequence(SequenceHandle h) {
  World::Current()->StopSequence(h.id);
}
bool IsSequenceRunning(SequenceHandle h) {
  return World::Current()->IsRunning(h.id);
}

}  // namespace qv
