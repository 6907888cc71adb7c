// Shows what the two dialogs make of one directory, for the tests that must run it as another
// user: the file list, the info pane, the tree's last entry and focus, and the tree's status.

#include <cstdio>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/filedialogs/FileDialogs.h"

using namespace platform;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  TFileDialog files("*.GRM", "Open", "~N~ame", fdOpenButton | fdOKButton, 1);
  const std::string data = dir + "/*.GRM";
  files.SetData(data.c_str());
  std::string names;
  for (int i = 0; i < files.FileList->Files().Count(); ++i) {
    const TSearchRec* r = files.FileList->Files().At(i);
    names += (i ? " " : "") + r->Name + (r->IsDirectory() ? "/" : "");
  }
  std::printf("files: %s\n", names.c_str());
  std::printf("info: %s\n", files.InfoPane->Line(0, 200).c_str());
  std::printf("info: %s\n", files.InfoPane->Line(1, 200).c_str());

  TChDirDialog tree(cdNoLoadDir, 1);
  tree.DirList->NewDirectory(dir);
  std::printf("tree: %s focused %s\n", tree.DirList->Entries().back().Path.c_str(),
              tree.DirList->FocusedPath().c_str());
  std::printf("status: %s\n", tree.Status->Text.c_str());
  // OK on it: refused, the current directory stays.
  std::string before, after, reason;
  GetCurDir(before, reason);
  tree.DirInput->Data = dir;
  const bool accepted = tree.Valid(cmOK);
  GetCurDir(after, reason);
  std::printf("chdir: %s, %s\n", accepted ? "accepted" : "refused",
              before == after ? "cwd kept" : "cwd changed");
  return 0;
}
