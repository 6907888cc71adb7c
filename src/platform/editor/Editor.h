#pragma once
// TEditor: a view that edits a text of up to 64 MiB (MaxBufLength, counted as a file with LF line
// ends holds it) of code page 437 bytes with CR LF line ends.
//
// The text lives in a gap buffer and is read in place through BufLen and BufChar. Keys reach the
// editor's commands through a table (KeyMap.h); Shift with a cursor key, or dragging the mouse,
// selects. The clipboard is an editor of its own (TEditor::Clipboard); cmUndo takes back the
// edits one action at a time. Everything the editor has to ask or report (an insertion that does
// not fit, the find and replace dialogs, the save prompts of a file editor) goes through the
// dialog hook EditorDialog, which the application sets (StdEditorDialog shows the standard
// dialogs; the default answers cmCancel to everything and shows nothing).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/editor/EditBuffer.h"
#include "platform/editor/EditorCommands.h"
#include "platform/editor/KeyMap.h"
#include "platform/editor/Undo.h"
#include "platform/views/Views.h"

namespace platform {

class TIndicator;
class TEditor;

// Gives the characters of the lines an editor draws colours of their own (the parts of a
// language). The editor tells it of every change of its text and asks it, for each line it
// draws, the colours of the bytes it shows; what it colours is its own business.
class TEditorColourer {
public:
  virtual ~TEditorColourer() = default;
  // The editor's palette while it is coloured: the editor's own two colours (normal, selected)
  // first, then those the colourer's colour numbers (3 and on) name.
  virtual const TPalette* Palette() const = 0;
  // Whether the editor's text is coloured now; when not, it is drawn in the normal colour.
  virtual bool Colours(const TEditor& editor) const = 0;
  // The colour numbers of the bytes [from, to) of line `line` (from 0), which begins at
  // lineStart (from <= to <= the text's length), into colours (to - from of them). The bytes
  // up to to + 1 may be read (a line end among them ends the line).
  virtual void ColourLine(const TEditor& editor, int line, std::uint32_t lineStart,
                          std::uint32_t from, std::uint32_t to, std::uint8_t* colours) = 0;
  // The text changed from pos on (the bytes before pos are as they were).
  virtual void TextChanged(std::uint32_t pos) = 0;
};

// What the find and replace dialogs show and give back (edFind, edReplace).
struct TFindDialogRec {
  std::string Find;
  std::uint16_t Options = 0; // efCaseSensitive, efWholeWordsOnly
};
struct TReplaceDialogRec {
  std::string Find;
  std::string Replace;
  std::uint16_t Options = 0; // the above, efPromptOnReplace, efReplaceAll
};

// What a file error reports (edReadError, edWriteError, edCreateError): the file and the
// system's reason ("Permission denied", "No space left on device", ...).
struct TEditorFileError {
  std::string FileName;
  std::string Reason;
};
// A typed character that was refused (edCharRefused): one without a code page 437 form, or one
// that is not ASCII in a text that takes only ASCII (AsciiOnly).
struct TCharRefusal {
  char32_t Char = 0;
  bool AsciiOnly = false;
  std::uint32_t Count = 1; // the refused characters typed in one go, Char the first of them
};
// A paste that went in with characters replaced by '?' (edPasteReplaced).
struct TPasteNotice {
  std::uint32_t Replaced = 0;
  bool AsciiOnly = false; // the text takes only ASCII
};

// The dialog hook: dialog is one of the ed* codes, info its argument (EditorCommands.h).
using TEditorDialog = std::function<std::uint16_t(int dialog, void* info)>;
// Shows nothing and answers cmCancel.
std::uint16_t DefEditorDialog(int dialog, void* info);
// The hook every editor uses; DefEditorDialog until the application installs another.
extern TEditorDialog EditorDialog;

// Widest line the horizontal scroll bar reaches without the cursor going further.
constexpr int MaxLineLength = 256;
// Tab stops every so many columns.
constexpr int TabSize = 8;

class TEditor : public TView {
public:
  TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
          TIndicator* indicator, std::uint32_t bufSize = MaxBufLength);
  ~TEditor() override;

