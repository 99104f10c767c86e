// Tracked references: a pointer to a component that reads as null from the moment the component
// starts to be destroyed. Everything that remembers a control (or a form, a menu, a hint window)
// beyond the call that handed it over holds one of these, so that any handler may free any
// component at any time without leaving a dangling pointer behind.
//
// A component hands out one shared cell; its destruction empties the cell, and every reference
// sees that on its next read. References keep only the small cell alive, never the component.
#pragma once

#include <cstddef>
#include <memory>

namespace vcl {

class TComponent;

struct TTrackCell {
  TComponent* object = nullptr;  // null once destruction has begun
};

template <class T>
class TTracked {
 public:
  TTracked() = default;
  // Implicit both ways, so that a tracked reference reads like the pointer it stands for.
  TTracked(std::nullptr_t) {}
  TTracked(T* object) { Reset(object); }
  TTracked& operator=(T* object) {
    Reset(object);
    return *this;
  }
  TTracked& operator=(std::nullptr_t) {
    Reset(nullptr);
    return *this;
  }

  T* Get() const { return cell_ && cell_->object ? object_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }

  void Reset(T* object = nullptr) {
    object_ = object;
    cell_ = object ? object->TrackCell() : nullptr;
  }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const TTrackCell> cell_;
};

// Runs fn; returns false when `object` was destroyed meanwhile (a handler freed it).
template <class T, class F>
bool StillAlive(const T& object, F&& fn) {
  TTracked<const T> tracked(&object);
  fn();
  return tracked.Get() != nullptr;
}

}  // namespace vcl
