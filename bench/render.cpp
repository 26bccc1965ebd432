// Drawing data: rebinding a skinned part onto a character's skeleton by bone name.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/world.h"

using namespace qv;

namespace {

// A skeleton of `count` bones under "Bip01": a spine chain with limbs hanging off it, names as
// exported models carry them.
Object* MakeSkeleton(Object* model, int count) {
  Object* root = Object::Create("Bip01", model);
  Object* spine = root;
  for (int i = 1; i < count; ++i) {
    Object* parent = (i % 4 == 0) ? spine : spine->GetChild(spine->childCount() - 1);
    if (!parent) parent = spine;
    Object* bone = Object::Create("Bip01 Bone" + std::to_string(i), parent);
    if (i % 10 == 0) spine = bone;
  }
  return root;
}

struct Rebind {
  World world;
  Object* character = nullptr;
  SkinnedMeshRenderer* source = nullptr;
  SkinnedMeshRenderer* target = nullptr;

  Rebind() {
    character = Object::Create("HMW");
    MakeSkeleton(character, 100);
    Object* part = Object::Create("HMW_Chest");
    MakeSkeleton(part, 100);
    source = Object::Create("Chest", part)->AddComponent<SkinnedMeshRenderer>();
    // Every second bone of the part's own skeleton: 50 bones.
    std::vector<Ref<Object>> bones;
    for (int i = 0; i < 100; i += 2)
      bones.push_back(i == 0 ? part->FindDeep("Bip01") : part->FindDeep("Bip01 Bone" + std::to_string(i)));
    source->SetBones(std::move(bones));
    target = Object::Create("Chest", character)->AddComponent<SkinnedMeshRenderer>();
  }
};

// What one armour part costs: index the character's skeleton, then bind the part's 50 bones.
void BM_RebindPart50OntoSkeleton100(benchmark::State& state) {
  Rebind r;
  BoneIndex index;
  for (auto _ : state) {
    index.Build(r.character);
    r.target->BindBonesLike(*r.source, index);
    benchmark::DoNotOptimize(r.target->bones().data());
  }
  if (r.target->bones().size() != 50 || !r.target->bones()[49]) state.SkipWithError("binding failed");
}
BENCHMARK(BM_RebindPart50OntoSkeleton100);

// The same with the skeleton indexed once for a whole dressing.
void BM_RebindPart50WithIndexBuilt(benchmark::State& state) {
  Rebind r;
  BoneIndex index(r.character);
  for (auto _ : state) {
    r.target->BindBonesLike(*r.source, index);
    benchmark::DoNotOptimize(r.target->bones().data());
  }
}
BENCHMARK(BM_RebindPart50WithIndexBuilt);

// The plain way, for comparison: one depth-first search per bone.
void BM_RebindPart50ByDepthFirstSearch(benchmark::State& state) {
  Rebind r;
  std::vector<Ref<Object>> bound(50);
  for (auto _ : state) {
    const auto& from = r.source->bones();
    for (std::size_t i = 0; i < from.size(); ++i) bound[i] = r.character->FindDeep(from[i]->name());
    benchmark::DoNotOptimize(bound.data());
  }
}
BENCHMARK(BM_RebindPart50ByDepthFirstSearch);

}  // namespace

BENCHMARK_MAIN();
