#include "platform/editor/FileEditor.h"

#include <sys/stat.h>

#include "platform/dos/Dos.h"
#include "platform/text/TextFile.h"

namespace platform {

namespace {
// The largest file loaded, in the bytes the file holds: its text then always fits the buffer,
// which counts a line end (LF, CR or CR LF in the file) as one byte and each character as one.
constexpr std::size_t kMaxFileBytes = MaxBufLength;
} // namespace

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TIndicator* indicator, const std::string& fileName)
    : TEditor(bounds, hScrollBar, vScrollBar, indicator) {
  if (!fileName.empty()) {
    FileName = FExpand(fileName);
    IsValid = LoadFile();
  }
}

bool TFileEditor::LoadFile() {
  std::string bytes;
  const TReadResult r = ReadWholeFile(FileName, bytes, kMaxFileBytes);
  switch (r.Status) {
  case TReadStatus::NotFound:
    Form = TTextForm{};
    AsciiOnly = false;
    SetText({});
    return true;
  case TReadStatus::TooLarge:
    EditorDialog(edOutOfMemory, &FileName);
    return false;
  case TReadStatus::Error: {
    // A FIFO, a device or a directory among them: they are never waited on.
    TEditorFileError error{FileName, r.Reason};
    EditorDialog(edReadError, &error);
    return false;
  }
  case TReadStatus::Ok:
    break;
  }
  std::string text;
  const TTextForm form = DecodeText(bytes, text);
  if (!SetText(text)) {
    EditorDialog(edOutOfMemory, &FileName);
    return false;
  }
  Form = form;
  AsciiOnly = form.RawUtf8;
  return true;
}

std::string TFileEditor::BackupName(const std::string& path) {
  std::string dir, name, ext;
  FSplit(path, dir, name, ext);
  bool lower = false;
  for (char c : ext.empty() ? name : ext)
    if (c >= 'a' && c <= 'z')
      lower = true;
    else if (c >= 'A' && c <= 'Z') {
      lower = false;
      break;
    }
  return dir + name + (lower ? ".bak" : ".BAK");
}

bool TFileEditor::SaveFile() {
  TSafeFileWriter w;
  // A directory that takes no new file does not keep a writable file from being saved.
  w.AllowInPlace(true);
  if (!w.Open(FileName)) {
    // A file that is there but cannot be written is a write error; else it cannot be created.
    struct stat st;
    TEditorFileError error{FileName, w.Reason()};
    EditorDialog(::stat(FileName.c_str(), &st) == 0 ? edWriteError : edCreateError, &error);
    return false;
  }
  std::string backup;
  if (EditorFlags & efBackupFiles) {
    backup = BackupName(FileName);
    if (backup == FileName) backup.clear();
  }
  if (!w.Write(EncodeText(Text(), Form)) || !w.Commit(backup)) {
    TEditorFileError error{FileName, w.Reason()};
    EditorDialog(edWriteError, &error);
    return false;
  }
  MarkSaved();
  return true;
}

bool TFileEditor::Save() {
  return FileName.empty() ? SaveAs() : SaveFile();
}

bool TFileEditor::SaveAs() {
  std::string name = FileName;
  if (EditorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
  const std::string old = FileName;
  FileName = FExpand(name);
  if (!SaveFile()) {
    FileName = old;
    return false;
  }
  Message(Owner, evBroadcast, cmUpdateTitle, this);
  return true;
}

void TFileEditor::HandleEvent(TEvent& event) {
  TEditor::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
  case cmSave:
    Save();
    break;
  case cmSaveAs:
    SaveAs();
    break;
  default:
    return;
  }
  ClearEvent(event);
  Changed(false);
}

void TFileEditor::UpdateCommands() {
  TEditor::UpdateCommands();
  EnableCommands(TCommandSet{cmSave, cmSaveAs});
}

void TFileEditor::SetState(std::uint16_t state, bool enable) {
  TEditor::SetState(state, enable);
  if ((state & sfActive) && !enable) DisableCommands(TCommandSet{cmSave, cmSaveAs});
}

bool TFileEditor::Valid(std::uint16_t command) {
  if (command == cmValid) return IsValid;
  if ((command != cmClose && command != cmQuit) || !Modified || IsClipboard()) return true;
  const std::uint16_t answer = FileName.empty() ? EditorDialog(edSaveUntitled, nullptr)
                                                : EditorDialog(edSaveModify, &FileName);
  switch (answer) {
  case cmYes:
    return Save();
  case cmNo:
    Modified = false; // asked once: a second check in the same close does not ask again
    return true;
  default:
    return false;
  }
}

} // namespace platform
