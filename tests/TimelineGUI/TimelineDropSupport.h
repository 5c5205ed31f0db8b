#pragma once
// An importer for the tests of files dropped on the timeline: pictures come in as levels without the import
// services, which stand above the timeline.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DC_AbstractFileImporter.h"
#include "DC_LevelCommands.h"
#include "PL_FileSpec.h"
#include "UT_ComplexCommand.h"

#include <string>
#include <vector>

namespace timeline_test
{

// Pictures come in as vector levels at the top of the scene, each with its removal in the command; a file
// named "broken" fails the way a damaged file does.
class PictureImporter : public DC_AbstractFileImporter
{
public:
    PictureImporter() { _instance = this; }
    ~PictureImporter() override { _instance = nullptr; }
    bool IsFormatSupported(UT_String const& extension, int kind) const override
    {
        return kind == eImage && extension == UT_String("png");
    }
    bool AddBitmapElement(int, UT_String const& name, int, AS_CellIterator& iterator, bool,
                          UT_ComplexCommand* command, bool) override
    {
        if (name.utf8().find("broken") != std::string::npos)
            throw DB_Exception("The picture is damaged.");
        CDopeSheetObj* scene = iterator.GetDopeSheet();
        AS_DopeSheetLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(name, scene->GetNextLevelId());
        scene->AddLevel(level, false);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, order->GetIdxFromLevelId(level->GetLevelId()));
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, at);
        command->AddCommand(new DC_RemoveLevelCommand(CAnimationSetObj::s_pAS, true, scene->GetDopeSheetId(),
                                                      {level->GetLevelId()}));
        return true;
    }
    bool AddElement(int, UT_String const&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*,
                    bool) override
    {
        return false;
    }
    bool ImportImageFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*, bool) override
    {
        return true;
    }
    bool ImportSoundFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportFlashFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportMovieFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, float, bool,
                         UT_Progress*, bool, bool) override
    {
        return false;
    }
    int NumberOfAddedLevels() const override { return 0; }
    void ShowError(UT_String const&) override {}
};

} // namespace timeline_test
