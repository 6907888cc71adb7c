#pragma once
// The file dialog (open, save as) and the change-directory dialog.
//
// TFileDialog lists the files of one directory that match its wildcard, and the subdirectories;
// the user types a name, a wildcard or a directory, or picks an entry. Choosing a file never
// changes the current directory of the process: names are taken against the dialog's own
// Directory. TChDirDialog shows the current directory as a tree and changes the current
// directory of the process when it is confirmed with OK.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/filedialogs/FileList.h"
#include "platform/views/Dialogs.h"

namespace platform {

// TFileDialog options.
enum : std::uint16_t {
  fdOKButton = 0x0001,      // an OK button (cmOK)
  fdOpenButton = 0x0002,    // an Open button (cmFileOpen)
  fdReplaceButton = 0x0004, // a Replace button (cmFileReplace)
  fdClearButton = 0x0008,   // a Clear button (cmFileClear)
  fdHelpButton = 0x0010,    // a Help button (cmHelp)
  fdNoLoadDir = 0x0100,     // the directory is read later (SetData or ReadDirectory), not now
};

// TChDirDialog options.
enum : std::uint16_t {
  cdNormal = 0x0000,
  cdNoLoadDir = 0x0001,  // the tree is read later (SetUpDialog), not now
  cdHelpButton = 0x0002, // a Help button (cmHelp)
};

// Commands of the two dialogs. They lie above 255, so they are always enabled.
enum : std::uint16_t {
  cmFileOpen = 1001,
  cmFileReplace = 1002,
  cmFileClear = 1003,
  cmDirChange = 1005, // the Chdir button
  cmRevert = 1006,
  // Broadcasts inside a dialog.
  cmFileFocused = 1010,       // a file list entry got the focus (InfoPtr: the TSearchRec)
  cmFileDoubleClicked = 1011, // a file list entry was chosen by double click or Space
  cmDirFocused = 1012,        // a tree entry got the focus (InfoPtr: the TDirListBox)
};

class TFileDialog;

// The name input line of the file dialog: while the user is in the file list it shows the
// focused entry ("name" for a file, "name/" + wildcard for a directory).
class TFileInputLine : public TInputLine {
public:
  TFileInputLine(const TRect& bounds, int maxLen);
  void HandleEvent(TEvent& event) override;
};

// The list of files and directories, in two columns.
class TFileList : public TListViewer {
public:
  TFileList(const TRect& bounds, TScrollBar* vScrollBar);
  // Reads dir with the wildcard; false with the reason when the directory cannot be read (the
  // list then holds only "..").
  bool ReadDirectory(const std::string& dir, const std::string& wildcard, std::string& error);
  const TFileCollection& Files() const { return files_; }
  const TSearchRec* FocusedRec() const; // null when the list is empty
  const TSearchRec* Rec(int item) const;
  void BroadcastFocused(); // tells the dialog which entry is focused
  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;

private:
  TFileCollection files_;
  std::string search_; // the letters typed so far to find an entry
};

// Two lines under the list: the directory and wildcard, then name, size, date and time of the
// focused entry (or why the directory could not be read).
class TFileInfoPane : public TView {
public:
  TFileInfoPane(const TRect& bounds, TFileDialog* dialog);
  TFileDialog* Dialog;
  std::string Line(int row, int width) const;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
};

class TFileDialog : public TDialog {
public:
  // The longest full path the dialog hands out (the system's own limit, so that no file is out
  // of reach); its data record is a char[MaxPathLen + 1].
  static constexpr int MaxPathLen = 4095;

  TFileDialog(std::string wildCard, std::string title, std::string inputName, std::uint16_t options,
              std::uint8_t historyId);

  TFileInputLine* FileName = nullptr;
  TFileList* FileList = nullptr;
  TFileInfoPane* InfoPane = nullptr;
  std::string WildCard;  // the pattern the list shows, without a directory
  std::string Directory; // the full path of the listed directory
  std::string ErrorText; // why the listed directory could not be read, "" when it could
  std::uint16_t DialogOptions;

  // The full path of the file the input line names, taken against Directory. A name without an
  // extension gets the wildcard's one (for "*.GRM": ".GRM"); a name that does not exist as typed
  // but exists with other letter case, once, is given as it exists.
  std::string GetFileName() const;
  // Lists Directory with WildCard again.
  bool ReadDirectory();
  // Lists another directory and/or wildcard; false (and nothing changed) when dir is not a
  // directory.
  bool ChangeTo(const std::string& dir, const std::string& wildCard);

  std::size_t DataSize() override { return MaxPathLen + 1; }
  void GetData(void* rec) override; // GetFileName(), zero-terminated ("" if it is too long)
  // Takes a name, a wildcard or a directory (with or without a wildcard); the last two are
  // followed at once.
  void SetData(const void* rec) override;
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;

private:
  // A wildcard or a directory typed into the input line changes the list: true when the text was
  // one (whether or not it could be followed).
  bool FollowInput(const std::string& text, bool report);
  bool loaded_ = false;
};

// The directory tree of the change-directory dialog: the ancestors of the shown directory, the
// directory itself, then its subdirectories.
class TDirListBox : public TListViewer {
public:
  struct TEntry {
    std::string Path, Text;
  };
  TDirListBox(const TRect& bounds, TScrollBar* vScrollBar);
  // Shows dir (a full path) with its subdirectories, the focus on dir itself. An unreadable
  // directory shows without subdirectories and leaves the reason in ErrorText.
  void NewDirectory(const std::string& dir);
  const std::string& Dir() const { return dir_; }
  std::string FocusedPath() const;
  const std::vector<TEntry>& Entries() const { return entries_; }
  std::string ErrorText;
  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(TEvent& event) override;

private:
  std::vector<TEntry> entries_;
  std::string dir_;
};

class TChDirDialog : public TDialog {
public:
  TChDirDialog(std::uint16_t options, std::uint8_t historyId);
  TInputLine* DirInput = nullptr;
  TDirListBox* DirList = nullptr;
  TStaticText* Status = nullptr; // the directory shown, or why it cannot be read
  TButton* OkButton = nullptr;
  TButton* ChDirButton = nullptr;
  TButton* RevertButton = nullptr;
  std::string OriginalDir; // the current directory when the dialog was set up

  // Reads the current directory of the process into the tree and the input line.
  void SetUpDialog();
  std::size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;

private:
  void ShowDirectory(const std::string& dir);
};

} // namespace platform
