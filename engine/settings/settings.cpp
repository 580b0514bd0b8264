#include "engine/settings/settings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Placeholder until the SQLite backend lands: everything stays in memory.
class SettingsBackend {};

std::unique_ptr<Settings> Settings::InMemory() { return std::unique_ptr<Settings>(new Settings()); }

std::unique_ptr<Settings> Settings::OpenInDirectory(const std::string& dir) {
  return OpenFile(dir + "/settings.db");
}

std::unique_ptr<Settings> Settings::OpenFile(const std::string& path) {
  auto s = InMemory();
  s->path_ = path;
  return s;
}

Settings& Settings::Current() { return Engine::Current().GetSettings(); }

Settings::~Settings() = default;

int Settings::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float Settings::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void Settings::Set(const std::string& key, SettingValue value) {
  values_[key] = std::move(value);
  dirty_.insert(key);
}

void Settings::SetInt(const std::string& key, int value) { Set(key, value); }
void Settings::SetFloat(const std::string& key, float value) { Set(key, value); }
void Settings::SetString(const std::string& key, const std::string& value) { Set(key, value); }
bool Settings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void Settings::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_.insert(key);
}

void Settings::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

void Settings::Commit() {
  dirty_.clear();
  clearAll_ = false;
}

void Settings::Save() { Commit(); }

}  // namespace engine
