#include "CM_PaletteListCmd.h"
#include "CM_Color.h"
#include "CM_ColorRecoveryInfo.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_RecoverColors.h"
#include "ColorTestSupport.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cm_palette_list_cmd_test
{

using namespace color_test;

namespace
{

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
CM_Rgba const kGreen(0, 255, 0, 255);
CM_Rgba const kGrey(128, 128, 128, 255);
AS_DopeSheetId const kScene(1);

CM_Rgba ValueIn(CM_PaletteList const& list, CM_ColorId_t const& id, AS_DopeSheetId const& scene = kScene)
{
    CM_StylizedColor const found = list.GetColor(scene, id);
    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
    return colour ? colour->GetColor(found.GetStyle()) : CM_Rgba(1, 2, 3, 4);
}

// The colours a drawing brought from its project: "face" (red by day, blue by night) of palette "Skin" and
// "leaf" (green) of palette "Plants".
struct SourceProject
{
    SourceProject()
    {
        skin = list.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
        AddSolid(*skin, "face", kRed, 900);
        night = skin->Clone(UT_String("Night"));
        for (auto it = Face()->Begin(night); it != Face()->End(night); ++it)
            it->m_rgba = kBlue;
        skin->SetCurrentType(0);
        CM_Palette* plants = list.CreateNewPalette(UT_String("Plants"), UT_String("Only"));
        AddSolid(*plants, "leaf", kGreen, 901);
        list.AddNewScene(kScene);
    }
    CM_Color* Face() const { return dynamic_cast<CM_Color*>(skin->GetColor(CM_ColorId_t(900))); }

    // The map as a drawing of scene writes it.
    CM_RecoverColors Map(AS_DopeSheetId const& scene) const
    {
        CM_RecoverColors map;
        map.AddFromList(list, scene, CM_ColorId_t(900));
        map.AddFromList(list, scene, CM_ColorId_t(901));
        return map;
    }

    CM_PaletteList list;
    CM_Palette* skin;
    CM_StyleId night;
};

UT_UndoRedoManager* s_manager = nullptr;
UT_UndoRedoManager* TestManager(CM_PaletteList*)
{
    return s_manager;
}

} // namespace

TEST(CM_RecoverColors, EntriesComeFromTheListAsTheSceneShowsThem)
{
    SourceProject p;
    p.list.SetPaletteStyleFor(AS_DopeSheetId(2), p.skin->GetId(), p.night);
    CM_RecoverColors const map = p.Map(AS_DopeSheetId(2));
    ASSERT_EQ(map.Size(), 2u);
    CM_ColorRecoveryInfo const* face = map.Find(CM_ColorId_t(900));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetPaletteName(), UT_String("Skin"));
    EXPECT_EQ(face->GetPaletteId(), p.skin->GetId());
    EXPECT_EQ(face->GetStyle(), p.night);
    EXPECT_NE(face->GetColor(), p.skin->GetColor(CM_ColorId_t(900))) << "a copy";
    EXPECT_EQ(face->GetColor()->GetColorId(), CM_ColorId_t(900));

    // The first entry of an id wins; unknown and built-in ids get none.
    CM_RecoverColors copy = map;
    EXPECT_FALSE(copy.Add(CM_ColorId_t(900), CM_ColorRecoveryInfo()));
    EXPECT_NE(copy.Find(CM_ColorId_t(900))->GetColor(), face->GetColor()) << "copies own their colours";
    EXPECT_FALSE(copy.AddFromList(p.list, kScene, CM_ColorId_t(4242)));
    EXPECT_FALSE(copy.AddFromList(p.list, kScene, CM_ColorId_t(CM_BuiltInColorId::kEraser)));
    EXPECT_EQ(copy.Size(), 2u);
}

