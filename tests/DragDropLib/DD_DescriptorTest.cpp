#include "AS_DopeSheetLevelObj.h"
#include "BM_System.h"
#include "ByteTestSupport.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace dd_descriptor_test
{

using test_support::Bytes;
using test_support::FailureOf;
using test_support::Fill;
using test_support::Hex;
using test_support::ToHex;

namespace
{

std::vector<unsigned char> StoreAt(CPersistentObjBase const& object, int version = 68)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store.SetFileVersion(version);
    store.StoreObject(&object);
    return Bytes(file);
}

template <class T> std::unique_ptr<T> LoadAt(std::vector<unsigned char> const& bytes, int version = 68)
{
    DB_MemFile file;
    Fill(file, bytes);
    CPersistentStore store(&file, true);
    store.SetFileVersion(version);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    EXPECT_EQ(file.BytesLeft(), 0u);
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr);
    if (typed)
        object.release();
    return std::unique_ptr<T>(typed);
}

} // namespace

TEST(DD_DescriptorTest, KindAndCompatibilityFollowTheClassTree)
{
    DD_DragImageFileDescriptor const image;
    DD_DragObjectDescriptor const root;
    DD_DragLevelDescriptorList const levelList;
    DD_DragSkeletonLevelDescriptor const skeleton(1, true);
    DD_DragPegLevelDescriptor const peg(1, true);
    DD_DragExternalFileDescriptor const external;
    struct Case
    {
        char const* what;
        DD_DragObjectDescriptor const& descriptor;
        DD_DragObjectType const* type;
        bool kindOf;
        bool compatible;
    };
    Case const cases[] = {
        {"image/image", image, DD_DragImageFileDescriptor::s_pObjectType, true, true},
        {"image/file", image, DD_DragFileDescriptor::s_pObjectType, false, true},
        {"image/root", image, DD_DragObjectDescriptor::s_ObjectType(), false, true},
        {"image/level", image, DD_DragLevelDescriptor::s_pObjectType, false, false},
        {"root/root", root, DD_DragObjectDescriptor::s_pObjectType, true, true},
        {"root/list", root, DD_DragObjectDescriptorList::s_pObjectType, false, false},
        {"root/file", root, DD_DragFileDescriptor::s_pObjectType, false, false},
        {"levels/list", levelList, DD_DragObjectDescriptorList::s_pObjectType, false, true},
        {"levels/levels", levelList, DD_DragLevelDescriptorList::s_pObjectType, true, true},
        {"skeleton/peg", skeleton, DD_DragPegLevelDescriptor::s_pObjectType, false, false},
        {"skeleton/level", skeleton, DD_DragLevelDescriptor::s_pObjectType, false, true},
        {"external/file", external, DD_DragFileDescriptor::s_pObjectType, false, false},
        {"external/root", external, DD_DragObjectDescriptor::s_pObjectType, false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.descriptor.IsKindOf(*c.type), c.kindOf);
        EXPECT_EQ(c.descriptor.IsCompatibleWith(*c.type), c.compatible);
    }
    // Descriptor against descriptor uses the other's class name.
    EXPECT_TRUE(skeleton.IsCompatibleWith(DD_DragLevelDescriptor()));
    EXPECT_FALSE(skeleton.IsKindOf(peg));
    EXPECT_EQ(skeleton.GetDragCompareInfo(), peg.GetDragCompareInfo());
    // Names compare byte for byte: a difference in letter case matches neither test.
    DD_DragObjectType const lowerCase("dd_DragImageFileDescriptor", 0);
    EXPECT_FALSE(image.IsKindOf(lowerCase));
    EXPECT_FALSE(image.IsCompatibleWith(lowerCase));
    EXPECT_EQ(image.GetClassName(), "DD_DragImageFileDescriptor");
    EXPECT_EQ(image.GetClassVersion(), 0);
    EXPECT_EQ(external.GetName(), UT_String("Toto"));
    EXPECT_EQ(levelList.GetName(), UT_String("Toto"));
}

