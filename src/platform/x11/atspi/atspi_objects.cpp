#include "platform/x11/atspi/atspi_objects.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/x11/atspi/atspi_roles.h"
#include "platform/x11/atspi/text_boundaries.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

constexpr const char* kPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

constexpr const char* kInterfaceNames[] = {
    "org.a11y.atspi.Accessible",   "org.a11y.atspi.Application", "org.a11y.atspi.Component", "org.a11y.atspi.Text",
    "org.a11y.atspi.EditableText", "org.a11y.atspi.Value",       "org.a11y.atspi.Action",
};

using Interface = AtspiObjects::Interface;

// Any client may call: without this flag sd-bus would check each caller's credentials with a call
// to the bus that it waits for.
constexpr std::uint64_t kOpen = SD_BUS_VTABLE_UNPRIVILEGED;

AtspiObjects& Self(void* userdata) { return *static_cast<AtspiObjects*>(userdata); }

int Gone(sd_bus_error* error) { return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "The object is gone."); }

int Refused(sd_bus_error* error, const char* why) { return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, why); }

// Runs f(self, id, info) for the object a call is addressed to; UnknownObject when it is gone.
template <class F>
int WithObject(sd_bus_message* m, void* userdata, sd_bus_error* error, F&& f) {
  AtspiObjects& self = Self(userdata);
  const AccessibleId id = self.IdOf(sd_bus_message_get_path(m));
  const std::optional<AccessibleInfo> info = self.Describe(id);
  if (!info) return Gone(error);
  return f(self, id, *info);
}

template <class F>
int WithProperty(const char* path, void* userdata, sd_bus_error* error, F&& f) {
  AtspiObjects& self = Self(userdata);
  const std::optional<AccessibleInfo> info = self.Describe(path);
  if (!info) return Gone(error);
  return f(self, *info);
}

// A method's reply with containers, sent when complete.
class Reply {
 public:
  explicit Reply(sd_bus_message* call) { result_ = sd_bus_message_new_method_return(call, &reply_); }
  ~Reply() { sd_bus_message_unref(reply_); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  sd_bus_message* get() const { return reply_; }
  int& result() { return result_; }
  int Send() {
    if (result_ >= 0) result_ = sd_bus_send(nullptr, reply_, nullptr);
    return result_;
  }

 private:
  sd_bus_message* reply_ = nullptr;
  int result_ = 0;
};

// --- Text helpers ---------------------------------------------------------------------------

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  utf8::ForEach(utf8, [&out](char32_t c) { out += c; });
  return out;
}

std::string Encode(const std::u32string& text, int start, int end) {
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  end = std::clamp(end, start, static_cast<int>(text.size()));
  std::string out;
  for (int i = start; i < end; ++i) utf8::Append(out, text[static_cast<std::size_t>(i)]);
  return out;
}

int Count(const std::string& utf8) { return static_cast<int>(Decode(utf8).size()); }

// --- Accessible -----------------------------------------------------------------------------

int AccessibleProperty(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply,
                       void* userdata, sd_bus_error* error) {
  return WithProperty(path, userdata, error, [&](AtspiObjects& self, const AccessibleInfo& info) {
    const std::string_view name(property);
    if (name == "Name") return sd_bus_message_append(reply, "s", info.name.c_str());
    if (name == "Description") return sd_bus_message_append(reply, "s", info.description.c_str());
    if (name == "Parent") {
      return info.role == AccessibleRole::Application ? self.AppendDesktop(reply)
                                                      : self.AppendReference(reply, info.parent);
    }
    if (name == "ChildCount") return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(info.children.size()));
    if (name == "Locale") return sd_bus_message_append(reply, "s", "ru_RU");
    if (name == "AccessibleId") return sd_bus_message_append(reply, "s", std::to_string(info.id).c_str());
    return sd_bus_message_append(reply, "s", "");  // HelpText
  });
}

int GetChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t index = 0;
  if (int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < info.children.size();
    Reply reply(m);
    if (reply.result() >= 0) {
      reply.result() = self.AppendReference(reply.get(), inside ? info.children[static_cast<std::size_t>(index)] : 0);
    }
    return reply.Send();
  });
}

