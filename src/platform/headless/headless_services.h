// The desktop services of the headless backend: a clipboard that holds its text, and a
// notification area that keeps its icons like the shell and records every request for the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/clipboard_service.h"
#include "platform/tray_service.h"

namespace platform::headless {

// A screen reader's view for tests: the tree the program set, and, once a test says somebody
// listens, the events the program sent (as on a desktop, by default nobody does).
class HeadlessAccessibility final : public AccessibilityService {
 public:
  void SetTree(AccessibleTree* tree) override { tree_ = tree; }
  bool Listening() const override { return listening_; }
  void Notify(const AccessibleEvent& event) override { events_.push_back(event); }

  AccessibleTree* Tree() const { return tree_; }
  void SetListening(bool on) { listening_ = on; }
  const std::vector<AccessibleEvent>& Events() const { return events_; }
  void ClearEvents() { events_ = std::vector<AccessibleEvent>(); }

 private:
  AccessibleTree* tree_ = nullptr;
  bool listening_ = false;
  std::vector<AccessibleEvent> events_;
};

// The clipboard, and the selection that a middle click pastes (X11's PRIMARY), as plain texts;
// a test sets either as another program would.
class HeadlessClipboard final : public ClipboardService {
 public:
  void SetText(const std::string& utf8) override { text_ = utf8; }
  std::string Text() override { return text_; }
  bool MayHaveText() override { return !text_.empty(); }
  void SetSelectedText(const std::string& utf8) override {
    selected_ = utf8;
    ++selectedChanges_;
  }
  std::string SelectedText() override { return selected_; }
  // How often the program set the selection's text (withdrawing it included).
  int SelectedTextChanges() const { return selectedChanges_; }

 private:
  std::string text_;
  std::string selected_;
  int selectedChanges_ = 0;
};

struct TrayCall {
  enum class Kind { Add, Modify, Delete, Balloon };
  Kind kind = Kind::Add;
  WindowId owner = 0;
  std::uint32_t id = 0;
  IconImage icon;     // Add, Modify
  std::string tip;    // Add, Modify
  std::string title;  // Balloon
  std::string text;   // Balloon
  BalloonIcon balloonIcon = BalloonIcon::None;
  int timeoutMilliseconds = 0;
  bool result = false;
};

// Like the shell: an icon is added once, and only an existing icon can be changed, removed or
// carry a balloon. Without a tray host (SetTrayHost(false)) it is like a desktop whose notices
// are a service of their own: every icon is refused, and a balloon shows all the same.
class HeadlessTray final : public TrayService {
 public:
  // `windowExists` tells whether the backend has the window: only a window can own an icon.
  explicit HeadlessTray(std::function<bool(WindowId)> windowExists) : windowExists_(std::move(windowExists)) {}

  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Delete(WindowId owner, std::uint32_t id) override;
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds) override;

  const std::vector<TrayCall>& Calls() const { return calls_; }
  // Forgets the records and the memory they took.
  void ClearCalls() { calls_ = std::vector<TrayCall>(); }
  // False: there is no notification area and every call is refused.
  void SetAvailable(bool available) { available_ = available; }
  // False: no icon can be shown, but balloons are (as notices of their own).
  void SetTrayHost(bool present) { trayHost_ = present; }
  bool IconExists(WindowId owner, std::uint32_t id) const { return icons_.count({owner, id}) != 0; }
  // The window is gone: its icons go too, without a record or a report.
  void OwnerGone(WindowId owner) {
    std::erase_if(icons_, [owner](const auto& icon) { return icon.first == owner; });
  }

 private:
  bool Record(TrayCall call, bool result);

  std::function<bool(WindowId)> windowExists_;
  std::vector<TrayCall> calls_;
  std::set<std::pair<WindowId, std::uint32_t>> icons_;
  bool available_ = true;
  bool trayHost_ = true;
};

}  // namespace platform::headless
