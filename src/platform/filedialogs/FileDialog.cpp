/*
 * Lets the user choose a file from a list or by typing a name, a wildcard or a directory. The
 * dialog's Directory and WildCard are the shared state: the list is read from them, the info pane
 * shows them, and typed text is expanded against the directory. Each move of the focus in the list
 * is broadcast as cmFileFocused; the input line copies the name and the pane redraws. Valid takes
 * a wildcard or a directory as a move to another listing and refuses to close, while a file name
 * is checked and later handed over by GetData.
 */
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/views/App.h"
#include "platform/views/Palettes.h"

namespace platform {

namespace {

TEvent BroadcastEvent(std::uint16_t command) {
  TEvent e;
  e.What = evBroadcast;
  e.Message.Command = command;
  return e;
}

// stat follows links, so a link to a regular file counts as one.
bool IsRegular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat looks at the link itself, so a link whose target is missing still exists here. Valid then
// refuses it, because IsRegular fails for it.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpCase(x) == UpCase(y); });
}

// The extension a name without one gets: that of a wildcard "*.EXT" whose extension is not wild.
std::string DefaultExtension(const std::string& wildCard) {
  // "*.PAS" gives ".PAS". "*" and "*.P*" give nothing, and neither does a list such as
  // "*.PAS;*.INC", which has no single extension to offer.
  if (wildCard.find(';') != std::string::npos) return {};
  std::string dir, name, ext;
  FSplit(wildCard, dir, name, ext);
  if (ext.size() < 2 || IsWild(ext)) return {};
  return ext;
}

// Shortens a text to width cells, keeping its end behind "...".
std::string FitTail(const std::string& s, int width) {
  if (width <= 0) return {};
  if (static_cast<int>(s.size()) <= width) return s;
  // Three cells or fewer have no room for text beside the dots, so the dots are left out.
  if (width <= 3) return s.substr(s.size() - static_cast<std::size_t>(width));
  // "/home/user/" in 8 cells keeps its last 5 characters and becomes "...user/".
  return "..." + s.substr(s.size() - static_cast<std::size_t>(width - 3));
}

// Shortens a text to width cells, keeping its start before "...".
std::string FitHead(const std::string& s, int width) {
  if (width <= 0) return {};
  if (static_cast<int>(s.size()) <= width) return s;
  if (width <= 3) return s.substr(0, static_cast<std::size_t>(width));
  return s.substr(0, static_cast<std::size_t>(width - 3)) + "...";
}

std::string PadLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string PadRight(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  // A text of spaces alone has no first character to start from and gives an empty string.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

// ---- TFileInputLine ----

TFileInputLine::TFileInputLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
  // Without this bit in the mask the list's cmFileFocused would not be delivered here.
  EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  if (event.What != evBroadcast || event.Message.Command != cmFileFocused) return;
  if (State & sfSelected) return; // the user is typing here
  const auto* rec = static_cast<const TSearchRec*>(event.Message.InfoPtr);
  // The list sends null when it is empty; the text, often the wildcard, then stays.
  if (!rec) return;
  auto* dialog = dynamic_cast<TFileDialog*>(Owner);
  const std::string name = DisplayName(rec->Name);
  if (rec->IsDirectory())
    Data = name + "/" + (dialog ? dialog->WildCard : std::string());
  else
    Data = name;
  if (static_cast<int>(Data.size()) > MaxLen) Data = name; // shown whole, never cut
  SelectAll(false);
}

// ---- TFileList ----

TFileList::TFileList(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, 2, nullptr, vScrollBar) {
  SetRange(0);
}

bool TFileList::ReadDirectory(const std::string& dir, const std::string& wildcard,
                              std::string& error) {
  const bool ok = platform::ReadFileList(dir, wildcard, files_, error);
  // The letters typed so far belong to the old listing.
  search_.clear();
  Focused = TopItem = 0;
  SetRange(files_.Count());
  // An empty list has no item to focus, so the broadcast is sent directly. It carries null, and
  // the info pane redraws with "No matching files" or the error.
  if (Range > 0)
    FocusItem(0);
  else
    BroadcastFocused();
  DrawView();
  return ok;
}

const TSearchRec* TFileList::Rec(int item) const {
  return item >= 0 && item < files_.Count() ? files_.At(item) : nullptr;
}

const TSearchRec* TFileList::FocusedRec() const {
  return Range > 0 ? Rec(Focused) : nullptr;
}

void TFileList::BroadcastFocused() {
  // The cast only fits the record to Message's parameter; the receivers here read it as const. The
  // record still belongs to the list.
  Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchRec*>(FocusedRec()));
}

