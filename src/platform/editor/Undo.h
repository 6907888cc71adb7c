#pragma once
// The undo list of an editor: each user action is a group of replacements, undone last first.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

// One replacement: at Pos, Removed was taken out and Inserted put in.
struct TUndoStep {
  std::uint32_t Pos = 0;
  std::string Removed;
  std::string Inserted;
};

// Kinds of groups; typing into one place grows the last group instead of making a new one.
enum class TUndoKind : std::uint8_t { Edit, Typing };

struct TUndoGroup {
  TUndoKind Kind = TUndoKind::Edit;
  std::vector<TUndoStep> Steps;
  std::uint32_t CurPtr = 0, SelStart = 0, SelEnd = 0; // the cursor and selection before
  bool BlockKept = false; // the selection was a block kept away from the cursor
  std::uint64_t Serial = 0;
};

class TUndoList {
public:
  // Limits: groups kept, and bytes of text kept (enough for a few actions on a 4 MB grammar as a
  // whole); the oldest groups go first, the newest stays whatever its size.
  static constexpr std::size_t MaxGroups = 1000;
  static constexpr std::size_t MaxBytes = std::size_t{16} << 20;

  bool Empty() const { return groups_.empty(); }
  void Clear() {
    groups_.clear();
    bytes_ = 0;
  }
  TUndoGroup& Begin(TUndoKind kind, std::uint32_t cur, std::uint32_t selStart,
                    std::uint32_t selEnd);
  TUndoGroup* Last() { return groups_.empty() ? nullptr : &groups_.back(); }
  void AddStep(TUndoStep step);
  // Appends typed text to the last step of the last group (see TEditor's typing).
  void Extend(const std::string& removed, const std::string& inserted);
  TUndoGroup Pop();
  // The serial number of the newest group, 0 when there is none: compared with the one saved
  // with the file, it tells whether an undo brought the text back to the saved state.
  std::uint64_t TopSerial() const { return groups_.empty() ? 0 : groups_.back().Serial; }
  std::size_t Size() const { return groups_.size(); }
  // The bytes of text kept.
  std::size_t Bytes() const { return bytes_; }

private:
  void trim();
  std::deque<TUndoGroup> groups_;
  std::size_t bytes_ = 0;
  std::uint64_t nextSerial_ = 1;
};

} // namespace platform
