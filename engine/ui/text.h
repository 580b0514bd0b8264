#pragma once
// Text: a string drawn in DejaVu Sans inside its rectangle, with alignment, wrapping and
// optional rich-text tags (engine/ui/rich_text.h).
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  float fontSize = 36.f;  // reference units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  bool richText = true;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Runs after tag parsing (one plain run when rich text is off); cached per text.
  const std::vector<TextRun>& Runs() const;

  const char* TypeName() const override { return "Text"; }
  void Inspect(InspectVisitor& v) override;

 private:
  std::string text_;
  mutable std::vector<TextRun> runs_;
  mutable std::string parsedFrom_;
  mutable bool parsedRich_ = false;
  mutable bool parsed_ = false;
};

}  // namespace engine