std::string TFileList::GetText(int item, int maxLen) {
  const TSearchRec* r = Rec(item);
  if (!r) return {};
  const std::string name = DisplayName(r->Name);
  return FitHead(r->IsDirectory() ? name + "/" : name, maxLen);
}

void TFileList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  BroadcastFocused();
}

void TFileList::SelectItem(int) {
  // The list does not open anything itself; the dialog turns this broadcast into a press of its
  // default button.
  Message(Owner, evBroadcast, cmFileDoubleClicked, this);
}

void TFileList::SetState(std::uint16_t state, bool enable) {
  TListViewer::SetState(state, enable);
  // The input line ignores broadcasts while it is selected, so the focused name is sent again when
  // the selection comes to the list.
  if ((state & sfSelected) && enable) BroadcastFocused();
}

void TFileList::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && (State & sfFocused)) {
    const std::uint8_t c = event.KeyDown.CharCode();
    const bool plain = (event.KeyDown.ShiftState & (kbCtrlShift | kbAltShift)) == 0;
    // Spaces, control codes and keys with Ctrl or Alt are left to the code below and the base
    // class.
    if (plain && c > ' ' && c != 127) {
      // Typing finds the first entry whose name begins with the letters typed so far.
      std::string wanted = search_ + static_cast<char>(c);
      for (int i = 0; i < files_.Count(); ++i) {
        const std::string name = DisplayName(files_.At(i)->Name);
        if (name.size() >= wanted.size() && SameNoCase(name.substr(0, wanted.size()), wanted)) {
          // The search grows only when a name matches. With "readme" found by "re", an 'x' is
          // swallowed and the search stays "re", so the user can go on with 'a'.
          search_ = wanted;
          FocusItemNum(i);
          break;
        }
      }
      ClearEvent(event);
      return;
    }
    if (event.KeyDown.KeyCode == kbBack && !search_.empty()) {
      // Shortens the search without moving the focus; the next letter searches again from the top
      // of the list.
      search_.pop_back();
      ClearEvent(event);
      return;
    }
    // Another key, such as an arrow, ends the search, and the next letter starts a new one.
    search_.clear();
  }
  TListViewer::HandleEvent(event);
}

// ---- TFileInfoPane ----

TFileInfoPane::TFileInfoPane(const TRect& bounds, TFileDialog* dialog)
    : TView(bounds), Dialog(dialog) {
  EventMask |= evBroadcast;
}

const TPalette* TFileInfoPane::GetPalette() const {
  // The colours of a dialog's static text, as the info pane of this family has them.
  return &palettes::StaticText;
}

