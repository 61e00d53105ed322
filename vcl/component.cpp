/*
 * Links owner and owned both ways, so deleting either end leaves no dangling pointer.
 */
#include "vcl/component.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  // Looks at the list afresh each round, since a destructor may change it.
  while (!components_.empty()) {
    TComponent* newest = components_.back();
    components_.pop_back();
    newest->owner_ = nullptr;  // already out of the list
    delete newest;
  }
}

}  // namespace vcl
