// Images into bitmap levels (from files, from memory, from a scan), files turned into new levels through a
// file importer, and bitmap levels vectorised into new vector levels. The importer and the vectoriser belong
// to the import services, which are not part of this program yet: the tests stand in for them with small
// fakes that make real levels and drawings through the real commands.

#include "CommandTestProject.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_EffectLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_BmpVectorizeBase.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_ImportCommands.h"
#include "DC_LevelCommands.h"
#include "DC_SceneLookup.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_FileDragAdapter.h"
#include "DS_VectorizeCommands.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_Progress.h"
#include "UT_UndoRedoManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <set>

namespace import_commands_test
{
using namespace command_test_project;

std::vector<int> Cells(AS_DrawingLevelObj const& level)
{
    std::vector<int> cells;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
        cells.push_back(level.GetCellDrawingId(frame).GetId());
    return cells;
}

BM_ZVTBitmap* Bitmap(unsigned int width, unsigned int height)
{
    return new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(width, height));
}

// --- one image ---

TEST(ImportImageTest, AnImageAtFrameFiveMovesTheLaterCellsDownAndUndoMovesThemBack)
{
    TestProject t;
    AS_BitmapLevelObj* level = t.AddBitmap("B");
    for (int frame = 0; frame < 10; ++frame)
        t.Draw(*level, frame, 1);
    std::vector<int> const before = Cells(*level);
    std::size_t const drawings = level->GetCommon()->GetDrawingCount();
    t.Select(*level, 5);
    DC_ImportImageCommand import(t.project.get(), true, t.Cell(), Bitmap(8, 6),
                                 DD_DropMode(DD_DropMode::eInsert), t.scene->GetDopeSheetId());
    ASSERT_TRUE(t.Undo().ExecuteCommand(&import, UT_String("Import Image")));
    std::vector<int> const after = Cells(*level);
    ASSERT_EQ(after.size(), 11u);
    EXPECT_EQ(std::vector<int>(after.begin() + 6, after.end()),
              std::vector<int>(before.begin() + 5, before.end()));
    auto* content = dynamic_cast<GR_BitmapDrawingObj*>(level->GetDrawing(5)->GetDrawingObj());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetBitmap()->GetWidth(), 8u);

    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(Cells(*level), before);
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), drawings);
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(Cells(*level).size(), 11u);
    EXPECT_NE(level->GetDrawing(5), nullptr);
}

TEST(ImportImageTest, UndoTakesTheNewCellOutWhateverTheDropModeSays)
{
    for (int write = DD_DropMode::eInsert; write <= DD_DropMode::eMerge; ++write)
        for (int cut = 0; cut < 3; ++cut)
        {
            SCOPED_TRACE(::testing::Message() << "write mode " << write << ", cut mode " << cut);
            TestProject t;
            AS_BitmapLevelObj* level = t.AddBitmap("B");
            for (int frame = 0; frame < 4; ++frame)
                t.Draw(*level, frame, 1);
            std::vector<int> const before = Cells(*level);
            t.Select(*level, 1);
            DD_DropMode mode(static_cast<DD_DropMode::WriteMode>(write));
            mode.m_reverseMode = cut;
            DC_ImportImageCommand import(t.project.get(), false, t.Cell(), Bitmap(2, 2), mode,
                                         t.scene->GetDopeSheetId());
            ASSERT_TRUE(t.Undo().ExecuteCommand(&import, UT_String("Import Image")));
            ASSERT_TRUE(t.Undo().Undo());
            EXPECT_EQ(Cells(*level), before);
        }
}

TEST(ImportImageTest, AFileIsReadAndAnUnreadableOneOrAnotherLevelChangesNothing)
{
    TestProject t;
    AS_BitmapLevelObj* level = t.AddBitmap("B");
    QString const path = t.Folder("images").ToQString() + "/red.png";
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    t.Select(*level, 0);
    DC_ImportImageCommand file(t.project.get(), false, t.Cell(), PL_FileSpec(UT_String(path)),
                               DD_DropMode(DD_DropMode::eInsert), t.scene->GetDopeSheetId());
    std::unique_ptr<UT_Command> inverse(file.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(level->GetCellCount(), 1);

    DC_ImportImageCommand missing(t.project.get(), false, t.Cell(), PL_FileSpec(UT_String(path + ".none")),
                                  DD_DropMode(DD_DropMode::eInsert), t.scene->GetDopeSheetId());
    EXPECT_EQ(missing.Execute(), nullptr);
    AS_VectorGraphicLevelObj* vector = t.AddVector("V");
    t.Select(*vector, 0);
    DC_ImportImageCommand elsewhere(t.project.get(), false, t.Cell(), Bitmap(2, 2),
                                    DD_DropMode(DD_DropMode::eInsert), t.scene->GetDopeSheetId());
    EXPECT_EQ(elsewhere.Execute(), nullptr);
    EXPECT_EQ(vector->GetCellCount(), 0);
    EXPECT_EQ(level->GetCellCount(), 1);
}

TEST(ImportImageTest, AScanFillsOneFramePerImageAsOneUndoStep)
{
    TestProject t;
    AS_BitmapLevelObj* level = t.AddBitmap("B");
    t.Select(*level, 2);
    AS_CellIterator cell = t.Cell();
    DC_TWAINAcquireImageCommandCreator scan(t.project.get(), true, &cell, DD_DropMode(DD_DropMode::eInsert),
                                            t.scene->GetDopeSheetId());
    scan.Start();
    scan.AddImage(new BM_PixelMap<BM_PixelBgra32>(5, 5));
    scan.AddImage(new BM_PixelMap<BM_PixelRgb24>(6, 5));
    scan.AddImage(new BM_PixelMap<BM_PixelGray8>(7, 5));
    scan.End();
    EXPECT_EQ(cell.GetCurrentFrame(), 5);
    ASSERT_EQ(t.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(t.Undo().GetUndoLabel(), UT_String("Import Image"));
    for (int frame = 2; frame < 5; ++frame)
    {
        auto* content = dynamic_cast<GR_BitmapDrawingObj*>(level->GetDrawing(frame)->GetDrawingObj());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->GetBitmap()->GetBitmap()->GetDepth(), 24u) << "frame " << frame;
        EXPECT_EQ(content->GetBitmap()->GetWidth(), static_cast<unsigned>(3 + frame));
    }
    std::vector<int> const scanned = Cells(*level);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(level->GetCellCount(), 0)
        << "cells made past the end go with the images: " << ::testing::PrintToString(scanned);
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), 0u);
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(Cells(*level), scanned);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(level->GetCellCount(), 0) << "the padding goes again on a second undo";

    DC_TWAINAcquireImageCommandCreator nothing(t.project.get(), true, &cell,
                                               DD_DropMode(DD_DropMode::eInsert), t.scene->GetDopeSheetId());
    std::size_t const redo = t.Undo().GetRedoCount();
    nothing.Start();
    nothing.End();
    EXPECT_EQ(t.Undo().GetUndoCount(), 0u);
    EXPECT_EQ(t.Undo().GetRedoCount(), redo);
}

// --- files ---

// Reads "png" images, "wav" sounds, "swf" and "mov" movies; a file named "bad..." fails.
class FakeImporter : public DC_AbstractFileImporter
{
public:
    explicit FakeImporter(TestProject& t) : m_t(t) { _instance = this; }
    ~FakeImporter() override { _instance = nullptr; }

    bool IsFormatSupported(UT_String const& extension, int kind) const override
    {
        std::string const e = extension.utf8();
        return (kind == eImage && e == "png") || (kind == eSound && e == "wav") ||
               (kind == eFlash && e == "swf") || (kind == eMovie && e == "mov");
    }
    bool AddBitmapElement(int, UT_String const& name, int, AS_CellIterator& iterator, bool,
                          UT_ComplexCommand* command, bool) override
    {
        return Add(AS_DopeSheetLevelType::eBitmapDrawing, name, iterator, command);
    }
    bool AddElement(int, UT_String const& name, int type, bool, int, AS_CellIterator& iterator, bool,
                    UT_ComplexCommand* command, bool) override
    {
        return Add(type, name, iterator, command);
    }
    bool ImportImageFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator, UT_ComplexCommand*,
                         bool, UT_Progress*, bool) override
    {
        m_importedAt.push_back(
            iterator.GetCurrentLevelPtr() ? iterator.GetCurrentLevelPtr()->GetLevelId().GetId() : -1);
        return Read(files);
    }
    bool ImportSoundFile(std::vector<PL_FileSpec> const& files, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return Read(files);
    }
    bool ImportFlashFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* command, bool, UT_Progress*) override
    {
        return Read(files) &&
               Add(AS_DopeSheetLevelType::eVectorDrawing, UT_String("Movie"), iterator, command);
    }
    bool ImportMovieFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* command, float, bool, UT_Progress*, bool, bool) override
    {
        return Read(files) &&
               Add(AS_DopeSheetLevelType::eBitmapDrawing, UT_String("Clip"), iterator, command);
    }
    int NumberOfAddedLevels() const override { return 1; }
    void ShowError(UT_String const& heading) override
    {
        if (!m_errors.empty())
            m_shown.push_back(heading);
        m_errors.clear();
    }

    std::vector<UT_String> m_errors;
    std::vector<UT_String> m_shown;
    std::vector<int> m_importedAt;

private:
    bool Add(int type, UT_String const& name, AS_CellIterator&, UT_ComplexCommand* command)
    {
        AS_DopeSheetLevelObj* level = m_t.AddOfType(type, "x");
        level->SetLevelName(name);
        m_t.Select(*level, AS_GlobalCellIteratorObservable.GetCurrentFrame());
        command->AddCommand(new DC_RemoveLevelCommand(m_t.project.get(), false, m_t.scene->GetDopeSheetId(),
                                                      {level->GetLevelId()}));
        return true;
    }
    bool Read(std::vector<PL_FileSpec> const& files)
    {
        for (PL_FileSpec const& file : files)
            if (file.GetName(false).utf8().rfind("bad", 0) == 0)
            {
                m_errors.push_back(file.GetName(true));
                return false;
            }
        return true;
    }

    TestProject& m_t;
};

// Cancelled once it has made the given number of steps.
class StoppingProgress : public UT_Progress
{
public:
    explicit StoppingProgress(unsigned after) : m_after(after) {}
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { ++m_steps; }
    bool Cancelled() const override { return m_steps >= m_after; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

private:
    unsigned m_after;
    unsigned m_steps = 0;
    unsigned m_lower = 0;
    unsigned m_upper = 0;
    unsigned m_step = 1;
    unsigned m_pos = 0;
};

std::vector<PL_FileSpec> Files(std::initializer_list<char const*> names)
{
    std::vector<PL_FileSpec> files;
    for (char const* name : names)
        files.emplace_back(UT_String((std::string("/media/") + name).c_str()));
    return files;
}

TEST(InsertFileTest, TwoImagesAndASoundMakeThreeLevelsThatOneUndoRemoves)
{
    TestProject t;
    FakeImporter importer(t);
    AS_VectorGraphicLevelObj* current = t.AddVector("Current");
    t.Select(*current, 0);
    DC_InsertFileCommand insert(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                                Files({"one.png", "two.png", "voice.wav"}), 100.0f, false, nullptr);
    ASSERT_TRUE(t.Undo().ExecuteCommand(&insert, UT_String("Insert Files")));
    ASSERT_EQ(t.notices.m_notices.size(), 1u);
    Notice const added = t.notices.m_notices.front();
    EXPECT_EQ(added.kind, AS_DopeSheetUpdateData::eLevelsAdded);
    ASSERT_EQ(added.levelIds.size(), 3u);
    std::vector<UT_String> names;
    for (int id : added.levelIds)
        names.push_back(t.scene->GetLevelPtr(DopeSheetLevelId(id))->GetLevelName());
    EXPECT_EQ(names,
              (std::vector<UT_String>{UT_String("one.png"), UT_String("two.png"), UT_String("voice.wav")}));
    EXPECT_EQ(importer.m_importedAt, (std::vector<int>{added.levelIds[0], added.levelIds[1]}))
        << "each image goes into its own new level";
    ASSERT_TRUE(t.Undo().Undo());
    for (int id : added.levelIds)
        EXPECT_EQ(DC_FindLiveLevel(t.scene, DopeSheetLevelId(id)), nullptr);
}

TEST(InsertFileTest, ALongNameIsCutToSixteenCharactersAndMadeUnique)
{
    TestProject t;
    FakeImporter importer(t);
    t.AddVector("abcdefghijklmnop");
    t.Select(*t.scene->GetLevelList().front().GetLevel(), 0);
    DC_InsertFileCommand insert(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                                Files({"abcdefghijklmnopqrstuvwxyz.png"}), 100.0f, false, nullptr);
    std::unique_ptr<UT_Command> inverse(insert.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(t.scene->GetLevelList().back().GetLevel()->GetLevelName(), UT_String("abcdefghijklmnop 2"));
}

TEST(InsertFileTest, CancellingAfterTheFirstFileKeepsOnlyItsLevel)
{
    TestProject t;
    FakeImporter importer(t);
    AS_VectorGraphicLevelObj* current = t.AddVector("Current");
    t.Select(*current, 0);
    StoppingProgress progress(1);
    DC_InsertFileCommand insert(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                                Files({"one.png", "two.png", "three.png"}), 100.0f, false, &progress);
    std::unique_ptr<UT_Command> inverse(insert.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(t.scene->GetLevelList().size(), 2u);
}

TEST(InsertFileTest, NewImageLevelsHangUnderThePegUnlessTheColumnIsAParameterGroup)
{
    for (bool group : {false, true})
    {
        SCOPED_TRACE(group ? "parameter group" : "peg");
        TestProject t;
        FakeImporter importer(t);
        AS_DopeSheetLevelObj* parent =
            t.AddOfType(group ? AS_DopeSheetLevelType::eParamGroup : AS_DopeSheetLevelType::ePeg, "P");
        t.Select(*parent, 0);
        DC_InsertFileCommand insert(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                                    Files({"one.png", "two.png"}), true, true, 100.0f, false, nullptr);
        std::unique_ptr<UT_Command> inverse(insert.Execute());
        ASSERT_NE(inverse, nullptr);
        AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
        int const parentNode = order.GetIdxFromLevelId(parent->GetLevelId());
        for (int id : t.notices.m_notices.back().levelIds)
            EXPECT_EQ(order.GetParentIdx(order.GetIdxFromLevelId(DopeSheetLevelId(id))) == parentNode,
                      !group);
    }
}

TEST(InsertFileTest, FilesThatCannotBeInsertedAreReportedUnderOneHeading)
{
    TestProject t;
    FakeImporter importer(t);
    AS_VectorGraphicLevelObj* current = t.AddVector("Current");
    t.Select(*current, 0);
    std::size_t const levels = t.scene->GetLevelList().size();
    DC_InsertFileCommand none(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                              Files({"notes.txt", "bad.png"}), 100.0f, false, nullptr);
    EXPECT_EQ(none.Execute(), nullptr);
    EXPECT_EQ(t.scene->GetLevelList().size() - levels, 1u) << "the failed image's level is gone again";
    EXPECT_EQ(DC_FindLiveLevel(t.scene, t.scene->GetLevelList().back().GetLevel()->GetLevelId()), nullptr);
    EXPECT_EQ(importer.m_shown,
              (std::vector<UT_String>{UT_String("Following errors occurred during insertion:")}));

    DC_InsertFileCommand movies(t.project.get(), true, t.Cell(), t.scene->GetDopeSheetId(),
                                Files({"clip.mov", "intro.swf"}), 100.0f, false, nullptr);
    std::unique_ptr<UT_Command> inverse(movies.Execute());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(static_cast<UT_ComplexCommand*>(inverse.get())->GetCommandCount(), 2u);
}

// --- files dropped from the system ---

namespace
{
class OptionDialog : public UT_ImportOptionDlg
{
public:
    bool ExecOverriden() override { return accept; }
    void SetEnabled(int groups) override { enabled = groups; }
    int GetEnabled() override { return enabled; }
    int GetChecked() override { return 0; }
    float GetAlphaScale() override { return 50.0f; }
    float GetImageScaleFactor() override { return 1.0f; }
    bool GetIllustratorLayerPreserve() override { return false; }
    bool GetPsdLayerPreserve() override { return false; }
    bool GetIfImageScaled() override { return true; }
    bool accept = true;
    int enabled = -1;
};

UT_Command* DropSystemFiles(TestProject& t, std::list<UT_String> const& paths, bool asNewLevels, int column,
                            UT_ImportOptionDlg* dialog)
{
    DD_FileDragAdapter const adapter(new DD_DragObjectDataList,
                                     new DD_DragExternalFileDescriptor(paths, false), dialog, nullptr);
    return adapter.DropToDopsheetObject(*t.scene, *t.scene->GetSPCompositionOrder(), DD_DropMode(),
                                        asNewLevels, AS_COVisIdx(AS_COVisIdx::eAllGroup, column), 0, false,
                                        t.project.get(), true);
}
} // namespace

TEST(SystemFileDropTest, ImagesBecomeLevelsOrCellsOtherFilesArePassedOverAndOneUndoTakesThemBack)
{
    TestProject t;
    AS_BitmapLevelObj* bitmap = t.AddBitmap("B");
    t.Select(*bitmap, 0);
    std::size_t const levels = t.scene->GetLevelList().size();
    {
        // Without the import services nothing is imported.
        std::unique_ptr<UT_Command> none(DropSystemFiles(t, {UT_String("/media/a.png")}, true, 0, nullptr));
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(t.scene->GetLevelList().size(), levels);
    }
    FakeImporter importer(t);
    OptionDialog dialog;
    std::unique_ptr<UT_Command> undo(DropSystemFiles(
        t, {UT_String("/media/a.png"), UT_String("/media/notes.txt"), UT_String("/media/b.png")}, true, 0,
        &dialog));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(dialog.enabled, UT_ImportOptionDlg::eImageOptions);
    std::vector<UT_String> names;
    for (CDopeSheetObj::LevelListElem const& elem : t.scene->GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName());
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("B"), UT_String("a.png"), UT_String("b.png")}));
    std::unique_ptr<UT_Command> redo(undo->Execute());
    names.clear();
    for (CDopeSheetObj::LevelListElem const& elem : t.scene->GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName());
    EXPECT_EQ(names, std::vector<UT_String>{UT_String("B")});