int GetChildren(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    Reply reply(m);
    int& r = reply.result();
    if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "(so)");
    for (AccessibleId child : info.children) {
      if (r >= 0) r = self.AppendReference(reply.get(), child);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
    return reply.Send();
  });
}

int GetIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId id, const AccessibleInfo& info) {
    std::int32_t index = -1;
    if (info.role != AccessibleRole::Application) {
      if (const std::optional<AccessibleInfo> parent = self.Describe(info.parent)) {
        const auto it = std::find(parent->children.begin(), parent->children.end(), id);
        if (it != parent->children.end()) index = static_cast<std::int32_t>(it - parent->children.begin());
      }
    }
    return sd_bus_reply_method_return(m, "i", index);
  });
}

int AppendRelation(AtspiObjects& self, sd_bus_message* reply, std::uint32_t type,
                   const std::vector<AccessibleId>& ids) {
  if (ids.empty()) return 0;
  int r = sd_bus_message_open_container(reply, 'r', "ua(so)");
  if (r >= 0) r = sd_bus_message_append(reply, "u", type);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(so)");
  for (AccessibleId id : ids) {
    if (r >= 0) r = self.AppendReference(reply, id);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int GetRelationSet(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    // AtspiRelationType: LABEL_FOR 1, LABELLED_BY 2, DESCRIPTION_FOR 17, DESCRIBED_BY 18.
    Reply reply(m);
    int& r = reply.result();
    if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "(ua(so))");
    if (r >= 0) r = AppendRelation(self, reply.get(), 1, info.labelFor);
    if (r >= 0) r = AppendRelation(self, reply.get(), 2, info.labelledBy);
    if (r >= 0) r = AppendRelation(self, reply.get(), 17, info.descriptionFor);
    if (r >= 0) r = AppendRelation(self, reply.get(), 18, info.describedBy);
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
    return reply.Send();
  });
}

int GetRole(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    return sd_bus_reply_method_return(m, "u", atspi::RoleOf(info).number);
  });
}

int GetRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    return sd_bus_reply_method_return(m, "s", atspi::RoleOf(info).name);
  });
}

int GetState(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    const std::array<std::uint32_t, 2> words = atspi::StateWords(info);
    return sd_bus_reply_method_return(m, "au", 2, words[0], words[1]);
  });
}

int GetAttributes(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    Reply reply(m);
    int& r = reply.result();
    if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "{ss}");
    if (r >= 0) r = sd_bus_message_append(reply.get(), "{ss}", "toolkit", "baudora");
    if (!info.live.empty()) {
      // Screen readers speak a live region's changes where the focus is not.
      if (r >= 0) r = sd_bus_message_append(reply.get(), "{ss}", "live", info.live.c_str());
      if (r >= 0) r = sd_bus_message_append(reply.get(), "{ss}", "container-live", info.live.c_str());
    }
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
    return reply.Send();
  });
}

int GetApplication(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo&) {
    Reply reply(m);
    if (reply.result() >= 0) reply.result() = self.AppendReference(reply.get(), self.Root());
    return reply.Send();
  });
}

int GetInterfaces(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    Reply reply(m);
    int& r = reply.result();
    if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "s");
    for (int i = 0; i < static_cast<int>(Interface::Count); ++i) {
      if (r >= 0 && self.Has(info, static_cast<Interface>(i)))
        r = sd_bus_message_append(reply.get(), "s", kInterfaceNames[i]);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
    return reply.Send();
  });
}

const sd_bus_vtable kAccessible[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("Description", "s", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", AccessibleProperty, 0, 0),
    SD_BUS_PROPERTY("HelpText", "s", AccessibleProperty, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, kOpen),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, kOpen),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, kOpen),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, kOpen),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, kOpen),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, kOpen),
    // The program speaks one language: its role names are English, as toolkits without
    // translations answer.
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, kOpen),
    SD_BUS_METHOD("GetState", "", "au", GetState, kOpen),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, kOpen),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, kOpen),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, kOpen),
    SD_BUS_VTABLE_END,
};

// --- Application ----------------------------------------------------------------------------

int ApplicationProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                        sd_bus_error*) {
  AtspiObjects& self = Self(userdata);
  const std::string_view name(property);
  if (name == "ToolkitName") return sd_bus_message_append(reply, "s", "baudora");
  if (name == "Version") return sd_bus_message_append(reply, "s", self.toolkitVersion().c_str());
  if (name == "AtspiVersion") return sd_bus_message_append(reply, "s", "2.1");
  return sd_bus_message_append(reply, "i", self.applicationId);  // Id
}

int SetApplicationId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
                     sd_bus_error*) {
  return sd_bus_message_read(value, "i", &Self(userdata).applicationId);
}

int GetLocale(sd_bus_message* m, void*, sd_bus_error*) {
  std::uint32_t category = 0;
  if (int r = sd_bus_message_read(m, "u", &category); r < 0) return r;
  return sd_bus_reply_method_return(m, "s", "ru_RU");
}

int Ignore(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

const sd_bus_vtable kApplication[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", ApplicationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Version", "s", ApplicationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AtspiVersion", "s", ApplicationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", ApplicationProperty, SetApplicationId, 0, kOpen),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, kOpen),
    // Events go out whoever listens.
    SD_BUS_METHOD("RegisterEventListener", "s", "", Ignore, kOpen),
    SD_BUS_METHOD("DeregisterEventListener", "s", "", Ignore, kOpen),
    SD_BUS_VTABLE_END,
};

// --- Component ------------------------------------------------------------------------------

int GetExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "u", &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    const Rect r = self.ExtentsIn(info, coordType);
    Reply reply(m);
    if (reply.result() >= 0)
      reply.result() = sd_bus_message_append(reply.get(), "(iiii)", r.left, r.top, r.Width(), r.Height());
    return reply.Send();
  });
}

int GetPosition(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "u", &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    const Rect r = self.ExtentsIn(info, coordType);
    return sd_bus_reply_method_return(m, "ii", r.left, r.top);
  });
}

int GetSize(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    return sd_bus_reply_method_return(m, "ii", info.extents.Width(), info.extents.Height());
  });
}

int Contains(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    return sd_bus_reply_method_return(m, "b", self.ExtentsIn(info, coordType).Contains({x, y}) ? 1 : 0);
  });
}

// The deepest shown descendant under the point, else none.
int GetAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    // The point on the screen, by the object's own offset in that coordinate type.
    const Rect own = self.ExtentsIn(info, coordType);
    const Point screen{x - own.left + info.extents.left, y - own.top + info.extents.top};
    AccessibleId found = 0;
    std::optional<AccessibleInfo> at = info;
    for (int depth = 0; at && depth < 64; ++depth) {
      AccessibleId next = 0;
      for (auto it = at->children.rbegin(); it != at->children.rend(); ++it) {
        const std::optional<AccessibleInfo> child = self.Describe(*it);
        if (child && (child->states & kAccShowing) && child->extents.Contains(screen)) {
          next = *it;
          at = child;
          break;
        }
      }
      if (!next) break;
      found = next;
    }
    Reply reply(m);
    if (reply.result() >= 0) reply.result() = self.AppendReference(reply.get(), found);
    return reply.Send();
  });
}

int GetLayer(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    // AtspiComponentLayer: POPUP 5, WINDOW 7, WIDGET 3.
    const bool popup = info.role == AccessibleRole::PopupMenu || info.role == AccessibleRole::ToolTip ||
                       info.role == AccessibleRole::List;
    return sd_bus_reply_method_return(m, "u", popup ? 5u : info.role == AccessibleRole::Frame ? 7u : 3u);
  });
}

int GetMDIZOrder(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "n", -1); }

int GrabFocus(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId id, const AccessibleInfo&) {
    return sd_bus_reply_method_return(m, "b", self.tree() && self.TreeToChange()->Focus(id) ? 1 : 0);
  });
}

int GetAlpha(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "d", 1.0); }

// The program places its controls itself.
int RefuseGeometry(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }

const sd_bus_vtable kComponent[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, kOpen),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint, kOpen),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, kOpen),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, kOpen),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, kOpen),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, kOpen),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, kOpen),
    SD_BUS_METHOD("GrabFocus", "", "b", GrabFocus, kOpen),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, kOpen),
    SD_BUS_METHOD("SetExtents", "iiiiu", "b", RefuseGeometry, kOpen),
    SD_BUS_METHOD("SetPosition", "iiu", "b", RefuseGeometry, kOpen),
    SD_BUS_METHOD("SetSize", "ii", "b", RefuseGeometry, kOpen),
    SD_BUS_METHOD("ScrollTo", "u", "b", RefuseGeometry, kOpen),
    SD_BUS_METHOD("ScrollToPoint", "uii", "b", RefuseGeometry, kOpen),
    SD_BUS_VTABLE_END,
};

// --- Text -----------------------------------------------------------------------------------

int TextProperty(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata,
                 sd_bus_error* error) {
  return WithProperty(path, userdata, error, [&](AtspiObjects&, const AccessibleInfo& info) {
    const AccessibleText text = info.text.value_or(AccessibleText{});
    if (std::string_view(property) == "CharacterCount") return sd_bus_message_append(reply, "i", Count(text.utf8));
    return sd_bus_message_append(reply, "i", text.caret);  // CaretOffset
  });
}

// Runs f(self, id, text as characters, the text) for a call to the Text interface.
template <class F>
int WithText(sd_bus_message* m, void* userdata, sd_bus_error* error, F&& f) {
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId id, const AccessibleInfo& info) {
    if (!info.text) return Gone(error);
    return f(self, id, Decode(info.text->utf8), *info.text);
  });
}

int GetText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    // -1: to the end.
                    const int last = end < 0 ? static_cast<int>(text.size()) : end;
                    return sd_bus_reply_method_return(m, "s", Encode(text, start, last).c_str());
                  });
}

int GetCharacterAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  if (int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    const bool inside = offset >= 0 && static_cast<std::size_t>(offset) < text.size();
                    return sd_bus_reply_method_return(
                        m, "i", inside ? static_cast<std::int32_t>(text[static_cast<std::size_t>(offset)]) : 0);
                  });
}

int ReplyPiece(sd_bus_message* m, const std::u32string& text, text_boundaries::Range range) {
  Reply reply(m);
  if (reply.result() >= 0) {
    reply.result() =
        sd_bus_message_append(reply.get(), "sii", Encode(text, range.start, range.end).c_str(), range.start, range.end);
  }
  return reply.Send();
}

int GetStringAtOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  std::uint32_t granularity = 0;
  if (int r = sd_bus_message_read(m, "iu", &offset, &granularity); r < 0) return r;
  if (granularity > 4) return Refused(error, "No such granularity.");
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    const auto range =
                        text_boundaries::AtOffset(text, offset, static_cast<text_boundaries::Granularity>(granularity));
                    return ReplyPiece(m, text, range);
                  });
}

text_boundaries::Range AtBoundary(const std::u32string& text, int offset, text_boundaries::Boundary boundary) {
  return text_boundaries::AtOffset(text, offset, boundary);
}

template <text_boundaries::Range (*Piece)(const std::u32string&, int, text_boundaries::Boundary)>
int GetTextByBoundary(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  std::uint32_t boundary = 0;
  if (int r = sd_bus_message_read(m, "iu", &offset, &boundary); r < 0) return r;
  if (boundary > 6) return Refused(error, "No such boundary.");
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    return ReplyPiece(m, text, Piece(text, offset, static_cast<text_boundaries::Boundary>(boundary)));
                  });
}

int SetCaretOffset(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  if (int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId id, const std::u32string& text, const AccessibleText&) {
                    // A caret is an empty selection.
                    const bool inside = offset >= 0 && static_cast<std::size_t>(offset) <= text.size();
                    return sd_bus_reply_method_return(
                        m, "b", inside && self.tree() && self.TreeToChange()->SetSelection(id, offset, offset) ? 1 : 0);
                  });
}

int GetNSelections(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string&, const AccessibleText& text) {
                    return sd_bus_reply_method_return(m, "i", text.selectionStart != text.selectionEnd ? 1 : 0);
                  });
}

int GetSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t index = 0;
  if (int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string&, const AccessibleText& text) {
                    if (index != 0 || text.selectionStart == text.selectionEnd)
                      return sd_bus_reply_method_return(m, "ii", 0, 0);
                    return sd_bus_reply_method_return(m, "ii", std::min(text.selectionStart, text.selectionEnd),
                                                      std::max(text.selectionStart, text.selectionEnd));
                  });
}

