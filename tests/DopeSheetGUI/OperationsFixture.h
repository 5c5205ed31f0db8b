#pragma once
// The exposure-sheet window over a real project for the tests of its operations and commands: drawing levels
// from the sheet fixture, sound levels holding real WAV tones, the messages shown, and the undo list.

#include "DS_OperationDialogs.h"
#include "SceneTestSupport.h"
#include "SheetFixture.h"
#include "SoundEditorFixture.h"

#include <QString>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class AS_SoundLevel;
class CDopeSheetView;
class DS_DopeSheetViewImpl;
class UT_UndoRedoManager;

namespace operations_test
{

// Dialogs that answer as the test says and remember what they were asked with.
class AnsweringDialogs : public DS_OperationDialogs
{
public:
    bool AskDrawingName(QWidget*, bool vectorLike, UT_String& name) override;
    bool AskAnnotation(QWidget*, UT_String& text) override;
    bool AskExposure(QWidget*, int& count) override;
    bool AskExtendExposure(QWidget*, int first, int& frame) override;
    bool AskElementName(QWidget*, UT_String const& caption, CDopeSheetObj*, UT_String& name) override;
    bool AskCycle(QWidget*, int& count) override;
    bool AskNewElement(QWidget*, CDopeSheetObj*, UT_String& name, int& count, int& type) override;
    bool AskCreateCells(QWidget*, bool allowed, bool& before, int& count, bool& named, bool& inAll) override;
    bool AskLipSyncMapping(QWidget*, UT_String const& sound, std::vector<UT_String> const& destinations,
                           int& chosen, std::vector<UT_String>& mouths) override;
    void RunAdvancedCycle(QWidget*) override { ++asked; }
    std::unique_ptr<SE_SoundConverterProgressIntrf> LipSyncProgress(QWidget*) override;

    bool accept = true;
    int asked = 0;
    // The answers.
    std::string drawingName;
    std::string annotation;
    int frames = 1;
    int extendTo = 1;
    std::string elementName;
    int cycles = 2;
    std::string newName;
    int newCount = 1;
    int newType = 0;
    bool before = true;
    int cellCount = 1;
    bool named = true;
    bool inAllElements = false;
    int chosen = 0;
    std::vector<std::string> mouths{"A", "B", "C", "D", "E", "F", "G", "X"};
    // The lip-sync computation's window is cancelled at its first step.
    bool cancelLipSync = false;
    int lipSyncSteps = 0;
    // What they were asked with.
    bool vectorLike = false;
    std::string preset;
    int presetFrames = 0;
    int firstFrame = -1;
    std::string title;
    bool namedAllowed = false;
    std::vector<std::string> destinations;
    std::string sound;
};

class SheetWindow
{
public:
    // Drawing levels "L0", "L1", ... shown in a window with its controller.
    explicit SheetWindow(int levels);
    ~SheetWindow();

    DS_DopeSheetViewImpl& Controller() const;
    UT_UndoRedoManager& Undo() const;
    // The label of the newest undo entry.
    std::string TopLabel() const;
    // A sound level holding a tone of the given length from frame 0.
    AS_SoundLevel* AddSound(char const* name, double seconds);
    // Dialogs that answer as the test says, installed on the controller.
    AnsweringDialogs& Answering();
    // The messages shown since the last call.
    std::vector<std::string> TakeMessages();

    scene_test::SceneFixture fixture;
    sheet_test::Sheet sheet;
    sound_editor_test::SoundFolder sounds;
    std::unique_ptr<CDopeSheetView> view;
};

// Runs the action on the next turn of the event loop, for answering a modal dialog that is about to open.
void WhenModal(std::function<void(QWidget* dialog)> action);

} // namespace operations_test
