/*
 * Copies one text's string into another each frame, but writes only when they differ, so an
 * unchanged text is not set again.
 */
#include "game/presentation/update_text_with_text.h"

#include "engine/core/required.h"
#include "engine/ui/text.h"

void UpdateTextWithText::Start() {
  engine::CheckRequired(*this, {{"myText", myText}, {"updateFrom", updateFrom}});
}

void UpdateTextWithText::Update() {
  engine::Text* mine = myText.Get();
  engine::Text* from = updateFrom.Get();
  if (!mine || !from) return;
  if (mine->GetText() != from->GetText()) mine->SetText(from->GetText());
}
