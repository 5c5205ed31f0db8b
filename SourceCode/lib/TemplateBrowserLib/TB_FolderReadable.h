#pragma once
// Whether a template folder can be listed.

#include "PL_FileSpec.h"

// A folder that exists, is a folder and may be read.
inline bool TB_FolderReadable(PL_FileSpec const& folder)
{
    return folder.IsValid() && folder.IsFolder() && folder.TestAccess(false) == 0;
}
