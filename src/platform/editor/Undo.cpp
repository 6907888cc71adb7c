/*
 * Keeps the undo groups with the newest at the back, together with a running count of their text
 * bytes that lets the oldest be dropped in time.
 */
#include "platform/editor/Undo.h"

namespace platform {

TUndoGroup& TUndoList::Begin(TUndoKind kind, std::uint32_t cur, std::uint32_t selStart,
                             std::uint32_t selEnd) {
  TUndoGroup g;
  g.Kind = kind;
  g.CurPtr = cur;
  g.SelStart = selStart;
  g.SelEnd = selEnd;
  g.Serial = nextSerial_++;
  groups_.push_back(std::move(g));
  // Trimming takes groups from the front and spares the last, so the reference returned stays
  // valid.
  trim();
  return groups_.back();
}

void TUndoList::AddStep(TUndoStep step) {
  if (groups_.empty()) return;
  bytes_ += step.Removed.size() + step.Inserted.size();
  groups_.back().Steps.push_back(std::move(step));
  trim();
}

void TUndoList::Extend(const std::string& removed, const std::string& inserted) {
  if (groups_.empty() || groups_.back().Steps.empty()) return;
  TUndoStep& s = groups_.back().Steps.back();
  s.Removed += removed;
  s.Inserted += inserted;
  bytes_ += removed.size() + inserted.size();
}

// The list must not be empty: callers check Empty first.
TUndoGroup TUndoList::Pop() {
  TUndoGroup g = std::move(groups_.back());
  groups_.pop_back();
  // The bytes leave the count with the group, or trim would drop groups too early.
  for (auto& s : g.Steps) bytes_ -= s.Removed.size() + s.Inserted.size();
  return g;
}

void TUndoList::trim() {
  while (groups_.size() > 1 && (groups_.size() > MaxGroups || bytes_ > MaxBytes)) {
    for (auto& s : groups_.front().Steps) bytes_ -= s.Removed.size() + s.Inserted.size();
    groups_.pop_front();
  }
}

} // namespace platform