// Row 0 shows the directory and wildcard, row 1 the error or the focused entry; further rows stay
// blank. Paths lose their start when too long, since their end tells more here, and other texts
// lose their end.
std::string TFileInfoPane::Line(int row, int width) const {
  if (!Dialog) return {};
  if (row == 0) {
    const std::string& d = Dialog->Directory;
    return FitTail(DisplayName(d == "/" ? d : d + "/") + Dialog->WildCard, width);
  }
  if (row != 1) return {};
  // An error comes before the entry, or a directory that could not be read would look like one
  // without matches.
  if (!Dialog->ErrorText.empty()) return FitHead(Dialog->ErrorText, width);
  const TSearchRec* r = Dialog->FileList ? Dialog->FileList->FocusedRec() : nullptr;
  if (!r) return FitHead("No matching files", width);
  std::string right;
  if (r->HasInfo) {
    right = PadLeft(r->IsDirectory() ? "Directory" : std::to_string(r->Size), 10) + "  " +
            PadRight(FormatFileDate(r->Time), 12) + " " + FormatFileTime(r->Time);
  } else {
    right = "cannot be examined";
  }
  // One cell is kept for the space between the name and the details: with 30 cells of details in a
  // width of 48, the name gets 17. When the details alone are too wide the name gets none and the
  // outer FitHead cuts the line.
  const int nameWidth = std::max(0, width - static_cast<int>(right.size()) - 1);
  const std::string name = DisplayName(r->IsDirectory() ? r->Name + "/" : r->Name);
  return FitHead(
      PadRight(FitHead(name, nameWidth), static_cast<std::size_t>(nameWidth)) + " " + right, width);
}

void TFileInfoPane::Draw() {
  const std::uint8_t color = MapColor(1);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    // The whole row is filled before the text is put in, so nothing of a longer earlier line
    // remains. The text keeps a margin of one cell on each side.
    b.MoveChar(0, ' ', color, Size.x);
    b.MoveStr(1, Line(y, Size.x - 2), color);
    WriteLine(0, y, Size.x, 1, b);
  }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // The event is not cleared, because other views in the dialog answer the same broadcast.
  if (event.What == evBroadcast && event.Message.Command == cmFileFocused) DrawView();
}

// ---- TFileDialog ----

TFileDialog::TFileDialog(std::string wildCard, std::string title, std::string inputName,
                         std::uint16_t options, std::uint8_t historyId)
    : TDialog(TRect(0, 0, 52, 20), std::move(title)), DialogOptions(options) {
  Options |= ofCentered;
  std::string reason, note;
  if (!GetCurDir(Directory, reason)) {
    Directory.assign(1, '/'); // start at the root
    note = "The current directory has gone: " + reason;
  }
  // A wildcard given with a directory lists that directory.
  std::string dir, name, ext;
  FSplit(Trimmed(wildCard), dir, name, ext);
  WildCard = name + ext;
  if (WildCard.empty()) WildCard = "*";
  if (!dir.empty() && IsDirectoryPath(ExpandAgainst(Directory, dir)))
    Directory = ExpandAgainst(Directory, dir);

  FileName = Insert(std::make_unique<TFileInputLine>(TRect(3, 3, 35, 4), MaxPathLen));
  FileName->Data = WildCard;
  Insert(std::make_unique<TLabel>(TRect(2, 2, 35, 3), inputName, FileName));
  Insert(std::make_unique<THistory>(TRect(35, 3, 38, 4), FileName, historyId));

  auto* bar = Insert(std::make_unique<TScrollBar>(TRect(34, 6, 35, 16)));
  FileList = Insert(std::make_unique<TFileList>(TRect(3, 6, 34, 16), bar));
  Insert(std::make_unique<TLabel>(TRect(2, 5, 10, 6), "~F~iles", FileList));

  // The buttons appear in this order when their option bit is set. The mask 0xFFFF of Cancel meets
  // any bit, so it appears whenever at least one option is given.
  struct TButtonDef {
    std::uint16_t option;
    const char* title;
    std::uint16_t command;
  } defs[] = {{fdOpenButton, "~O~pen", cmFileOpen},
              {fdOKButton, "O~K~", cmOK},
              {fdReplaceButton, "~R~eplace", cmFileReplace},
              {fdClearButton, "~C~lear", cmFileClear},
              {0xFFFF, "Cancel", cmCancel},
              {fdHelpButton, "~H~elp", cmHelp}};
  int count = 0;
  for (const auto& d : defs)
    if (options & d.option) ++count;
  // A button is two rows high. Up to four get a blank row between them; five or six are set close
  // together, the sixth ending at row 15, above the info pane.
  const int step = count > 4 ? 2 : 3;
  int y = 3;
  bool first = true;
  for (const auto& d : defs) {
    if (!(options & d.option)) continue;
    // The first button that does something with the file becomes the default one; Cancel and Help
    // are never chosen.
    const bool isDefault = first && d.command != cmCancel && d.command != cmHelp;
    Insert(std::make_unique<TButton>(TRect(38, y, 50, y + 2), d.title, d.command,
                                     isDefault ? bfDefault : bfNormal));
    if (isDefault) first = false;
    y += step;
  }

  InfoPane = Insert(std::make_unique<TFileInfoPane>(TRect(1, 17, 51, 19), this));
  if (!(options & fdNoLoadDir)) ReadDirectory();
  // Set after ReadDirectory, which clears ErrorText when it succeeds.
  if (!note.empty()) ErrorText = note;
}

