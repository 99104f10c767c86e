/*
 * Answers an MSAA client's questions about one object of the program's tree and passes the
 * client's requests on to that tree. An object holds the shared context, its id, and the top
 * object and window it belongs to, so answers about the tree come from a fresh Describe and a
 * vanished object is noticed on the next call. Calls that take a child id first turn it into a
 * target with Find, and related objects go out as new ones that New makes with the same top and
 * window. Requests passed to the tree also set the context's acted flag, which the service
 * collects.
 */
#include "platform/win32/msaa/msaa_object.h"

#include <charconv>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/win32/msaa/msaa_roles.h"
#include "platform/win32/wide_text.h"

namespace platform::win32::msaa {
namespace {

// Deeper than any window's tree: a parent chain longer than this is a loop.
constexpr int kMaxDepth = 64;

// Overwrites without VariantClear: under COM's rules an out VARIANT arrives uninitialised, and
// clearing it would release whatever its stray bits seemed to point to. The methods call this
// right after their null check, so a call that fails later leaves VT_EMPTY behind.
void SetEmpty(VARIANT* v) {
  std::memset(v, 0, sizeof(*v));
  v->vt = VT_EMPTY;
}

void SetLong(VARIANT* v, LONG value) {
  SetEmpty(v);
  v->vt = VT_I4;
  v->lVal = value;
}

// Hands over the caller's reference without an AddRef: New returns an object with one reference,
// and that one becomes the client's to release.
void SetObject(VARIANT* v, IDispatch* object) {
  SetEmpty(v);
  v->vt = VT_DISPATCH;
  v->pdispVal = object;
}

// COM interfaces have no virtual destructor: an object deletes itself in Release, never through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Accessible final : public IAccessible, public IOleWindow {
 public:
  Accessible(std::shared_ptr<MsaaContext> context, AccessibleId id, AccessibleId top, HWND window)
      : context_(std::move(context)), id_(id), top_(top), window_(window) {}
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  // --- IUnknown -----------------------------------------------------------------------------

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown is inherited twice, through IAccessible and IOleWindow, so a direct cast to it
    // would be ambiguous. It is answered with the IAccessible side each time, because COM clients
    // compare IUnknown pointers to tell whether two interfaces belong to one object.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (riid == __uuidof(IOleWindow) && id_ == top_) {
      // How clients find the window of a client object (WindowFromAccessibleObject).
      *out = static_cast<IOleWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count comes from the decrement's own result and stays in a local: after the delete,
    // references_ no longer exists to be read.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // --- IDispatch: clients call the methods directly ----------------------------------------

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Zero type infos agrees with the E_NOTIMPL of the other IDispatch methods: there is no late
    // binding here.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // --- IOleWindow ----------------------------------------------------------------------------

  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // --- IAccessible: the tree --------------------------------------------------------------

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const std::optional<AccessibleInfo> self = context_->Describe(id_);
    // Checked before the top case, so a form that is gone does not still hand out the system's
    // object around it.
    if (!self) return CO_E_OBJNOTCONNECTED;
    if (id_ == top_) {
      // The client area's parent is the system's object of the window around it.
      if (!context_->ole.createStdAccessibleObject) return S_FALSE;
      return context_->ole.createStdAccessibleObject(window_, OBJID_WINDOW, __uuidof(IDispatch),
                                                     reinterpret_cast<void**>(parent));
    }
    // Parent id 0 means there is none, which is told as S_FALSE with a null pointer.
    if (!self->parent) return S_FALSE;
    *parent = New(self->parent);
    return S_OK;
  }

  // The count is also the limit of the positive child ids that Find accepts: with 3 children, 1 to
  // 3.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    const std::optional<AccessibleInfo> self = context_->Describe(id_);
    if (!self) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<LONG>(self->children.size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    // CHILDID_SELF finds this object, which is not its own child. Any other target goes out as an
    // object with one reference for the client.
    if (target->id == id_) return E_INVALIDARG;
    *object = New(target->id);
    return S_OK;
  }

