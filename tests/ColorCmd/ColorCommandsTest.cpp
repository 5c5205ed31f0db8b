#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "CM_TintFunc.h"
#include "CUI_AddColorCommand.h"
#include "CUI_AddCorrectionColorCommand.h"
#include "CUI_AddPaletteCommand.h"
#include "CUI_ClonePaletteCommand.h"
#include "CUI_DragColorCommand.h"
#include "CUI_EditColorCommand.h"
#include "CUI_RemoveColorCommand.h"
#include "CUI_RemoveCorrectionColorCommand.h"
#include "CUI_RemovePaletteCommand.h"
#include "CUI_RenameFlavourCommand.h"
#include "CUI_RenamePaletteCommand.h"
#include "CUI_TintPaletteCommand.h"
#include "CUI_TypeChangePaletteCommand.h"
#include "CUI_UpdatePalettesCommand.h"
#include "CU_ColorListBoxIntrf.h"
#include "ColorCmdTestSupport.h"
#include "DB_StoreTemplates.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace color_commands_test
{

using namespace color_cmd_test;

namespace
{

CM_ColorId_t const kFace(100);
CM_ColorId_t const kHair(101);
CM_ColorId_t const kFaded(102);
CM_ColorId_t const kCloth(103);
CM_ColorId_t const kLeaf(200);

void SetValue(CM_Color& colour, CM_StyleId const& style, CM_Rgba const& value)
{
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
        it->m_rgba = value;
}

// The colour list of the palette panel, as far as the move command needs it: rows are the palette's colours.
class PaletteRows : public CU_ColorListBoxIntrf
{
public:
    explicit PaletteRows(CM_Palette const& palette) : m_palette(palette) {}
    CM_ColorId_t GetColorID(int row) override
    {
        CM_BaseColorObj const* colour = m_palette.GetColorAt(row);
        return colour ? colour->GetColorId() : CM_ColorId_t(-1);
    }

private:
    CM_Palette const& m_palette;
};

struct Case
{
    char const* name;
    // Brings the project into the state the command records (may be empty).
    std::function<void(Project&)> setup;
    // Records the command as the palette panel does and makes the change the command undoes.
    std::function<UT_Command*(Project&)> prepare;
    // What executing the command tells the list's observers.
    std::vector<int> kinds;
};

std::vector<Case> Cases()
{
    return {
        {"AddColor",
         {},
         [](Project& p)
         {
             auto* command =
                 new CUI_AddColorCommand(&p.list, p.skin->GetId(), p.skin->GetColor(kHair), kSceneA, true);
             p.skin->RemoveColor(kHair);
             return command;
         },
         {7}},
        {"AddCorrectionColor",
         {},
         [](Project& p)
         {
             auto* command = new CUI_AddCorrectionColorCommand(&p.list, p.skin->GetId(),
                                                               p.skin->GetColor(kFaded), kSceneA, true);
             p.face->RemoveCorrection(kFaded);
             p.skin->RemoveColor(kFaded);
             return command;
         },
         {7}},
        {"RemoveColor",
         {},
         [](Project& p)
         {
             AddSolid(*p.skin, "new", kGreen, 300);
             return new CUI_RemoveColorCommand(&p.list, p.skin->GetId(), CM_ColorId_t(300), kSceneA, true);
         },
         {3}},
        {"RemoveCorrectionColor",
         {},
         [](Project& p)
         {
             auto* pale = new CM_CorrectedColor(1.0f, 1.0f, 1.0f, 0.25f, CM_StyleId(0), &p.list, kFace);
             pale->SetColorId(CM_ColorId_t(301));
             p.face->AddCorrection(0.25f, pale->GetColorId());
             p.skin->AddColor(pale);
             return new CUI_RemoveCorrectionColorCommand(&p.list, p.skin->GetId(), CM_ColorId_t(301), kSceneA,
                                                         true);
         },
         {4}},
        {"AddPalette",
         {},
         [](Project& p)
         {
             auto* command = new CUI_AddPaletteCommand(&p.list, p.skin->GetId(), kSceneA);
             p.list.RemovePalette(p.skin->GetId());
             p.skin = nullptr;
             return command;
         },
         {8}},
        {"RemovePalette",
         {},
         [](Project& p)
         {
             CM_Palette* added = p.list.CreateNewPalette(UT_String("New 1"), UT_String("Default"));
             AddSolid(*added, "Default", CM_Rgba(0, 0, 0, 255), 400);
             return new CUI_RemovePaletteCommand(&p.list, added->GetId(), false, kSceneA);
         },
         {9, 10}},
        {"RemovePalette style only",
         {},
         [](Project& p)
         {
             CM_StyleId const clone = p.skin->Clone(UT_String("Style 1"));
             p.list.SetPaletteStyleFor(kSceneA, p.skin->GetId(), clone);
             return new CUI_RemovePaletteCommand(&p.list, p.skin->GetId(), true, kSceneA);
         },
         {12}},
        {"ClonePalette",
         [](Project& p) { p.skin->SetCurrentType(1); },
         [](Project& p)
         {
             auto* command = new CUI_ClonePaletteCommand(&p.list, p.skin->GetId(), kSceneA);
             p.list.RemovePaletteClone(p.skin, p.night);
             return command;
         },
         {9, 6}},
        {"RenamePalette",
         {},
         [](Project& p)
         {
             auto* command = new CUI_RenamePaletteCommand(&p.list, p.skin->GetId(), kSceneA);
             p.skin->SetName(UT_String("Flesh"));
             return command;
         },
         {5}},
        {"RenameFlavour",
         [](Project& p) { p.skin->SetCurrentType(1); },
         [](Project& p)
         {
             auto* command = new CUI_RenameFlavourCommand(&p.list, p.skin->GetId(), kSceneA);
             p.skin->SetStyleName(UT_String("Moon"));
             return command;
         },
         {11}},
        {"TypeChangePalette",
         {},
         [](Project& p)
         {
             auto* command = new CUI_TypeChangePaletteCommand(&p.list, p.skin->GetId(), kSceneA);
             p.skin->SetCurrentType(1);
             p.list.SetPaletteStyleFor(kSceneA, p.skin->GetId(), p.night);
             return command;
         },
         {13}},
        {"TintPalette",
         {},
         [](Project& p)
         {
             CM_Palette* untinted = nullptr;
             DB_CopyObject<CM_Palette>(p.skin, untinted, &p.list, kSceneA);
             std::unique_ptr<CM_Palette> owned(untinted);
             auto* command = new CUI_TintPaletteCommand(&p.list, p.skin->GetId(), untinted, kSceneA);
             CM_TintBlendFunc blend(CM_Rgba(255, 255, 255, 255), 50, true);
             p.skin->Tint(untinted, &blend);
             return command;
         },
         {14}},
        {"DragColor",
         {},
         [](Project& p)
         {
             // Row 0 dragged before row 3: it now sits at row 2.
             p.skin->Dropped(kFace, kCloth);
             return new CUI_DragColorCommand(&p.list, p.skin->GetId(), 0, 3, kSceneA, nullptr);
         },
         {0}},
        {"EditColor",
         {},
         [](Project& p)
         {
             auto* command =
                 new CUI_EditColorCommand(&p.list, p.skin->GetId(), p.list.GetColor(kSceneB, kFace), kSceneB);
             SetValue(*p.face, p.night, kGreen);
             p.face->ChangeColorType(CM_Color::eRadialGradient);
             p.face->SetName(UT_String("cheek"));
             return command;
         },
         {2}},
        {"EditColor texture",
         {},
         [](Project& p)
         {
             auto* command = new CUI_EditColorCommand(&p.list, p.skin->GetId(),
                                                      p.list.GetColor(kSceneA, kCloth), kSceneA);
             auto* cloth = dynamic_cast<CM_Texture*>(p.skin->GetColor(kCloth));
             cloth->SetTiling(p.day, false);
             cloth->SetDeformable(false);
             cloth->SetName(UT_String("silk"));
             return command;
         },
         {2}},
        {"UpdatePalettes",
         {},
         [](Project& p) { return new CUI_UpdatePalettesCommand(&p.list, p.skin->GetId(), kSceneA); },
         {7}},
    };
}

} // namespace

// Each command, executed through the undo manager, restores what it recorded and tells its kind; undoing
// it brings back the changed state, and redoing it the recorded one again.
TEST(ColorCommands, EachCommandRestoresItsRecordAndUndoesThroughTheManager)
{
    for (Case const& c : Cases())
    {
        SCOPED_TRACE(c.name);
        Project p;
        if (c.setup)
            c.setup(p);
        std::string const recorded = Describe(p.list);
        std::unique_ptr<UT_Command> command(c.prepare(p));
        std::string const changed = Describe(p.list);

        UT_UndoRedoManager manager;
        p.recorder.kinds.clear();
        ASSERT_TRUE(manager.ExecuteCommand(command.get(), UT_String(c.name)));
        EXPECT_EQ(p.recorder.kinds, c.kinds);
        EXPECT_EQ(Describe(p.list), recorded);

        ASSERT_TRUE(manager.Undo());
        EXPECT_EQ(Describe(p.list), changed);
        ASSERT_TRUE(manager.Redo());
        EXPECT_EQ(Describe(p.list), recorded);
        EXPECT_EQ(manager.GetUndoCount(), 1u);
        p.recorder.kinds.clear();
        ASSERT_TRUE(manager.Undo());
        EXPECT_EQ(Describe(p.list), changed);
        EXPECT_FALSE(p.recorder.kinds.empty()) << "the undo tells the observers too";
    }
}

TEST(ColorCommands, NotificationsNameThePaletteTheColourAndTheRow)
{
    Project p;
    PaletteRows rows(*p.skin);
    p.skin->Dropped(kFace, kCloth);
    CUI_DragColorCommand drag(&p.list, p.skin->GetId(), 0, 3, kSceneA, &rows);
    std::unique_ptr<UT_Command> back(drag.Execute());
    ASSERT_EQ(p.recorder.data.size(), 1u);
    EXPECT_EQ(p.recorder.data[0].m_index, 0) << "the row the colour is back at";
    EXPECT_EQ(p.recorder.data[0].m_colorId, kFace);
    EXPECT_EQ(p.recorder.data[0].m_paletteId, p.skin->GetId());
    EXPECT_EQ(p.skin->GetColorIndex(kFace), 0);

    // Moving down and moving to the end, both ways.
    struct Move
    {
        int from;
        int to;
    };
    for (Move const m : {Move{3, 0}, Move{1, 4}, Move{2, 2}, Move{0, 1}})
    {
        SCOPED_TRACE(m.from * 10 + m.to);
        Project q;
        PaletteRows moved(*q.skin);
        std::string const before = Describe(q.list);
        q.skin->Dropped(moved.GetColorID(m.from), moved.GetColorID(m.to));
        std::string const after = Describe(q.list);
        CUI_DragColorCommand undo(&q.list, q.skin->GetId(), m.from, m.to, kSceneA, &moved);
        std::unique_ptr<UT_Command> redo(undo.Execute());
        ASSERT_NE(redo, nullptr);
        EXPECT_EQ(Describe(q.list), before);
        std::unique_ptr<UT_Command> again(redo->Execute());
        EXPECT_EQ(Describe(q.list), after);
    }

    // Without a colour list the palette's own order gives the rows.
    Project r;
    std::string const before = Describe(r.list);
    r.skin->Dropped(kCloth, kFace);
    CUI_DragColorCommand undo(&r.list, r.skin->GetId(), 3, 0, kSceneA, nullptr);
    std::unique_ptr<UT_Command> redo(undo.Execute());
    EXPECT_EQ(Describe(r.list), before);

    p.recorder.data.clear();
    CUI_RemoveColorCommand remove(&p.list, p.plants->GetId(), kLeaf, kSceneA, true);
    std::unique_ptr<UT_Command> add(remove.Execute());
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(p.recorder.data.size(), 1u);
    EXPECT_EQ(p.recorder.data[0].m_kind, 3);
    EXPECT_EQ(p.recorder.data[0].m_colorId, kLeaf);
    EXPECT_EQ(p.recorder.data[0].m_paletteId, p.plants->GetId());

    // Without notify nothing is told, and the colour goes all the same.
    std::unique_ptr<UT_Command> readd(add->Execute());
    ASSERT_NE(readd, nullptr);
    p.recorder.data.clear();
    CUI_RemoveColorCommand quiet(&p.list, p.plants->GetId(), kLeaf, kSceneA, false);
    std::unique_ptr<UT_Command> quietBack(quiet.Execute());
    EXPECT_NE(quietBack, nullptr);
    EXPECT_TRUE(p.recorder.data.empty());
    EXPECT_EQ(p.plants->GetColor(kLeaf), nullptr);
}

// The palette panel takes a removed colour out itself when told; the command then finds it gone and the
// undo still brings it back once.
TEST(ColorCommands, RemovalWorksWithAPanelThatRemovesFirst)
{
    struct Panel : CM_PaletteListObserverInterface
    {
        explicit Panel(CM_PaletteList& palettes) : list(palettes) {}
        void OnUpdatePaletteList(CM_PaletteListData const& data) override
        {
            CM_Palette* palette = list.GetPalette(data.m_paletteId);
            if (!palette)
                return;
            if (data.m_kind == CM_PaletteListData::eColorRemoved)
                palette->RemoveColor(data.m_colorId);
            if (data.m_kind == CM_PaletteListData::eCorrectionRemoved)
            {
                auto const* corrected =
                    dynamic_cast<CM_CorrectedColor const*>(palette->GetColor(data.m_colorId));
                bool found = false;
                CM_StyleId style(0);
                if (CM_Color* original = corrected ? corrected->GetOriginalColor(found, style) : nullptr)
                    original->RemoveCorrection(data.m_colorId);
                palette->RemoveColor(data.m_colorId);
            }
        }
        CM_PaletteList& list;
    };
    Project p;
    Panel panel(p.list);
    p.list.AddObserver(&panel);
    std::string const full = Describe(p.list);

    UT_UndoRedoManager manager;
    CUI_RemoveCorrectionColorCommand removeFaded(&p.list, p.skin->GetId(), kFaded, kSceneA, true);
    ASSERT_TRUE(manager.ExecuteCommand(&removeFaded, UT_String("Delete Colour")));
    CUI_RemoveColorCommand removeHair(&p.list, p.skin->GetId(), kHair, kSceneA, true);
    ASSERT_TRUE(manager.ExecuteCommand(&removeHair, UT_String("Delete Colour")));
    EXPECT_EQ(p.skin->GetColor(kFaded), nullptr);
    EXPECT_EQ(p.skin->GetColor(kHair), nullptr);
    EXPECT_TRUE(p.face->GetCorrections().empty());

    ASSERT_TRUE(manager.Undo());
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(Describe(p.list), full);
    ASSERT_TRUE(manager.Redo());
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(p.skin->GetNumberOfColors(), 2);
    p.list.RemoveObserver(&panel);
}

// Deleting a colour with corrected colours derived from it, as the palette panel does: one step, and its undo
// brings back the colour, its corrected colours and its correction table.
TEST(ColorCommands, DeletingAColourWithItsCorrectionsIsOneStep)
{
    Project p;
    std::string const full = Describe(p.list);
    UT_UndoRedoManager manager;

    manager.OpenUndoMark();
    for (auto const& [value, id] : p.face->GetCorrections())
    {
        if (CM_BaseColorObj const* corrected = p.skin->GetColor(id))
        {
            manager.AddUndo(
                new CUI_AddCorrectionColorCommand(&p.list, p.skin->GetId(), corrected, kSceneA, true),
                UT_String("Delete Colour"));
            p.skin->RemoveColor(id);
        }
    }
    p.face->ClearCorrections();
    manager.AddUndo(new CUI_AddColorCommand(&p.list, p.skin->GetId(), p.face, kSceneA, true),
                    UT_String("Delete Colour"));
    p.skin->RemoveColor(kFace);
    p.face = nullptr;
    manager.CloseUndoMark(UT_String("Delete Colour"));
    std::string const deleted = Describe(p.list);
    ASSERT_EQ(manager.GetUndoCount(), 1u);

    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(Describe(p.list), full);
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(Describe(p.list), deleted);
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(Describe(p.list), full);
}

// A command that cannot do what it recorded changes nothing, tells nothing and answers null.
TEST(ColorCommands, CommandsThatCannotRunChangeNothing)
{
    struct Failure
    {
        char const* name;
        std::function<UT_Command*(Project&)> make;
    };
    std::vector<Failure> const failures = {
        {"add a colour the list holds",
         [](Project& p) {
             return new CUI_AddColorCommand(&p.list, p.plants->GetId(), p.skin->GetColor(kHair), kSceneA,
                                            true);
         }},
        {"add to a palette that is gone",
         [](Project& p) { return new CUI_AddColorCommand(&p.list, CM_ColorId_t(9), p.face, kSceneA, true); }},
        {"add nothing", [](Project& p)
         { return new CUI_AddColorCommand(&p.list, p.skin->GetId(), nullptr, kSceneA, true); }},
        {"remove a colour that is not there", [](Project& p)
         { return new CUI_RemoveColorCommand(&p.list, p.plants->GetId(), kFace, kSceneA, true); }},
        {"remove from no list",
         [](Project&) { return new CUI_RemoveColorCommand(nullptr, CM_ColorId_t(1), kFace, kSceneA, true); }},
        {"add a palette the list holds",
         [](Project& p) { return new CUI_AddPaletteCommand(&p.list, p.skin->GetId(), kSceneA); }},
        {"add a palette never recorded",
         [](Project& p) { return new CUI_AddPaletteCommand(&p.list, CM_ColorId_t(9), kSceneA); }},
        {"remove a palette that is gone",
         [](Project& p) { return new CUI_RemovePaletteCommand(&p.list, CM_ColorId_t(9), false, kSceneA); }},
        {"remove the last style",
         [](Project& p) { return new CUI_RemovePaletteCommand(&p.list, p.plants->GetId(), true, kSceneA); }},
        {"restore a palette that is gone",
         [](Project& p) { return new CUI_ClonePaletteCommand(&p.list, CM_ColorId_t(9), kSceneA); }},
        {"rename a palette that is gone",
         [](Project& p) { return new CUI_RenamePaletteCommand(&p.list, CM_ColorId_t(9), kSceneA); }},
        {"rename a style that is gone",
         [](Project& p)
         {
             p.skin->SetCurrentType(1);
             auto* command = new CUI_RenameFlavourCommand(&p.list, p.skin->GetId(), kSceneA);
             p.list.RemovePaletteClone(p.skin, p.night);
             return command;
         }},
        {"tint a palette that is gone",
         [](Project& p) { return new CUI_TintPaletteCommand(&p.list, CM_ColorId_t(9), nullptr, kSceneA); }},
        {"move rows out of range", [](Project& p)
         { return new CUI_DragColorCommand(&p.list, p.skin->GetId(), 0, 9, kSceneA, nullptr); }},
        {"edit a colour that is gone",
         [](Project& p)
         {
             CM_StylizedColor const leaf = p.list.GetColor(kSceneA, kLeaf);
             return new CUI_EditColorCommand(&p.list, p.skin->GetId(), leaf, kSceneA);
         }},
        {"update no list",
         [](Project&) { return new CUI_UpdatePalettesCommand(nullptr, CM_ColorId_t(1), kSceneA); }},
    };
    for (Failure const& f : failures)
    {
        SCOPED_TRACE(f.name);
        Project p;
        std::unique_ptr<UT_Command> command(f.make(p));
        std::string const before = Describe(p.list);
        p.recorder.kinds.clear();
        std::unique_ptr<UT_Command> inverse(command->Execute());
        EXPECT_EQ(inverse, nullptr);
        EXPECT_EQ(Describe(p.list), before);
        EXPECT_TRUE(p.recorder.kinds.empty());
    }
}

// A recorded palette goes into the list once: executing the same command again does nothing.
TEST(ColorCommands, RecordedPalettesAreUsedOnce)
{
    Project p;
    CUI_AddPaletteCommand add(&p.list, p.plants->GetId(), kSceneA);
    p.list.RemovePalette(p.plants->GetId());
    std::unique_ptr<UT_Command> remove(add.Execute());
    ASSERT_NE(remove, nullptr);
    std::unique_ptr<UT_Command> readd(remove->Execute());
    ASSERT_NE(readd, nullptr);
    EXPECT_EQ(add.Execute(), nullptr);
    EXPECT_EQ(p.list.GetNumberOfPalettes(), 1);
}

} // namespace color_commands_test