TEST(CM_RecoverColors, MapFormIsCountThenIdNamesIdsAndTypedColour)
{
    CM_Palette palette(UT_String("P"), UT_String("S"));
    palette.SetId(CM_ColorId_t(0x22));
    CM_Color colour(CM_StyleId(0x33), UT_String("c"), CM_Color::eSolidColor, 0x11, true);
    CM_RecoverColors map;
    map.Add(CM_ColorId_t(0x11), CM_ColorRecoveryInfo(&palette, &colour, CM_StyleId(0x33)));
    map.Add(CM_ColorId_t(0x10), CM_ColorRecoveryInfo(&palette, nullptr, CM_StyleId(0x33)));
    std::vector<unsigned char> const typed = StoreTyped(map);
    std::vector<unsigned char> const expected = Hex("7b 00"       // type 123
                                                    "01 00 00 00" // one entry: none without colour
                                                    "11 00 00 00 00 00 00 00" // colour id
                                                    "01 00 00 00 50 00"       // "P"
                                                    "22 00 00 00 00 00 00 00" // palette id
                                                    "33 00 00 00 00 00 00 00" // style id
                                                    "79 00");                 // type 121, the colour follows
    ASSERT_GT(typed.size(), expected.size());
    EXPECT_EQ(
        ToHex(std::vector<unsigned char>(typed.begin(), typed.begin() + static_cast<long>(expected.size()))),
        ToHex(expected));

    auto const reread = LoadTyped<CM_RecoverColors>(typed);
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->Size(), 1u);
    CM_ColorRecoveryInfo const* entry = reread->Find(CM_ColorId_t(0x11));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetPaletteName(), UT_String("P"));
    EXPECT_EQ(entry->GetPaletteId(), CM_ColorId_t(0x22));
    EXPECT_EQ(entry->GetStyle(), CM_StyleId(0x33));
    ASSERT_NE(dynamic_cast<CM_Color const*>(entry->GetColor()), nullptr);
}

TEST(CM_RecoverColors, DamagedMapsRaiseAndKeepTheMap)
{
    SourceProject p;
    CM_RecoverColors const map = p.Map(kScene);
    std::vector<unsigned char> const good = StoreTyped(map);
    std::vector<unsigned char> const palette = StoreTyped(*p.skin);

    std::vector<unsigned char> foreign = Hex("7b 00 01 00 00 00"
                                             "11 00 00 00 00 00 00 00 00 00 00 00"
                                             "22 00 00 00 00 00 00 00 33 00 00 00 00 00 00 00");
    foreign.insert(foreign.end(), palette.begin(), palette.end());
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        char const* code;
    };
    std::vector<Case> const cases = {
        // A memory stream reports its end in its own words.
        {"count beyond the bytes", Hex("7b 00 ff ff ff 7f 00 00"), "End of file"},
        {"cut", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(good.size()) - 3),
         "End of file"},
        {"a palette where a colour goes", foreign, "[E1026]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DB_MemFile memory;
        Fill(memory, std::vector<unsigned char>(c.bytes.begin() + 2, c.bytes.end()));
        CPersistentStore in(&memory, true);
        CM_RecoverColors::Map kept = map.GetMap();
        std::string const failure = FailureOf([&] { CM_RecoverColors::LoadMap(in, kept); });
        EXPECT_NE(failure.find(c.code), std::string::npos) << failure;
        EXPECT_EQ(kept.size(), 2u);
    }
}