  // ---- The text, read in place ----
  std::uint32_t BufLen() const { return buffer_.Length(); }
  char BufChar(std::uint32_t p) const { return buffer_.At(p); }
  // The most the text may hold, and what it holds, both counted as a file with LF line ends
  // holds a text (a line end counts one byte, see EditBuffer.h).
  std::uint32_t BufSize() const { return buffer_.Capacity(); }
  std::uint32_t TextSize() const { return buffer_.Size(); }
  // Changes the most the text may hold (not below what it holds).
  void SetBufSize(std::uint32_t size) { buffer_.SetCapacity(size); }
  const TEditBuffer& Buffer() const { return buffer_; }
  std::string Text() const { return buffer_.Text(); }
  std::string SelectedText() const { return buffer_.Copy(SelStart, SelEnd - SelStart); }
  // Replaces the whole text: cursor at the start, nothing selected, undo list emptied, not
  // modified. False (nothing changed) when it is larger than BufSize().
  bool SetText(std::string_view text);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  TIndicator* Indicator;
  std::uint32_t CurPtr = 0;               // the cursor
  std::uint32_t SelStart = 0, SelEnd = 0; // the selection [SelStart, SelEnd); the cursor at an end
  TPoint CurPos;                          // the cursor's column and line, from 0
  TPoint Delta;                           // the first column and line shown
  TPoint Limit;                           // columns and lines, for the scroll bars
  bool Modified = false;
  bool CanUndo = true;
  bool AutoIndent = false;
  bool Overwrite = false;
  bool IsValid = true; // false when the editor could not get its text (a file editor's load)
  // Only ASCII may be typed or pasted: the text is kept as raw bytes that are UTF-8 (a file with
  // characters code page 437 lacks), and a byte of the upper half would break that. Every change
  // then covers whole UTF-8 characters: an insertion inside one goes in before it, a deletion of
  // a part of one takes all of it, and inserted bytes that are not UTF-8 (a part of a character,
  // copied as a block) go in as ASCII and '?'.
  bool AsciiOnly = false;

  static TEditor* Clipboard;
  static std::string FindStr;
  static std::string ReplaceStr;
  static std::uint16_t EditorFlags;

  bool IsClipboard() const { return Clipboard == this; }
  bool HasSelection() const { return SelStart != SelEnd; }
  // A block marked with Ctrl+K B and Ctrl+K K stays marked while the cursor moves away from it;
  // typing then goes in at the cursor and lets the block go.
  bool BlockKept() const { return blockKept_ && HasSelection(); }

  // ---- Editing ----
  // Puts text at the cursor in place of the selection; the new text is selected when selectText,
  // else the cursor follows it. An insertion that does not fit is refused through the hook
  // (edOutOfMemory) and changes nothing.
  bool InsertText(std::string_view text, bool selectText);
  // Inserts the selection of another editor.
  bool InsertFrom(TEditor* editor);
  // Inserts pasted text (line ends as CR, LF or CR LF) at the cursor, in place of a selection
  // there, as one action. A paste that does not fit (or tooLong) is refused whole through the
  // hook (edOutOfMemory). replaced: characters already given as '?'; those and, in an AsciiOnly
  // text, every character that is not ASCII (given as '?' here) are reported once
  // (edPasteReplaced).
  bool InsertPaste(std::string_view text, std::uint32_t replaced = 0, bool tooLong = false);
  void DeleteSelect();
  bool ClipCopy();
  bool ClipCut();
  bool ClipPaste();
  // Takes back the last action.
  void Undo();
  bool UndoAvailable() const { return CanUndo && !undo_.Empty(); }
  // The bytes of text the undo list keeps (at most TUndoList::MaxBytes, or the last action's).
  std::size_t UndoBytes() const { return undo_.Bytes(); }
  // Selects [newStart, newEnd) with the cursor at its start (curStart) or end.
  void SetSelect(std::uint32_t newStart, std::uint32_t newEnd, bool curStart);
  // Moves the cursor; with extend, the selection stretches from its other end to p.
  void SetCurPtr(std::uint32_t p, bool extend);
  // Carries out one command (an editor command of EditorCommands.h or a standard one: cmCut,
  // cmCopy, cmPaste, cmClear, cmUndo, cmFind, cmReplace, cmSearchAgain); selecting: Shift was
  // held with a movement. False when the editor does not know the command.
  bool ExecCommand(std::uint16_t command, bool selecting);
  // A character typed at the cursor (overwriting in overwrite mode). In an AsciiOnly text a
  // character that is not ASCII is refused through the hook (edCharRefused).
  void TypeChar(char c);
  // True when the text is exactly the one last loaded or saved; Modified says the opposite.
  bool EqualsSaved() const;

  // ---- Find and replace ----
  // Searches forwards from the cursor and selects what it finds.
  bool Search(const std::string& findStr, std::uint16_t opts);
  void Find();
  void Replace();
  // Repeats the last search (or replace) with FindStr, ReplaceStr and EditorFlags.
  void DoSearchReplace();

