// Exposures extended up to a frame the user gives, and the advanced cycle. The extend command asks its own
// dialog when it needs a frame; that dialog is answered through the list's operation dialogs, so one place
// decides how the user is asked.

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "DC_CycleCommands.h"
#include "DS_OperationDialogs.h"
#include "TL_VelmarLayerList.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>

#include <algorithm>
#include <memory>

namespace
{

// The extend command's dialog: the frames it shows count from 1, as the user reads them.
class ExtendExposureQuestion : public DS_ExtendExposureDlgInterface
{
public:
    ExtendExposureQuestion(DS_OperationDialogs& dialogs, int firstFrame)
        : m_dialogs(dialogs), m_firstFrame(firstFrame), m_frame(firstFrame + 1)
    {
    }
    int Exec() override
    {
        int frame = m_frame;
        m_result = m_dialogs.AskExtendExposure(QApplication::activeWindow(), m_firstFrame, frame) ? 1 : 0;
        // A frame at or before the exposure's start extends nothing.
        if (m_result == 1)
            m_frame = std::max(frame, m_firstFrame + 1);
        return m_result;
    }
    int Result() const override { return m_result; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void setFirstFrame(int frame) override { m_firstFrame = frame; }
    void SetFrame(int frame) override { m_frame = frame; }
    int GetFrame() const override { return m_frame; }

private:
    DS_OperationDialogs& m_dialogs;
    int m_firstFrame;
    int m_frame;
    int m_result = 0;
};

} // namespace

void TL_VelmarLayerList::ExtendLevel()
{
    AS_COVisIdxCol columns;
    if (EditedScene() == nullptr || m_cellIterator == nullptr ||
        !GetSelectedLayerRange(columns, true, true, false, true) || columns.empty())
        return;
    DC_ExtendLevels command(m_set, columns, *m_cellIterator);
    ExtendExposureQuestion question(Dialogs(), m_cellIterator->GetTopFrame());
    command.setDialog(&question);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    command.setDialog(nullptr);
    if (inverse != nullptr)
        m_set->GetUndoRedoManager()->AddUndo(inverse.release(), UT_String(tr("Change Exposure")));
}

void TL_VelmarLayerList::CreateAdvancedCycle()
{
    if (EditedScene() == nullptr)
        return;
    Dialogs().RunAdvancedCycle(QApplication::activeWindow());
}
