#pragma once
// Designer-set references a component cannot work without. A component names them once, at
// the top of its Start (or Awake); each one that is not set logs one warning naming the
// component, its object and the field:
//   GameManager on 'GameManager': required field 'clientTruck' is not set
// so a wiring fault shows at load instead of as a silent no-op much later.
#include <initializer_list>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/template.h"

namespace engine {

class Component;

struct RequiredField {
  template <class T>
  RequiredField(const char* field, const Ref<T>& ref) : name(field), set(static_cast<bool>(ref)) {}
  // A list is set when it has entries and none of them is empty.
  template <class T>
  RequiredField(const char* field, const std::vector<Ref<T>>& refs) : name(field), set(!refs.empty()) {
    for (const Ref<T>& r : refs) set = set && static_cast<bool>(r);
  }
  RequiredField(const char* field, const Template& tmpl) : name(field), set(static_cast<bool>(tmpl)) {}
  // For a field that has an alternative: set when either is.
  RequiredField(const char* field, bool isSet) : name(field), set(isSet) {}

  const char* name;
  bool set;
};

// Logs one warning per field that is not set; true when every field is set.
bool CheckRequired(const Component& owner, std::initializer_list<RequiredField> fields);

}  // namespace engine
