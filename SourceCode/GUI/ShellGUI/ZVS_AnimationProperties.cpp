#include "ZVS_AnimationProperties.h"

#include "CAnimationSetObj.h"
#include "DC_SceneCommands.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

bool ZVS_ChangeAnimationProperties(WUI_DocumentInterface& document, int frameRate, int cameraWidth,
                                   int cameraHeight)
{
    // The project changes only through the command, so that the change is one undo step.
    CAnimationSetObj* const project = document.GetAnimationSet();
    if (!project || !project->GetUndoRedoManager())
        return false;
    DC_ChangeASPropertiesCommand command(project, frameRate, cameraWidth, cameraHeight);
    return project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(UT_Translate("Change Animation Properties", "ZVS_AnimationProperties")));
}
