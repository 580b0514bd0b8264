#pragma once
// Image: a coloured rectangle or a vector sprite (see engine/ui/icons.h), optionally filled
// only partly (progress bars, radial timers).
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // vector icon id; empty = plain rectangle
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.f;  // 0..1
  bool fillClockwise = true;
  bool fillFromEnd = false;  // horizontal: from the right; vertical: from the top
  float cornerRadius = 0.f;  // reference units; plain rectangles only
  bool preserveAspect = true;

  void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
  const char* TypeName() const override { return "Image"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine
