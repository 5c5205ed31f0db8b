#pragma once
// The drawing bank of a drawing level and its clones: the drawings by id, and the service that names, reads,
// writes and deletes their files. The kinds supply the graphic objects, sub-folder and extension.

#include "AS_CommonLevel.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingObjCreator.h"
#include "PL_FileSpec.h"

#include <map>

class CM_PaletteList;

class AS_CommonDrawingLevel : public AS_CommonLevel, public AS_DrawingObjCreator
{
public:
    using DrawingMap = std::map<DopeSheetDrawingId, AS_DopeSheetDrawingObj>;

    AS_CommonDrawingLevel() = default;
    AS_CommonDrawingLevel(UT_String const& name, AS_CommonLevelId const& id);
    ~AS_CommonDrawingLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // Renaming reads every drawing so that the next save writes it under the new name.
    void SetLevelName(UT_String const& name) override;
    void ClearModifiedFlag(bool recursive) override;
    UT_String GetDrawingBaseName() const override;
    virtual UT_String GetExtension() const = 0;
    virtual UT_String GetSubDir() const = 0;
    bool FileExists(UT_String const& name) override;

    AS_DopeSheetDrawingObj* InsertDrawing(DopeSheetDrawingId const& id);
    AS_DopeSheetDrawingObj* CreateDrawing();
    AS_DopeSheetDrawingObj* GetDrawing(DopeSheetDrawingId const& id);
    AS_DopeSheetDrawingObj* GetDrawing(UT_String const& name);
    void DeleteDrawing(DopeSheetDrawingId const& id);
    DrawingMap::iterator BeginDrawing() { return m_drawings.begin(); }
    DrawingMap::iterator EndDrawing() { return m_drawings.end(); }
    std::size_t GetDrawingCount() const { return m_drawings.size(); }
    UT_String GetNextDrawingName() const;
    int GetNextDrawingId() const { return m_nextId; }

    DopeSheetDrawingId LoadDrawing(CPersistentStore& store);
    void StoreDrawing(CPersistentStore& store, DopeSheetDrawingId const& id);

    void SetRoot(PL_FileSpec const& root) { m_root = root; }
    PL_FileSpec const& GetRoot() const { return m_root; }
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId const& GetDopeSheetId() const { return m_scene; }
    void SetColorContext(CM_PaletteList* palettes, AS_DopeSheetId const& scene);
    // The path of a drawing's file; false when it cannot be formed inside the bank's folder.
    bool GetFullFileSpec(UT_String const& name, PL_FileSpec& path) const;
    // The file name of a display name: one path component, whatever the name holds.
    static UT_String FileComponent(UT_String const& name);

    void CloneDrawings(AS_CommonDrawingLevel& source);
    void SetCreator();
    void PurgeForDelete();
    void DeleteAllDrawingFiles();

private:
    int m_nextId = 1001;
    mutable DrawingMap m_drawings;
    PL_FileSpec m_root;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_scene;
};

// The integer at the start of a drawing name, 0 when there is none.
int AS_DrawingNameValue(UT_String const& name);
// Orders drawing names by their numbers where both have one, else as text.
bool DrawingNameSortPred(UT_String const& a, UT_String const& b);
