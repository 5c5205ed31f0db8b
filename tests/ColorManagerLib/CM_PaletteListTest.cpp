#include "CM_PaletteList.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "ColorTestSupport.h"
#include "DB_Exception.h"
#include "DB_FileIO.h"
#include "DB_StoreTemplates.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace cm_palette_list_test
{

using namespace color_test;

namespace
{

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kGreen(0, 255, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
AS_DopeSheetId const kSceneA(1);
AS_DopeSheetId const kSceneB(2);

// Sets a colour's value in one style.
void Paint(CM_Color& colour, CM_StyleId const& style, CM_Rgba const& value)
{
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
        it->m_rgba = value;
}

struct Recorder : CM_PaletteListObserverInterface
{
    void OnUpdatePaletteList(CM_PaletteListData const& data) override
    {
        kinds.push_back(data.m_kind);
        palettes.push_back(data.m_paletteId);
        if (list)
            sizesSeen.push_back(list->GetNumberOfPalettes());
    }
    CM_PaletteList* list = nullptr;
    std::vector<int> kinds;
    std::vector<CM_ColorId_t> palettes;
    std::vector<int> sizesSeen;
};

CM_Rgba ValueIn(CM_PaletteList const& list, AS_DopeSheetId const& scene, CM_ColorId_t const& id)
{
    CM_StylizedColor const found = list.GetColor(scene, id);
    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
    return colour ? colour->GetColor(found.GetStyle()) : CM_Rgba(1, 2, 3, 4);
}

// Two palettes; "Skin" has a night style in which its colour is blue. Scene A shows the day, scene B the
// night.
struct TwoStyleProject
{
    TwoStyleProject()
    {
        skin = list.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
        face = AddSolid(*skin, "face", kRed, 500);
        night = skin->Clone(UT_String("Night"));
        Paint(*face, night, kBlue);
        skin->SetCurrentType(0);
        other = list.CreateNewPalette(UT_String("Other"), UT_String("Only"));
        grass = AddSolid(*other, "grass", kGreen, 600);
        list.AddNewScene(kSceneA);
        list.AddNewScene(kSceneB);
        list.SetPaletteStyleFor(kSceneB, skin->GetId(), night);
    }

    CM_PaletteList list;
    CM_Palette* skin;
    CM_Palette* other;
    CM_Color* face;
    CM_Color* grass;
    CM_StyleId night;
};

void ExpectSameProject(CM_PaletteList const& loaded)
{
    ASSERT_EQ(loaded.GetNumberOfPalettes(), 2);
    CM_Palette const* skin = loaded.GetPalette(0u);
    EXPECT_EQ(skin->GetName(), UT_String("Skin"));
    EXPECT_EQ(skin->GetNumberOfStyles(), 2);
    EXPECT_EQ(ValueIn(loaded, kSceneA, CM_ColorId_t(500)), kRed);
    EXPECT_EQ(ValueIn(loaded, kSceneB, CM_ColorId_t(500)), kBlue);
    EXPECT_EQ(ValueIn(loaded, kSceneB, CM_ColorId_t(600)), kGreen);
    EXPECT_EQ(loaded.GetPaletteStyleFor(kSceneB, skin->GetId()), skin->GetStyleFromNdx(1));
}

// The product configuration with the full default palette switched as asked.
class DefaultPaletteConfig : public ZVSCoreConfig
{
public:
    explicit DefaultPaletteConfig(bool full) : m_full(full) {}
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        ZVSCoreConfig::Init(bools, ints, strings);
        bools[FullDefaultPalette] = m_full;
    }

private:
    bool m_full;
};

} // namespace

TEST(CM_PaletteList, EachSceneSeesTheStyleItChose)
{
    TwoStyleProject p;
    EXPECT_EQ(ValueIn(p.list, kSceneA, p.face->GetColorId()), kRed);
    EXPECT_EQ(ValueIn(p.list, kSceneB, p.face->GetColorId()), kBlue);
    // A scene the list does not know, and no scene at all, see the palette's current style.
    EXPECT_EQ(ValueIn(p.list, AS_DopeSheetId(9), p.face->GetColorId()), kRed);
    EXPECT_EQ(ValueIn(p.list, AS_DopeSheetId(), p.face->GetColorId()), kRed);
    p.skin->SetCurrentType(1);
    EXPECT_EQ(ValueIn(p.list, AS_DopeSheetId(9), p.face->GetColorId()), kBlue);
    EXPECT_EQ(ValueIn(p.list, kSceneA, p.face->GetColorId()), kRed);

    EXPECT_EQ(p.list.GetPaletteStyleFor(kSceneA, CM_ColorId_t(4242)), CM_StyleId(0));
}

TEST(CM_PaletteList, IdsNoPaletteHoldsResolveToTheBuiltInColours)
{
    CM_PaletteList list;
    struct Case
    {
        int id;
        char const* name;
    };
    for (Case const c : {Case{-1, "NoColor"}, Case{0, "Null"}, Case{1, "Eraser"}, Case{2, "Default"},
                         Case{3, "Reserved"}, Case{77, "NoColor"}})
    {
        CM_StylizedColor const found = list.GetColor(kSceneA, CM_ColorId_t(c.id));
        ASSERT_NE(found.GetColor(), nullptr) << c.id;
        EXPECT_EQ(found.GetColor()->GetName(), UT_String(c.name)) << c.id;
    }
    EXPECT_EQ(list.GetColor(kSceneA, CM_ColorId_t(77)).GetColor()->GetColorId(), CM_ColorId_t(-1));
    ASSERT_NE(list.GetBuiltInPalette(), nullptr);
    EXPECT_TRUE(list.GetBuiltInPalette()->IsHidden());
    EXPECT_EQ(list.GetNumberOfPalettes(), 0) << "the built-in palette is not one of the list's palettes";

    // A palette colour wins over the built-in one of the same id; the first palette wins over later ones.
    CM_Palette* first = list.CreateNewPalette(UT_String("First"), UT_String("S"));
    CM_Palette* second = list.CreateNewPalette(UT_String("Second"), UT_String("S"));
    AddSolid(*second, "second", kGreen, 2);
    AddSolid(*first, "first", kRed, 2);
    EXPECT_EQ(ValueIn(list, kSceneA, CM_ColorId_t(2)), kRed);

    CM_PaletteList bare(false);
    EXPECT_EQ(bare.GetColor(kSceneA, CM_ColorId_t(1)).GetColor(), nullptr);
    EXPECT_EQ(bare.GetBuiltInPalette(), nullptr);
}

TEST(CM_PaletteList, FindingColoursAndPalettes)
{
    TwoStyleProject p;
    CM_Palette* palette = nullptr;
    int index = -5;
    EXPECT_TRUE(p.list.WhereIsColor(p.grass->GetColorId(), palette, index));
    EXPECT_EQ(palette, p.other);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(p.list.WhereIsColor(CM_ColorId_t(1), palette, index));
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(p.list.GetPaletteForColor(p.face->GetColorId()), p.skin);
    EXPECT_EQ(p.list.GetPalette(p.other->GetId()), p.other);
    EXPECT_EQ(p.list.GetPalette(1u), p.other);
    EXPECT_EQ(p.list.GetPalette(2u), nullptr);
    EXPECT_EQ(p.list.GetPaletteByName(UT_String("Skin")), p.skin);
    EXPECT_EQ(p.list.GetPaletteByName(UT_String("skin")), nullptr);
    EXPECT_TRUE(p.list.DoesNameExist(UT_String("Other")));
    EXPECT_FALSE(p.list.DoesNameExist(UT_String("Other ")));
}

TEST(CM_PaletteList, NextVisiblePalette)
{
    CM_PaletteList list;
    EXPECT_EQ(list.GetNextVisiblePalette(0), nullptr);
    std::vector<CM_Palette*> palettes;
    // Visible: 1 and 3; hidden: 0, 2, 4.
    for (int i = 0; i < 5; ++i)
    {
        palettes.push_back(list.CreateNewPalette(UT_String(std::to_string(i).c_str()), UT_String("S")));
        palettes.back()->SetHidden(i % 2 == 0);
    }
    EXPECT_EQ(list.GetNumberOfVisiblePalettes(), 2);
    struct Case
    {
        int position;
        int expected;
    };
    for (Case const c :
         {Case{0, 1}, Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{-3, 1}, Case{50, 3}})
        EXPECT_EQ(list.GetNextVisiblePalette(c.position), palettes[static_cast<std::size_t>(c.expected)])
            << c.position;
    palettes[1]->SetHidden(true);
    palettes[3]->SetHidden(true);
    EXPECT_EQ(list.GetNextVisiblePalette(2), nullptr);
}

TEST(CM_PaletteList, UniqueNames)
{
    CM_PaletteList list;
    for (char const* name : {"Skin", "Skin 2", "Take 0", "1", "2", "New 4", "Palette 9"})
        list.CreateNewPalette(UT_String(name), UT_String("S"));
    struct Case
    {
        char const* proposed;
        char const* unique;
    };
    for (Case const c :
         {Case{"Free", "Free"}, Case{"Skin", "Skin 3"}, Case{"Skin 2", "Skin 3"}, Case{"Take 0", "Take 0 2"},
          Case{"1", "3"}, Case{"2", "2 2"}, Case{"New 4", "New 5"}, Case{"Palette 9", "Palette 10"}})
        EXPECT_EQ(list.GetUniqueName(UT_String(c.proposed)), UT_String(c.unique)) << c.proposed;
}

TEST(CM_PaletteList, AddingAndRemovingPalettesNotifies)
{
    CM_PaletteList list;
    list.AddNewScene(kSceneA);
    Recorder recorder;
    recorder.list = &list;
    list.AddObserver(&recorder);

    CM_Palette* a = list.CreateNewPalette(UT_String("A"), UT_String("Day"));
    CM_Palette* b = list.CreateNewPalette(UT_String("B"), UT_String("Day"));
    CM_Palette* c = list.CreateNewPalette(UT_String("C"), UT_String("Day"));
    EXPECT_EQ(recorder.kinds, (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(recorder.palettes.back(), c->GetId());
    EXPECT_EQ(a->GetNumberOfStyles(), 1);
    EXPECT_EQ(a->GetStyleName(0), UT_String("Day"));
    EXPECT_EQ(a->GetNumberOfColors(), 0);
    // Scenes known before a palette came show it in its current style.
    EXPECT_EQ(list.GetPaletteStyleFor(kSceneA, b->GetId()), b->GetCurrentStyleId());

    list.SetCurrentPalette(2);
    recorder.kinds.clear();
    recorder.sizesSeen.clear();
    CM_ColorId_t const bId = b->GetId();
    EXPECT_EQ(list.RemovePalette(bId), 1);
    EXPECT_EQ(recorder.kinds, (std::vector<int>{9, 10}));
    EXPECT_EQ(recorder.sizesSeen, (std::vector<int>{3, 2})) << "9 comes before the removal, 10 after it";
    EXPECT_EQ(list.GetPalette(bId), nullptr);
    EXPECT_EQ(list.GetCurrentPalette(), 1) << "the current palette is still C";
    EXPECT_EQ(list.RemovePalette(c->GetId()), 1) << "the end position";
    EXPECT_EQ(list.GetCurrentPalette(), 0);
    EXPECT_EQ(list.RemovePalette(bId), -1);
    EXPECT_EQ(list.RemovePalette(a->GetId()), 0);
    EXPECT_EQ(list.GetNumberOfPalettes(), 0);
    list.RemoveObserver(&recorder);
}

TEST(CM_PaletteList, TakenPalettesGoBackWhereTheyWere)
{
    TwoStyleProject p;
    p.list.SetCurrentPalette(1);
    CM_ColorId_t const skinId = p.skin->GetId();
    std::unique_ptr<CM_Palette> taken(p.list.TakePalette(skinId));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(p.list.GetCurrentPalette(), 0);
    EXPECT_EQ(ValueIn(p.list, kSceneB, CM_ColorId_t(500)), CM_Rgba(0, 0, 0, 0)) << "NoColor now";
    p.list.InsertPalette(taken.release(), 0);
    EXPECT_EQ(p.list.GetPaletteIndex(skinId), 0);
    EXPECT_EQ(p.list.GetCurrentPalette(), 1);
    // The scenes forgot their choice with the palette: they show its current style again.
    EXPECT_EQ(ValueIn(p.list, kSceneB, CM_ColorId_t(500)), kRed);
}

TEST(CM_PaletteList, ARestoredPaletteTakesThePlaceOfTheOneWithItsId)
{
    TwoStyleProject p;
    // The state to restore: a copy with the same ids, in which the face is green by day.
    CM_Palette* before = nullptr;
    DB_CopyObject<CM_Palette>(p.skin, before, &p.list, AS_DopeSheetId());
    ASSERT_NE(before, nullptr);
    Paint(*dynamic_cast<CM_Color*>(before->GetColorAt(0)), before->GetStyleFromNdx(0), kGreen);

    std::unique_ptr<CM_Palette> replaced(p.list.ReplacePalette(before));
    EXPECT_EQ(replaced.get(), p.skin);
    EXPECT_EQ(p.list.GetPalette(0u), before);
    EXPECT_EQ(ValueIn(p.list, kSceneA, CM_ColorId_t(500)), kGreen);
    EXPECT_EQ(ValueIn(p.list, kSceneB, CM_ColorId_t(500)), kBlue) << "scene B still shows the night";
    EXPECT_EQ(p.list.GetScenes(), (std::list<AS_DopeSheetId>{kSceneA, kSceneB}));

    // A replacement without its palette in the list is appended.
    auto* stranger = new CM_Palette(UT_String("Stranger"), UT_String("S"));
    EXPECT_EQ(p.list.ReplacePalette(stranger), nullptr);
    EXPECT_EQ(p.list.GetPaletteIndex(stranger->GetId()), 2);
    EXPECT_EQ(p.list.ReplacePalette(nullptr), nullptr);
}

TEST(CM_PaletteList, CopiesAreIndependentPalettes)
{
    TwoStyleProject p;
    auto* faded = new CM_CorrectedColor(1, 1, 1, 0.5f, CM_StyleId(0), &p.list, p.face->GetColorId());
    p.skin->AddColor(faded);
    p.face->AddCorrection(0.5f, faded->GetColorId());

    Recorder recorder;
    p.list.AddObserver(&recorder);
    CM_Palette* copy = p.list.CreateCopy(p.skin);
    p.list.RemoveObserver(&recorder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(recorder.kinds, (std::vector<int>{8}));
    EXPECT_EQ(p.list.GetNumberOfPalettes(), 3);
    EXPECT_EQ(copy->GetName(), UT_String("Skin 2"));
    EXPECT_NE(copy->GetId(), p.skin->GetId());
    ASSERT_EQ(copy->GetNumberOfColors(), 2);
    auto* copiedFace = dynamic_cast<CM_Color*>(copy->GetColorAt(0));
    auto* copiedFaded = dynamic_cast<CM_CorrectedColor*>(copy->GetColorAt(1));
    ASSERT_TRUE(copiedFace && copiedFaded);
    EXPECT_NE(copiedFace->GetColorId(), p.face->GetColorId());
    EXPECT_EQ(copiedFaded->GetOriginalColorId(), copiedFace->GetColorId());
    EXPECT_EQ(copiedFaded->GetPaletteList(), &p.list);
    EXPECT_EQ(copy->GetNumberOfStyles(), 2);

    // Editing the copy leaves the original alone, and drawings of the original id still show the original.
    Paint(*copiedFace, copy->GetStyleFromNdx(0), kGreen);
    EXPECT_EQ(ValueIn(p.list, kSceneA, p.face->GetColorId()), kRed);
    EXPECT_EQ(ValueIn(p.list, kSceneA, copiedFace->GetColorId()), kGreen);
    EXPECT_EQ(p.list.CreateCopy(nullptr), nullptr);
}

TEST(CM_PaletteList, RemovingAStyleMovesItsScenesToTheCurrentStyle)
{
    TwoStyleProject p;
    p.list.RemovePaletteClone(p.skin, p.night);
    EXPECT_EQ(p.skin->GetNumberOfStyles(), 1);
    EXPECT_EQ(p.list.GetPaletteStyleFor(kSceneB, p.skin->GetId()), p.skin->GetCurrentStyleId());
    EXPECT_EQ(ValueIn(p.list, kSceneB, p.face->GetColorId()), kRed);
    // The last style stays; a palette outside the list is left alone.
    p.list.RemovePaletteClone(p.skin, p.skin->GetCurrentStyleId());
    EXPECT_EQ(p.skin->GetNumberOfStyles(), 1);
    CM_Palette outside(UT_String("X"), UT_String("a"));
    CM_StyleId const b = outside.Clone(UT_String("b"));
    p.list.RemovePaletteClone(&outside, b);
    EXPECT_EQ(outside.GetNumberOfStyles(), 2);
}

TEST(CM_PaletteList, IntegrityCheckCompletesTheScenes)
{
    TwoStyleProject p;
    CM_Palette* late = p.list.CreateNewPalette(UT_String("Late"), UT_String("S"));
    p.list.SetPaletteStyleFor(kSceneA, p.skin->GetId(), CM_StyleId(31337));
    p.list.SetPaletteStyleFor(kSceneA, CM_ColorId_t(4242), CM_StyleId(1));
    AS_DopeSheetId const sceneC(3);
    p.list.CheckIntegrity({kSceneA, sceneC});
    EXPECT_EQ(p.list.GetPaletteStyleFor(sceneC, late->GetId()), late->GetCurrentStyleId());
    EXPECT_EQ(p.list.GetPaletteStyleFor(kSceneA, p.skin->GetId()), p.skin->GetCurrentStyleId());
    EXPECT_EQ(p.list.GetPaletteStyleFor(kSceneB, p.skin->GetId()), p.night) << "sound entries stay";
}

TEST(CM_PaletteList, GetOrAddColorFindsTheValueAsTheSceneShowsIt)
{
    TwoStyleProject p;
    EXPECT_EQ(p.list.GetOrAddColor(kSceneA, kRed), (std::list<CM_ColorId_t>{p.face->GetColorId()}));
    EXPECT_EQ(p.list.GetOrAddColor(kSceneB, kBlue), (std::list<CM_ColorId_t>{p.face->GetColorId()}));

    // Red is not in scene B's style: a new colour goes to the current palette, with notification 7.
    Recorder recorder;
    p.list.AddObserver(&recorder);
    p.list.SetCurrentPalette(1);
    std::list<CM_ColorId_t> const added = p.list.GetOrAddColor(kSceneB, kRed);
    p.list.RemoveObserver(&recorder);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(p.list.GetPaletteForColor(added.front()), p.other);
    EXPECT_EQ(ValueIn(p.list, kSceneB, added.front()), kRed);
    EXPECT_EQ(recorder.kinds, (std::vector<int>{7}));
    EXPECT_EQ(p.list.GetOrAddColor(kSceneB, kRed), added) << "found the second time";

    // With the current palette hidden the first visible palette takes the colour; with none, a default one.
    p.other->SetHidden(true);
    std::list<CM_ColorId_t> const again = p.list.GetOrAddColor(kSceneA, CM_Rgba(9, 9, 9, 255));
    EXPECT_EQ(p.list.GetPaletteForColor(again.front()), p.skin);
    EXPECT_EQ(p.skin->GetColorIndex(again.front()), 1);
    CM_PaletteList empty;
    std::list<CM_ColorId_t> const first = empty.GetOrAddColor(kSceneA, kGreen);
    EXPECT_EQ(empty.GetNumberOfPalettes(), 1);
    EXPECT_EQ(ValueIn(empty, kSceneA, first.front()), kGreen);
}

TEST(CM_PaletteList, DefaultPalettesFollowTheConfiguration)
{
    struct Case
    {
        bool full;
        int colours;
    };
    for (Case const c : {Case{true, 120}, Case{false, 1}})
    {
        UT_Config<UT_ConfigCore>::Register(new DefaultPaletteConfig(c.full));
        CM_PaletteList list;
        list.CreateDefaultPalette();
        ASSERT_EQ(list.GetNumberOfPalettes(), 1);
        CM_Palette const* palette = list.GetPalette(0u);
        EXPECT_EQ(palette->GetName(), UT_String("Default"));
        EXPECT_EQ(palette->GetStyleName(0), UT_String("Default"));
        EXPECT_EQ(palette->GetNumberOfColors(), c.colours);
        EXPECT_EQ(list.GetCurrentPalette(), 0);
        auto const* first = dynamic_cast<CM_Color const*>(palette->GetColorAt(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetColor(palette->GetCurrentStyleId()),
                  c.full ? CM_Rgba(255, 255, 255, 255) : CM_Rgba(0, 0, 0, 255));

        // The configuration's eight default colours join the palette, each once.
        list.AddDefaultColor();
        int const withDefaults = palette->GetNumberOfColors();
        list.AddDefaultColor();
        EXPECT_EQ(palette->GetNumberOfColors(), withDefaults);
        EXPECT_EQ(list.GetOrAddColor(kSceneA, CM_Rgba(237, 24, 141, 255)).size(), 1u);
        EXPECT_EQ(palette->GetNumberOfColors(), withDefaults) << "a default colour is there to be found";
    }
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());

    CM_PaletteList templates;
    templates.CreateDefaultPalette();
    templates.CreateTemplateDefaultPalette();
    ASSERT_EQ(templates.GetNumberOfPalettes(), 2);
    EXPECT_EQ(templates.GetPalette(1u)->GetName(), UT_String("Default 2"));
    EXPECT_EQ(templates.GetPalette(1u)->GetNumberOfColors(), 1);
}

TEST(CM_PaletteList, FlagsAnswerTheirPreviousSetting)
{
    CM_PaletteList list;
    EXPECT_TRUE(list.SetAutomaticColorUpdate(false));
    EXPECT_FALSE(list.SetAutomaticColorUpdate(true));
    EXPECT_FALSE(list.IsModified());
    list.CreateNewPalette(UT_String("A"), UT_String("S"));
    EXPECT_TRUE(list.IsModified());
    list.ClearModifiedFlag(true);
    EXPECT_FALSE(list.IsModified());
}

TEST(CM_PaletteList, TwoStylesRoundTripThroughAMemoryStream)
{
    TwoStyleProject p;
    auto* faded = new CM_CorrectedColor(1, 1, 1, 0.5f, CM_StyleId(0), &p.list, p.face->GetColorId());
    p.skin->AddColor(faded);
    p.list.SetCurrentPalette(1);

    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out.SetColorContext(&p.list, kSceneA);
        out.StoreObject(&p.list);
    }
    memory.Reset();
    CPersistentStore in(&memory, true);
    std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
    auto* loaded = dynamic_cast<CM_PaletteList*>(object.get());
    ASSERT_NE(loaded, nullptr);
    ExpectSameProject(*loaded);
    EXPECT_EQ(loaded->GetCurrentPalette(), 1);
    // The corrected colour finds its original in the list it was read into.
    auto* loadedFaded = dynamic_cast<CM_CorrectedColor*>(loaded->GetPalette(0u)->GetColorAt(1));
    ASSERT_NE(loadedFaded, nullptr);
    EXPECT_EQ(loadedFaded->GetPaletteList(), loaded);
    EXPECT_EQ(loadedFaded->GetColor(loaded->GetPaletteStyleFor(kSceneB, loaded->GetPalette(0u)->GetId())),
              CM_Rgba(0, 0, 255, 127));
    EXPECT_EQ(memory.BytesLeft(), 0u);
}

TEST(CM_PaletteList, TwoStylesRoundTripThroughAProjectFile)
{
    TwoStyleProject p;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PL_FileSpec const path(UT_String(folder.filePath("project.zvp")));
    DB_FileIO::StoreFile(path, &p.list, DB_FileIO::eProjectFile, nullptr);

    CM_PaletteList loaded;
    // Loading replaces what the list held.
    loaded.CreateNewPalette(UT_String("Stale"), UT_String("S"));
    DB_FileIO::LoadFile(path, &loaded, DB_FileIO::eProjectFile, nullptr);
    ExpectSameProject(loaded);
    EXPECT_EQ(loaded.GetPaletteByName(UT_String("Stale")), nullptr);
}

TEST(CM_PaletteList, DamagedStreamsRaiseAndNeverCrash)
{
    TwoStyleProject p;
    std::vector<unsigned char> const good = StoreTyped(p.list);
    // Every truncation, and every single byte set to 0xff, either reads or fails with a DB_Exception.
    for (std::size_t length = 2; length < good.size(); ++length)
    {
        std::vector<unsigned char> const cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_THROW(LoadTyped<CM_PaletteList>(cut), DB_Exception) << length;
    }
    for (std::size_t i = 2; i < good.size(); ++i)
    {
        std::vector<unsigned char> damaged = good;
        damaged[i] = 0xff;
        try
        {
            LoadTyped<CM_PaletteList>(damaged);
        }
        catch (DB_Exception const&)
        {
        }
    }

    // A palette count that the stream cannot hold fails before any palette is read.
    std::vector<unsigned char> huge = good;
    huge[5] = 0x7f;
    EXPECT_THROW(LoadTyped<CM_PaletteList>(huge), DB_Exception);

    // A failed load leaves the list as it was.
    CM_PaletteList target;
    CM_Palette* kept = target.CreateNewPalette(UT_String("Kept"), UT_String("S"));
    DB_MemFile memory;
    Fill(memory, std::vector<unsigned char>(good.begin() + 2, good.end() - 3));
    CPersistentStore in(&memory, true);
    EXPECT_THROW(target.Load(in), DB_Exception);
    ASSERT_EQ(target.GetNumberOfPalettes(), 1);
    EXPECT_EQ(target.GetPalette(0u), kept);
}

TEST(CM_PaletteList, ForeignObjectsInThePaletteListAreDropped)
{
    // A palette list whose palette entry is a colour: the colour is read and discarded.
    CM_Color stray;
    std::vector<unsigned char> bytes = Hex("78 00 | 01 00 00 00");
    std::vector<unsigned char> const colour = StoreTyped(stray);
    bytes.insert(bytes.end(), colour.begin(), colour.end());
    for (char const* rest : {"00 00 00 00", "00 00 00 00"})
    {
        std::vector<unsigned char> const tail = Hex(rest);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
    }
    auto const loaded = LoadTyped<CM_PaletteList>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetNumberOfPalettes(), 0);
}

} // namespace cm_palette_list_test