TEST(CM_PaletteListCmd, MissingColoursReturnToTheirPaletteMadeAgainWhenGoneOrToRecovered)
{
    SourceProject source;
    CM_RecoverColors map = source.Map(kScene);
    // A colour recorded without its palette.
    CM_Palette loose(UT_String("Loose"), UT_String("Only"));
    AddSolid(loose, "stone", kGrey, 902);
    ASSERT_TRUE(map.Add(CM_ColorId_t(902), CM_ColorRecoveryInfo(nullptr, loose.GetColor(CM_ColorId_t(902)),
                                                                loose.GetCurrentStyleId())));

    // The project the drawing lands in has a "Skin" palette (other ids, one style) but no "Plants".
    CM_PaletteList list;
    CM_Palette* skin = list.CreateNewPalette(UT_String("Skin"), UT_String("Default"));
    AddSolid(*skin, "other", kGrey, 950);
    list.AddNewScene(kScene);
    NotificationRecorder recorder;
    list.AddObserver(&recorder);

    std::unique_ptr<UT_Command> undo = CM_PaletteListCmd::RecoverPaletteCommand(&list, map, kScene);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(900)), skin);
    EXPECT_EQ(skin->GetColorIndex(CM_ColorId_t(900)), 1) << "appended";
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(900)), kRed);
    // The leaf's palette comes back under its own name, apart from the colours of other palettes.
    CM_Palette const* plants = list.GetPaletteByName(UT_String("Plants"));
    ASSERT_NE(plants, nullptr);
    auto const plantsId = plants->GetId(); // undo below deletes this palette
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(901)), plants);
    EXPECT_EQ(plants->GetNumberOfColors(), 1);
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(901)), kGreen);
    CM_Palette const* recovered = list.GetPaletteByName(UT_String("Recovered"));
    ASSERT_NE(recovered, nullptr) << "a colour that names no palette";
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(902)), recovered);
    EXPECT_EQ(recovered->GetNumberOfColors(), 1);
    EXPECT_EQ(list.GetNumberOfPalettes(), 3);
    EXPECT_EQ(recorder.kinds, (std::vector<int>{9, 7, 7, 7}));

    // Undo takes the colours and the palettes made for them away again; redo brings them back.
    recorder.kinds.clear();
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(900)), nullptr);
    EXPECT_EQ(list.GetPaletteByName(UT_String("Plants")), nullptr);
    EXPECT_EQ(list.GetPaletteByName(UT_String("Recovered")), nullptr);
    EXPECT_EQ(list.GetNumberOfPalettes(), 1);
    EXPECT_EQ(recorder.kinds, (std::vector<int>{9, 10, 10, 7}));

    recorder.kinds.clear();
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(900)), kRed);
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(901)), kGreen);
    EXPECT_EQ(list.GetPaletteByName(UT_String("Plants"))->GetId(), plantsId) << "the same palette comes back";
    EXPECT_EQ(recorder.kinds, (std::vector<int>{9, 7, 7, 7}));

    // Met again, the palettes the project now holds take nothing twice.
    EXPECT_EQ(CM_PaletteListCmd::RecoverPaletteCommand(&list, map, kScene), nullptr);
    EXPECT_EQ(list.GetNumberOfPalettes(), 3);
    list.RemoveObserver(&recorder);
}

TEST(CM_PaletteListCmd, AColourBackInItsOwnPaletteKeepsItsStyles)
{
    SourceProject p;
    p.list.SetPaletteStyleFor(AS_DopeSheetId(2), p.skin->GetId(), p.night);
    CM_RecoverColors const map = p.Map(kScene);
    p.skin->RemoveColor(CM_ColorId_t(900));

    ASSERT_NE(CM_PaletteListCmd::RecoverPaletteCommand(&p.list, map, kScene), nullptr);
    EXPECT_EQ(p.list.GetPaletteForColor(CM_ColorId_t(900)), p.skin);
    EXPECT_EQ(ValueIn(p.list, CM_ColorId_t(900)), kRed);
    EXPECT_EQ(ValueIn(p.list, CM_ColorId_t(900), AS_DopeSheetId(2)), kBlue);
    EXPECT_EQ(p.list.GetNumberOfPalettes(), 2) << "nothing else missing, no Recovered palette";
}

TEST(CM_PaletteListCmd, AColourInAnotherPaletteShowsTheRecordedStyleInEveryStyle)
{
    SourceProject source;
    source.list.SetPaletteStyleFor(AS_DopeSheetId(2), source.skin->GetId(), source.night);
    CM_RecoverColors const map = source.Map(AS_DopeSheetId(2));

    CM_PaletteList list;
    CM_Palette* skin = list.CreateNewPalette(UT_String("Skin"), UT_String("Morning"));
    CM_StyleId const evening = skin->Clone(UT_String("Evening"));
    ASSERT_NE(CM_PaletteListCmd::RecoverPaletteCommand(&list, map, AS_DopeSheetId(2)), nullptr);
    auto const* face = dynamic_cast<CM_Color const*>(skin->GetColor(CM_ColorId_t(900)));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetColor(skin->GetStyleFromNdx(0)), kBlue);
    EXPECT_EQ(face->GetColor(evening), kBlue);
    EXPECT_EQ(face->GetNumberOfVersions(), 2u) << "no values kept for styles the palette does not have";
}

TEST(CM_PaletteListCmd, NothingMissingChangesAndTellsNothing)
{
    SourceProject p;
    CM_RecoverColors map = p.Map(kScene);
    // Built-in ids and entries without a colour are never recreated.
    CM_ColorRecoveryInfo eraser(p.skin, p.Face(), p.night);
    map.Add(CM_ColorId_t(CM_BuiltInColorId::kEraser), eraser);
    map.Add(CM_ColorId_t(4242), CM_ColorRecoveryInfo(p.skin, nullptr, p.night));
    NotificationRecorder recorder;
    p.list.AddObserver(&recorder);
    EXPECT_EQ(CM_PaletteListCmd::RecoverPaletteCommand(&p.list, map, kScene), nullptr);
    EXPECT_FALSE(CM_PaletteListCmd::RecoverPalette(&p.list, map, kScene));
    EXPECT_FALSE(CM_PaletteListCmd::RecoverPalette(nullptr, map, kScene));
    EXPECT_TRUE(recorder.kinds.empty());
    EXPECT_EQ(p.list.GetPaletteForColor(CM_ColorId_t(4242)), nullptr);
    EXPECT_EQ(p.list.GetPaletteForColor(CM_ColorId_t(CM_BuiltInColorId::kEraser)), nullptr);
    p.list.RemoveObserver(&recorder);
}

TEST(CM_PaletteListCmd, RecoveryIsRecordedWithTheInstalledUndoManager)
{
    SourceProject source;
    CM_RecoverColors const map = source.Map(kScene);
    CM_PaletteList list;
    list.CreateNewPalette(UT_String("Plants"), UT_String("Only"));
    UT_UndoRedoManager manager;
    s_manager = &manager;
    CM_PaletteListCmd::SetUndoManagerSource(&TestManager);

    // Inside an open mark, as a paste records it.
    manager.OpenUndoMark();
    EXPECT_TRUE(CM_PaletteListCmd::RecoverPalette(&list, map, kScene));
    manager.CloseUndoMark(UT_String("Paste"));
    ASSERT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(901)), kGreen);
    EXPECT_EQ(list.GetNumberOfPalettes(), 2);

    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(901)), nullptr);
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(900)), nullptr);
    EXPECT_EQ(list.GetNumberOfPalettes(), 1);
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(900)), kRed);

    // On its own it is a step of its own.
    list.GetPalette(0u)->RemoveColor(CM_ColorId_t(901));
    EXPECT_TRUE(CM_PaletteListCmd::RecoverPalette(&list, map, kScene));
    EXPECT_EQ(manager.GetUndoCount(), 2u);

    CM_PaletteListCmd::SetUndoManagerSource(nullptr);
    s_manager = nullptr;
}

TEST(CM_PaletteListCmd, ACollectorTakesRecoveriesFromTheUndoManagerAndUndoesWhatIsLeft)
{
    SourceProject source;
    CM_RecoverColors const map = source.Map(kScene);
    CM_PaletteList list;
    list.CreateNewPalette(UT_String("Plants"), UT_String("Only"));
    UT_UndoRedoManager manager;
    s_manager = &manager;
    CM_PaletteListCmd::SetUndoManagerSource(&TestManager);

    std::vector<std::unique_ptr<UT_Command>> taken;
    {
        CM_PaletteListCmd::RecoveryCollector outer;
        {
            // The innermost collects; one not taken from puts the list back as it found it.
            CM_PaletteListCmd::RecoveryCollector inner;
            EXPECT_TRUE(CM_PaletteListCmd::RecoverPalette(&list, map, kScene));
            EXPECT_EQ(ValueIn(list, CM_ColorId_t(900)), kRed);
            EXPECT_EQ(list.GetNumberOfPalettes(), 2);
        }
        EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(900)), nullptr);
        EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(901)), nullptr);
        EXPECT_EQ(list.GetNumberOfPalettes(), 1) << "the palette made for them went with its colours";
        EXPECT_TRUE(outer.Take().empty());

        EXPECT_TRUE(CM_PaletteListCmd::RecoverPalette(&list, map, kScene));
        taken = outer.Take();
    }
    EXPECT_EQ(manager.GetUndoCount(), 0u) << "collected recoveries are not recorded";
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(901)), kGreen) << "taken commands stay done";

    // What was taken undoes and redoes as any command.
    std::unique_ptr<UT_Command> const redo(taken.front()->Execute());
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(901)), nullptr);
    std::unique_ptr<UT_Command> const again(redo->Execute());
    EXPECT_EQ(ValueIn(list, CM_ColorId_t(900)), kRed);

    // Without a collector the undo manager records again.
    list.GetPalette(0u)->RemoveColor(CM_ColorId_t(901));
    EXPECT_TRUE(CM_PaletteListCmd::RecoverPalette(&list, map, kScene));
    EXPECT_EQ(manager.GetUndoCount(), 1u);

    CM_PaletteListCmd::SetUndoManagerSource(nullptr);
    s_manager = nullptr;
}

} // namespace cm_palette_list_cmd_test
