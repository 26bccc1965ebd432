#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics_scene.h"

namespace qv {

// ---- registry ----------------------------------------------------------------------------

void PhysicsScene::Add(Collider* c) {
  if (c->sceneIndex_ >= 0) return;
  if (c->physicsId_ == 0) c->physicsId_ = nextId_++;
  c->scene_ = this;
  c->sceneIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  added_.push_back(c);
}

void PhysicsScene::Remove(Collider* c) {
  const int i = c->sceneIndex_;
  if (i < 0 || static_cast<std::size_t>(i) >= colliders_.size() ||
      colliders_[static_cast<std::size_t>(i)] != c)
    return;
  colliders_[static_cast<std::size_t>(i)] = colliders_.back();
  colliders_[static_cast<std::size_t>(i)]->sceneIndex_ = i;
  colliders_.pop_back();
  c->sceneIndex_ = -1;
  c->scene_ = nullptr;
  gone_.push_back(c->physicsId_);
  // Out of the sweep at once: the collider may be gone by the next step.
  std::erase(added_, c);
  if (c->touched_) {
    c->touched_ = false;
    std::erase(touched_, c);
  }
  const auto same = [this, c](const SweepEntry& e) {
    if (e.c != c) return false;
    freeShapes_.push_back(e.shape);
    return true;
  };
  std::erase_if(sweep_, same);
  std::erase_if(ground_, same);
}

// ---- triggers ----------------------------------------------------------------------------

void PhysicsScene::Touched(Collider* c) {
  if (c->touched_) return;
  c->touched_ = true;
  touched_.push_back(c);
}

void PhysicsScene::SweepEntry::Refresh(shapes::Shape& s) {
  // The object and the id never change for a collider.
  s = c->worldShape();
  body = c->attachedRigidbody();
  trigger = c->isTrigger();
  object = c->object();
  parent = object->parent();
  id = c->physicsId();
  const Bounds& b = s.bounds;
  minX = b.center.x - b.extents.x;
  maxX = b.center.x + b.extents.x;
  cy = b.center.y;
  ey = b.extents.y;
  cz = b.center.z;
  ez = b.extents.z;
}

bool PhysicsScene::SweepEntry::Kept(std::uint64_t since) const {
  // A new parent stamps the object, so while the object's stamp is old its parent is the one
  // kept; the world shape and the body derive from the stamps along that chain alone.
  if (!object || object->transformStamp() > since) return false;
  for (const Object* o = parent; o; o = o->parent())
    if (o->transformStamp() > since) return false;
  return true;
}

inline void PhysicsScene::Consider(const SweepEntry& x, const SweepEntry& y) {
  if (!x.trigger && !y.trigger) return;
  if (!x.body && !y.body) return;
  if (x.body == y.body || x.object == y.object) return;  // parts of one body or object
  if (!shapes::Overlap(shapes_[x.shape], shapes_[y.shape])) return;
  const bool xFirst = x.id < y.id;
  const std::uint64_t lo = xFirst ? x.id : y.id, hi = xFirst ? y.id : x.id;
  found_.push_back({lo << 32 | hi, xFirst ? &x : &y, xFirst ? &y : &x});
}

bool PhysicsScene::KeptId(std::uint32_t id) const {
  return !unkeptMark_[id];
}

void PhysicsScene::Across(const std::vector<Span>& from, bool stale, const std::vector<Span>& to,
                          bool sameStart, std::uint32_t band) {
  std::size_t first = 0;
  const std::size_t n = to.size();
  // Whether two that meet along x meet in y and z is a coin toss in a crowd: the test picks
  // without branching and writes the places of those that pass, in order, to be considered after.
  met_.resize(n);
  std::uint32_t* met = met_.data();
  for (const Span& x : from) {
    if (x.stale != stale) continue;
    while (first < n && (sameStart ? to[first].minX < x.minX : to[first].minX <= x.minX)) ++first;
    const float maxX = x.maxX, cy = x.cy, ey = x.ey, cz = x.cz, ez = x.ez;
    std::size_t m = 0;
    for (std::size_t j = first; j < n && to[j].minX <= maxX; ++j) {
      const Span& y = to[j];
      met[m] = y.entry;
      const bool meets = (std::fabs(cy - y.cy) <= ey + y.ey) & (std::fabs(cz - y.cz) <= ez + y.ez);
      m += static_cast<std::size_t>(meets & (std::max(x.band, y.band) == band));
    }
    for (std::size_t k = 0; k < m; ++k) Consider(sweep_[x.entry], sweep_[met[k]]);
  }
}

PhysicsScene::Pair PhysicsScene::MakePair(const Candidate& c) {
  Pair p;
  p.key = c.key;
  p.a = c.a->object;
  p.b = c.b->object;
  if (c.a->body && c.a->body->object() != c.a->object) p.bodyA = c.a->body->object();
  if (c.b->body && c.b->body->object() != c.b->object) p.bodyB = c.b->body->object();
  return p;
}

void PhysicsScene::StepTriggers() {
  next_.clear();
  found_.clear();
  // Sweep and prune along x. The list keeps last frame's order (a removed collider leaves it at
  // once, an added one joins at the end), so the insertion sort below only moves what overtook a
  // neighbour or is new. Ground (planes, height fields) has no x extent; it is tested against
  // everything.
  for (Collider* c : added_) {
    SweepEntry e;
    e.c = c;
    if (freeShapes_.empty()) {
      e.shape = static_cast<std::uint32_t>(shapes_.size());
      shapes_.emplace_back();
    } else {
      e.shape = freeShapes_.back();
      freeShapes_.pop_back();
    }
    (c->worldShape().Ground() ? ground_ : sweep_).push_back(e);
  }
  added_.clear();
  // An x extent that is not a number has no place in the order (it would stop the sort for
  // everything behind it): such an entry overlaps nothing but the ground this step and waits at
  // the end of the list.
  const auto unordered = [](const SweepEntry& e) { return std::isnan(e.minX) || std::isnan(e.maxX); };
  bool anyUnordered = false;
  // An entry is read again from its collider only when something it was read from changed since
  // the last step: its settings (the colliders say so), the stamps on the way to the root, or the
  // bodies. The objects lie all over memory: ask for the stamps of those a few entries ahead while
  // this one is looked at.
  std::sort(touched_.begin(), touched_.end(), std::less<>());
  const bool bodiesKept = readEpoch_ == Rigidbody::epoch();
  const std::uint64_t since = readClock_;
  readClock_ = Object::transformClock();
  readEpoch_ = Rigidbody::epoch();
  constexpr std::size_t kAhead = 4;
  stale_.clear();
  unkept_.clear();
  for (std::size_t k = 0; k < sweep_.size(); ++k) {
    if (k + kAhead < sweep_.size())
      if (const Object* o = sweep_[k + kAhead].object) o->PrefetchChain();
    const SweepEntry& e = sweep_[k];
    if (!bodiesKept || !e.Kept(since) ||
        (!touched_.empty() && std::binary_search(touched_.begin(), touched_.end(), e.c, std::less<>()))) {
      stale_.push_back(static_cast<std::uint32_t>(k));
    } else {
      sweep_[k].stale = 0;
      anyUnordered = anyUnordered || unordered(e);
    }
  }
  // What a step reads of a collider lies from its start to the end of its shape.
  for (std::size_t i = 0; i < stale_.size(); ++i) {
    if (i + kAhead < stale_.size()) {
      const SweepEntry& ahead = sweep_[stale_[i + kAhead]];
      const char* c = reinterpret_cast<const char*>(ahead.c);
      __builtin_prefetch(c);
      __builtin_prefetch(c + 64);
      __builtin_prefetch(c + 128);
      __builtin_prefetch(c + 192);
      if (ahead.object) ahead.object->PrefetchChain();
    }
    SweepEntry& e = sweep_[stale_[i]];
    e.Refresh(shapes_[e.shape]);
    e.stale = 1;
    unkept_.push_back(e.id);
    anyUnordered = anyUnordered || unordered(e);
  }
  for (SweepEntry& g : ground_) {
    g.Refresh(shapes_[g.shape]);
    unkept_.push_back(g.id);
  }
  unkept_.insert(unkept_.end(), gone_.begin(), gone_.end());
  gone_.clear();
  if (unkeptMark_.size() < nextId_) unkeptMark_.resize(nextId_);
  for (std::uint32_t id : unkept_) unkeptMark_[id] = true;
  for (Collider* c : touched_) c->touched_ = false;
  touched_.clear();
  std::size_t ordered = sweep_.size();
  if (anyUnordered) {
    std::stable_partition(sweep_.begin(), sweep_.end(), [&](const SweepEntry& e) { return !unordered(e); });
    ordered =
        static_cast<std::size_t>(std::find_if(sweep_.begin(), sweep_.end(), unordered) - sweep_.begin());
  }
  auto before = [](const SweepEntry& l, const SweepEntry& r) {
    return l.minX < r.minX || (l.minX == r.minX && l.id < r.id);
  };
  for (std::size_t i = 1; i < ordered; ++i) {
    if (!before(sweep_[i], sweep_[i - 1])) continue;
    SweepEntry e = sweep_[i];
    std::size_t j = i;
    for (; j > 0 && before(e, sweep_[j - 1]); --j) sweep_[j] = sweep_[j - 1];
    sweep_[j] = e;
  }
  // A pair needs a trigger and a body among its two: a trigger with a body pairs with anything,
  // a trigger alone only with a body and a body alone only with a trigger. So the sweep runs
  // across those kinds only, each pair overlapping along x met from the one that starts first:
  // a trigger with a body meets everything starting at or after it, the rest meet the triggers
  // with bodies starting after them. (Two that start together meet each other twice; the pair
  // list below keeps one.)
  //
  // In a crowd most that meet along x are apart along z, so the kinds are also cut in bands along
  // z, each span in every band its z extent reaches (widened by far more than the rounding of the
  // y-z test, so two that pass it share a band; one with no number there reaches all), and a pair
  // is met only in the first band the two share.
  float z0 = std::numeric_limits<float>::infinity(), z1 = -z0;
  for (std::size_t k = 0; k < ordered; ++k) {
    if (!std::isfinite(sweep_[k].cz)) continue;
    z0 = std::min(z0, sweep_[k].cz);
    z1 = std::max(z1, sweep_[k].cz);
  }
  float scale = z1 > z0 ? static_cast<float>(kBands) / (z1 - z0) : 0;
  if (!std::isfinite(scale)) scale = 0;
  const auto band = [&](float z) {
    const float t = (z - z0) * scale;
    return t <= 0 ? 0u : t >= kBands - 1 ? kBands - 1 : static_cast<std::uint32_t>(t);
  };
  for (Kinds& b : bands_) {
    b.all.clear();
    b.both.clear();
    b.rest.clear();
    b.triggers.clear();
    b.bodies.clear();
    b.allStale.clear();
    b.bothStale.clear();
    b.triggersStale.clear();
    b.bodiesStale.clear();
  }
  for (std::size_t k = 0; k < ordered; ++k) {
    const SweepEntry& e = sweep_[k];
    const float pad = (std::fabs(e.cz) + e.ez) * 1e-5f;
    const float lo = e.cz - e.ez - pad, hi = e.cz + e.ez + pad;
    std::uint32_t from = 0, to = kBands - 1;
    if (lo <= hi) {  // else no number or no order: every band
      from = band(lo);
      to = band(hi);
    }
    const Span s{e.minX, e.maxX, e.cy, e.ey, e.cz, e.ez, static_cast<std::uint32_t>(k), from, e.stale};
    for (std::uint32_t i = from; i <= to; ++i) {
      Kinds& b = bands_[i];
      b.all.push_back(s);
      if (e.stale) b.allStale.push_back(s);
      if (e.trigger && e.body) {
        b.both.push_back(s);
        if (e.stale) b.bothStale.push_back(s);
        continue;
      }
      b.rest.push_back(s);
      if (e.trigger) {
        b.triggers.push_back(s);
        if (e.stale) b.triggersStale.push_back(s);
      } else if (e.body) {
        b.bodies.push_back(s);
        if (e.stale) b.bodiesStale.push_back(s);
      }
    }
  }
  //
  // Two entries both kept unread stand as they stood: their pair goes on or stays away as it was.
  // So the sweep meets only the pairs with one read again, from both sides: those read again meet
  // all, the others only those read again.
  for (std::uint32_t i = 0; i < kBands; ++i) {
    const Kinds& b = bands_[i];
    Across(b.both, true, b.all, true, i);
    Across(b.both, false, b.allStale, true, i);
    Across(b.rest, true, b.both, false, i);
    Across(b.rest, false, b.bothStale, false, i);
    Across(b.triggers, true, b.bodies, true, i);
    Across(b.triggers, false, b.bodiesStale, true, i);
    Across(b.bodies, true, b.triggers, false, i);
    Across(b.bodies, false, b.triggersStale, false, i);
  }
  for (const SweepEntry& g : ground_)
    for (const SweepEntry& e : sweep_) Consider(g, e);
  std::sort(found_.begin(), found_.end(),
            [](const Candidate& l, const Candidate& r) { return l.key < r.key; });

  // Against last frame's pairs: a pair that goes on keeps its record; exits first, then enters,
  // each in pair order. A pair of two kept unread goes on unmet.
  events_.clear();
  const auto goesOn = [this](const Pair& p) {
    return KeptId(static_cast<std::uint32_t>(p.key >> 32)) && KeptId(static_cast<std::uint32_t>(p.key));
  };
  const auto passBy = [&](const Pair& p) {
    if (goesOn(p))
      next_.push_back(p);
    else
      events_.push_back({EventKind::Exit, p});
  };
  std::size_t i = 0;
  for (std::size_t k = 0; k < found_.size(); ++k) {
    if (k > 0 && found_[k].key == found_[k - 1].key) continue;
    while (i < pairs_.size() && pairs_[i].key < found_[k].key) passBy(pairs_[i++]);
    if (i < pairs_.size() && pairs_[i].key == found_[k].key) {
      next_.push_back(pairs_[i++]);
    } else {
      next_.push_back(MakePair(found_[k]));
      next_.back().entered = true;
    }
  }
  while (i < pairs_.size()) passBy(pairs_[i++]);
  for (std::uint32_t id : unkept_) unkeptMark_[id] = false;
  for (Pair& p : next_) {
    if (!p.entered) continue;
    p.entered = false;
    events_.push_back({EventKind::Enter, p});
  }
  std::swap(pairs_, next_);
  // Receivers may destroy, move or add colliders; the events were fixed above.
  for (std::size_t k = 0; k < events_.size(); ++k) Dispatch(events_[k]);
}

void PhysicsScene::Dispatch(const Event& e) {
  const char* method = e.kind == EventKind::Enter ? "OnTriggerEnter" : "OnTriggerExit";
  auto tell = [&](const Ref<Object>& self, const Ref<Object>& body, const Ref<Object>& other) {
    Value arg{other};
    if (Object* o = self.get()) o->SendMessage(method, arg, {.event = true});
    if (Object* o = body.get()) o->SendMessage(method, arg, {.event = true});
  };
  tell(e.pair.a, e.pair.bodyA, e.pair.b);
  tell(e.pair.b, e.pair.bodyB, e.pair.a);
}

// ---- queries -----------------------------------------------------------------------------

namespace {

bool Accepts(const Collider* c, int layerMask, QueryTriggers triggers) {
  return LayerMask::Contains(layerMask, c->object()->layer()) &&
         (triggers == QueryTriggers::Collide || !c->isTrigger());
}

// Normalises the direction; false for a query that can hit nothing.
bool PrepareCast(Vec3 origin, Vec3& dir, float maxDistance) {
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  if (!(maxDistance >= 0)) return false;
  dir = dir.Normalized();
  return dir.SqrLength() > 0;
}

bool Closer(const RaycastHit& a, const RaycastHit& b) {
  return a.distance < b.distance ||
         (a.distance == b.distance && a.collider->physicsId() < b.collider->physicsId());
}

// The slab test of a ray against many boxes, with the direction's reciprocal taken once.
struct Slabs {
  float o[3], inv[3];
  bool parallel[3];
  float maxDistance;
  Slabs(Vec3 origin, Vec3 d, float max) : o{origin.x, origin.y, origin.z}, maxDistance(max) {
    const float dd[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
      parallel[i] = dd[i] == 0;
      inv[i] = parallel[i] ? 0 : 1 / dd[i];
    }
  }
  bool Hits(const Bounds& b, float grow) const {
    const float c[3] = {b.center.x, b.center.y, b.center.z}, e[3] = {b.extents.x, b.extents.y, b.extents.z};
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
      const float lo = c[i] - e[i] - grow, hi = c[i] + e[i] + grow;
      if (parallel[i]) {
        if (o[i] < lo || o[i] > hi) return false;
        continue;
      }
      float t1 = (lo - o[i]) * inv[i], t2 = (hi - o[i]) * inv[i];
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
    }
    return tmin <= tmax;
  }
};

// Calls f(hit) for every collider the cast enters.
template <class Test, class F>
void ForEachCastHit(Vec3 origin, Vec3 dir, float maxDistance, int layerMask, QueryTriggers triggers,
                    float inflate, Test&& test, F&& f) {
  const Slabs slabs(origin, dir, maxDistance);
  for (Collider* c : PhysicsScene::Current().colliders()) {
    if (!Accepts(c, layerMask, triggers)) continue;
    const shapes::Shape& s = c->worldShape();
    if (!s.Ground() && !slabs.Hits(s.bounds, inflate)) continue;
    shapes::Hit h;
    if (test(s, &h)) f(RaycastHit{h.point, h.normal, h.distance, c});
  }
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  if (!PrepareCast(origin, direction, maxDistance)) return false;
  RaycastHit best;
  bool any = false;
  ForEachCastHit(
      origin, direction, maxDistance, layerMask, triggers, 0,
      [&](const shapes::Shape& s, shapes::Hit* h) {
        return shapes::Raycast(s, origin, direction, maxDistance, h);
      },
      [&](const RaycastHit& h) {
        if (!any || Closer(h, best)) best = h;
        any = true;
      });
  if (any && hit) *hit = best;
  return any;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  if (!PrepareCast(origin, direction, maxDistance)) return out;
  ForEachCastHit(
      origin, direction, maxDistance, layerMask, triggers, 0,
      [&](const shapes::Shape& s, shapes::Hit* h) {
        return shapes::Raycast(s, origin, direction, maxDistance, h);
      },
      [&](const RaycastHit& h) { out.push_back(h); });
  std::sort(out.begin(), out.end(), Closer);
  return out;
}

std::size_t Physics::RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> out,
                                     float maxDistance, int layerMask, QueryTriggers triggers) {
  std::size_t n = 0;
  if (out.empty() || !PrepareCast(origin, direction, maxDistance)) return 0;
  ForEachCastHit(
      origin, direction, maxDistance, layerMask, triggers, 0,
      [&](const shapes::Shape& s, shapes::Hit* h) {
        return shapes::Raycast(s, origin, direction, maxDistance, h);
      },
      [&](const RaycastHit& h) {
        // Keep the nearest out.size() in order: insert, dropping the farthest when full.
        if (n == out.size() && !Closer(h, out[n - 1])) return;
        std::size_t k = n < out.size() ? n++ : n - 1;
        for (; k > 0 && Closer(h, out[k - 1]); --k) out[k] = out[k - 1];
        out[k] = h;
      });
  return n;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                         int layerMask, QueryTriggers triggers) {
  if (!(radius >= 0) || !std::isfinite(radius) || !PrepareCast(origin, direction, maxDistance)) return false;
  RaycastHit best;
  bool any = false;
  ForEachCastHit(
      origin, direction, maxDistance, layerMask, triggers, radius,
      [&](const shapes::Shape& s, shapes::Hit* h) {
        return shapes::SphereCast(s, origin, radius, direction, maxDistance, h);
      },
      [&](const RaycastHit& h) {
        if (!any || Closer(h, best)) best = h;
        any = true;
      });
  if (any && hit) *hit = best;
  return any;
}

