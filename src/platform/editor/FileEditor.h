#pragma once
// TFileEditor: an editor on a file. The name is held as a full path (expanded against the current
// directory when the editor is made, case kept); the file is loaded at once and saved back in
// the form it came in (UTF-8 or raw code page 437, LF, CR LF or CR line ends, byte order mark).
// A UTF-8 file with characters code page 437 lacks is kept as its raw bytes, and then only ASCII
// may be typed or pasted into it (AsciiOnly), so that it stays UTF-8.
// Saving is safe: a temporary file in the same directory is renamed into place, with a backup
// of the old file (CALC.BAK for a grammar CALC.GRM, CALC.PAS.BAK for any other file CALC.PAS;
// ".bak" for a lower-case extension) while efBackupFiles is set. A read-only file is not saved
// over; a writable file in a directory that refuses new files is written in place (without a
// backup), with a copy of its old content in the temporary directory until the new one is
// written whole. Every failure goes to the hook with the system's reason (TEditorFileError).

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
  // Save: to FileName, or through Save as when there is none; an unmodified text whose file
  // still holds it (read and decoded as at load: the same text in the same form) is not written
  // again, so the backup keeps the version before. SaveAs asks for a name (edSaveAs); a file
  // that another file editor on the desktop has open is refused (edAlreadyOpen), one that exists
  // is written only when the user agrees (edOverwrite answered cmYes). SaveFile writes FileName.
  // On any failure the files, the name, the text and Modified stay as they were.
  bool Save();
  bool SaveAs();
  bool SaveFile();
  // The backup name of a path: for a grammar (extension .GRM, any case) the extension replaced
  // by ".BAK", for any other file ".BAK" added to the whole name (CALC.PAS.BAK; NOTES.BAK for a
  // name without an extension); ".bak" when the extension (or the name, if none) is lower case.
  static std::string BackupName(const std::string& path);
  // The file on the disk holds the text as it would be written.
  bool FileHoldsText() const;
  // Another file editor on the desktop (answering cmFindFileEditor) that has path open, or none.
  TFileEditor* OpenElsewhere(const std::string& path) const;

  void HandleEvent(TEvent& event) override;
  void UpdateCommands() override;
  void SetState(std::uint16_t state, bool enable) override;
  // cmClose and cmQuit ask to save a modified text (Yes saves, No drops the changes, Cancel
  // refuses); cmValid tells whether the file was loaded.
  bool Valid(std::uint16_t command) override;
};

} // namespace platform