    // Into the existing column: the importer writes the images there.
    importer.m_importedAt.clear();
    std::unique_ptr<UT_Command> cells(DropSystemFiles(t, {UT_String("/media/c.png")}, false, 0, &dialog));
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(importer.m_importedAt, std::vector<int>{bitmap->GetLevelId().GetId()});
    std::unique_ptr<UT_Command> failed(DropSystemFiles(t, {UT_String("/media/bad.png")}, false, 0, &dialog));
    EXPECT_EQ(failed, nullptr);

    // No image at all: the importer shows what it kept, and the drop gives an empty command.
    importer.m_errors.push_back(UT_String("notes.txt"));
    std::unique_ptr<UT_Command> empty(DropSystemFiles(t, {UT_String("/media/notes.txt")}, true, 0, &dialog));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(static_cast<UT_ComplexCommand*>(empty.get())->GetCommandCount(), 0u);
    EXPECT_EQ(importer.m_shown,
              (std::vector<UT_String>{UT_String("Following errors occurred during insertion:")}));
    // Cancelled options import nothing.
    dialog.accept = false;
    EXPECT_EQ(DropSystemFiles(t, {UT_String("/media/d.png")}, true, 0, &dialog), nullptr);
    EXPECT_EQ(t.scene->GetLevelList().size(), levels + 2) << "only the two undone levels were ever made";
}