namespace {

template <class F>
void ForEachOverlap(Vec3 center, float radius, int layerMask, QueryTriggers triggers, F&& f) {
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
      !std::isfinite(center.z))
    return;
  Bounds query =
      Bounds::FromMinMax(center - Vec3{radius, radius, radius}, center + Vec3{radius, radius, radius});
  for (Collider* c : PhysicsScene::Current().colliders()) {
    if (!Accepts(c, layerMask, triggers)) continue;
    const shapes::Shape& s = c->worldShape();
    if (!s.Ground() && !s.bounds.Intersects(query)) continue;
    if (shapes::SphereOverlap(s, center, radius) && !f(c)) return;
  }
}

bool ByCreation(const Collider* a, const Collider* b) {
  return a->physicsId() < b->physicsId();
}

}  // namespace

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggers triggers) {
  std::vector<Collider*> out;
  ForEachOverlap(center, radius, layerMask, triggers, [&](Collider* c) {
    out.push_back(c);
    return true;
  });
  std::sort(out.begin(), out.end(), ByCreation);
  return out;
}

std::size_t Physics::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> out, int layerMask,
                                           QueryTriggers triggers) {
  std::size_t n = 0;
  if (out.empty()) return 0;
  // The first out.size() in creation order: keep the smallest ids.
  ForEachOverlap(center, radius, layerMask, triggers, [&](Collider* c) {
    if (n == out.size() && !ByCreation(c, out[n - 1])) return true;
    std::size_t k = n < out.size() ? n++ : n - 1;
    for (; k > 0 && ByCreation(c, out[k - 1]); --k) out[k] = out[k - 1];
    out[k] = c;
    return true;
  });
  return n;
}

bool Physics::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
  bool any = false;
  ForEachOverlap(center, radius, layerMask, triggers, [&](Collider*) {
    any = true;
    return false;
  });
  return any;
}

}  // namespace qv
