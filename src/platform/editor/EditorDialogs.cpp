/*
 * Turns an editor's requests into message boxes and modal dialogs and hands back the command that
 * closed them. StdEditorDialog picks the case by code and casts the untyped info pointer to the
 * type that code implies, so a caller must pass exactly that type. Plain reports go to small box
 * builders, while find and replace pack their fields into a TDataRecord, run the dialog on its
 * bytes and unpack them in the same order. The caller's strings and options are written only when
 * the answer is not cmCancel.
 */
#include "platform/editor/EditorDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/filedialogs/FileDialogs.h"
#include "platform/views/App.h"

namespace platform {

namespace {

// Sizes both the input lines and the string fields of the data record; the two must agree, or
// every field after the first string would be read from the wrong offset.
constexpr int kTextLen = 80;

// Dialog data: the fields one after the other, as the dialog's controls read and write them.
class TDataRecord {
public:
  // Each string takes maxLen + 1 bytes whatever its length, so later fields stay at fixed offsets.
  // With maxLen 80, "abc" is stored as 3 bytes and 78 zeros; a longer string is cut to 80 bytes
  // and still gets its zero.
  void PutString(const std::string& s, int maxLen) {
    std::string t = s.substr(0, static_cast<std::size_t>(maxLen));
    t.resize(static_cast<std::size_t>(maxLen) + 1, '\0');
    bytes_.insert(bytes_.end(), t.begin(), t.end());
  }
  // Copied byte by byte because the word need not be aligned: in the find record it begins at
  // offset 81.
  void PutWord(std::uint16_t v) {
    unsigned char b[2];
    std::memcpy(b, &v, 2);
    bytes_.insert(bytes_.end(), b, b + 2);
  }
  // Reads start at the front of the record and move at_ on by the whole field, so they must follow
  // the order of the Put calls. strnlen keeps the read inside the field even if no zero is found.
  std::string GetString(int maxLen) {
    const char* p = reinterpret_cast<const char*>(bytes_.data()) + at_;
    at_ += static_cast<std::size_t>(maxLen) + 1;
    return std::string(p, strnlen(p, static_cast<std::size_t>(maxLen)));
  }
  std::uint16_t GetWord() {
    std::uint16_t v;
    std::memcpy(&v, bytes_.data() + at_, 2);
    at_ += 2;
    return v;
  }
  // Take this pointer only after the last Put call, since a further one may reallocate the vector
  // and leave it dangling.
  void* Data() { return bytes_.data(); }

private:
  std::vector<unsigned char> bytes_;
  std::size_t at_ = 0;
};

// Uses two rows, the label on y and the input on y + 1, with the history button in the three
// columns to the right of the input. In a dialog 40 wide the input spans columns 3 to 33 and the
// button 34 to 36. The input goes in first because the label and the history both link to it.
TInputLine* AddInput(TDialog& d, int y, const std::string& label, std::uint8_t history) {
  auto* input =
      d.Insert(std::make_unique<TInputLine>(TRect(3, y + 1, d.Size.x - 6, y + 2), kTextLen));
  d.Insert(std::make_unique<TLabel>(TRect(2, y, d.Size.x - 4, y + 1), label, input));
  d.Insert(
      std::make_unique<THistory>(TRect(d.Size.x - 6, y + 1, d.Size.x - 3, y + 2), input, history));
  return input;
}

// Places the buttons from the lower right corner, so it suits dialogs of different heights: at 40
// by 11, OK begins at column 14 and Cancel at 26, both on row 8.
void AddButtons(TDialog& d) {
  const int y = d.Size.y - 3, x = d.Size.x - 26;
  d.Insert(std::make_unique<TButton>(TRect(x, y, x + 10, y + 2), "O~K~", cmOK, bfDefault));
  d.Insert(
      std::make_unique<TButton>(TRect(x + 12, y, x + 22, y + 2), "Cancel", cmCancel, bfNormal));
}

std::uint16_t Box(const std::string& text, std::uint16_t options) {
  return MessageBox(text, options);
}

// The most an editor holds, as the user reads it: "64 MiB".
std::string BufLimitText() {
  constexpr std::uint32_t kMiB = std::uint32_t{1} << 20;
  // The division below drops any remainder, so a limit that is not a whole number of MiB must fail
  // to compile rather than be shown too small.
  static_assert(MaxBufLength % kMiB == 0);
  return std::to_string(MaxBufLength / kMiB) + " MiB";
}

// Why a text takes only ASCII (TEditor::AsciiOnly).
constexpr const char* kAsciiOnlyWhy =
    "this UTF-8 file holds characters that code page 437 lacks and is kept as its raw bytes.";

// "Error writing file X." and, on a second line, the reason.
std::uint16_t FileErrorBox(const char* format, const void* info) {
  const auto* e = static_cast<const TEditorFileError*>(info);
  std::string text = FormatStr(format, {e ? e->FileName : std::string()});
  if (e && !e->Reason.empty()) text += "\r" + e->Reason;
  return Box(text, mfError | mfOKButton);
}

std::string CodePoint(char32_t u) {
  char buf[16];
  // Pads to at least four hex digits, and longer values keep all of theirs: 0xE9 gives U+00E9,
  // 0x1F600 gives U+1F600.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

std::uint16_t CharRefusedBox(const TCharRefusal& r) {
  // Tested first, as the reason is then the text's restriction and neither the character nor the
  // count is shown.
  if (r.AsciiOnly)
    return Box(std::string("Only ASCII can be typed here: ") + kAsciiOnlyWhy, mfError | mfOKButton);
  // A count of 0 is treated like 1, which also keeps Count - 1 below from wrapping round.
  if (r.Count <= 1)
    return Box(CodePoint(r.Char) + " has no code page 437 form and cannot be typed.",
               mfError | mfOKButton);
  const std::string more = r.Count == 2 ? std::string("one more character")
                                        : std::to_string(r.Count - 1) + " more characters";
  return Box(CodePoint(r.Char) + " and " + more +
                 " have no code page 437 form and cannot be typed.",
             mfError | mfOKButton);
}

std::uint16_t PasteNoticeBox(const TPasteNotice& n) {
  const std::string count = std::to_string(n.Replaced);
  const bool one = n.Replaced == 1;
  if (n.AsciiOnly)
    return Box(count +
                   (one ? " pasted character that is not ASCII was"
                        : " pasted characters that are not ASCII were") +
                   " replaced by ?: " + kAsciiOnlyWhy,
               mfInformation | mfOKButton);
  return Box(count +
                 (one ? " pasted character without a code page 437 form was"
                      : " pasted characters without a code page 437 form were") +
                 " replaced by ?.",
             mfInformation | mfOKButton);
}

// Yes, No or Cancel for one replacement, in a box above or below the cursor line.
std::uint16_t ReplacePrompt(const TPoint& cursor) {
  TProgram* app = TProgram::Application;
  if (!app) return cmCancel;
  app->InitViews();
  const int w = 40, h = 8;
  const int rows = app->Size.y, cols = app->Size.x;
  const int x = std::max(0, (cols - w) / 2);
  // A cursor in the upper half sends the box to the bottom, otherwise it goes near the top. On 25
  // rows, cursor row 5 gives y = 15 and cursor row 20 gives y = 2.
  const int y = cursor.y < rows / 2 ? std::max(1, rows - h - 2) : 2;
  auto d = std::make_unique<TDialog>(TRect(x, y, x + w, y + h), "Information");
  if (TProgram::DeskTop) {
    // The place was worked out in screen coordinates, like the cursor, and is converted to the
    // desktop's own here; the clamp keeps the box from starting left of or above the desktop.
    TPoint o = TProgram::DeskTop->MakeLocal({x, y});
    d->MoveTo(std::max(0, o.x), std::max(0, o.y));
  }
  d->Insert(std::make_unique<TStaticText>(TRect(3, 2, w - 3, 3), "\x03Replace this occurrence?"));
  d->Insert(std::make_unique<TButton>(TRect(3, 5, 13, 7), "~Y~es", cmYes, bfDefault));
  d->Insert(std::make_unique<TButton>(TRect(15, 5, 25, 7), "~N~o", cmNo, bfNormal));
  d->Insert(std::make_unique<TButton>(TRect(27, 5, 37, 7), "Cancel", cmCancel, bfNormal));
  return app->ExecuteDialog(std::move(d), nullptr);
}

} // namespace

std::unique_ptr<TDialog> CreateFindDialog() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 11), "Find");
  d->Options |= ofCentered;
  AddInput(*d, 2, "~T~ext to find", hiFindText);
  // The order of the items matters: the options word is passed as it is, so the first box stands
  // for efCaseSensitive (bit 0) and the second for efWholeWordsOnly (bit 1).
  d->Insert(std::make_unique<TCheckBoxes>(
      TRect(3, 5, 37, 7), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only"}));
  AddButtons(*d);
  return d;
}

std::unique_ptr<TDialog> CreateReplaceDialog() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 16), "Replace");
  d->Options |= ofCentered;
  AddInput(*d, 2, "~T~ext to find", hiFindText);
  AddInput(*d, 5, "~N~ew text", hiReplaceText);
  // Four items for the four lowest option bits, in order: case sensitive with replace all reads
  // back as 0x0001 + 0x0008 = 0x0009.
  d->Insert(std::make_unique<TCheckBoxes>(
      TRect(3, 8, 37, 12), std::vector<std::string>{"~C~ase sensitive", "~W~hole words only",
                                                    "~P~rompt on replace", "~R~eplace all"}));
  AddButtons(*d);
  return d;
}

