#pragma once
// Directory contents for the file dialogs: wildcard matching without regard to case, the sorted
// list of the files and directories of one directory, and the texts the dialogs show for them.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/Collections.h"

namespace platform {

// One entry of a directory list.
struct TSearchRec : TObject {
  enum TKind : std::uint8_t { File, Directory, Parent }; // Parent is the ".." entry
  TSearchRec(std::string name, TKind kind) : Name(std::move(name)), Kind(kind) {}
  std::string Name;
  TKind Kind;
  bool HasInfo = false; // false when the entry could not be examined (a dangling link, say)
  std::uintmax_t Size = 0;
  std::time_t Time = 0; // last modification
  bool IsDirectory() const { return Kind != File; }
};

// Files first, then directories, then ".."; within each group by name without regard to case,
// names that differ only in case in byte order.
class TFileCollection : public TSortedCollection {
public:
  int Compare(TKey key1, TKey key2) const override;
  TSearchRec* At(int index) const { return AtAs<TSearchRec>(index); }
};

// True when the name matches the pattern: '*' stands for any run of characters, '?' for any one,
// letters match without regard to case. Several patterns may be given separated by ';'. "*.*"
// matches every name, with or without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// True when the text holds a '*' or a '?'.
bool IsWild(std::string_view text);

// Fills list with the regular (and unexaminable) files of dir whose shown names match wildcard,
// and with all
// its subdirectories, plus ".." unless dir is the root. Names beginning with '.' are left out
// unless the wildcard itself begins with '.'. When the directory cannot be read the list holds
// only "..", and false comes back with the reason in error.
bool ReadFileList(const std::string& dir, const std::string& wildcard, TFileCollection& list,
                  std::string& error);

// The names of the subdirectories of dir, sorted without regard to case (hidden ones left out);
// false with the reason when dir cannot be read.
bool ReadSubdirectories(const std::string& dir, std::vector<std::string>& names,
                        std::string& error);

// The full path of name taken against the directory dir (when name is relative), with "." and
// ".." resolved and no trailing '/'.
std::string ExpandAgainst(const std::string& dir, const std::string& name);
// True when the path names a directory (symbolic links followed).
bool IsDirectoryPath(const std::string& path);

// Names on disk are UTF-8 as a rule, while the dialogs show and take code page 437 text. The shown
// form of a name: decoded when it is UTF-8 whose characters all have code page 437 forms, else
// byte for byte.
std::string DisplayName(const std::string& fsName);
// The name on disk for a text shown in or typed into a dialog: the text itself when it is plain
// ASCII or names an existing entry byte for byte (taken against dir), else its UTF-8 form.
std::string FileSystemName(const std::string& dir, const std::string& text);

// "Jan 5, 2024" and " 2:07pm" for a time stamp, in local time.
std::string FormatFileDate(std::time_t t);
std::string FormatFileTime(std::time_t t);

} // namespace platform