bool Select(AtspiObjects& self, AccessibleId id, const std::u32string& text, int start, int end) {
  const int length = static_cast<int>(text.size());
  if (start < 0 || end < 0 || start > length || end > length || !self.tree()) return false;
  return self.TreeToChange()->SetSelection(id, std::min(start, end), std::max(start, end));
}

int AddSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId id, const std::u32string& text, const AccessibleText& now) {
                    // A box holds one selection: a second one is refused.
                    const bool free = now.selectionStart == now.selectionEnd;
                    return sd_bus_reply_method_return(m, "b", free && Select(self, id, text, start, end) ? 1 : 0);
                  });
}

int SetSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t index = 0, start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "iii", &index, &start, &end); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId id, const std::u32string& text, const AccessibleText&) {
                    return sd_bus_reply_method_return(m, "b", index == 0 && Select(self, id, text, start, end) ? 1 : 0);
                  });
}

int RemoveSelection(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t index = 0;
  if (int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId id, const std::u32string&, const AccessibleText& now) {
                    const bool done = index == 0 && now.selectionStart != now.selectionEnd && self.tree() &&
                                      self.TreeToChange()->SetSelection(id, now.caret, now.caret);
                    return sd_bus_reply_method_return(m, "b", done ? 1 : 0);
                  });
}

// The program tells no glyph positions: a character or a range lies somewhere in its box.
int GetCharacterExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "iu", &offset, &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    const Rect r = self.ExtentsIn(info, coordType);
    return sd_bus_reply_method_return(m, "iiii", r.left, r.top, r.Width(), r.Height());
  });
}

int GetRangeExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  std::uint32_t coordType = 0;
  if (int r = sd_bus_message_read(m, "iiu", &start, &end, &coordType); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId, const AccessibleInfo& info) {
    const Rect r = self.ExtentsIn(info, coordType);
    return sd_bus_reply_method_return(m, "iiii", r.left, r.top, r.Width(), r.Height());
  });
}

int GetOffsetAtPoint(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "i", -1); }

int GetTextAttributes(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  if (int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    // One run of plain text.
                    return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, static_cast<std::int32_t>(text.size()));
                  });
}

int GetAttributeRun(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t offset = 0;
  int includeDefaults = 0;
  if (int r = sd_bus_message_read(m, "ib", &offset, &includeDefaults); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects&, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, static_cast<std::int32_t>(text.size()));
                  });
}

int GetAttributeValue(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "s", ""); }

int NoAttributes(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "a{ss}", 0); }

const sd_bus_vtable kText[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", TextProperty, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", TextProperty, 0, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", GetStringAtOffset, kOpen),
    SD_BUS_METHOD("GetText", "ii", "s", GetText, kOpen),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", SetCaretOffset, kOpen),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", GetTextByBoundary<text_boundaries::BeforeOffset>, kOpen),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", GetTextByBoundary<AtBoundary>, kOpen),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", GetTextByBoundary<text_boundaries::AfterOffset>, kOpen),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", GetCharacterAtOffset, kOpen),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", GetAttributeValue, kOpen),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", GetTextAttributes, kOpen),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", NoAttributes, kOpen),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", NoAttributes, kOpen),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", GetAttributeRun, kOpen),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", GetCharacterExtents, kOpen),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", GetRangeExtents, kOpen),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", GetOffsetAtPoint, kOpen),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, kOpen),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, kOpen),
    SD_BUS_METHOD("AddSelection", "ii", "b", AddSelection, kOpen),
    SD_BUS_METHOD("RemoveSelection", "i", "b", RemoveSelection, kOpen),
    SD_BUS_METHOD("SetSelection", "iii", "b", SetSelection, kOpen),
    SD_BUS_VTABLE_END,
};

// --- EditableText ---------------------------------------------------------------------------

