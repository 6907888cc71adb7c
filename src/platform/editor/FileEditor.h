#pragma once
// TFileEditor: an editor on a file. The name is held as a full path (expanded against the current
// directory when the editor is made, case kept); the file is loaded at once and saved back in
// the form it came in (UTF-8 or raw code page 437, LF, CR LF or CR line ends, byte order mark).
// A UTF-8 file with characters code page 437 lacks is kept as its raw bytes, and then only ASCII
// may be typed or pasted into it (AsciiOnly), so that it stays UTF-8.
// Saving is safe: a temporary file in the same directory is renamed into place, with a backup
// of the old file (".BAK", or ".bak" for a lower-case extension) while efBackupFiles is set. A
// read-only file is not saved over; a writable file in a directory that refuses new files is
// written in place (without a backup), its old content put back if that fails. Every failure
// goes to the hook with the system's reason (TEditorFileError).

#include <string>

#include "platform/editor/Editor.h"
#include "platform/text/TextCodec.h"

namespace platform {

class TFileEditor : public TEditor {
public:
  // An empty name gives an untitled editor. A name with no file behind it gives an empty text
  // under that name. A file larger than the buffer takes (MaxBufLength: 64 MiB, as the file
  // holds them), or one that cannot be read (a directory, a
  // FIFO or a device among them: only regular files are read), is reported through the dialog
  // hook and leaves the editor invalid (Valid(cmValid) false).
  TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              TIndicator* indicator, const std::string& fileName);

  std::string FileName; // full path, or empty
  TTextForm Form;       // how the file is written back (new files: UTF-8, LF)

  bool LoadFile();
  // Save: to FileName, or through Save as when there is none. SaveAs asks for a name (edSaveAs).
  // SaveFile writes FileName; on failure the file, the text and Modified stay as they were.
  bool Save();
  bool SaveAs();
  bool SaveFile();
  // The backup name of a path: its extension replaced by ".BAK" (".bak" when it is lower case).
  static std::string BackupName(const std::string& path);

  void HandleEvent(TEvent& event) override;
  void UpdateCommands() override;
  void SetState(std::uint16_t state, bool enable) override;
  // cmClose and cmQuit ask to save a modified text (Yes saves, No drops the changes, Cancel
  // refuses); cmValid tells whether the file was loaded.
  bool Valid(std::uint16_t command) override;
};

} // namespace platform
