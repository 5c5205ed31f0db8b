#include "DC_AbstractFileImporter.h"

bool DC_AbstractFileImporter::AddVectorElement(int count, UT_String const& name, int length,
                                               AS_CellIterator& iterator, bool notify,
                                               UT_ComplexCommand* command, bool before)
{
    // Level type 0 is the vector level.
    return AddElement(count, name, 0, false, length, iterator, notify, command, before);
}

bool DC_AbstractFileImporter::AddAndInsertIllustratorFile(int, std::vector<PL_FileSpec> const&, bool,
                                                          UT_Progress*, bool, bool, bool)
{
    return false;
}

bool DC_AbstractFileImporter::AddAndInsertIllustratorFile(int, std::vector<PL_FileSpec> const&, bool,
                                                          UT_ComplexCommand*, AS_CellIterator const&, bool,
                                                          UT_Progress*, bool, bool, bool, bool)
{
    return false;
}

bool DC_AbstractFileImporter::ImportIllustratorFile(std::vector<PL_FileSpec> const&, AS_CellIterator const&,
                                                    bool, bool, UT_Progress*)
{
    return false;
}

bool DC_AbstractFileImporter::ImportPhotoshopFile(std::vector<PL_FileSpec> const&, AS_CellIterator const&,
                                                  bool, bool, bool, UT_ComplexCommand*,
                                                  std::vector<PL_FileSpec>&, bool, UT_Progress*)
{
    return false;
}

bool DC_AbstractFileImporter::ImportImageFromBuffer(BM_Bitmap const*, AS_CellIterator const&, bool,
                                                    UT_Progress*)
{
    return false;
}

UT_Command* DC_AbstractFileImporter::ScaleBitmapLevelToSceneRes(AS_CellIterator const&, CAnimationSetObj*)
{
    return nullptr;
}

UT_Command* DC_AbstractFileImporter::ScaleAndOffsetBitmapLevel(AS_CellIterator const&, CAnimationSetObj*,
                                                               bool, double, double, double, double)
{
    return nullptr;
}

void DC_AbstractFileImporter::GetAllFilterForImport(UT_String& filter, int)
{
    filter.clear();
}

void DC_AbstractFileImporter::ClearError() {}