bool TFileDialog::ReadDirectory() {
  // Set even when the read fails, so that SetData does not try the same directory again.
  loaded_ = true;
  std::string reason;
  if (FileList->ReadDirectory(Directory, WildCard, reason)) {
    ErrorText.clear();
  } else {
    ErrorText = "Cannot read this directory: " + reason;
  }
  if (InfoPane) InfoPane->DrawView();
  return ErrorText.empty();
}

// Returns false, with nothing changed, when dir is not a directory. An empty dir means the one
// listed now, and an empty wildcard keeps the present one. A directory that exists but cannot be
// read still gives true, with the reason in ErrorText.
bool TFileDialog::ChangeTo(const std::string& dir, const std::string& wildCard) {
  const std::string full = ExpandAgainst(Directory, dir.empty() ? "." : dir);
  if (!IsDirectoryPath(full)) return false;
  Directory = full;
  if (!wildCard.empty()) WildCard = wildCard;
  ReadDirectory();
  // Filled after the read, because focusing the first entry may have put that entry's name in the
  // line.
  FileName->Data = WildCard;
  FileName->SelectAll(true);
  // When the user is not in the input line, it goes back to showing the focused entry, as it does
  // when the focus moves.
  if (!(FileName->State & sfSelected)) FileList->BroadcastFocused();
  return true;
}

std::string TFileDialog::GetFileName() const {
  const std::string text = FileSystemName(Directory, Trimmed(FileName->Data));
  std::string full = ExpandAgainst(Directory, text);
  // What exists exactly as typed wins: a file "CALC" is not turned into "CALC.PAS" by the
  // wildcard.
  if (text.empty() || IsRegular(full) || IsDirectoryPath(full)) return full;
  std::string dir, name, ext;
  FSplit(full, dir, name, ext);
  if (ext.empty()) {
    const std::string def = DefaultExtension(WildCard);
    // With the wildcard "*.PAS", "calc" becomes "calc.PAS". If that is not there, the search below
    // still finds "CALC.PAS".
    if (!def.empty() && !name.empty()) {
      full += def;
      ext = def;
      if (IsRegular(full)) return full;
    }
  }
  // Not there as typed: the one entry of that name in other letter case, if there is one.
  std::vector<std::string> matches;
  TFileCollection all;
  std::string reason;
  // The directory part ends in a slash, which is removed for reading: "/src/" becomes "/src",
  // while the root stays "/".
  std::string folder = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
  if (ReadFileList(folder, "*", all, reason)) {
    const std::string wanted = name + ext;
    for (int i = 0; i < all.Count(); ++i)
      if (all.At(i)->Kind == TSearchRec::File && SameNoCase(all.At(i)->Name, wanted))
        matches.push_back(all.At(i)->Name);
  }
  // Two names that differ only in letter case leave no clear choice, so the path is then returned
  // as typed, as it is for a new file.
  if (matches.size() == 1) return dir + matches.front();
  return full;
}

