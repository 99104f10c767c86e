#include "vcl/core/object.h"

namespace vcl {

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr);
  return info;
}

void TObject::Dispatch(TMessage& msg) {
  if (const TMessageHandler* handler = ClassInfo().FindMessageHandler(msg.Msg)) {
    (*handler)(*this, msg);
  } else {
    DefaultHandler(msg);
  }
}

void TObject::DefaultHandler(TMessage&) {}

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info("TPersistent", &TObject::StaticClass());
  return info;
}

bool TPersistent::Assign(const TPersistent&) { return false; }

}  // namespace vcl
