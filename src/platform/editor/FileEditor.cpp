#include "platform/editor/FileEditor.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/Dos.h"
#include "platform/text/TextFile.h"
#include "platform/views/App.h"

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
  const char* bak = lower ? ".bak" : ".BAK";
  // A grammar keeps the old name, NAME.BAK; any other file gets NAME.EXT.BAK, so that CALC.PAS
  // and CALC.GRM never share a backup.
  const bool grammar = ext.size() == 4 && ext[0] == '.' && (ext[1] == 'G' || ext[1] == 'g') &&
                       (ext[2] == 'R' || ext[2] == 'r') && (ext[3] == 'M' || ext[3] == 'm');
  return grammar ? dir + name + bak : path + bak;
}

namespace {

// The same file: the same full path, or two names of one file (a link, another spelling).
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// What the broadcast cmFindFileEditor asks: a file editor other than Asker on Path.
struct TFileEditorQuery {
  const TFileEditor* Asker;
  const std::string* Path;
};

} // namespace

bool TFileEditor::FileHoldsText() const {
  // A file that holds the text takes at most three bytes for each byte of it, and a byte order
  // mark: a longer one is not read.
  std::string bytes;
  if (FileName.empty() ||
      ReadWholeFile(FileName, bytes, 3 * std::size_t{BufLen()} + 3).Status != TReadStatus::Ok)
    return false;
  std::string text;
  const TTextForm form = DecodeText(bytes, text);
  return form == Form && text == Text();
}

TFileEditor* TFileEditor::OpenElsewhere(const std::string& path) const {
  TFileEditorQuery query{this, &path};
  return dynamic_cast<TFileEditor*>(
      Message(TProgram::DeskTop, evBroadcast, cmFindFileEditor, &query));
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
  if (FileName.empty()) return SaveAs();
  // Nothing changed here nor on the disk: nothing is written, and the backup keeps the version
  // before.
  if (!Modified && FileHoldsText()) return true;
  return SaveFile();
}

bool TFileEditor::SaveAs() {
  std::string name = FileName;
  if (EditorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
  std::string path = FExpand(name);
  if (SameFile(path, FileName)) {
    // Its own file: as Save.
    if (!Modified && FileHoldsText()) return true;
  } else {
    // Two windows on one file would overwrite each other's saves.
    if (OpenElsewhere(path)) {
      EditorDialog(edAlreadyOpen, &path);
      return false;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        EditorDialog(edOverwrite, &path) != cmYes)
      return false;
  }
  const std::string old = FileName;
  FileName = std::move(path);
  if (!SaveFile()) {
    FileName = old;
    return false;
  }
  Message(Owner, evBroadcast, cmUpdateTitle, this);
  return true;
}

void TFileEditor::HandleEvent(TEvent& event) {
  TEditor::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmFindFileEditor) {
    const auto* q = static_cast<const TFileEditorQuery*>(event.Message.InfoPtr);
    if (q && q->Asker != this && q->Path && SameFile(FileName, *q->Path)) ClearEvent(event);
    return;
  }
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
