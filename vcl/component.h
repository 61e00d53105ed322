// TComponent: the ownership tree of the layer. A component is created with an owner and the
// owner destroys what it owns, newest first, when it is destroyed itself; a component that is
// destroyed earlier leaves its owner's list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vcl/events.h"

namespace vcl {

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<std::size_t>(i)); }

 protected:
  // Destroys the owned components now, newest first. Classes that own Qt widgets call it
  // first in their destructor, so owned controls go before the widgets they live on.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};

}  // namespace vcl
