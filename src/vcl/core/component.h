// Components: named objects owned by another component, which frees them with itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/core/object.h"
#include "vcl/core/tracked.h"

namespace vcl {

enum class TComponentStateItem { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
  VCL_CLASS_INFO
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Owned components, in the order they were created.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[static_cast<std::size_t>(index)]; }
  TComponent* FindComponent(std::string_view name) const;

  // Takes a component that the layout nests inside this one (a control into its parent, an
  // item into its menu). False when this component holds no such children.
  virtual bool AdoptChild(TComponent* /*child*/) { return false; }

  // The cell that tracked references to this component share (made on first use).
  std::shared_ptr<const TTrackCell> TrackCell() const;

  bool IsLoading() const { return state_.Contains(TComponentStateItem::csLoading); }
  bool IsDesigning() const { return state_.Contains(TComponentStateItem::csDesigning); }
  bool IsDestroying() const { return state_.Contains(TComponentStateItem::csDestroying); }
  void SetDesigning(bool on);
  // Marks the start and the end of loading from a layout. Loaded() runs at the end.
  void BeginLoading() { state_.Include(TComponentStateItem::csLoading); }
  void EndLoading();
  // Leaves the loading state without Loaded(), after a load that failed.
  void CancelLoading() { state_.Exclude(TComponentStateItem::csLoading); }
  // The form that owns this component is scaled by M / D to the screen's resolution: components
  // that keep sizes in pixels scale them (controls do; see TControl). Nothing by default.
  virtual void ChangeScale(int /*M*/, int /*D*/) {}

 protected:
  virtual void Loaded() {}
  // Frees the owned components now (a derived destructor that must outlive them calls this).
  void DestroyOwned();
  // Destruction has begun: every tracked reference to this component reads null from now on.
  // Destructors that do work of their own call this first, so that nothing they set off can
  // reach the half-destroyed object through a reference; TComponent's destructor calls it too.
  void BeginDestruction();

 private:
  void InsertComponent(TComponent* c) { components_.push_back(c); }
  void RemoveComponent(TComponent* c);

  TComponent* owner_;
  std::string name_;
  int tag_ = 0;
  std::vector<TComponent*> components_;
  TComponentState state_;
  mutable std::shared_ptr<TTrackCell> trackCell_;
};

}  // namespace vcl
