// Tracked<T>: a pointer to a Qt object that turns null once Qt deletes the object (a QPointer),
// declared without Qt so that the layer's headers need none. Made for QWidget, QLabel and
// QMenuBar in tracked.cpp.
#pragma once

#include <memory>

template <class T>
class QPointer;

namespace vcl {

template <class T>
class Tracked {
 public:
  Tracked(T* object = nullptr);
  Tracked(Tracked&&) noexcept;
  Tracked& operator=(Tracked&&) noexcept;
  ~Tracked();
  Tracked& operator=(T* object);

  T* data() const;
  bool isNull() const { return data() == nullptr; }
  T* operator->() const { return data(); }
  operator T*() const { return data(); }

 private:
  std::unique_ptr<QPointer<T>> pointer_;
};

}  // namespace vcl
