#include "DS_OperationDialogs.h"

#include "SE_SoundConverterProgressIntrf.h"

DS_OperationDialogs::~DS_OperationDialogs() = default;

// The dialogs come with their own forms; until a form exists its question is declined, which every operation
// takes as a cancel.
bool DS_StandardOperationDialogs::AskDrawingName(QWidget*, bool, UT_String&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskAnnotation(QWidget*, UT_String&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskExposure(QWidget*, int&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskExtendExposure(QWidget*, int, int&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskElementName(QWidget*, UT_String const&, CDopeSheetObj*, UT_String&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskCycle(QWidget*, int&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskNewElement(QWidget*, CDopeSheetObj*, UT_String&, int&, int&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskCreateCells(QWidget*, bool, bool&, int&, bool&, bool&)
{
    return false;
}

bool DS_StandardOperationDialogs::AskLipSyncMapping(QWidget*, UT_String const&, std::vector<UT_String> const&,
                                                    int&, std::vector<UT_String>&)
{
    return false;
}

void DS_StandardOperationDialogs::RunAdvancedCycle(QWidget*) {}

std::unique_ptr<SE_SoundConverterProgressIntrf> DS_StandardOperationDialogs::LipSyncProgress()
{
    return std::make_unique<DS_SilentLipSyncProgress>();
}
