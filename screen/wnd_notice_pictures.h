#pragma once
// Announcement pictures from the content folder, each a window that stays transparent (its
// CanvasGroup at 0) until its picture arrived and removes itself silently when there is none:
// - Wnd_OnCheck: the maintenance picture of the first scene (built-in "UI/Wnd_OnCheck"); both
//   buttons end the application.
// - Wnd_OnCreate: the three character-list pictures (built-in "UI/Wnd_OnCreate", objects
//   "Wnd_OnCreate_1".."_3"), each with its hide-for-today toggle "Btn_Check".
// - Wnd_OnMain: the zone-entry picture ("Prefab/Wnd/Wnd_OnMain", object "Wnd_OnMain"), at most once
//   per run, with a hide-for-today toggle.
// The picture goes into the child "Image". A window hidden for today stays hidden until the local
// date (year, month and day) changes. Each writes its box line, naming the picture's file, once the
// picture shows.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

namespace qv {
class RawImage;
class Toggle;
}  // namespace qv

// What the three pictures share: the picture area, the box line once the picture shows.
class Wnd_Picture : public qv::screen::Box {
 protected:
  void Woken() override;
  bool ReportsOnStart() const override { return false; }
  std::string LineTexts() const override { return file_; }

  // Transparent until ShowPicture.
  void Hide();
  // The picture (when it came), opaque, and the box line naming its file.
  void ShowPicture(const std::string& file, const std::string* bytes);

 private:
  qv::Ref<qv::RawImage> image_;
  std::string file_;
};

// Shared by the character-list and zone-entry pictures.
class Wnd_NoticePicture : public Wnd_Picture {
 public:
  // The toggle "Btn_Check": on destroys the window, which stores the hiding.
  void AZ_OnChangeDontSeeToday(bool isOn);
  void AZ_OnClickClose();

 protected:
  void Woken() override;
  void Destroyed() override;
  // The preference that holds the moment the player hid this picture.
  virtual std::string PreferenceKey() const = 0;

 private:
  qv::Ref<qv::Toggle> check_;
};

class Wnd_OnCheck : public Wnd_Picture {
  QV_COMPONENT(Wnd_OnCheck)
 public:
  static void Methods(qv::MethodTable<Wnd_OnCheck>& m);
  static constexpr const char* kResource = "UI/Wnd_OnCheck";
  static constexpr const char* kPresenceFile = "Notice/OnCheck.jpg";

  // Created by the first scene under its canvas: local position 0, scale 1, no name of its own.
  static Wnd_OnCheck* Open(qv::Object* canvas);

  void AZ_OnClickClose();
  void AZ_OnClickOpenCafe();

 protected:
  void Started() override;

 private:
  qv::Sequence<> Run();
};

class Wnd_OnCreate : public Wnd_NoticePicture {
  QV_COMPONENT(Wnd_OnCreate)
 public:
  static void Methods(qv::MethodTable<Wnd_OnCreate>& m);
  static constexpr const char* kResource = "UI/Wnd_OnCreate";
  static constexpr int kPictureCount = 3;

  // "OnCreate_" + n, and "_Eng" when the language is not Korean.
  std::string m_FileName;

  // The base name of picture n in the current language.
  static std::string FileNameOf(int n);
  // The three pictures under "Canvas_Login" (or parent), named "Wnd_OnCreate_" + n, in order.
  static void OpenAll(qv::Object* parent = nullptr);

  void AZ_OnClickOpenCafe();

  void LoadFields(const qv::Json& fields) override;

 protected:
  void Started() override;
  std::string PreferenceKey() const override { return "OnCreate_DontSeeToday" + m_FileName; }

 private:
  qv::Sequence<> Run();
};

class Wnd_OnMain : public Wnd_NoticePicture {
  QV_COMPONENT(Wnd_OnMain)
 public:
  static void Methods(qv::MethodTable<Wnd_OnMain>& m);
  static constexpr const char* kTemplate = "Wnd_OnMain";
  static constexpr const char* kPreferenceKey = "OnMain_DontSeeToday";

  // A zone-entry picture has been shown in this run.
  static inline bool isShown = false;

  // Created under "Canvas_InGame" (or parent), named "Wnd_OnMain".
  static Wnd_OnMain* Open(qv::Object* parent = nullptr);

 protected:
  void Started() override;
  std::string PreferenceKey() const override { return kPreferenceKey; }

 private:
  qv::Sequence<> Run();
};