// Every edit is a new text typed over the old one.
int Edit(sd_bus_message* m, void* userdata, sd_bus_error* error,
         std::u32string (*change)(std::u32string text, int a, int b, const std::u32string& added), int a, int b,
         const std::u32string& added) {
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId id, const std::u32string& text, const AccessibleText& now) {
                    const int length = static_cast<int>(text.size());
                    if (!now.editable || a < 0 || a > length || !self.tree())
                      return sd_bus_reply_method_return(m, "b", 0);
                    const std::u32string changed = change(text, a, std::clamp(b, a, length), added);
                    const bool done =
                        self.TreeToChange()->SetText(id, Encode(changed, 0, static_cast<int>(changed.size())));
                    return sd_bus_reply_method_return(m, "b", done ? 1 : 0);
                  });
}

std::u32string Replace(std::u32string, int, int, const std::u32string& added) { return added; }
std::u32string Insert(std::u32string text, int a, int, const std::u32string& added) {
  return text.insert(static_cast<std::size_t>(a), added);
}
std::u32string Erase(std::u32string text, int a, int b, const std::u32string&) {
  return text.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

int SetTextContents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const char* contents = nullptr;
  if (int r = sd_bus_message_read(m, "s", &contents); r < 0) return r;
  return Edit(m, userdata, error, Replace, 0, 0, Decode(contents));
}

int InsertText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t position = 0, length = 0;
  const char* added = nullptr;
  if (int r = sd_bus_message_read(m, "isi", &position, &added, &length); r < 0) return r;
  std::u32string text = Decode(added);
  if (length >= 0 && static_cast<std::size_t>(length) < text.size()) text.resize(static_cast<std::size_t>(length));
  return Edit(m, userdata, error, Insert, position, position, text);
}

int DeleteText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  return Edit(m, userdata, error, Erase, start, end, {});
}

int CopyText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  return WithText(m, userdata, error,
                  [&](AtspiObjects& self, AccessibleId, const std::u32string& text, const AccessibleText&) {
                    self.clipboard().SetText(Encode(text, start, end));
                    return sd_bus_reply_method_return(m, "");
                  });
}

int CutText(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  std::int32_t start = 0, end = 0;
  if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
  std::u32string cut;
  {
    const std::optional<AccessibleInfo> info = Self(userdata).Describe(sd_bus_message_get_path(m));
    if (info && info->text && info->text->editable) {
      const std::u32string text = Decode(info->text->utf8);
      cut = Decode(Encode(text, start, end));
    }
  }
  if (!cut.empty()) Self(userdata).clipboard().SetText(Encode(cut, 0, static_cast<int>(cut.size())));
  return Edit(m, userdata, error, Erase, start, end, {});
}

// Reading the clipboard would wait for its owner: pasting is the user's keys' work.
int PasteText(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }

const sd_bus_vtable kEditableText[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetTextContents", "s", "b", SetTextContents, kOpen),
    SD_BUS_METHOD("InsertText", "isi", "b", InsertText, kOpen),
    SD_BUS_METHOD("CopyText", "ii", "", CopyText, kOpen),
    SD_BUS_METHOD("CutText", "ii", "b", CutText, kOpen),
    SD_BUS_METHOD("DeleteText", "ii", "b", DeleteText, kOpen),
    SD_BUS_METHOD("PasteText", "i", "b", PasteText, kOpen),
    SD_BUS_VTABLE_END,
};

// --- Value ----------------------------------------------------------------------------------

int ValueProperty(sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
  return WithProperty(path, userdata, error, [&](AtspiObjects&, const AccessibleInfo& info) {
    const AccessibleValue value = info.value.value_or(AccessibleValue{});
    const std::string_view name(property);
    if (name == "MinimumValue") return sd_bus_message_append(reply, "d", value.minimum);
    if (name == "MaximumValue") return sd_bus_message_append(reply, "d", value.maximum);
    if (name == "MinimumIncrement") return sd_bus_message_append(reply, "d", value.step);
    if (name == "Text") return sd_bus_message_append(reply, "s", info.text ? info.text->utf8.c_str() : "");
    return sd_bus_message_append(reply, "d", value.current);  // CurrentValue
  });
}