void TFileDialog::GetData(void* rec) {
  // Valid refuses a longer path; should one come here all the same (cmFileClear), the record is
  // left empty rather than holding the start of a path.
  std::string name = GetFileName();
  if (static_cast<int>(name.size()) > MaxPathLen) name.clear();
  // The record must have room for MaxPathLen characters and the closing zero.
  auto* p = static_cast<char*>(rec);
  std::memcpy(p, name.data(), name.size());
  p[name.size()] = '\0';
}

void TFileDialog::SetData(const void* rec) {
  const char* p = static_cast<const char*>(rec);
  // strnlen stops at MaxPathLen, so a record without a closing zero is not read beyond that.
  const std::string text =
      DisplayName(std::string(p, strnlen(p, static_cast<std::size_t>(MaxPathLen))));
  FileName->Data = text;
  // A wildcard or directory is followed without messages. For a plain file name the list is read
  // here if the constructor was told not to load it.
  if (!FollowInput(Trimmed(text), false) && !loaded_) ReadDirectory();
  FileName->SelectAll(true);
}

// Returns true when the text is a wildcard or a directory, even if the move failed: it then is no
// file name and Valid must not accept it. With report false, failures stay silent.
bool TFileDialog::FollowInput(const std::string& shown, bool report) {
  if (shown.empty()) return false;
  const std::string text = FileSystemName(Directory, shown);
  std::string full = ExpandAgainst(Directory, text);
  if (IsWild(text)) {
    std::string dir, name, ext;
    FSplit(full, dir, name, ext);
    if (IsWild(dir)) {
      if (report) MessageBox("Wildcards are only allowed in the file name.", mfError | mfOKButton);
      return true;
    }
    // ChangeTo stands first so that the move is tried whether or not failures are reported.
    if (!ChangeTo(dir, DisplayName(name + ext)) && report)
      MessageBox("No such directory:\r" + DisplayName(dir), mfError | mfOKButton);
    return true;
  }
  if (IsDirectoryPath(full)) {
    ChangeTo(full, std::string());
    return true;
  }
  return false;
}

bool TFileDialog::Valid(std::uint16_t command) {
  // These commands need no usable file name, so they pass whatever the input line holds.
  if (command == cmValid || command == cmCancel || command == cmFileClear) return true;
  if (!TDialog::Valid(command)) return false;
  const std::string text = Trimmed(FileName->Data);
  if (text.empty()) return false;
  if (FollowInput(text, true)) {
    FileList->DrawView();
    // The move is the whole result: the dialog stays open on the new listing.
    return false;
  }
  const std::string full = GetFileName();
  std::string dir, name, ext;
  FSplit(full, dir, name, ext);
  // The directory must exist but the file need not, so a new name can be given.
  if (!IsDirectoryPath(dir)) {
    MessageBox("No such directory:\r" + DisplayName(dir), mfError | mfOKButton);
    return false;
  }
  if (Exists(full) && !IsRegular(full)) {
    MessageBox("Not a file:\r" + DisplayName(full), mfError | mfOKButton);
    return false;
  }
  // The full path may be longer than the typed text, as the directory and an extension are added.
  // GetData would return an empty record for such a path.
  if (static_cast<int>(full.size()) > MaxPathLen) {
    MessageBox("The full path is longer than " + std::to_string(MaxPathLen) + " characters:\r" +
                   DisplayName(full),
               mfError | mfOKButton);
    return false;
  }
  return true;
}

void TFileDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
    case cmFileOpen:
    case cmFileReplace:
    case cmFileClear:
      EndModal(event.Message.Command);
      ClearEvent(event);
      break;
    default:
      break;
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmFileDoubleClicked) {
    ClearEvent(event);
    // The double click is queued as cmDefault, so the default button acts on it as a separate
    // event once this one is done.
    PutEvent(BroadcastEvent(cmDefault));
  }
}

} // namespace platform