TEST(DD_DescriptorTest, CompareCodesOfEveryKind)
{
    std::unique_ptr<DD_DragLevelDescriptor> const levels[] = {
        std::make_unique<DD_DragLevelDescriptor>(),
        std::make_unique<DD_DragVectorLevelDescriptor>(1, true, false),
        std::make_unique<DD_DragBitmapLevelDescriptor>(1, true),
        std::make_unique<DD_DragSoundLevelDescriptor>(1, true),
        std::make_unique<DD_DragPegLevelDescriptor>(1, true),
        std::make_unique<DD_DragCameraLevelDescriptor>(1, true),
        std::make_unique<DD_DragMediaLinkLevelDescriptor>(1, true),
        std::make_unique<DD_DragEffectLevelDescriptor>(1, true),
        std::make_unique<DD_DragParamGroupLevelDescriptor>(1, true),
        std::make_unique<DD_DragPageLevelDescriptor>(1, true),
        std::make_unique<DD_DragSkeletonLevelDescriptor>(1, true),
        std::make_unique<DD_DragBoneLevelDescriptor>(1, true),
    };
    std::string codes;
    for (auto const& level : levels)
        codes += level->GetDragCompareInfo();
    EXPECT_EQ(codes, "LEVVECBMPSNDPEGCAMMMLEFFPRMPAGPEGBON");

    std::unique_ptr<DD_DragFileDescriptor> const files[] = {
        std::make_unique<DD_DragFileDescriptor>(),         std::make_unique<DD_DragImageFileDescriptor>(),
        std::make_unique<DD_DragMovieFileDescriptor>(),    std::make_unique<DD_DragSoundFileDescriptor>(),
        std::make_unique<DD_DragTemplateFileDescriptor>(), std::make_unique<DD_DragCatalogFileDescriptor>(),
    };
    codes.clear();
    for (auto const& file : files)
        codes += file->GetDragCompareInfo();
    EXPECT_EQ(codes, "MMLBMPMOVSNDZVTCAT");
    EXPECT_EQ(DD_DragExternalFileDescriptor().GetDragCompareInfo(), "EFL");
    // An image file fits a bitmap column; a movie file does not fit a media-link column.
    EXPECT_EQ(DD_DragImageFileDescriptor().GetDragCompareInfo(), levels[2]->GetDragCompareInfo());
    EXPECT_NE(DD_DragMovieFileDescriptor().GetDragCompareInfo(), levels[6]->GetDragCompareInfo());
}

TEST(DD_DescriptorTest, LevelListRoundTripsByteForByte)
{
    DD_DragLevelDescriptorList list;
    auto* vector = new DD_DragVectorLevelDescriptor(1, true, true);
    vector->AddSequence(10, 4);
    vector->AddSequence(3, 2);
    list.AddObjectDescriptor(vector, true);
    list.AddObjectDescriptor(new DD_DragPegLevelDescriptor(2, false), true);
    list.AddObjectDescriptor(new DD_DragSkeletonLevelDescriptor(1, true), true);
    list.AddSequence(0, 1);
    EXPECT_EQ(list.GetDragCompareInfo(), "VECPEGPEG");

    std::vector<unsigned char> const bytes = StoreAt(list);
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("3800 03000000"
                                      "3500 01000000 04000000 0A000000 04000000 03000000 02000000 01 01"
                                      "3F00 02000000 00000000 00 00"
                                      "4F00 01000000 00000000 01 00"
                                      "02000000 00000000 01000000")));
    auto const read = LoadAt<DD_DragLevelDescriptorList>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(StoreAt(*read), bytes);
    EXPECT_EQ(read->GetDragCompareInfo(), "VECPEGPEG");
    DD_DragLevelDescriptor const* first = read->GetLevelDescriptor(0);
    ASSERT_TRUE(first);
    long start = 0;
    long count = 0;
    first->GetSequence(1, start, count);
    EXPECT_EQ(start, 17);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(first->IsNoteLevel());
    EXPECT_EQ(read->GetLevelDescriptor(1)->GetDepth(), 2);
    EXPECT_FALSE(read->GetLevelDescriptor(1)->IsVisible());

    // An empty list is its type id and four zero bytes.
    DD_DragObjectDescriptorList const empty;
    EXPECT_EQ(ToHex(StoreAt(empty)), "44 00 00 00 00 00");
    EXPECT_EQ(LoadAt<DD_DragObjectDescriptorList>(StoreAt(empty))->CountObjectDescriptor(), 0);
}

