#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace larkspan {

// Application state shared between threads, one value per type. Registering a type that is
// already present keeps the first value, so a value once found stays valid for the run.
class StateRegistry {
 public:
  // Returns false (and drops `value`) when a value of type T is already registered.
  template <class T>
  bool register_state(std::shared_ptr<T> value) {
    return insert(typeid(T), std::move(value));
  }

  template <class T>
  std::shared_ptr<T> find_state() const {
    return std::static_pointer_cast<T>(find(typeid(T)));
  }

 private:
  bool insert(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<void> find(std::type_index type) const;

  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace larkspan
