#include "BM_BmpVectorizeBase.h"

#include "BM_Bitmap.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

BM_BmpVectorizeBase::BM_BmpVectorizeBase(UT_UndoRedoManager* undo)
    : m_undo(undo), m_undoLabel(QCoreApplication::translate("QObject", "Bitmap Vectorization Import"))
{
}

BM_BmpVectorizeBase::~BM_BmpVectorizeBase()
{
    ClearBitmapList();
    delete m_bitmap;
}

bool BM_BmpVectorizeBase::VectorizeBmp(UT_Progress* progress, bool intoPageElement)
{
    bool const opened = m_undo && !m_undo->IsUndoMarkOpen();
    if (opened)
        m_undo->OpenUndoMark();
    UT_ComplexCommand* command = VectorizeBmpCommand(progress, intoPageElement, true);
    if (!command)
    {
        if (opened)
            m_undo->CancelUndoMark();
        return false;
    }
    if (!m_undo)
    {
        // Nowhere to record it: the change stays, its undo goes.
        delete command;
        return false;
    }
    m_undo->AddUndo(command, m_undoLabel);
    if (opened)
        m_undo->CloseUndoMark(m_undoLabel);
    return true;
}

void BM_BmpVectorizeBase::Init(BM_Bitmap const* bitmap)
{
    BM_Bitmap* copy = bitmap ? bitmap->Duplicate() : nullptr;
    delete m_bitmap;
    m_bitmap = copy;
}

void BM_BmpVectorizeBase::AddBitmap(BitmapEntry const& entry)
{
    m_bitmaps.push_back(entry);
    m_ready = true;
}

void BM_BmpVectorizeBase::ClearBitmapList()
{
    for (BitmapEntry const& entry : m_bitmaps)
        if (entry.owned)
            delete entry.bitmap;
    m_bitmaps.clear();
    m_ready = false;
}
