#pragma once
// The editor's keys: a table from keys to editor commands, with the two-key commands that begin
// with Ctrl+K (blocks) and Ctrl+Q (quick movement, find and replace).

#include <cstdint>
#include <span>

#include "platform/editor/EditorCommands.h"
#include "platform/terminal/Keys.h"

namespace platform {

struct TKeyBinding {
  std::uint8_t Prefix;    // 0: a single key; else the prefix it follows (kpCtrlK, kpCtrlQ)
  TKeyCode Key;           // a key code; after a prefix, the upper-case letter
  std::uint16_t Command;  // an editor command; cmPrefixKey starts a prefix
  std::uint8_t NewPrefix; // with cmPrefixKey: the prefix it starts
  bool Selects;           // a movement that Shift turns into selecting
};

enum : std::uint8_t { kpNone = 0, kpCtrlK = 1, kpCtrlQ = 2 };

// The standard table.
std::span<const TKeyBinding> DefaultKeyBindings();

// Follows the keys of one editor: a prefix key is kept until the next key.
class TEditorKeyMap {
public:
  explicit TEditorKeyMap(std::span<const TKeyBinding> table = DefaultKeyBindings())
      : table_(table) {}
  // The binding of a key, or null; a prefix key gives its binding (cmPrefixKey) and waits.
  // After a prefix, a key that is not bound ends the prefix and gives null.
  const TKeyBinding* Translate(TKeyCode key);
  std::uint8_t Pending() const { return prefix_; }
  void Reset() { prefix_ = kpNone; }

private:
  std::span<const TKeyBinding> table_;
  std::uint8_t prefix_ = kpNone;
};

} // namespace platform
