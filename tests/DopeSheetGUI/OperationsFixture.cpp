#include "OperationsFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QTimer>

namespace operations_test
{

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
