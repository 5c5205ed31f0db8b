#pragma once
// What follows a change of the library folder preference.
class PL_FileSpec;

// When the library folder changed from `previous` to `current`, the global template libraries whose template
// folder lies directly in `previous` moved with it: their paths are no longer stored among the global
// template paths. Nothing changes when the two folders are the same.
void ZVS_LibraryFolderChanged(PL_FileSpec const& previous, PL_FileSpec const& current);
