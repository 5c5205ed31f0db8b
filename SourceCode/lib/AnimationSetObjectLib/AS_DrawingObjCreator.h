#pragma once
// How a drawing record creates, loads, saves and deletes its graphic object without knowing the level kind:
// implemented by the drawing banks. Names are display names.

#include "AS_DopeSheetId.h"
#include "UT_String.h"

class GR_DrawingObj;

class AS_DrawingObjCreator
{
public:
    virtual ~AS_DrawingObjCreator() = default;
    virtual GR_DrawingObj* Create() = 0;
    virtual bool FileExists(UT_String const& name) = 0;
    // Throws the storage layer's DB_Exception when the file cannot be read.
    virtual void Load(GR_DrawingObj* drawing, UT_String const& name) = 0;
    // Throws DB_Exception when the file cannot be written (the save is then marked failed).
    virtual void Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const& scene) = 0;
    virtual UT_String GetDrawingBaseName() const = 0;
    virtual bool DeleteDrawingFiles(UT_String const& name) = 0;
    virtual void UpdateCachePath(GR_DrawingObj* drawing, UT_String const& name, bool flag) = 0;
};