int SetCurrentValue(sd_bus*, const char* path, const char*, const char*, sd_bus_message* value, void* userdata,
                    sd_bus_error* error) {
  double wanted = 0;
  if (int r = sd_bus_message_read(value, "d", &wanted); r < 0) return r;
  AtspiObjects& self = Self(userdata);
  const AccessibleId id = self.IdOf(path);
  if (!self.Describe(id)) return Gone(error);
  // A value the program refuses leaves the old one, to be read back: libatspi fails on an error
  // reply to a property's Set.
  if (self.tree()) self.TreeToChange()->SetValue(id, wanted);
  return 0;
}

const sd_bus_vtable kValue[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MinimumValue", "d", ValueProperty, 0, 0),
    SD_BUS_PROPERTY("MaximumValue", "d", ValueProperty, 0, 0),
    SD_BUS_PROPERTY("MinimumIncrement", "d", ValueProperty, 0, 0),
    SD_BUS_PROPERTY("Text", "s", ValueProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("CurrentValue", "d", ValueProperty, SetCurrentValue, 0, kOpen),
    SD_BUS_VTABLE_END,
};

// --- Action ---------------------------------------------------------------------------------

int ActionProperty(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error* error) {
  return WithProperty(path, userdata, error, [&](AtspiObjects&, const AccessibleInfo& info) {
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(info.actions.size()));  // NActions
  });
}

template <class F>
int WithAction(sd_bus_message* m, void* userdata, sd_bus_error* error, F&& f) {
  std::int32_t index = 0;
  if (int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
  return WithObject(m, userdata, error, [&](AtspiObjects& self, AccessibleId id, const AccessibleInfo& info) {
    if (index < 0 || static_cast<std::size_t>(index) >= info.actions.size()) return Refused(error, "No such action.");
    return f(self, id, info.actions[static_cast<std::size_t>(index)], index);
  });
}

int GetActionName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithAction(m, userdata, error, [&](AtspiObjects&, AccessibleId, const std::string& name, int) {
    return sd_bus_reply_method_return(m, "s", name.c_str());
  });
}

int GetActionEmpty(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithAction(m, userdata, error, [&](AtspiObjects&, AccessibleId, const std::string&, int) {
    return sd_bus_reply_method_return(m, "s", "");
  });
}

int GetActions(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithObject(m, userdata, error, [&](AtspiObjects&, AccessibleId, const AccessibleInfo& info) {
    Reply reply(m);
    int& r = reply.result();
    if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "(sss)");
    for (const std::string& name : info.actions) {
      if (r >= 0) r = sd_bus_message_append(reply.get(), "(sss)", name.c_str(), "", "");
    }
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
    return reply.Send();
  });
}

int DoAction(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  return WithAction(m, userdata, error, [&](AtspiObjects& self, AccessibleId id, const std::string&, int index) {
    return sd_bus_reply_method_return(m, "b", self.tree() && self.TreeToChange()->DoAction(id, index) ? 1 : 0);
  });
}

const sd_bus_vtable kAction[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", ActionProperty, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", GetActionEmpty, kOpen),
    SD_BUS_METHOD("GetName", "i", "s", GetActionName, kOpen),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", GetActionName, kOpen),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", GetActionEmpty, kOpen),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, kOpen),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, kOpen),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable* const kVtables[] = {kAccessible, kApplication, kComponent, kText, kEditableText, kValue, kAction};

// --- Cache ----------------------------------------------------------------------------------

// Clients ask a new application for its objects in bulk, and warn when it has no cache. Ours holds
// none: every object is asked afresh, so nothing a client keeps can go stale.
int GetItems(sd_bus_message* m, void*, sd_bus_error*) {
  Reply reply(m);
  int& r = reply.result();
  if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "((so)(so)(so)iiassusau)");
  if (r >= 0) r = sd_bus_message_close_container(reply.get());
  return reply.Send();
}

