#include "vcl/core/component.h"

#include <algorithm>
#include <cctype>

namespace vcl {

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info = TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClass())
                                     .Property("Tag", &TComponent::Tag, &TComponent::SetTag)
                                     .Build();
  return info;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) {
    owner_->InsertComponent(this);
    if (owner_->IsDesigning()) state_.Include(TComponentStateItem::csDesigning);
  }
}

TComponent::~TComponent() {
  BeginDestruction();
  DestroyOwned();
  if (owner_) owner_->RemoveComponent(this);
}

std::shared_ptr<const TTrackCell> TComponent::TrackCell() const {
  if (!trackCell_) {
    trackCell_ = std::make_shared<TTrackCell>();
    if (!IsDestroying()) trackCell_->object = const_cast<TComponent*>(this);
  }
  return trackCell_;
}

void TComponent::BeginDestruction() {
  state_.Include(TComponentStateItem::csDestroying);
  if (trackCell_) trackCell_->object = nullptr;
}

void TComponent::DestroyOwned() {
  BeginDestruction();
  // Owned components go last-created first, each leaving our list as it goes.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_) {
    if (!c->name_.empty() && c->name_.size() == name.size() &&
        std::equal(name.begin(), name.end(), c->name_.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return c;
    }
  }
  return nullptr;
}

void TComponent::SetDesigning(bool on) {
  if (on) {
    state_.Include(TComponentStateItem::csDesigning);
  } else {
    state_.Exclude(TComponentStateItem::csDesigning);
  }
}

void TComponent::EndLoading() {
  state_.Exclude(TComponentStateItem::csLoading);
  Loaded();
}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

}  // namespace vcl
