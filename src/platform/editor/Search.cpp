// Find, replace and search again.

#include "platform/editor/Search.h"

#include "platform/editor/Editor.h"

namespace platform {

char UpCase437(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and match none of the cases; the
  // cast prevents that. A byte without a pair in the list comes back unchanged.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  switch (u) {
  case 0x87:
    return '\x80'; // ç Ç
  case 0x81:
    return '\x9A'; // ü Ü
  case 0x82:
    return '\x90'; // é É
  case 0x84:
    return '\x8E'; // ä Ä
  case 0x86:
    return '\x8F'; // å Å
  case 0x91:
    return '\x92'; // æ Æ
  case 0x94:
    return '\x99'; // ö Ö
  case 0xA4:
    return '\xA5'; // ñ Ñ
  default:
    return c;
  }
}

bool IsWordChar437(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         (u >= 0x80 && u <= 0xA5) || u == 0xE1;
}

std::uint32_t FindText(const TEditBuffer& buffer, std::uint32_t from, std::string_view pattern,
                       std::uint16_t opts) {
  const std::uint32_t len = buffer.Length();
  const auto n = static_cast<std::uint32_t>(pattern.size());
  // Leaving here for an empty pattern also keeps pattern[0] below from being read when there is
  // none.
  if (n == 0 || n > len) return NotFound;
  const bool exact = opts & efCaseSensitive;
  const bool whole = opts & efWholeWordsOnly;
  const char first = exact ? pattern[0] : UpCase437(pattern[0]);
  // The bytes a match may begin with: the first character, and its other case.
  char other = first;
  // For 'A' this finds 'a', for 0x80 it finds 0x87. A character without another case leaves other
  // equal to first.
  if (!exact)
    for (int c = 0; c < 256; ++c)
      if (static_cast<char>(c) != first && UpCase437(static_cast<char>(c)) == first)
        other = static_cast<char>(c);
  for (std::uint32_t p = from; p + n <= len; ++p) {
    // FindChar may move p beyond what the loop condition checked, so the room for the rest of the
    // pattern is tested again before At reads it.
    p = buffer.FindChar(p, first, other);
    if (p + n > len) break;
    std::uint32_t i = 1;
    // The first byte is already matched, so the comparison starts at the second.
    for (; i < n; ++i) {
      const char a = buffer.At(p + i);
      if (exact ? a != pattern[i] : UpCase437(a) != UpCase437(pattern[i])) break;
    }
    if (i < n) continue;
    // The start and the end of the text count as word limits. Looking for "cat" in "concat cat",
    // the match at 3 is dropped because 'n' stands before it, and the one at 7 is returned.
    if (whole && ((p > 0 && IsWordChar437(buffer.At(p - 1))) ||
                  (p + n < len && IsWordChar437(buffer.At(p + n)))))
      continue;
    return p;
  }
  return NotFound;
}

// Searches from the cursor to the end of the text without wrapping round. On failure the cursor
// and the selection are left alone.
bool TEditor::Search(const std::string& findStr, std::uint16_t opts) {
  const std::uint32_t p = FindText(buffer_, CurPtr, findStr, opts);
  if (p == NotFound) return false;
  SetSelect(p, p + static_cast<std::uint32_t>(findStr.size()), false);
  Changed(true, true);
  return true;
}

void TEditor::Find() {
  TFindDialogRec rec{FindStr, static_cast<std::uint16_t>(EditorFlags & 0x03)};
  if (EditorDialog(edFind, &rec) == cmCancel) return;
  FindStr = rec.Find;
  // efDoReplace is not carried over from an earlier Replace, so DoSearchReplace stops at the first
  // match.
  EditorFlags = static_cast<std::uint16_t>((rec.Options & (efCaseSensitive | efWholeWordsOnly)) |
                                           (EditorFlags & (efBackupFiles | efPromptOnReplace)));
  DoSearchReplace();
}

void TEditor::Replace() {
  TReplaceDialogRec rec{FindStr, ReplaceStr, static_cast<std::uint16_t>(EditorFlags & 0x0F)};
  if (EditorDialog(edReplace, &rec) == cmCancel) return;
  FindStr = rec.Find;
  ReplaceStr = rec.Replace;
  // The backup flag is carried over from the old flags; without that a replace would turn off the
  // backups SaveFile makes.
  EditorFlags = static_cast<std::uint16_t>((rec.Options & 0x0F) | efDoReplace |
                                           (EditorFlags & efBackupFiles));
  DoSearchReplace();
}

void TEditor::DoSearchReplace() {
  const std::uint16_t flags = EditorFlags;
  bool found = false;
  BeginAction(); // a replace-all is undone as one
  for (;;) {
    if (!Search(FindStr, flags)) {
      // Running out of matches after at least one was found is the normal end of a replace-all and
      // is not reported.
      if (!found) EditorDialog(edSearchFailed, nullptr);
      break;
    }
    found = true;
    if (!(flags & efDoReplace)) break;
    std::uint16_t answer = cmYes;
    if (flags & efPromptOnReplace) {
      // The match is shown before the question.
      DoUpdate();
      TPoint cursor = MakeGlobal({CurPos.x - Delta.x, CurPos.y - Delta.y});
      answer = EditorDialog(edReplacePrompt, &cursor);
    }
    if (answer == cmCancel) break;
    // A failed insertion ends the loop, since going on could meet the same match again.
    if (answer == cmYes && !InsertText(ReplaceStr, false)) break;
    // A refused match is left by collapsing the selection at its end, so the next round searches
    // behind it.
    if (answer == cmNo) SetSelect(SelEnd, SelEnd, false);
    if (!(flags & efReplaceAll)) break;
  }
  EndAction();
}

} // namespace platform
