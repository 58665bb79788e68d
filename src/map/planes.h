#pragma once
// The panorama (behind the tiles) and the fog (over everything on the
// map): one image each, at least a screen in size, repeated in both
// directions, scrolling by itself and against the map's scroll by a
// parallax divisor. What they show is chosen in the system state, by the
// number of an entry of system-database type 13 or by a stored text
// ("name", optionally lines of speed X, speed Y and parallax).
#include <cstdint>
#include <string>

// What a stored plane text gives: the name, and the settings of the lines
// it holds (a missing line leaves `has...` false).
struct StoredPlaneText {
  std::string name;
  bool hasSpeedX = false, hasSpeedY = false, hasParallax = false;
  int32_t speedX = 0, speedY = 0, parallax = 0;  // parallax within -999..999
};
StoredPlaneText ParseStoredPlaneText(const std::string& text);

class Vizu_Plane {
 public:
  virtual ~Vizu_Plane() = default;
  // Loads the plane for the system state's number again.
  void Reload();
  // Applies the stored text (the run state's pending flag asked for it).
  void ApplyStoredText();
  // One frame of scrolling.
  void Update();
  void Draw();
  // Back to no image.
  void Clear();

  int32_t number = -1;
  int32_t graphic = -1;  // graphics-cache entry; -1 none
  int32_t width = 0, height = 0;
  int32_t drawX = 0, drawY = 0;      // eighths of a pixel, within 0 .. 8 x size
  int32_t scrollX = 0, scrollY = 0;  // accumulated self-scroll, eighths

 protected:
  explicit Vizu_Plane(bool fog) : fog_(fog) {}

 private:
  int32_t& Number() const;
  int32_t& SpeedX() const;
  int32_t& SpeedY() const;
  int32_t& Parallax() const;
  std::string& Text() const;
  uint8_t& Pending() const;
  // Loads `name` as one cell; false (after the report) when it fails.
  bool LoadImage(const std::string& name, bool byNumber, int32_t shownNumber);
  bool fog_;
};

class Vizu_Panorama : public Vizu_Plane {
 public:
  Vizu_Panorama() : Vizu_Plane(false) {}
  void ApplyNamedPanorama() { ApplyStoredText(); }
};

class Vizu_Fog : public Vizu_Plane {
 public:
  Vizu_Fog() : Vizu_Plane(true) {}
  void ApplyNamedFog() { ApplyStoredText(); }
};