  // Moves from the object that start names, which may be this one or one below it. The id to go to
  // stays 0 when there is nowhere to go, and that becomes S_FALSE with an empty VARIANT.
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    SetEmpty(end);
    std::optional<AccessibleInfo> from;
    if (const HRESULT r = Find(start, from); r != S_OK) return r;
    AccessibleId to = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        if (!from->children.empty()) {
          to = direction == NAVDIR_FIRSTCHILD ? from->children.front() : from->children.back();
        }
        break;
      case NAVDIR_NEXT:
      case NAVDIR_PREVIOUS: {
        // Among the siblings in this window; the windows themselves are the system's to order.
        if (from->id == top_) break;
        // An object's place among its siblings is known only from the parent's child list, so it
        // is searched for there. With children 4, 7 and 9, next from 7 gives 9 and previous gives
        // 4; next from 9 leaves the target 0, since index 2 + 1 is not below the size 3.
        const std::optional<AccessibleInfo> parent = context_->Describe(from->parent);
        if (!parent) break;
        const auto& siblings = parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
          if (siblings[i] != from->id) continue;
          if (direction == NAVDIR_NEXT && i + 1 < siblings.size()) to = siblings[i + 1];
          if (direction == NAVDIR_PREVIOUS && i > 0) to = siblings[i - 1];
          break;
        }
        break;
      }
      default:
        // The spatial directions: not offered.
        return E_NOTIMPL;
    }
    if (!to) return S_FALSE;
    SetObject(end, New(to));
    return S_OK;
  }

  // Takes a point in screen pixels, as the extents are, and goes down one level a turn. A child
  // that reaches outside its parent is found only where the parent contains the point too.
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* at) override {
    if (!at) return E_POINTER;
    SetEmpty(at);
    std::optional<AccessibleInfo> hit = context_->Describe(id_);
    if (!hit) return CO_E_OBJNOTCONNECTED;
    const Point point{static_cast<int>(x), static_cast<int>(y)};
    if (!hit->extents.Contains(point)) return S_FALSE;
    // Down to the deepest object there; of overlapping siblings the later one, drawn on top.
    for (int depth = 0; depth < kMaxDepth; ++depth) {
      bool deeper = false;
      for (auto it = hit->children.rbegin(); it != hit->children.rend() && !deeper; ++it) {
        std::optional<AccessibleInfo> child = context_->Describe(*it);
        if (child && child->extents.Contains(point)) {
          hit = std::move(child);
          deeper = true;
        }
      }
      if (!deeper) break;
    }
    // When no child contains the point the answer is this object, named by CHILDID_SELF, since the
    // client already holds a pointer to it.
    if (hit->id == id_) {
      SetLong(at, CHILDID_SELF);
    } else {
      SetObject(at, New(hit->id));
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    SetEmpty(focus);
    if (!context_->Describe(id_)) return CO_E_OBJNOTCONNECTED;
    // The search starts here and goes down, so a focus elsewhere in the program gives S_FALSE.
    const AccessibleId focused = FindState(id_, kAccFocused, 0);
    if (!focused) return S_FALSE;
    if (focused == id_) {
      SetLong(focus, CHILDID_SELF);
    } else {
      SetObject(focus, New(focused));
    }
    return S_OK;
  }

  // Looks at direct children only and answers with the first selected one as a single object, so
  // no enumerator of several is needed.
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    SetEmpty(selection);
    const std::optional<AccessibleInfo> self = context_->Describe(id_);
    if (!self) return CO_E_OBJNOTCONNECTED;
    // The chosen item of a list or menu: one at most.
    for (AccessibleId child : self->children) {
      const std::optional<AccessibleInfo> info = context_->Describe(child);
      if (info && (info->states & kAccSelected)) {
        SetObject(selection, New(child));
        return S_OK;
      }
    }
    return S_FALSE;
  }

  // --- IAccessible: what an object is --------------------------------------------------------

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // WithText treats an empty string like a missing one, so an unnamed object answers S_FALSE and
    // a null string.
    return WithText(child, name, [](const AccessibleInfo& info) { return std::optional<std::string>(info.name); });
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    // A box's value is its text, as for the system's edit controls; a number without a text its
    // number.
    if (target->text) return Allocate(target->text->utf8, value);
    if (target->value) {
      char digits[32];
      // to_chars ignores the locale and writes the form that put_accValue reads back, such as 2.5
      // with a point. It adds no terminating zero, so the string is built from the two ends.
      const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), target->value->current);
      return Allocate(error == std::errc() ? std::string(digits, end) : std::string(), value);
    }
    // Neither a text nor a number, so the object has no value at all. An empty box differs: it
    // answers S_OK with an empty string.
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return WithText(child, description,
                    [](const AccessibleInfo& info) { return std::optional<std::string>(info.description); });
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    SetEmpty(role);
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    SetLong(role, RoleOf(*target));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    SetEmpty(state);
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    SetLong(state, StatesOf(*target));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    // No help is offered, yet going through WithText still checks the child id, so a wrong id or a
    // gone object gets the same error as in the other calls.
    return WithText(child, help, [](const AccessibleInfo&) { return std::optional<std::string>(); });
  }

  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return WithText(child, shortcut, [](const AccessibleInfo&) { return std::optional<std::string>(); });
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    const wchar_t* name = DefaultActionOf(*target);
    // The name is a constant, so it is copied into a BSTR: the client frees what it receives.
    if (!name) return S_FALSE;
    *action = context_->ole.sysAllocStringLen(name, static_cast<UINT>(std::wcslen(name)));
    return *action ? S_OK : E_OUTOFMEMORY;
  }

  // The outputs are zeroed before the lookup, so both a failure and an object that is not shown
  // leave an empty rectangle. The result is a corner and a size, not two corners.
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    // Already in screen pixels; empty for what is not shown.
    const Rect& r = target->extents;
    if (r.Empty()) return S_OK;
    *left = r.left;
    *top = r.top;
    *width = r.Width();
    *height = r.Height();
    return S_OK;
  }

  // --- IAccessible: requests, as the user's clicks and typing ------------------------------------

  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    // Only the focus flag is acted on. Selection flags alone are refused, and those combined with
    // it are ignored.
    if (!(flags & SELFLAG_TAKEFOCUS)) return DISP_E_MEMBERNOTFOUND;
    // The tree needs no null check in the requests: Find has just succeeded, and Describe finds
    // nothing once the tree is nullptr.
    const bool done = context_->tree->Focus(target->id);
    // Set whether or not the focus moved: the flag records that a request reached the program, not
    // that it succeeded.
    context_->acted = true;
    return done ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    if (target->actions.empty()) return DISP_E_MEMBERNOTFOUND;
    // Action 0 is the one DefaultActionOf names, so what runs is what get_accDefaultAction
    // announced.
    const bool done = context_->tree->DoAction(target->id, 0);
    context_->acted = true;
    return done ? S_OK : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    // A null BSTR means an empty string in COM, so it empties an editable box. For a number it is
    // refused below, as there are no digits to read.
    const std::string utf8 = value ? ToUtf8(std::wstring_view(value, std::wcslen(value))) : std::string();
    bool done = false;
    if (target->text && target->text->editable) {
      // Typed over the old text: the program recomputes as for typing.
      done = context_->tree->SetText(target->id, utf8);
    } else if (target->value) {
      // The whole string must be a number. Leading spaces are skipped, so " 12.5" gives 12.5, but
      // "12.5 " and "12,5" stop before the end and are refused before the tree is touched.
      double number = 0;
      const char* first = utf8.data();
      const char* last = first + utf8.size();
      while (first < last && *first == ' ') ++first;
      const auto [end, error] = std::from_chars(first, last, number);
      if (error != std::errc() || end != last) return E_INVALIDARG;
      done = context_->tree->SetValue(target->id, number);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    context_->acted = true;
    return done ? S_OK : E_FAIL;
  }

 private:
  // Private, so an object cannot live on the stack or be deleted from outside while clients hold
  // references; Release is the way it ends.
  ~Accessible() = default;

  IAccessible* New(AccessibleId id) const { return NewAccessible(context_, id, top_, window_); }

  // The object a child id names (see msaa_object.h).
  HRESULT Find(const VARIANT& child, std::optional<AccessibleInfo>& target) const {
    if (child.vt != VT_I4 && child.vt != VT_INT) return E_INVALIDARG;
    std::optional<AccessibleInfo> self = context_->Describe(id_);
    if (!self) return CO_E_OBJNOTCONNECTED;
    // Widened to 64 bits so that negating the lowest LONG below cannot overflow.
    const std::int64_t n = child.lVal;
    if (n == CHILDID_SELF) {
      target = std::move(self);
      return S_OK;
    }
    AccessibleId id = 0;
    if (n > 0) {
      // Positions count from 1: with children 12 and 15, n = 2 reads index 1 and finds 15, while n
      // = 3 is refused.
      if (static_cast<std::uint64_t>(n) > self->children.size()) return E_INVALIDARG;
      id = self->children[static_cast<std::size_t>(n - 1)];
    } else {
      // Undoes EventChildId: in a window whose top object is 3, an event for object 7 carries -7,
      // and a call on the top object with -7 looks up 7. IsBelow then keeps the call within this
      // object's own subtree.
      id = static_cast<AccessibleId>(-n);
      if (!IsBelow(id)) return E_INVALIDARG;
    }
    target = context_->Describe(id);
    return target ? S_OK : E_INVALIDARG;
  }

  // Climbs from id through its parents, one Describe a level, instead of searching the whole
  // subtree. The climb ends without a match at parent 0, which Describe answers with nothing, or
  // after kMaxDepth steps.
  bool IsBelow(AccessibleId id) const {
    std::optional<AccessibleInfo> info = context_->Describe(id);
    for (int depth = 0; info && depth < kMaxDepth; ++depth) {
      if (info->parent == id_) return true;
      info = context_->Describe(info->parent);
    }
    return false;
  }

  // The first object at or below id with the state, depth first.
  AccessibleId FindState(AccessibleId id, std::uint32_t state, int depth) const {
    const std::optional<AccessibleInfo> info = context_->Describe(id);
    // 0 can stand for "none found" because Describe never answers for that id. The depth limit
    // keeps a looping tree from recursing without end.
    if (!info || depth > kMaxDepth) return 0;
    // Tested before the children, so of two nested objects with the state the outer one is
    // returned.
    if (info->states & state) return id;
    for (AccessibleId child : info->children) {
      if (const AccessibleId found = FindState(child, state, depth + 1)) return found;
    }
    return 0;
  }

  // Relies on OleFunctions::Load having succeeded: the service makes its first object only after
  // StartCom, and further objects come from that one.
  HRESULT Allocate(const std::string& utf8, BSTR* out) const {
    const std::wstring wide = ToWide(utf8);
    *out = context_->ole.sysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // A text property: S_FALSE and no string when the object has none.
  template <class F>
  HRESULT WithText(const VARIANT& child, BSTR* out, F&& text) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::optional<AccessibleInfo> target;
    if (const HRESULT r = Find(child, target); r != S_OK) return r;
    const std::optional<std::string> utf8 = text(*target);
    if (!utf8 || utf8->empty()) return S_FALSE;
    return Allocate(*utf8, out);
  }

  // Shared with the service and kept alive by any object a client still holds. The service's
  // destructor sets the tree in it to nullptr, so later calls find nothing rather than a dangling
  // tree.
  std::shared_ptr<MsaaContext> context_;
  AccessibleId id_;
  // Equal to id_ for a window's client object. There get_accParent leaves the program's tree for
  // the system's object, and accNavigate offers no siblings.
  AccessibleId top_;
  HWND window_;
  // Starts at 1, the creator's reference: the service releases its own after lresultFromObject,
  // while the methods above pass theirs to the client.
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

}  // namespace

IAccessible* NewAccessible(std::shared_ptr<MsaaContext> context, AccessibleId id, AccessibleId top, HWND window) {
  return new Accessible(std::move(context), id, top, window);
}

}  // namespace platform::win32::msaa