TEST(DD_DescriptorTest, ListEntriesThatAreNotDescriptorsLeaveEmptyPlaces)
{
    // Three entries: a bitmap descriptor, an offset object, a sound descriptor.
    std::vector<unsigned char> const bytes =
        Hex("4400 03000000 | 3600 00000000 00000000 01 00 | 4B00 07000000 | 3700 00000000 00000000 01 00");
    auto const list = LoadAt<DD_DragObjectDescriptorList>(bytes);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->CountObjectDescriptor(), 3);
    EXPECT_NE(list->GetObjectDescriptor(0), nullptr);
    EXPECT_EQ(list->GetObjectDescriptor(1), nullptr);
    EXPECT_TRUE(list->GetObjectDescriptor(2)->IsKindOf(*DD_DragSoundLevelDescriptor::s_pObjectType));
    // Written back, the empty place keeps its position as a descriptor of no kind.
    auto const again = LoadAt<DD_DragObjectDescriptorList>(StoreAt(*list));
    ASSERT_EQ(again->CountObjectDescriptor(), 3);
    EXPECT_TRUE(again->GetObjectDescriptor(1)->IsKindOf(*DD_DragObjectDescriptor::s_pObjectType));

    // An unregistered id, or a count the bytes cannot hold, fails the whole read.
    for (char const* broken : {"4400 01000000 FFFF 00000000 00000000 0000", "4400 FFFFFF7F 4300"})
    {
        SCOPED_TRACE(broken);
        DB_MemFile file;
        Fill(file, Hex(broken));
        CPersistentStore store(&file, true);
        EXPECT_NE(FailureOf([&] { delete store.LoadDynamic(); }), "(no exception)");
    }
}

TEST(DD_DescriptorTest, LevelDescriptorFlagsFollowTheStreamVersion)
{
    struct Case
    {
        int version;
        char const* bytes;
        bool visible, note;
    };
    Case const cases[] = {
        {56, "3500 01000000 00000000", true, false},
        {60, "3500 01000000 00000000 00", false, false},
        {68, "3500 01000000 00000000 00 01", false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.version);
        DD_DragVectorLevelDescriptor const level(1, false, true);
        EXPECT_EQ(ToHex(StoreAt(level, c.version)), ToHex(Hex(c.bytes)));
        auto const read = LoadAt<DD_DragVectorLevelDescriptor>(Hex(c.bytes), c.version);
        EXPECT_EQ(read->IsVisible(), c.visible);
        EXPECT_EQ(read->IsNoteLevel(), c.note);
    }
    DD_DragLevelDescriptor threeValues;
    threeValues.AddSequence(1, 2);
    EXPECT_EQ(threeValues.CountSequences(), 1u);
    EXPECT_EQ(DD_DragLevelDescriptor().CountSequences(), 0u);
    // Loading replaces the runs.
    auto const read =
        LoadAt<DD_DragLevelDescriptor>(Hex("3D00 01000000 03000000 05000000 06000000 07000000 01 00"));
    EXPECT_EQ(read->CountSequences(), 1u);
}

TEST(DD_DescriptorTest, DragRectangleSpansTheRuns)
{
    struct Case
    {
        char const* what;
        std::vector<std::vector<std::pair<long, long>>> runs;
        long firstFrame, lastColumn, endFrame;
    };
    Case const cases[] = {
        {"empty", {}, 0, 0, 0},
        {"two single runs", {{{5, 3}}, {{2, 10}}}, 2, 1, 12},
        {"first without runs", {{}, {{5, 3}}}, 0, 1, 0},
        {"later without runs", {{{4, 2}, {1, 1}}, {}, {{9, 1}}}, 4, 2, 10},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DD_DragLevelDescriptorList list;
        for (auto const& runs : c.runs)
        {
            auto* level = new DD_DragVectorLevelDescriptor(1, true, false);
            for (auto const& [offset, count] : runs)
                level->AddSequence(offset, count);
            list.AddObjectDescriptor(level, true);
        }
        long firstColumn = -1, firstFrame = -1, lastColumn = -1, endFrame = -1;
        list.GetDragRectangle(firstColumn, firstFrame, lastColumn, endFrame);
        EXPECT_EQ(firstColumn, 0);
        EXPECT_EQ(firstFrame, c.firstFrame);
        EXPECT_EQ(lastColumn, c.lastColumn);
        EXPECT_EQ(endFrame, c.endFrame);
    }
    EXPECT_EQ(DD_DragLevelDescriptorList().GetDragCompareInfo(), "");
}

