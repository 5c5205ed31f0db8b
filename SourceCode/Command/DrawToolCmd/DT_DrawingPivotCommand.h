#pragma once
// The undoable change of a vector drawing's pivot: a point of its own about which it is transformed, or none.
// The command names its drawing by key, never by pointer, so that it survives the drawing being reloaded.

#include "AS_DrawingKey.h"
#include "GR_Point2d.h"
#include "GUT_CommandContext.h"
#include "UT_Command.h"
#include "UT_String.h"

class CAnimationSetObj;

class DT_DrawingPivotCommand : public UT_Command
{
public:
    DT_DrawingPivotCommand(AS_DopeSheetId const& scene, AS_DrawingKey const& key, bool hasPivot,
                           GR_Point2d const& pivot);

    // Throws "DT_DrawingPivotCommand: Invalid drawing target" when the key names no vector drawing of a
    // vector level of the current scene; nothing changes then.
    UT_Command* Execute() override;
    int GetSize() override { return 24; }
    void RestoreContext() override;
    static UT_String GetLabel();

    // The project whose scene RestoreContext makes current (the application's when not set).
    void SetProject(CAnimationSetObj* project) { m_project = project; }

private:
    GUT_CommandContext m_context;
    AS_DrawingKey m_key;
    bool m_hasPivot;
    GR_Point2d m_pivot;
    CAnimationSetObj* m_project = nullptr;
};