TEST(SystemFileDropTest, AFlashMovieIsImportedWithoutTheOptionsNoneOfWhichApplyAndUndoneWithTheDrop)
{
    TestProject t;
    t.Select(*t.AddBitmap("B"), 0);
    FakeImporter importer(t);
    // The import services let the files they read beside the bitmap formats through, as at start-up.
    DD_DragExternalFileDescriptor::SetLayeredFileTest([](UT_String const& extension)
                                                      { return extension == UT_String("swf"); });
    OptionDialog dialog;
    // The options would be refused: they are never asked.
    dialog.accept = false;
    std::unique_ptr<UT_Command> undo(DropSystemFiles(t, {UT_String("/media/intro.swf")}, true, 0, &dialog));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(dialog.enabled, -1);
    std::vector<UT_String> names;
    for (CDopeSheetObj::LevelListElem const& elem : t.scene->GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName());
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("B"), UT_String("Movie")}));
    std::unique_ptr<UT_Command> redo(undo->Execute());
    names.clear();
    for (CDopeSheetObj::LevelListElem const& elem : t.scene->GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName());
    EXPECT_EQ(names, std::vector<UT_String>{UT_String("B")});
    DD_DragExternalFileDescriptor::SetLayeredFileTest(nullptr);
}

// --- vectorisation ---

// Makes one vector drawing per collected bitmap in the level at its iterator, exposed as long as the bitmap
// was; undoing removes them.
class FakeVectoriser : public BM_BmpVectorizeBase
{
public:
    FakeVectoriser(TestProject& t, AS_CellIterator& iterator)
        : BM_BmpVectorizeBase(nullptr), m_t(t), m_iterator(iterator)
    {
    }
    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress*, bool, bool) override
    {
        auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(m_iterator.GetCurrentLevelPtr());
        if (!level)
            return nullptr;
        DC_DrawingSelection drawings;
        int frame = 0;
        for (BitmapEntry const& entry : GetBitmapList())
        {
            DopeSheetDrawingId const id = m_t.Draw(*level, frame, static_cast<int>(entry.cells));
            drawings.AddDrawing(AS_DrawingKey(m_t.scene->GetDopeSheetId(), level->GetCommonLevelId(), id));
            frame += static_cast<int>(entry.cells);
        }
        auto* group = new UT_ComplexCommand();
        group->AddCommand(new DC_RemoveDrawingCommand(m_t.project.get(), drawings, false, m_iterator,
                                                      m_t.scene->GetDopeSheetId()));
        return group;
    }

private:
    TestProject& m_t;
    AS_CellIterator& m_iterator;
};