std::uint16_t StdEditorDialog(int dialog, void* info) {
  TProgram* app = TProgram::Application;
  // Valid only for codes whose info is a string; a null info gives an empty name.
  const auto name = [&] { return info ? *static_cast<const std::string*>(info) : std::string(); };
  switch (dialog) {
  case edOutOfMemory:
    // A file too large to be loaded is named, with the limit, on a second line.
    return Box(std::string("Not enough memory for this operation.") +
                   (info ? "\r" + name() + " is larger than " + BufLimitText() + "." : ""),
               mfError | mfOKButton);
  case edReadError:
    return FileErrorBox("Error reading file %s.", info);
  case edWriteError:
    return FileErrorBox("Error writing file %s.", info);
  case edCreateError:
    return FileErrorBox("Error creating file %s.", info);
  case edCharRefused:
    if (!info) return cmCancel;
    return CharRefusedBox(*static_cast<const TCharRefusal*>(info));
  case edPasteReplaced:
    if (!info) return cmCancel;
    return PasteNoticeBox(*static_cast<const TPasteNotice*>(info));
  case edSaveModify:
    return Box(FormatStr("%s has been modified. Save?", {name()}), mfInformation | mfYesNoCancel);
  case edSaveUntitled:
    return Box("Save untitled file?", mfInformation | mfYesNoCancel);
  case edOverwrite:
    return Box(FormatStr("%s exists. Overwrite?", {name()}),
               mfConfirmation | mfYesButton | mfNoButton);
  case edAlreadyOpen:
    return Box(FormatStr("%s is open in another window.", {name()}), mfError | mfOKButton);
  case edSearchFailed:
    return Box("Search string not found.", mfError | mfOKButton);
  case edReplacePrompt:
    return ReplacePrompt(info ? *static_cast<const TPoint*>(info) : TPoint{});
  case edSaveAs: {
    // The file dialog, so that the user can look for the place; it gives the full path.
    if (!app || !info) return cmCancel;
    auto* file = static_cast<std::string*>(info);
    std::vector<char> path(TFileDialog::MaxPathLen + 1, '\0');
    const std::string start = file->empty() ? std::string("*.*") : *file;
    // Copies at most path.size() - 1 bytes, so the last zero of the buffer remains as terminator
    // however long the name is.
    std::copy_n(start.begin(), std::min(start.size(), path.size() - 1), path.begin());
    const std::uint16_t r = app->ExecuteDialog(
        std::make_unique<TFileDialog>("*.*", "Save file as", "~N~ame", fdOKButton, hiSaveAsName),
        path.data());
    if (r != cmCancel) *file = path.data();
    return r;
  }
  case edFind: {
    if (!app || !info) return cmCancel;
    auto* f = static_cast<TFindDialogRec*>(info);
    // The fields go in as the dialog's data lays them out, text then options. A text longer than
    // 80 bytes comes back shortened once the dialog is accepted.
    TDataRecord rec;
    rec.PutString(f->Find, kTextLen);
    rec.PutWord(f->Options);
    const std::uint16_t r = app->ExecuteDialog(CreateFindDialog(), rec.Data());
    if (r != cmCancel) {
      f->Find = rec.GetString(kTextLen);
      f->Options = rec.GetWord();
    }
    return r;
  }
  case edReplace: {
    if (!app || !info) return cmCancel;
    auto* f = static_cast<TReplaceDialogRec*>(info);
    // Both texts come before the options, which puts the new text at offset 81 and the options
    // word at 162; the reads below must keep this order.
    TDataRecord rec;
    rec.PutString(f->Find, kTextLen);
    rec.PutString(f->Replace, kTextLen);
    rec.PutWord(f->Options);
    const std::uint16_t r = app->ExecuteDialog(CreateReplaceDialog(), rec.Data());
    if (r != cmCancel) {
      f->Find = rec.GetString(kTextLen);
      f->Replace = rec.GetString(kTextLen);
      f->Options = rec.GetWord();
    }
    return r;
  }
  default:
    // An unknown code is answered like a cancelled dialog, without showing anything.
    return cmCancel;
  }
}

} // namespace platform
