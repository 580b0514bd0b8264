/*
 * Links class names found in data to pools that are typed at compile time. RegisterPooledClass
 * stores a type index and a function bound to GenericPoolManager<T>, so code holding just a name
 * can create the right pool. CreatePool records the pool, Seed fills it at once or on the first
 * Spawn, and from then on Spawn and Despawn switch instances on and off. A class must be
 * registered before its pool is created or used, and pool state is static, one set per T.
 */
#pragma once
// Object pools: per component class, fixed-size pools of template instances that are
// switched off when free and on when spawned. Pools never grow. Classes are looked up by
// name at run time through a registry of pooled classes (RegisterPooledClass<T>("Name")).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace Tessary {

// Maps class names to component classes, and knows how to make a pool for each.
class PooledClassRegistry {
 public:
  struct Entry {
    std::type_index type;
    // CreatePool on GenericPoolManager<that class>.
    std::function<void(const engine::Template&, const std::string&, int, bool)> createPool;
  };
  static std::optional<Entry> Resolve(const std::string& name) {
    auto& m = Map();
    auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    // Returns a copy, so the caller's entry stays valid if the name is registered again.
    return it->second;
  }
  // Registering a name twice keeps the later entry.
  static void Add(const std::string& name, Entry e) { Map().insert_or_assign(name, std::move(e)); }

 private:
  static std::map<std::string, Entry>& Map() {
    // Built on the first call, so registrations made during static initialisation find the map
    // ready whatever their order.
    static std::map<std::string, Entry> m;
    return m;
  }
};

template <class T>
class GenericPoolManager : public engine::Behaviour {
 public:
  struct PoolEntry {
    // std::type_index has no default constructor, so void fills the place until CreatePool sets
    // the real type.
    std::type_index objectType = typeid(void);
    std::vector<engine::Ref<T>> instances;
    // Set by Seed, whether it ran at creation or on the first Spawn.
    bool preSeeded = false;
    int poolSize = 0;
    engine::Template prefab;
  };

  static inline std::vector<PoolEntry> pools;
  static inline engine::Ref<engine::SceneObject> dedfaultParent;

  static void CreatePool(const engine::Template& prefab, const std::string& scriptName, int poolSize, bool preseed) {
    auto type = PooledClassRegistry::Resolve(scriptName);
    if (!type) {
      engine::Log::Error("Failed to get Type for script: " + scriptName);
      return;
    }
    // Pools are keyed by type, not by name: a second name for the same class finds the existing
    // pool and creates none.
    if (Find(type->type)) {
      engine::Log::Warning("Pool already exists for the specified object type.");
      return;
    }
    dedfaultParent = engine::Engine::Current().Scenes().Active().CreateObject(scriptName + "ParentObject");
    PoolEntry entry;
    entry.objectType = type->type;
    entry.prefab = prefab;
    entry.poolSize = poolSize;
    pools.push_back(std::move(entry));
    // entry has been moved from, so the stored element is the one to fill.
    if (preseed) Seed(pools.back());
  }

  static T* Spawn(const std::string& scriptName, const engine::Vec3& spawnPosition, const engine::Quat& spawnRotation) {
    auto type = PooledClassRegistry::Resolve(scriptName);
    if (pools.empty()) {
      engine::Log::Error("Pool not created. Call CreatePool first.");
      return nullptr;
    }
    PoolEntry* pool = type ? Find(type->type) : nullptr;
    if (!pool) {
      engine::Log::Error("Pool not found for the specified object type. Call CreatePool first.");
      return nullptr;
    }
    // A pool that was not preseeded creates its whole set of instances here, during the first
    // spawn.
    if (!pool->preSeeded) Seed(*pool);
    for (auto& ref : pool->instances) {
      T* inst = ref.Get();
      // Inactive means free. There is no separate list of free instances, so switching one off by
      // other means also makes it available. Destroyed instances read as null and are passed over.
      if (inst && !inst->Owner().ActiveSelf()) {
        // Placed before it is switched on, so code that runs on activation sees the spawn
        // position.
        inst->node().SetPositionAndRotation(spawnPosition, spawnRotation);
        inst->Owner().SetActive(true);
        return inst;
      }
    }
    engine::Log::Warning("No inactive objects in the pool for " + scriptName + ". Consider increasing pool size.");
    return nullptr;
  }

  static void Despawn(T* objectToDespawn, const std::string& scriptName) {
    auto type = PooledClassRegistry::Resolve(scriptName);
    // An unknown name, a missing pool or a null object is ignored without a log entry.
    if (!type || !Find(type->type) || !objectToDespawn) return;
    objectToDespawn->Owner().SetActive(false);
  }

  // Drops the references and the pool records but doesn't destroy the objects. CreatePool has to
  // run again before the next Spawn.
  static void ClearAllPools() {
    for (auto& pool : pools) {
      while (!pool.instances.empty()) pool.instances.pop_back();
    }
    pools.clear();
  }

 private:
  // The pointer leads into the vector, so adding a pool or clearing the pools can invalidate it.
  static PoolEntry* Find(std::type_index type) {
    for (auto& p : pools) {
      if (p.objectType == type) return &p;
    }
    return nullptr;
  }

  static void Seed(PoolEntry& pool) {
    engine::SceneObject* parent = dedfaultParent.Get();
    for (int i = 0; i < pool.poolSize; ++i) {
      engine::SceneObject* obj = engine::Instantiate(pool.prefab);
      // One failed instantiation ends the loop. The pool keeps what it has and still counts as
      // seeded, so Spawn won't try again.
      if (!obj) break;
      T* comp = obj->GetComponent<T>();
      obj->SetActive(false);
      if (parent) obj->node().SetParent(&parent->node(), true);
      if (comp) {
        pool.instances.emplace_back(comp);
      } else {
        engine::Log::Error("Pooled template '" + pool.prefab.name + "' has no component of the pooled class");
      }
    }
    pool.preSeeded = true;
  }
};

// Registers a component class under a name so pools can find it.
template <class T>
void RegisterPooledClass(const std::string& name) {
  PooledClassRegistry::Add(name, {std::type_index(typeid(T)),
                                  [](const engine::Template& prefab, const std::string& scriptName, int size,
                                     bool preseed) { GenericPoolManager<T>::CreatePool(prefab, scriptName, size, preseed); }});
}

// A data asset listing pools to make at scene start.
struct ObjectPoolData {
  struct PoolConfiguration {
    std::string scriptName;
    engine::Template prefab;
    int poolSize = 0;
    bool preSeed = false;
  };
  std::vector<PoolConfiguration> poolConfigurations;
};

class PoolInitManager : public engine::Behaviour {
 public:
  const ObjectPoolData* enemyPoolData = nullptr;
  void Start() override;
  const char* TypeName() const override { return "PoolInitManager"; }
};

}  // namespace Tessary
