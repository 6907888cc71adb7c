#pragma once
// The DOS-like services of the program (paths, environment, current directory), for Linux.

#include <string>

namespace platform {

// Splits a path into its directory (up to and including the last '/', empty if none), its name,
// and its extension (from the last '.' of the last component, the dot included; empty if none).
// No length limits, case kept; dir + name + ext is always the path again.
void FSplit(const std::string& path, std::string& dir, std::string& name, std::string& ext);

// The full absolute path of path against the current directory: "." and ".." components resolved
// lexically, repeated '/' collapsed, no trailing '/' (except for "/" itself), '~' not expanded,
// case kept, symbolic links not resolved. When the current directory cannot be read (it was
// removed), a relative path is returned unchanged.
std::string FExpand(const std::string& path);

// Searches name in each directory of a ':'-separated list (an empty entry is the current
// directory) and returns the path of the first existing regular file as it was found, or "" when
// there is none. A name containing '/' is only tested as it is.
std::string FSearch(const std::string& name, const std::string& dirList);

// The executable file that a program name stands for, as a full path (FExpand): searched as
// FSearch does, a regular file that may be executed; "" when there is none.
std::string FindProgram(const std::string& name, const std::string& dirList);

// The value of an environment variable, "" when it is unset.
std::string GetEnv(const std::string& name);

// The running program's own full path, "" if it cannot be found out.
std::string ProgramPath();

// The current directory; false with the system's reason when it has gone.
bool GetCurDir(std::string& dir, std::string& reason);
// Changes the current directory; false with the system's reason.
bool ChDir(const std::string& dir, std::string& reason);

} // namespace platform