TEST(VectorizeTest, ABitmapLevelBecomesAVectorLevelAtItsColumnWithItsScaleAndOffsets)
{
    TestProject t;
    t.AddVector("Before");
    AS_BitmapLevelObj* bitmaps = t.AddBitmap("B");
    for (int frame = 0; frame < 3; ++frame)
    {
        DopeSheetDrawingId const id = bitmaps->CreateDrawing();
        bitmaps->CreateCells(frame * 2, true, 2);
        bitmaps->SetCellDrawingId(id, frame * 2, 2);
        bitmaps->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(Bitmap(4, 4)));
    }
    bitmaps->SetElementScaleEW(2.0);
    bitmaps->SetElementScaleNS(0.5);
    bitmaps->SetElementOffsetEW(3.0);
    bitmaps->SetElementOffsetNS(-4.0);
    bitmaps->SetElementOffsetFB(1.5);
    AS_SPCompositionOrder& order = *t.scene->GetSPCompositionOrder();
    std::vector<unsigned char> const orderBefore = OrderBytes(*t.scene);
    int const column = order.GetIdxFromLevelId(bitmaps->GetLevelId());
    t.Select(*bitmaps, 0);
    AS_CellIterator cell = t.Cell();
    FakeVectoriser vectoriser(t, cell);
    DS_VectorizeBmpLevelCmd command(t.project.get(), true, t.scene->GetDopeSheetId(), &cell, &vectoriser,
                                    UT_String(), nullptr);
    ASSERT_TRUE(t.Undo().ExecuteCommand(&command, UT_String("Bitmap Vectorization Import")));
    auto* vector = dynamic_cast<AS_VectorGraphicLevelObj*>(order.GetLevelPtr(static_cast<unsigned>(column)));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetLevelName(), UT_String("Drawing"));
    EXPECT_DOUBLE_EQ(vector->GetPegStaticScaleEW(), 2.0);
    EXPECT_DOUBLE_EQ(vector->GetPegStaticScaleNS(), 0.5);
    EXPECT_DOUBLE_EQ(vector->GetOffsetEW(), 3.0);
    EXPECT_DOUBLE_EQ(vector->GetOffsetNS(), -4.0);
    EXPECT_DOUBLE_EQ(vector->GetOffsetFB(), 1.5);
    EXPECT_EQ(vector->GetCellCount(), 6);
    EXPECT_EQ(vector->GetCommon()->GetDrawingCount(), 3u);
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(DC_FindLiveLevel(t.scene, vector->GetLevelId()), nullptr);
    EXPECT_EQ(OrderBytes(*t.scene), orderBefore);
    EXPECT_DOUBLE_EQ(bitmaps->GetPegStaticScaleEW(), 2.0);
}

TEST(VectorizeTest, NamesAreMadeUniqueAndALevelWithoutBitmapsGivesNothing)
{
    TestProject t;
    AS_BitmapLevelObj* bitmaps = t.AddBitmap("B");
    DopeSheetDrawingId const id = bitmaps->CreateDrawing();
    bitmaps->CreateCells(0, true, 1);
    bitmaps->SetCellDrawingId(id, 0, 1);
    bitmaps->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(Bitmap(2, 2)));
    std::vector<UT_String> names;
    for (int run = 0; run < 2; ++run)
    {
        t.Select(*bitmaps, 0);
        AS_CellIterator cell = t.Cell();
        FakeVectoriser vectoriser(t, cell);
        DS_VectorizeBmpLevelCmd command(t.project.get(), false, t.scene->GetDopeSheetId(), &cell, &vectoriser,
                                        UT_String(), nullptr);
        ASSERT_TRUE(t.Undo().ExecuteCommand(&command, UT_String("Bitmap Vectorization Import")));
        names.push_back(cell.GetCurrentLevelPtr()->GetLevelName());
    }
    EXPECT_EQ(names, (std::vector<UT_String>{UT_String("Drawing"), UT_String("Drawing 2")}));

    AS_BitmapLevelObj* empty = t.AddBitmap("Empty");
    t.Select(*empty, 0);
    AS_CellIterator cell = t.Cell();
    FakeVectoriser vectoriser(t, cell);
    std::size_t const levels = t.scene->GetLevelList().size();
    DS_VectorizeBmpLevelCmd command(t.project.get(), false, t.scene->GetDopeSheetId(), &cell, &vectoriser,
                                    UT_String(), nullptr);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_EQ(t.scene->GetLevelList().size(), levels);
    DS_VectorizeBmpCmd prepared(t.project.get(), false, t.scene->GetDopeSheetId(), &cell, &vectoriser,
                                nullptr);
    EXPECT_EQ(prepared.Execute(), nullptr) << "the vectoriser holds no bitmap";
}

} // namespace import_commands_test
