// The root of the class tree: run-time class information and message dispatch by number.
#pragma once

#include "vcl/core/message.h"
#include "vcl/core/rtti.h"

namespace vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassInfo().Name(); }
  bool InheritsFrom(const TClassInfo& cls) const { return ClassInfo().InheritsFrom(cls); }

  // Finds the handler of msg.Msg in this class or its ancestors and calls it; else DefaultHandler.
  virtual void Dispatch(TMessage& msg);
  virtual void DefaultHandler(TMessage& msg);
};

// Objects with published properties.
class TPersistent : public TObject {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassInfo() const override { return StaticClass(); }
  // Copies the state of another object of a compatible class; false when it cannot.
  virtual bool Assign(const TPersistent& source);
};

// Declares the class-information members of a class; the .cpp defines StaticClass().
#define VCL_CLASS_INFO                           \
 public:                                         \
  static const ::vcl::TClassInfo& StaticClass(); \
  const ::vcl::TClassInfo& ClassInfo() const override { return StaticClass(); }

}  // namespace vcl
