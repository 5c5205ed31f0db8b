#pragma once
// What the storage manager needs of a project (the animation set of the scene model, which lies above this
// library and derives from this class): its body is written and read as the plain body of a project file, it
// learns its root folder before it is written, and it has a name that may name the project file.

#include "CPersistentObjBase.h"
#include "UT_String.h"

class PL_FileSpec;

class DB_ProjectBody : public CPersistentObjBase
{
public:
    // Hands the folder on to every scene and to the project's sound files.
    virtual void SetRootDirectory(PL_FileSpec const& folder) = 0;
    virtual UT_String Get_AnimationSet_Name() const = 0;
};
