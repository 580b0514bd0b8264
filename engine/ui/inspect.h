#pragma once
// InspectVisitor: how a component shows its fields to the debug inspector. Components
// implement Component::Inspect by calling Field(...) for each value they want to expose;
// the inspector edits the values in place.
#include <string>

#include "engine/core/math.h"

namespace engine {

class InspectVisitor {
 public:
  virtual ~InspectVisitor() = default;
  virtual void Field(const char* name, float& value) = 0;
  virtual void Field(const char* name, int& value) = 0;
  virtual void Field(const char* name, bool& value) = 0;
  virtual void Field(const char* name, Vec2& value) = 0;
  virtual void Field(const char* name, Vec3& value) = 0;
  virtual void Field(const char* name, std::string& value) = 0;
  virtual void ColorField(const char* name, Vec4& value) = 0;
  // A value that cannot be edited.
  virtual void Label(const char* name, const std::string& value) = 0;
};

}  // namespace engine
