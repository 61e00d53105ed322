/*
 * Defines the members where QPointer is a complete type, which creating and destroying the held
 * pointer needs.
 */
#include "vcl/tracked.h"

#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace vcl {

template <class T>
Tracked<T>::Tracked(T* object) : pointer_(std::make_unique<QPointer<T>>(object)) {}

template <class T>
Tracked<T>::Tracked(Tracked&&) noexcept = default;

template <class T>
Tracked<T>& Tracked<T>::operator=(Tracked&&) noexcept = default;

template <class T>
Tracked<T>::~Tracked() = default;

template <class T>
Tracked<T>& Tracked<T>::operator=(T* object) {
  *pointer_ = object;
  return *this;
}

template <class T>
T* Tracked<T>::data() const {
  // Moving from a Tracked empties pointer_; it then reads as null.
  return pointer_ ? pointer_->data() : nullptr;
}

// Any other T needs its own line here to link.
template class Tracked<QWidget>;
template class Tracked<QLabel>;
template class Tracked<QMenuBar>;

}  // namespace vcl
