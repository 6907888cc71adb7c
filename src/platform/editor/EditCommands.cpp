// The editor's commands: movement, typing, deleting, blocks, the clipboard.

#include <algorithm>

#include "platform/editor/Editor.h"
#include "platform/editor/Search.h"
#include "platform/text/TextCodec.h"

namespace platform {

namespace {

bool IsWordChar(char c) {
  return IsWordChar437(c);
}

bool IsLineEndChar(char c) {
  return c == '\r' || c == '\n';
}

} // namespace

// Skips the rest of the word at p, then whatever lies before the next word, but not beyond the
// line's end, which is a stop of its own. In "foo  bar" position 0 gives 5, and position 5 gives
// 8.
std::uint32_t TEditor::WordRight(std::uint32_t p) const {
  const TEditBuffer& b = buffer_;
  const std::uint32_t len = b.Length();
  if (p >= len) return len;
  if (b.LineEnd(p) == p) return b.NextChar(p); // at a line end: the start of the next line
  while (p < len && IsWordChar(b.At(p))) ++p;
  while (p < len && !IsWordChar(b.At(p)) && b.LineEnd(p) != p) ++p;
  return p;
}

// The mirror of WordRight: first the characters between words, then the word itself. In "foo  bar"
// position 8 gives 5, and position 5 gives 0.
std::uint32_t TEditor::WordLeft(std::uint32_t p) const {
  const TEditBuffer& b = buffer_;
  if (p == 0) return 0;
  if (b.LineStart(p) == p) return b.PrevChar(p); // at a line start: the end of the line before
  while (p > 0 && !IsWordChar(b.At(p - 1)) && !IsLineEndChar(b.At(p - 1))) --p;
  while (p > 0 && IsWordChar(b.At(p - 1))) --p;
  return p;
}

// Looks no further than p, so a break inside the indent does not double it: in a line indented by
// four blanks, a break after two copies two, and the other two move down with the rest of the
// line.
std::string TEditor::indentFor(std::uint32_t p) const {
  std::string indent;
  for (std::uint32_t q = buffer_.LineStart(p); q < p; ++q) {
    const char c = buffer_.At(q);
    if (c != ' ' && c != '\t') break;
    indent += c;
  }
  return indent;
}

bool TEditor::InsertText(std::string_view text, bool selectText) {
  // Only a selection the cursor is at is replaced; anything else stays and goes in at the cursor.
  if (!SelectionAtCursor()) return ReplaceRange(CurPtr, 0, text, selectText);
  return ReplaceRange(SelStart, SelEnd - SelStart, text, selectText);
}

// Brings line ends to CR LF, puts '?' for bytes from 0x80 up when AsciiOnly is set, and inserts
// the result in one piece. The replacements made here are added to the count handed in, and the
// notice tells the sum. An empty text counts as success.
bool TEditor::InsertPaste(std::string_view text, std::uint32_t replaced, bool tooLong) {
  // Every pasted character and line end counts at least one byte against the buffer's size:
  // what has more bytes than there is room for is refused at once.
  const std::uint32_t room =
      buffer_.Free() +
      (SelectionAtCursor() ? buffer_.SizeOf(SelStart, SelEnd - SelStart) : std::uint32_t{0});
  if (tooLong || TEditBuffer::SizeOf(text) > room) {
    typing_ = false;
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  std::string t;
  t.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR, an LF and a CR LF pair each become one CR LF: "a\rb\r\nc\n" gives three line ends, not
    // four.
    if (c == '\r' || c == '\n') {
      t += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (AsciiOnly && static_cast<unsigned char>(c) >= 0x80) {
      t += '?';
      ++replaced;
    } else {
      t += c;
    }
  }
  if (t.empty()) return true;
  typing_ = false;
  // The notice about replaced characters comes only after the text has gone in, so a refused paste
  // does not report any.
  if (!InsertText(t, false)) return false; // refused whole, the text as it was
  if (replaced > 0) {
    TPasteNotice notice{replaced, AsciiOnly};
    EditorDialog(edPasteReplaced, &notice);
  }
  return true;
}

bool TEditor::InsertFrom(TEditor* editor) {
  if (!editor) return false;
  // Text that goes into the clipboard is left selected there, because ClipPaste takes the
  // clipboard's selection and does nothing without one.
  return InsertText(editor->SelectedText(), IsClipboard());
}

void TEditor::DeleteSelect() {
  if (HasSelection()) ReplaceRange(SelStart, SelEnd - SelStart, {}, false);
}

bool TEditor::ClipCopy() {
  if (!Clipboard || IsClipboard() || !HasSelection()) return false;
  // The clipboard keeps what was copied before as long as there is room; when there is none,
  // it lets the older text go rather than refuse the copy.
  const TEditBuffer& clip = Clipboard->buffer_;
  // The clipboard's selected text counts as room, since an insert can replace it. With 200 free
  // and 50 selected, a block of 250 still fits beside the older text and one of 251 clears it
  // first.
  if (clip.SizeOf(Clipboard->SelStart, Clipboard->SelEnd - Clipboard->SelStart) + clip.Free() <
      buffer_.SizeOf(SelStart, SelEnd - SelStart))
    Clipboard->SetText({});
  return Clipboard->InsertFrom(this);
}

bool TEditor::ClipCut() {
  // The selection is deleted only once the clipboard has it; a failed copy leaves the text alone.
  if (!ClipCopy()) return false;
  DeleteSelect();
  return true;
}

bool TEditor::ClipPaste() {
  if (!Clipboard || IsClipboard() || !Clipboard->HasSelection()) return false;
  // Into a text of raw UTF-8 bytes goes only what keeps it UTF-8: the clipboard's bytes when they
  // are UTF-8 themselves (copied from such a text), else ASCII and '?'.
  if (AsciiOnly && !IsValidUtf8(Clipboard->SelectedText())) {
    typing_ = false;
    return InsertPaste(Clipboard->SelectedText());
  }
  return InsertFrom(Clipboard);
}

void TEditor::TypeChar(char c) {
  if (AsciiOnly && static_cast<unsigned char>(c) >= 0x80) {
    refuseChar({Cp437ToUnicode(static_cast<std::uint8_t>(c)), true});
    return;
  }
  // A selection at the cursor is replaced whole, whether Overwrite is on or not.
  if (SelectionAtCursor()) {
    InsertText(std::string_view(&c, 1), false);
    return;
  }
  std::uint32_t length = 0;
  // At a line end the character is inserted even in overwrite mode, or it would take the place of
  // the CR and break the line end.
  if (Overwrite && buffer_.LineEnd(CurPtr) != CurPtr) length = 1;
  ReplaceRange(CurPtr, length, std::string_view(&c, 1), false, TUndoKind::Typing);
}

void TEditor::moveLines(int lines, bool selecting) {
  // The column wanted is kept apart from the cursor's own: going down from column 40 through a
  // line of 10 characters comes out at column 40 again where the next line is long enough. A
  // negative value means that none is remembered.
  const int column = goalColumn_ >= 0 ? goalColumn_ : CurPos.x;
  const int target = std::clamp(curLine_ + lines, 0, static_cast<int>(buffer_.LineCount()) - 1);
  SetCurPtr(CharPtr(LinePtr(target), column), selecting);
  // Stored after the move, so that the next one starts from the wanted column and not from where a
  // short line put the cursor.
  goalColumn_ = column;
}

// Tells whether command is a block command, not whether it changed anything: one that finds no
// block to work on still returns true.
bool TEditor::blockCommand(std::uint16_t command) {
  switch (command) {
  case cmStartSelect:
    blockMark_ = CurPtr;
    blockMarked_ = true;
    // A start set before the end of an existing block keeps that end: with a block 10 to 20, a
    // start at 5 gives 5 to 20. With the cursor at 20 or beyond, only the mark is remembered until
    // an end is set.
    if (HasSelection() && CurPtr < SelEnd) {
      SetSelect(CurPtr, SelEnd, true);
      blockKept_ = true;
    } else {
      SetSelect(CurPtr, CurPtr, false);
    }
    return true;
  case cmEndSelect: {
    if (!blockMarked_ && !HasSelection()) return true;
    // A mark set by cmStartSelect goes before the start of the present selection. An end at or
    // before the start changes nothing.
    const std::uint32_t start = blockMarked_ ? blockMark_ : SelStart;
    if (start < CurPtr) {
      SetSelect(start, CurPtr, false);
      blockKept_ = true;
    }
    return true;
  }
  case cmHideSelect:
    blockMarked_ = false;
    SetSelect(CurPtr, CurPtr, false);
    return true;
  case cmDelBlock:
    DeleteSelect();
    blockMarked_ = false;
    return true;
  case cmCopyBlock:
    if (HasSelection()) {
      // Taken before the selection is collapsed, which would leave nothing to read. Collapsing it
      // keeps InsertText from replacing the block when the cursor is at it.
      const std::string text = SelectedText();
      SetSelect(CurPtr, CurPtr, false);
      if (InsertText(text, true)) blockKept_ = true;
    }
    return true;
  case cmMoveBlock:
    // With the cursor strictly inside the block there is no place to move it to; either edge is
    // allowed.
    if (HasSelection() && (CurPtr <= SelStart || CurPtr >= SelEnd)) {
      const std::string text = SelectedText();
      const std::uint32_t start = SelStart, len = SelEnd - SelStart;
      std::uint32_t target = CurPtr;
      // The delete and the insert run between one BeginAction and its EndAction, so a return added
      // between them has to end the action too.
      BeginAction();
      ReplaceRange(start, len, {}, false);
      // Text behind the block slides down once it is gone: with a block 10 to 20 and the cursor at
      // 30, the target becomes 20.
      if (target > start) target -= len;
      SetSelect(target, target, false);
      if (InsertText(text, true)) blockKept_ = true;
      EndAction();
    }
    return true;
  case cmBlockStart:
    // A mark without a block yet is where the block will start, so the cursor goes there.
    SetCurPtr(blockMarked_ && !HasSelection() ? blockMark_ : SelStart, false);
    return true;
  case cmBlockEnd:
    if (HasSelection()) SetCurPtr(SelEnd, false);
    return true;
  default:
    return false;
  }
}

// False means that the command is not one of the editor's; true says only that it was recognised,
// not that the text changed.
bool TEditor::ExecCommand(std::uint16_t command, bool selecting) {
  const TEditBuffer& b = buffer_;
  const bool keepColumn =
      command == cmLineUp || command == cmLineDown || command == cmPageUp || command == cmPageDown;
  // Any command but the four vertical ones forgets the wanted column, so the next move up or down
  // starts from the cursor's own.
  if (!keepColumn) goalColumn_ = -1;
  if (command != cmTab) typing_ = false; // typing goes on only with typed characters and tabs
  // A page is one line less than the window, so one line stays in sight: 24 lines for a height of
  // 25. At least 1 keeps a tiny window moving.
  const int page = std::max(1, Size.y - 1);
  switch (command) {
  case cmCharLeft:
    SetCurPtr(b.PrevChar(CurPtr), selecting);
    break;
  case cmCharRight:
    SetCurPtr(b.NextChar(CurPtr), selecting);
    break;
  case cmWordLeft:
    SetCurPtr(WordLeft(CurPtr), selecting);
    break;
  case cmWordRight:
    SetCurPtr(WordRight(CurPtr), selecting);
    break;
  case cmLineStart:
    SetCurPtr(b.LineStart(CurPtr), selecting);
    break;
  case cmLineEnd:
    SetCurPtr(b.LineEnd(CurPtr), selecting);
    break;
  case cmLineUp:
    moveLines(-1, selecting);
    break;
  case cmLineDown:
    moveLines(1, selecting);
    break;
  case cmPageUp:
    // The view moves by the same page as the cursor, which so keeps its row in the window except
    // near the ends of the text.
    Delta.y = std::max(0, Delta.y - page);
    moveLines(-page, selecting);
    break;
  case cmPageDown:
    // For a text shorter than the window Limit.y - Size.y is negative, so the bound at 0 has to
    // come last: 10 lines in a window of 25 give -15, then 0.
    Delta.y = std::max(0, std::min(Delta.y + page, Limit.y - Size.y));
    moveLines(page, selecting);
    break;
  case cmTextStart:
    SetCurPtr(0, selecting);
    break;
  case cmTextEnd:
    SetCurPtr(b.Length(), selecting);
    break;
  case cmWindowTop:
    SetCurPtr(CharPtr(LinePtr(Delta.y), CurPos.x), selecting);
    break;
  case cmWindowBottom:
    SetCurPtr(CharPtr(LinePtr(Delta.y + Size.y - 1), CurPos.x), selecting);
    break;
  case cmScrollUp:
  case cmScrollDown: {
    const int d = command == cmScrollUp ? -1 : 1;
    // Scrolling may go on until the last line is at the top of the window, further than cmPageDown
    // takes the view.
    Delta.y = std::clamp(Delta.y + d, 0, std::max(0, Limit.y - 1));
    // The cursor stays inside the window.
    if (curLine_ < Delta.y || curLine_ >= Delta.y + Size.y)
      SetCurPtr(CharPtr(LinePtr(std::clamp(curLine_, Delta.y, Delta.y + Size.y - 1)), CurPos.x),
                false);
    else
      Changed(false);
    break;
  }
  case cmSelectAll:
    SetSelect(0, b.Length(), false);
    break;
  case cmNewLine: {
    // The indent is read from the current line before the insert; the text and its indent then go
    // in as one edit.
    const std::string text = "\r\n" + (AutoIndent ? indentFor(CurPtr) : std::string());
    InsertText(text, false);
    break;
  }
  case cmTab:
    // A tab takes the same way as a typed character, overwrite mode included, which is why typing_
    // was left alone above.
    TypeChar('\t');
    break;
  case cmBackSpace:
    // Without a selection at the cursor, one character goes; PrevChar makes that both bytes of a
    // CR LF, so at a line start the two lines are joined.
    if (SelectionAtCursor())
      DeleteSelect();
    else if (CurPtr > 0)
      ReplaceRange(b.PrevChar(CurPtr), CurPtr - b.PrevChar(CurPtr), {}, false);
    break;
  case cmDelChar:
    if (SelectionAtCursor())
      DeleteSelect();
    else if (CurPtr < b.Length())
      ReplaceRange(CurPtr, b.NextChar(CurPtr) - CurPtr, {}, false);
    break;
  case cmDelWord:
    // At a line end WordRight gives the start of the next line, so the command joins the two lines
    // there.
    if (SelectionAtCursor())
      DeleteSelect();
    else
      ReplaceRange(CurPtr, WordRight(CurPtr) - CurPtr, {}, false);
    break;
  case cmDelWordLeft:
    // At a line start WordLeft gives the end of the line before, so here too the lines are joined.
    if (SelectionAtCursor())
      DeleteSelect();
    else
      ReplaceRange(WordLeft(CurPtr), CurPtr - WordLeft(CurPtr), {}, false);
    break;
  case cmDelStart:
    // This and the next two deletions go by the cursor's line alone and do not look at the
    // selection. The line end is kept here and in cmDelEnd.
    ReplaceRange(b.LineStart(CurPtr), CurPtr - b.LineStart(CurPtr), {}, false);
    break;
  case cmDelEnd:
    ReplaceRange(CurPtr, b.LineEnd(CurPtr) - CurPtr, {}, false);
    break;
  case cmDelLine: {
    // The line goes together with its line end. On the last line NextLine gives Length(), so the
    // line end before it stays and an empty last line remains.
    const std::uint32_t start = b.LineStart(CurPtr);
    ReplaceRange(start, b.NextLine(CurPtr) - start, {}, false);
    break;
  }
  case cmInsMode:
    Overwrite = !Overwrite;
    Changed(false);
    break;
  case cmIndentMode:
    AutoIndent = !AutoIndent;
    break;
  case cmCut:
    ClipCut();
    break;
  case cmCopy:
    ClipCopy();
    break;
  case cmPaste:
    ClipPaste();
    break;
  case cmClear:
    DeleteSelect();
    break;
  case cmUndo:
    Undo();
    break;
  case cmFind:
    Find();
    break;
  case cmReplace:
    Replace();
    break;
  case cmSearchAgain:
    DoSearchReplace();
    break;
  default:
    // Block commands are tried last, and only a command unknown to both switches is handed back to
    // the caller.
    if (!blockCommand(command)) return false;
    break;
  }
  return true;
}

} // namespace platform
