/*
 * Checks a component's required fields in one pass, going on after an unset one so that a single
 * call reports them all.
 */
#include "engine/core/required.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

bool CheckRequired(const Component& owner, std::initializer_list<RequiredField> fields) {
  bool ok = true;
  for (const RequiredField& f : fields) {
    if (f.set) continue;
    ok = false;
    Log::Warning(std::string(owner.TypeName()) + " on '" + owner.Name() + "': required field '" + f.name +
                 "' is not set");
  }
  return ok;
}

}  // namespace engine
