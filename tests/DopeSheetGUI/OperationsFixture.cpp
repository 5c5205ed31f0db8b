#include "OperationsFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetViewImpl.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QTimer>

namespace operations_test
{

bool AnsweringDialogs::AskDrawingName(QWidget*, bool vector, UT_String& name)
{
    ++asked;
    vectorLike = vector;
    preset = name.utf8();
    name = UT_String(drawingName.c_str());
    return accept;
}

bool AnsweringDialogs::AskAnnotation(QWidget*, UT_String& text)
{
    ++asked;
    preset = text.utf8();
    text = UT_String(annotation.c_str());
    return accept;
}

bool AnsweringDialogs::AskExposure(QWidget*, int& count)
{
    ++asked;
    presetFrames = count;
    count = frames;
    return accept;
}

bool AnsweringDialogs::AskExtendExposure(QWidget*, int first, int& frame)
{
    ++asked;
    firstFrame = first;
    presetFrames = frame;
    frame = extendTo;
    return accept;
}

bool AnsweringDialogs::AskElementName(QWidget*, UT_String const& caption, CDopeSheetObj*, UT_String& name)
{
    ++asked;
    title = caption.utf8();
    preset = name.utf8();
    name = UT_String(elementName.c_str());
    return accept;
}

bool AnsweringDialogs::AskCycle(QWidget*, int& count)
{
    ++asked;
    count = cycles;
    return accept;
}

bool AnsweringDialogs::AskNewElement(QWidget*, CDopeSheetObj*, UT_String& name, int& count, int& type)
{
    ++asked;
    preset = name.utf8();
    name = UT_String(newName.c_str());
    count = newCount;
    type = newType;
    return accept;
}

bool AnsweringDialogs::AskCreateCells(QWidget*, bool allowed, bool& first, int& count, bool& withNames,
                                      bool& inAll)
{
    ++asked;
    namedAllowed = allowed;
    first = before;
    count = cellCount;
    withNames = named;
    inAll = inAllElements;
    return accept;
}

namespace
{
// A lip-sync window without a window: it counts the steps and answers Cancel when told to.
class AnsweringProgress : public SE_SoundConverterProgressIntrf
{
public:
    explicit AnsweringProgress(AnsweringDialogs& dialogs) : m_dialogs(dialogs) {}
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override
    {
        ++m_dialogs.lipSyncSteps;
        return !m_dialogs.cancelLipSync;
    }

private:
    AnsweringDialogs& m_dialogs;
};
} // namespace

std::unique_ptr<SE_SoundConverterProgressIntrf> AnsweringDialogs::LipSyncProgress(QWidget*)
{
    return std::make_unique<AnsweringProgress>(*this);
}

bool AnsweringDialogs::AskLipSyncMapping(QWidget*, UT_String const& name,
                                         std::vector<UT_String> const& levels, int& index,
                                         std::vector<UT_String>& names)
{
    ++asked;
    sound = name.utf8();
    destinations.clear();
    for (UT_String const& level : levels)
        destinations.push_back(level.utf8());
    index = chosen;
    names.clear();
    for (std::string const& mouth : mouths)
        names.push_back(UT_String(mouth.c_str()));
    return accept;
}

SheetWindow::SheetWindow(int levels) : sheet(levels)
{
    RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
    view = std::make_unique<CDopeSheetView>(nullptr);
}

SheetWindow::~SheetWindow()
{
    view.reset();
    RM_CoreResource::SetResourceFolder(UT_String(""));
}

DS_DopeSheetViewImpl& SheetWindow::Controller() const
{
    return *view->GetController();
}

UT_UndoRedoManager& SheetWindow::Undo() const
{
    return *sheet.project->GetUndoRedoManager();
}

std::string SheetWindow::TopLabel() const
{
    return Undo().GetUndoLabel().utf8();
}

AS_SoundLevel* SheetWindow::AddSound(char const* name, double seconds)
{
    QString const path = sounds.Tone(QString::fromLatin1(name) + QStringLiteral(".wav"), seconds);
    if (path.isEmpty())
        return nullptr;
    AS_SoundLevel* const level = AS_SoundLevel::BuildLevel(UT_String(name), sheet.scene->GetNextLevelId());
    sheet.scene->AddLevel(level, false);
    AS_SPCompositionOrder* const order = sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    if (level->Import(PL_FileSpec(UT_String(path)), 0) <= 0)
        return nullptr;
    return level;
}

AnsweringDialogs& SheetWindow::Answering()
{
    auto dialogs = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs& answering = *dialogs;
    Controller().SetDialogs(std::move(dialogs));
    return answering;
}

std::vector<std::string> SheetWindow::TakeMessages()
{
    std::vector<std::string> texts;
    for (UT_String const& text : fixture.m_recorder.m_messages)
        texts.push_back(text.utf8());
    fixture.m_recorder.m_messages.clear();
    return texts;
}

void WhenModal(std::function<void(QWidget* dialog)> action)
{
    QTimer::singleShot(0,
                       [action]
                       {
                           QWidget* const dialog = QApplication::activeModalWidget();
                           action(dialog);
                       });
}

} // namespace operations_test