const sd_bus_vtable kCache[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

AtspiObjects::AtspiObjects(ClipboardService& clipboard, std::string toolkitVersion)
    : clipboard_(clipboard), toolkitVersion_(std::move(toolkitVersion)) {
  for (int i = 0; i < static_cast<int>(Interface::Count); ++i) registrations_[i] = {this, static_cast<Interface>(i)};
}

bool AtspiObjects::Export(sd_bus* bus, const std::string& uniqueName) {
  Withdraw();
  uniqueName_ = uniqueName;
  for (int i = 0; i < static_cast<int>(Interface::Count); ++i) {
    BusSlot slot;
    if (sd_bus_add_fallback_vtable(bus, slot.out(), kPrefix, kInterfaceNames[i], kVtables[i], Find,
                                   &registrations_[i]) < 0) {
      Withdraw();
      return false;
    }
    slots_.push_back(std::move(slot));
  }
  BusSlot cache;
  if (sd_bus_add_object_vtable(bus, cache.out(), "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", kCache, this) < 0) {
    Withdraw();
    return false;
  }
  slots_.push_back(std::move(cache));
  return true;
}

void AtspiObjects::Withdraw() {
  slots_.clear();
  uniqueName_.clear();
  desktopBus_.clear();
  desktopPath_.clear();
  applicationId = 0;
}

void AtspiObjects::SetDesktop(std::string bus, std::string path) {
  desktopBus_ = std::move(bus);
  desktopPath_ = std::move(path);
}

// sd-bus asks, for each interface, whether the path has it: the objects it finds get the calls.
int AtspiObjects::Find(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
  const auto* registration = static_cast<Registration*>(userdata);
  AtspiObjects& self = *registration->self;
  const std::optional<AccessibleInfo> info = self.Describe(path);
  if (!info || !self.Has(*info, registration->interface)) return 0;
  *found = &self;
  return 1;
}

AccessibleId AtspiObjects::Root() const { return tree_ ? tree_->Root() : 0; }

std::string AtspiObjects::PathOf(AccessibleId id) const {
  if (id == Root()) return kRootPath;
  return std::string(kPrefix) + "/" + std::to_string(id);
}

AccessibleId AtspiObjects::IdOf(const char* path) const {
  if (!path) return 0;
  const std::string_view p(path);
  if (p == kRootPath) return Root();
  const std::string_view prefix(kPrefix);
  if (!p.starts_with(prefix) || p.size() <= prefix.size() + 1 || p[prefix.size()] != '/') return 0;
  const std::string_view digits = p.substr(prefix.size() + 1);
  AccessibleId id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return id;
}

std::optional<AccessibleInfo> AtspiObjects::Describe(AccessibleId id) const {
  if (!tree_ || id == 0) return std::nullopt;
  return tree_->Describe(id);
}

bool AtspiObjects::Has(const AccessibleInfo& info, Interface interface) const {
  const bool application = info.role == AccessibleRole::Application;
  switch (interface) {
    case Interface::Accessible:
      return true;
    case Interface::Application:
      return application;
    case Interface::Component:
      return !application;
    case Interface::Text:
      return info.text.has_value();
    case Interface::EditableText:
      return info.text && info.text->editable;
    case Interface::Value:
      return info.value.has_value();
    case Interface::Action:
      return !info.actions.empty();
    case Interface::Count:
      break;
  }
  return false;
}

int AtspiObjects::AppendReference(sd_bus_message* m, AccessibleId id) const {
  if (id == 0) return sd_bus_message_append(m, "(so)", "", kNullPath);
  return sd_bus_message_append(m, "(so)", uniqueName_.c_str(), PathOf(id).c_str());
}

int AtspiObjects::AppendDesktop(sd_bus_message* m) const {
  if (desktopPath_.empty()) return AppendReference(m, 0);
  return sd_bus_message_append(m, "(so)", desktopBus_.c_str(), desktopPath_.c_str());
}

Rect AtspiObjects::ExtentsIn(const AccessibleInfo& info, std::uint32_t coordType) const {
  if (coordType == 0 || info.role == AccessibleRole::Application) return info.extents;
  // The window's (1): from the top-level window holding it; the parent's (2): from the parent.
  std::optional<AccessibleInfo> origin;
  AccessibleId up = info.parent;
  for (int depth = 0; up && depth < 64; ++depth) {
    origin = Describe(up);
    if (!origin || coordType == 2 || origin->parent == Root()) break;
    up = origin->parent;
  }
  if (coordType == 1 && info.parent == Root()) origin = info;  // a window is at its own origin
  if (!origin || origin->role == AccessibleRole::Application) return info.extents;
  return info.extents.Offset(-origin->extents.left, -origin->extents.top);
}

}  // namespace platform::x11
