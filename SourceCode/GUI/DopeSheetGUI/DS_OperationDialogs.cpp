#include "DS_OperationDialogs.h"

#include "AS_CellIteratorObservable.h"
#include "CAddLevelDlg.h"
#include "CAnimationSetObj.h"
#include "CLipSyncProgress.h"
#include "DS_AdvancedColumnateDlg.h"
#include "DS_SmallDialogs.h"
#include "LipSyncMappingDlg.h"

DS_OperationDialogs::~DS_OperationDialogs() = default;

bool DS_StandardOperationDialogs::AskDrawingName(QWidget* parent, bool vectorLike, UT_String& name)
{
    CRenameCellDlg dialog(vectorLike, parent);
    dialog.SetName(name);
    if (dialog.Exec() != 1)
        return false;
    name = dialog.GetName();
    return true;
}

bool DS_StandardOperationDialogs::AskAnnotation(QWidget* parent, UT_String& text)
{
    DS_AnnotationDlg dialog(parent);
    dialog.SetAnnotation(text);
    if (dialog.Exec() != 1)
        return false;
    text = dialog.GetAnnotation();
    return true;
}

bool DS_StandardOperationDialogs::AskExposure(QWidget* parent, int& frames)
{
    CExposureDialog dialog(parent);
    dialog.SetFrames(frames);
    if (dialog.Exec() != 1)
        return false;
    frames = dialog.GetFrames();
    return true;
}

bool DS_StandardOperationDialogs::AskExtendExposure(QWidget* parent, int firstFrame, int& frame)
{
    DS_ExtendExposureDlg dialog(firstFrame, parent);
    dialog.SetFrame(frame);
    if (dialog.Exec() != 1)
        return false;
    frame = dialog.GetFrame();
    return true;
}

bool DS_StandardOperationDialogs::AskElementName(QWidget* parent, UT_String const& title,
                                                 CDopeSheetObj* scene, UT_String& name)
{
    CRenameDlg dialog(title, parent);
    dialog.SetName(name);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return false;
    name = dialog.GetName();
    return true;
}

bool DS_StandardOperationDialogs::AskCycle(QWidget* parent, int& cycles)
{
    DS_CreateCycleDlg dialog(parent);
    if (dialog.Exec() != 1)
        return false;
    cycles = dialog.GetCycle();
    return true;
}

bool DS_StandardOperationDialogs::AskNewElement(QWidget* parent, CDopeSheetObj* scene, UT_String& name,
                                                int& count, int& type)
{
    CAddLevelDlg dialog(parent);
    dialog.SetName(name);
    dialog.SetNumber(count);
    dialog.SetType(type);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return false;
    name = dialog.GetName();
    count = dialog.GetNumber();
    type = dialog.GetType();
    return true;
}

bool DS_StandardOperationDialogs::AskCreateCells(QWidget* parent, bool namedAllowed, bool& before, int& count,
                                                 bool& named, bool& inAllElements)
{
    CCreateCellDialog dialog(namedAllowed, parent);
    dialog.SetBefore(before);
    dialog.SetNumber(count);
    dialog.SetNamed(named);
    if (dialog.Exec() != 1)
        return false;
    before = dialog.GetBefore();
    count = dialog.GetNumber();
    named = dialog.GetNamed();
    inAllElements = dialog.GetInAllElements();
    return true;
}

bool DS_StandardOperationDialogs::AskLipSyncMapping(QWidget* parent, UT_String const& sound,
                                                    std::vector<UT_String> const& destinations, int& chosen,
                                                    std::vector<UT_String>& mouths)
{
    unsigned long index = 0;
    std::vector<UT_String> mapping;
    LipSyncMappingDlg dialog(sound, destinations, index, mapping, parent);
    if (dialog.Exec() != 1)
        return false;
    chosen = static_cast<int>(index);
    mouths = mapping;
    return true;
}

void DS_StandardOperationDialogs::RunAdvancedCycle(QWidget* parent)
{
    if (!CAnimationSetObj::s_pAS || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DS_AdvancedColumnateDlg dialog(AS_GlobalCellIteratorObservable, CAnimationSetObj::s_pAS, parent);
    dialog.Exec();
}

std::unique_ptr<SE_SoundConverterProgressIntrf> DS_StandardOperationDialogs::LipSyncProgress(QWidget* parent)
{
    // The computation announces its own count of sound blocks before it starts.
    return std::make_unique<CLipSyncProgress>(1, parent);
}
