/*
 * Lets the user choose a directory from a tree or by name and makes it the current one. The list
 * box builds its rows anew for each directory it enters, and tells its owner with the broadcast
 * cmDirFocused when the focus or the directory changes; the dialog then refreshes the input line
 * and the status text. Chdir and Revert go through ShowDirectory, which loads the list first
 * because the other fields are filled from it. The process changes directory only when Valid
 * accepts cmOK, so browsing and cancelling leave it where it was.
 */
#include <algorithm>

#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"
#include "platform/views/App.h"

namespace platform {

namespace {
// Deeper levels of the tree are drawn with the indentation of this one.
constexpr int kMaxIndentLevel = 10;

// Two spaces for each level up to the limit: level 3 gives 6, level 14 gives 20 as level 10 does.
std::string Indent(int level) {
  return std::string(static_cast<std::size_t>(2 * std::min(level, kMaxIndentLevel)), ' ');
}
} // namespace

// ---- TDirListBox ----

TDirListBox::TDirListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, 1, nullptr, vScrollBar) {
  SetRange(0);
}

void TDirListBox::NewDirectory(const std::string& dir) {
  dir_ = FExpand(dir);
  entries_.clear();
  // The ancestors, the root first, and the directory itself.
  std::vector<std::string> parts;
  for (std::size_t i = 1; i < dir_.size();) {
    // min turns "not found" into the end of the path. For "/usr/local" the parts are "usr" (1 to
    // 4) and "local" (5 to 10); the root "/" gives none.
    const std::size_t j = std::min(dir_.find('/', i), dir_.size());
    parts.push_back(dir_.substr(i, j - i));
    i = j + 1;
  }
  std::vector<std::string> children;
  // A failed read does not stop here: the rows of the ancestors are still built, so the user can
  // go back up.
  if (!ReadSubdirectories(dir_, children, ErrorText))
    ErrorText = "Cannot read this directory: " + ErrorText;
  entries_.push_back({"/", "/"});
  std::string path;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    path += "/" + parts[i];
    const bool last = i + 1 == parts.size();
    // A part with rows beneath it gets the first branch. The directory itself, when it has no
    // children, gets the closing one that also marks the last child.
    const char* branch = (!last || !children.empty()) ? "\xC0\xC4\xC2" : "\xC0\xC4\xC4";
    entries_.push_back({path, Indent(static_cast<int>(i)) + branch + DisplayName(parts[i])});
  }
  // Taken before the children are added, so it is the row of the directory itself: 2 for
  // "/usr/local", after "/" and "usr". The root row is always there, so it is never negative.
  const int current = static_cast<int>(entries_.size()) - 1;
  const std::string childIndent = Indent(static_cast<int>(parts.size()));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const char* branch = i + 1 < children.size() ? "\xC3\xC4\xC4" : "\xC0\xC4\xC4";
    // The root already ends in a slash; joining it like the others would give "//bin".
    entries_.push_back({dir_ == "/" ? "/" + children[i] : dir_ + "/" + children[i],
                        childIndent + branch + DisplayName(children[i])});
  }
  // Both are reset before the range is set, as the old positions may lie beyond the end of a
  // shorter list.
  Focused = TopItem = 0;
  SetRange(static_cast<int>(entries_.size()));
  FocusItemNum(current);
  DrawView();
}

std::string TDirListBox::FocusedPath() const {
  return Focused >= 0 && Focused < static_cast<int>(entries_.size())
             ? entries_[static_cast<std::size_t>(Focused)].Path
             : dir_;
}

std::string TDirListBox::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(entries_.size())) return {};
  // A negative maxLen is raised to 0, since the cast would turn it into a huge length.
  return entries_[static_cast<std::size_t>(item)].Text.substr(
      0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TDirListBox::FocusItem(int item) {
  TListViewer::FocusItem(item);
  // Sent after the base class has moved the focus, so a receiver that calls FocusedPath gets the
  // new row.
  Message(Owner, evBroadcast, cmDirFocused, this);
}

void TDirListBox::SelectItem(int) {
  // Opens the focused row, whatever item was passed. FocusedPath returns a copy, which
  // NewDirectory needs because it clears the entries.
  NewDirectory(FocusedPath());
  Message(Owner, evBroadcast, cmDirFocused, this);
}

void TDirListBox::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && (State & sfFocused) && event.KeyDown.KeyCode == kbEnter &&
      Range > 0) {
    SelectItem(Focused);
    // Clearing the event keeps Enter from going on to the dialog's default button.
    ClearEvent(event);
    return;
  }
  TListViewer::HandleEvent(event);
}

// ---- TChDirDialog ----

