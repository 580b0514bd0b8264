#pragma once
// Small helpers for building UI trees in code (scene builders, the ad overlay, demos).
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace engine {

class Image;

// An element anchored (and pivoted) at `anchor` of its parent, `position` from there.
SceneObject* MakeUiElement(Scene& s, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position,
                           Vec2 size);
// An element filling its parent, inset on each side.
SceneObject* MakeStretchedUiElement(Scene& s, const std::string& name, SceneObject* parent, float left = 0.f,
                                    float bottom = 0.f, float right = 0.f, float top = 0.f);
Image* AddImage(SceneObject* o, Vec4 color, float cornerRadius = 0.f);
Text* AddText(SceneObject* o, const std::string& text, float size, TextAnchor align = TextAnchor::MiddleCenter,
              Vec4 color = Vec4(1.f), bool bold = false);

}  // namespace engine
