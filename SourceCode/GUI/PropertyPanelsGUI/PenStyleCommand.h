#pragma once
// The undoable changes of the project's pens: editing or renaming one pen (which also changes the pen the
// tools draw with), and adding or deleting a pen of the list.
#include "AS_DopeSheetId.h"
#include "CPenStyle.h"
#include "GR_GlobalPenStyleObservable.h"
#include "UT_Command.h"

class CPenStyleEditorIntr;
class CPenStyleList;

class PenStyleCommand : public UT_Command
{
public:
    enum enCommandPenType : int
    {
        eRename = 0,
        eEdit = 1
    };

    // index -1: only the current pen changes.
    PenStyleCommand(CPenStyle const& pen, CPenStyleList* list, enCommandPenType type, int index,
                    AS_DopeSheetId const& scene, OB_PenStyleUpdateData::Status status);

    UT_Command* Execute() override;
    // Makes the command's scene current again.
    void RestoreContext() override;
    void OnPenEdit();
    void OnPenRename();

    AS_DopeSheetId const& GetSceneId() const { return m_scene; }

private:
    CPenStyle* ListPen() const;

    CPenStyle m_pen;
    CPenStyleList* m_list;
    enCommandPenType m_type;
    int m_index;
    AS_DopeSheetId m_scene;
    OB_PenStyleUpdateData::Status m_status;
};

class EditPenListCommand : public UT_Command
{
public:
    enum enCommandListType : int
    {
        eAdd = 0,
        eDelete = 1
    };

    // index -1 with eAdd: append. A delete finds its pen in the list by equality.
    EditPenListCommand(CPenStyle const& pen, CPenStyleList* list, CPenStyleEditorIntr* editor,
                       enCommandListType type, int index, AS_DopeSheetId const& scene);

    UT_Command* Execute() override;
    // Makes the command's scene current again.
    void RestoreContext() override;

private:
    CPenStyle m_pen;
    CPenStyleList* m_list;
    CPenStyleEditorIntr* m_editor;
    enCommandListType m_type;
    int m_index;
    AS_DopeSheetId m_scene;
};