TChDirDialog::TChDirDialog(std::uint16_t options, std::uint8_t historyId)
    : TDialog(TRect(0, 0, 52, 19), "Change Directory") {
  Options |= ofCentered;
  DirInput = Insert(std::make_unique<TInputLine>(TRect(3, 3, 36, 4), 4095));
  Insert(std::make_unique<TLabel>(TRect(2, 2, 20, 3), "Directory ~n~ame", DirInput));
  Insert(std::make_unique<THistory>(TRect(36, 3, 39, 4), DirInput, historyId));

  auto* bar = Insert(std::make_unique<TScrollBar>(TRect(36, 6, 37, 15)));
  DirList = Insert(std::make_unique<TDirListBox>(TRect(3, 6, 36, 15), bar));
  Insert(std::make_unique<TLabel>(TRect(2, 5, 20, 6), "Directory ~t~ree", DirList));

  OkButton = Insert(std::make_unique<TButton>(TRect(39, 6, 50, 8), "O~K~", cmOK, bfDefault));
  ChDirButton =
      Insert(std::make_unique<TButton>(TRect(39, 9, 50, 11), "~C~hdir", cmDirChange, bfNormal));
  RevertButton =
      Insert(std::make_unique<TButton>(TRect(39, 12, 50, 14), "~R~evert", cmRevert, bfNormal));
  if (options & cdHelpButton)
    Insert(std::make_unique<TButton>(TRect(39, 15, 50, 17), "~H~elp", cmHelp, bfNormal));
  Status = Insert(std::make_unique<TStaticText>(TRect(3, 16, 37, 18), ""));
  // Loading comes last, because ShowDirectory writes to the list, the input line and the status
  // text, which must all exist by then.
  if (!(options & cdNoLoadDir)) SetUpDialog();
}

void TChDirDialog::SetUpDialog() {
  std::string dir, reason;
  const bool known = GetCurDir(dir, reason);
  if (!known) dir.assign(1, '/'); // the current directory has gone: start at the root
  OriginalDir = dir;
  ShowDirectory(OriginalDir);
  // The message is set after ShowDirectory, which would overwrite it with the directory's name.
  if (!known) {
    Status->Text = "The current directory has gone: " + reason;
    Status->DrawView();
  }
}

void TChDirDialog::ShowDirectory(const std::string& dir) {
  DirList->NewDirectory(dir);
  DirInput->Data = DisplayName(DirList->Dir());
  DirInput->SelectAll(DirInput->GetState(sfSelected));
  Status->Text = DirList->ErrorText.empty() ? DisplayName(DirList->Dir()) : DirList->ErrorText;
  Status->DrawView();
}

void TChDirDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
    case cmDirChange: {
      const std::string text = FileSystemName(DirList->Dir(), DirInput->Data);
      const std::string target =
          text.empty() ? DirList->FocusedPath() : ExpandAgainst(DirList->Dir(), text);
      if (IsDirectoryPath(target))
        ShowDirectory(target);
      else
        MessageBox("Invalid directory:\r" + DisplayName(target), mfError | mfOKButton);
      ClearEvent(event);
      break;
    }
    case cmRevert:
      ShowDirectory(OriginalDir);
      ClearEvent(event);
      break;
    default:
      break;
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmDirFocused &&
             event.Message.InfoPtr == DirList) {
    // While the user is in the input line, moving the focus in the tree does not overwrite what is
    // typed there.
    if (!DirInput->GetState(sfSelected)) {
      DirInput->Data = DisplayName(DirList->FocusedPath());
      DirInput->SelectAll(false);
    }
    Status->Text = DirList->ErrorText.empty() ? DisplayName(DirList->Dir()) : DirList->ErrorText;
    Status->DrawView();
  }
}

bool TChDirDialog::Valid(std::uint16_t command) {
  if (!TDialog::Valid(command)) return false;
  // Commands other than cmOK need no directory, so a wrong name does not stop the user from
  // cancelling.
  if (command != cmOK) return true;
  const std::string text = FileSystemName(DirList->Dir(), DirInput->Data);
  const std::string target = text.empty() ? DirList->Dir() : ExpandAgainst(DirList->Dir(), text);
  if (!IsDirectoryPath(target)) {
    MessageBox("Invalid directory:\r" + DisplayName(target), mfError | mfOKButton);
    return false;
  }
  std::string reason;
  // A directory may exist and still refuse entry, for instance for lack of permission. ChDir's own
  // result therefore decides, and a failure keeps the dialog open.
  if (!ChDir(target, reason)) {
    MessageBox("Cannot change to " + DisplayName(target) + ":\r" + reason, mfError | mfOKButton);
    return false;
  }
  return true;
}

} // namespace platform