  // ---- Lines and columns ----
  std::uint32_t LinePtr(int line) const; // the start of line (from 0), clamped to the text
  std::uint32_t CharPtr(std::uint32_t lineStart, int column) const;
  int CharColumn(std::uint32_t lineStart, std::uint32_t p) const;
  std::uint32_t WordLeft(std::uint32_t p) const;
  std::uint32_t WordRight(std::uint32_t p) const;

  // ---- View ----
  void ScrollTo(int x, int y);
  // Brings the cursor into view (centre: in the middle of the window when it was out of it).
  void TrackCursor(bool centre);
  // Lock/Unlock gather the redraws of several changes into one.
  void Lock() { ++lock_; }
  void Unlock();
  virtual void UpdateCommands();
  // Remembers that the text as it is now is the one saved in its file.
  void MarkSaved();
  // True when a selection is there to be replaced by what is typed: visibly selected, with the
  // cursor at one of its ends (not a block kept while the cursor moved away).
  bool SelectionAtCursor() const {
    return HasSelection() && !BlockKept() && (CurPtr == SelStart || CurPtr == SelEnd);
  }

  // The colourer of the text (a link; its owner keeps it while the editor lives), or null.
  void SetColourer(TEditorColourer* colourer);
  TEditorColourer* Colourer() const { return colourer_; }

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  bool Valid(std::uint16_t command) override;

protected:
  // Replaces [pos, pos + length) by text; the cursor follows the text, which is selected when
  // selectText. Refused through the hook when the result does not fit.
  bool ReplaceRange(std::uint32_t pos, std::uint32_t length, std::string_view text, bool selectText,
                    TUndoKind kind = TUndoKind::Edit);
  void BeginAction() { ++action_; }
  void EndAction();
  // Notes a change of the view; the redraw happens when nothing holds a lock.
  void Changed(bool track = true, bool centre = false);
  void DoUpdate();

private:
  void replaceRaw(std::uint32_t pos, std::uint32_t length, std::string_view text);
  // Sets Modified: whether the text differs from the one last loaded or saved.
  void updateModified();
  void setCurRaw(std::uint32_t p);
  void moveLines(int lines, bool selecting);
  void mouseSelect(TEvent& event);
  std::uint32_t mousePtr(TPoint global) const;
  // The colours of the colourer's colour numbers, as Draw looked them up.
  struct TLineColours {
    TEditorColourer* Colourer = nullptr;
    static constexpr int Count = 16;
    std::uint8_t Attr[Count] = {};
  };
  void formatLine(TDrawBuffer& b, int line, std::uint32_t p, std::uint8_t normal,
                  std::uint8_t selected, const TLineColours& colours) const;
  bool blockCommand(std::uint16_t command);
  // Says in one box (edCharRefused) that a typed character cannot go in, without losing the keys
  // typed behind it (see Editor.cpp).
  void refuseChar(TCharRefusal refusal);
  bool refuses(const TEvent& event) const;
  std::string indentFor(std::uint32_t p) const;

  TEditBuffer buffer_;
  TEditorColourer* colourer_ = nullptr;
  TEditorKeyMap keys_;
  TUndoList undo_;
  int curLine_ = 0;             // the line of CurPtr, kept as the cursor moves
  int goalColumn_ = -1;         // the column up and down keep to, -1 for the cursor's
  std::uint32_t blockMark_ = 0; // where Ctrl+K B put the block's start
  bool blockMarked_ = false;
  bool typing_ = false;    // the last action was typing, which the next may extend
  bool blockKept_ = false; // a block marked with Ctrl+K stays while the cursor moves
  std::string savedText_;  // the text as last loaded or saved
  // Bytes at the start and at the end known to be the same as in savedText_: a text of the same
  // length is compared only between them.
  std::uint32_t samePrefix_ = 0, sameSuffix_ = 0;
  static constexpr std::uint32_t kNoPos = 0xFFFFFFFF;
  // A position where the text is known to differ from savedText_ (kNoPos: none known).
  std::uint32_t knownDiff_ = kNoPos;
  // The start of a line found last (Line -1: none), kept until a change before it.
  struct TLineMark {
    int Line = -1;
    std::uint32_t Ptr = 0;
  };
  mutable TLineMark lineMark_;
  int lock_ = 0;
  int action_ = 0;
  bool actionGroup_ = false; // an undo group is open for the current action
  bool pending_ = false, pendingTrack_ = false, pendingCentre_ = false;
  bool settingBars_ = false;
};

} // namespace platform
