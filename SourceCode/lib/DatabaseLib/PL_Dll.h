#pragma once
// Optional libraries shipped with the application, loaded at run time and
// bound by function name. A library that is missing only disables the feature
// that needs it.
//
// Libraries are only ever loaded from an absolute path: a bare name would let
// the system loader search its own folders and pick up whatever lies there.

#include <QString>

namespace oswUtil
{
// The full path of a library in the application's private libraries folder:
// the folder, "/" and the name unchanged; empty when there is no such folder.
QString getDynamicLibPath(QString const& name);
} // namespace oswUtil

// getDynamicLibPath of name, or of "dummy" when name is null; no extension.
QString DllBuildFrameworkName(char const* name);
// Loads path + the shared-library suffix, resolving every symbol now; the
// handle, or null (with the reason in DllError) when it cannot be loaded or
// the path is not absolute.
void* DllOpen(QString path);
// The exported symbol's address, or null; a null handle finds nothing.
void* DllSymbol(void* handle, char const* name);
// 0 on success.
int DllClose(void* handle);
// The text of the last loading error on this thread, or null; reading it
// clears it.
char const* DllError();

// The suffix that DllOpen appends.
extern char const* const kDllSuffix;