namespace
{

class MovieFormats : public DD_MovieFormatQuery
{
public:
    bool IsMovieFormatSupported(UT_String const& extension) const override
    {
        return extension == UT_String("mov") || extension == UT_String("png");
    }
};

} // namespace

TEST(DD_DescriptorTest, FileKindsComeFromTheExtension)
{
    BM_System::InstallDefault();
    // The template extension is the product's.
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    MovieFormats const movies;
    struct Case
    {
        char const* extension;
        DD_DragObjectType const* kind;
    };
    Case const cases[] = {
        {"zvt", DD_DragTemplateFileDescriptor::s_pObjectType},
        {"ZVT", DD_DragTemplateFileDescriptor::s_pObjectType},
        {"png", DD_DragImageFileDescriptor::s_pObjectType},
        {"swf", DD_DragMovieFileDescriptor::s_pObjectType},
        {"SwF", DD_DragMovieFileDescriptor::s_pObjectType},
        {"mov", DD_DragMovieFileDescriptor::s_pObjectType},
        {"", nullptr},
        {"qqq", nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.extension);
        std::unique_ptr<DD_DragFileDescriptor> const file(
            DD_DragFileDescriptor::CreateFileDescriptor(UT_String(c.extension), &movies));
        if (!c.kind)
        {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsKindOf(*c.kind));
    }
    // Without the import service only "swf" is a movie.
    EXPECT_EQ(
        std::unique_ptr<DD_DragFileDescriptor>(DD_DragFileDescriptor::CreateFileDescriptor(UT_String("mov"))),
        nullptr);
}

TEST(DD_DescriptorTest, ADraggedFileMakesTheLevelOfItsKind)
{
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    struct Case
    {
        char const* what;
        std::unique_ptr<DD_DragFileDescriptor> file;
        int type;
    };
    Case cases[] = {
        {"an image", std::make_unique<DD_DragImageFileDescriptor>(), AS_DopeSheetLevelType::eBitmapDrawing},
        {"a sound", std::make_unique<DD_DragSoundFileDescriptor>(), AS_DopeSheetLevelType::eSound},
        {"a movie", std::make_unique<DD_DragMovieFileDescriptor>(), AS_DopeSheetLevelType::eMedia},
        {"a template", std::make_unique<DD_DragTemplateFileDescriptor>(), -1},
        {"a catalog", std::make_unique<DD_DragCatalogFileDescriptor>(), -1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AS_DopeSheetLevelObj> const level(
            DD_CellItrDragUtil::CreateLevel(*c.file, scene, UT_String("Dropped")));
        if (c.type < 0)
        {
            EXPECT_EQ(level, nullptr);
            continue;
        }
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetLevelType().GetType(), c.type);
        EXPECT_EQ(level->GetLevelName(), UT_String("Dropped"));
    }
}

TEST(DD_DescriptorTest, ExternalFilesKeepReadableLocalFilesOnly)
{
    BM_System::InstallDefault();
    DD_DragExternalFileDescriptor const local(
        {UT_String("/music/a.wav"), UT_String("/img/b.png"), UT_String("/img/c.bmp")}, false);
    EXPECT_EQ(local.GetFilePaths(), (std::list<UT_String>{UT_String("/img/b.png"), UT_String("/img/c.bmp")}));

    // Lines of a uri-list, with and without their line break.
    DD_DragExternalFileDescriptor const dropped(
        {UT_String("file:///home/me/a%20b.png\r"), UT_String("http://example.com/x.png\r"),
         UT_String("file:///home/me/last.png"), UT_String("file:///home/me/lf.png\n"), UT_String("\r")},
        true);
    EXPECT_EQ(dropped.GetFilePaths(),
              (std::list<UT_String>{UT_String("/home/me/a b.png"), UT_String("/home/me/last.png"),
                                    UT_String("/home/me/lf.png")}));

    // The paths never travel: stored, the descriptor is its type id alone and loads back empty.
    EXPECT_EQ(ToHex(StoreAt(dropped)), "4C 00");
    EXPECT_TRUE(LoadAt<DD_DragExternalFileDescriptor>(StoreAt(dropped))->GetFilePaths().empty());
}

} // namespace dd_descriptor_test
