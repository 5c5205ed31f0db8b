#include "IA_ImportServices.h"

#include "BM_BmpVectorizeBase.h"
#include "CAnimationSetObj.h"
#include "DC_AbstractFileImporter.h"
#include "UT_UndoRedoManager.h"

bool IA_ImportImageFromBuffer(BM_Bitmap const& bitmap, AS_CellIterator& cell)
{
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!importer || !undo)
        return false;
    // The importer answers true either way and keeps a failure among its errors: the recorded step tells.
    std::size_t const steps = undo->GetUndoCount();
    importer->ImportImageFromBuffer(&bitmap, cell, true, nullptr);
    return undo->GetUndoCount() != steps;
}

std::unique_ptr<BM_BmpVectorizeBase>
IA_MakeBmpVectorizer(CAnimationSetObj* /*project*/, AS_CellIterator& /*cell*/, BM_Bitmap const& /*bitmap*/)
{
    return nullptr;
}
