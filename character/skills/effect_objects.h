#pragma once
// The small components of skill and hit effect templates: `EffectObject` (lifetime, delayed
// trails, the bone to attach to, owner and target, the forwarding of a skill volume's touch),
// `LineEffectObject` (a beam from the effect to its target), `EffectMesh` (flip-book textures, the
// "_Visibility" curve and texture scrolling while its parent's animator plays, optional facing of
// the camera) and two scatter helpers of hit bursts.
//
// Template fields: EffectObject {lifeTime, linkToParent, parentObj, trailStartTime};
// LineEffectObject also {uvSpeed, uvScale, startEft [paths], endEft [paths]}; EffectMesh {facing
// 0 none, 1 XYZ, 2 XZ; textures [names]; visibility [floats]; uvAnim [[x,y,z]...]; uvScrollSpeed
// [x,y]; frameRate (frames a second of the clip, 30 when absent)}; FX_Tank_Machinegun_Hit
// {m_SplitRadius}. The scatter helpers take their children as their effects.
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"

namespace qv {
class TrailRenderer;
class LineRenderer;
}  // namespace qv

class EffectObject : public qv::Component {
  QV_COMPONENT(EffectObject)
 public:
  static void Methods(qv::MethodTable<EffectObject>& m);

  float lifeTime = 0;  // > 0 seconds; 0 ends at once without an animator; < 0 never by itself
  bool linkToParent = true;
  std::string parentObj;  // bone to attach to; empty: the model itself
  float trailStartTime = 0;
  double startTime = 0;
  qv::Ref<qv::Object> owner;
  qv::Ref<qv::Object> target;  // the bone the effect aims at
  std::vector<qv::Ref<qv::TrailRenderer>> trails;

  void SetOwner(qv::Ref<qv::Object> obj) { owner = obj; }
  void SetTarget(qv::Ref<qv::Object> trg) { target = trg; }
  // A skill volume of this effect touched the local player: the owner's touch reaches `obj`.
  void OnCharacterTriggered(qv::Ref<qv::Object> obj);

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override { Removed(); }

 protected:
  virtual void FirstRun();
  virtual void Step();
  virtual void Removed() {}
  // Seconds since the first run.
  float Age() const;
};

class LineEffectObject : public EffectObject {
  QV_COMPONENT(LineEffectObject)
 public:
  static void Methods(qv::MethodTable<LineEffectObject>& m);
  float uvSpeed = 0;
  float uvScale = 1;
  std::vector<qv::Asset> startEft;
  std::vector<qv::Asset> endEft;
  qv::Ref<qv::LineRenderer> lineRenderer;
  float initialOffset = 0;
  std::vector<qv::Ref<qv::Object>> startEftInstances;
  std::vector<qv::Ref<qv::Object>> endEftInstances;

  void LoadFields(const qv::Json& fields) override;

 protected:
  void FirstRun() override;
  void Step() override;
  void Removed() override;
};

class EffectMesh : public qv::Component {
  QV_COMPONENT(EffectMesh)
 public:
  enum class FaceToCamera { None = 0, XYZ = 1, XZ = 2 };
  FaceToCamera facing = FaceToCamera::None;
  std::vector<std::string> textures;
  std::vector<float> visibility;
  std::vector<qv::Vec3> uvAnim;
  qv::Vec2 uvScrollSpeed;
  float frameRate = 30;
  int visibilityID = -1;

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void LateUpdate() override;
};

class FX_Helicopter_Attack_Hit : public qv::Component {
  QV_COMPONENT(FX_Helicopter_Attack_Hit)
 public:
  void Start() override;
};

class FX_Tank_Machinegun_Hit : public qv::Component {
  QV_COMPONENT(FX_Tank_Machinegun_Hit)
 public:
  float m_SplitRadius = 5;
  void LoadFields(const qv::Json& fields) override;
  void Start() override;
};
