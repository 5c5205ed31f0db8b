#pragma once
// The questions the exposure sheet's operations ask the user, each in its modal dialog. The controller asks
// through this one interface so that the operations can be driven with given answers; the standard
// implementation opens the sheet's dialogs with the window as parent.

#include "SE_SoundConverterProgressIntrf.h"
#include "UT_String.h"

#include <memory>
#include <vector>

class CDopeSheetObj;

class QWidget;

class DS_OperationDialogs
{
public:
    virtual ~DS_OperationDialogs();

    // Each answers true when the user accepted, with the answer in its out arguments, preset by the caller.
    // The new name of a drawing; vectorLike tells the dialog which names it allows.
    virtual bool AskDrawingName(QWidget* parent, bool vectorLike, UT_String& name) = 0;
    virtual bool AskAnnotation(QWidget* parent, UT_String& text) = 0;
    // A length in frames, 1 to 999.
    virtual bool AskExposure(QWidget* parent, int& frames) = 0;
    // The 1-based last frame of an exposure that starts at firstFrame (0-based).
    virtual bool AskExtendExposure(QWidget* parent, int firstFrame, int& frame) = 0;
    // The new name of an element of the scene, under the title.
    virtual bool AskElementName(QWidget* parent, UT_String const& title, CDopeSheetObj* scene,
                                UT_String& name) = 0;
    // Repetitions, 2 to 100.
    virtual bool AskCycle(QWidget* parent, int& cycles) = 0;
    // Name, count and type of new elements.
    virtual bool AskNewElement(QWidget* parent, CDopeSheetObj* scene, UT_String& name, int& count,
                               int& type) = 0;
    // How many cells to insert, where, named or not, and whether in every element.
    virtual bool AskCreateCells(QWidget* parent, bool namedAllowed, bool& before, int& count, bool& named,
                                bool& inAllElements) = 0;
    // The drawing level (index into destinations) and the eight mouth names, A to G and X.
    virtual bool AskLipSyncMapping(QWidget* parent, UT_String const& sound,
                                   std::vector<UT_String> const& destinations, int& chosen,
                                   std::vector<UT_String>& mouths) = 0;
    // The advanced cycle dialog makes and records its change itself.
    virtual void RunAdvancedCycle(QWidget* parent) = 0;
    // The window that shows the lip-sync computation, with its Cancel; null when there is none.
    virtual std::unique_ptr<SE_SoundConverterProgressIntrf> LipSyncProgress(QWidget* parent) = 0;
};

// The sheet's own dialogs.
class DS_StandardOperationDialogs : public DS_OperationDialogs
{
public:
    bool AskDrawingName(QWidget* parent, bool vectorLike, UT_String& name) override;
    bool AskAnnotation(QWidget* parent, UT_String& text) override;
    bool AskExposure(QWidget* parent, int& frames) override;
    bool AskExtendExposure(QWidget* parent, int firstFrame, int& frame) override;
    bool AskElementName(QWidget* parent, UT_String const& title, CDopeSheetObj* scene,
                        UT_String& name) override;
    bool AskCycle(QWidget* parent, int& cycles) override;
    bool AskNewElement(QWidget* parent, CDopeSheetObj* scene, UT_String& name, int& count,
                       int& type) override;
    bool AskCreateCells(QWidget* parent, bool namedAllowed, bool& before, int& count, bool& named,
                        bool& inAllElements) override;
    bool AskLipSyncMapping(QWidget* parent, UT_String const& sound,
                           std::vector<UT_String> const& destinations, int& chosen,
                           std::vector<UT_String>& mouths) override;
    void RunAdvancedCycle(QWidget* parent) override;
    std::unique_ptr<SE_SoundConverterProgressIntrf> LipSyncProgress(QWidget* parent) override;
};
