#pragma once
// The enabled instances of a component type, in enable order. Components add themselves in
// OnEnable and leave in OnDisable, so the renderer walks only what is live.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class EnabledRegistry {
 public:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
  static void Add(T* t) { List().push_back(t); }
  static void Remove(T* t) {
    auto& v = List();
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
  }
};

}  // namespace engine
