#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "CPersistentStore.h"
#include "PageTestSupport.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace c_pen_style_test
{

using namespace pagetest;

namespace
{

CPenStyle Pen(unsigned int minimum, unsigned int maximum, char const* name,
              CPenStyle::PenStyleEnum shape = CPenStyle::eRound, unsigned int smoothing = 2)
{
    return CPenStyle(minimum, maximum, smoothing, shape, UT_String(name));
}

std::unique_ptr<CPenStyleList> ListOf(std::initializer_list<CPenStyle> pens)
{
    auto list = std::make_unique<CPenStyleList>();
    for (CPenStyle const& pen : pens)
        list->AddPen(pen, list->Size());
    return list;
}

std::vector<std::string> Names(CPenStyleList const& list)
{
    std::vector<std::string> names;
    for (auto it = list.Begin(); it != list.End(); ++it)
        names.push_back((*it)->GetName().utf8());
    return names;
}

} // namespace

TEST(CPenStyleTest, ConstructorsStartWithPressureOnAndNoColour)
{
    CPenStyle const byDefault;
    EXPECT_EQ(byDefault.GetMinThickness(), 3u);
    EXPECT_EQ(byDefault.GetMaxThickness(), 12u);
    EXPECT_EQ(byDefault.GetSmoothing(), 2u);
    EXPECT_EQ(byDefault.GetShape(), CPenStyle::eRound);
    EXPECT_EQ(byDefault.GetColorID(), UT_Id(-1));
    EXPECT_TRUE(byDefault.GetPressureFlag());
    EXPECT_TRUE(byDefault.GetName().empty());

    CPenStyle const given(5, 20, 7, CPenStyle::eFlat45, UT_String("Ink"));
    EXPECT_EQ(given.GetMinThickness(), 5u);
    EXPECT_EQ(given.GetMaxThickness(), 20u);
    EXPECT_EQ(given.GetSmoothing(), 7u);
    EXPECT_EQ(given.GetShape(), CPenStyle::eFlat45);
    EXPECT_EQ(given.GetName(), UT_String("Ink"));
    EXPECT_EQ(given.GetColorID(), UT_Id(-1));
    EXPECT_TRUE(given.GetPressureFlag());
    EXPECT_EQ(CPenStyle::PRESSURE_MAX, 1000u);
}

TEST(CPenStyleTest, WithoutPressureTheMinimumIsTheMaximum)
{
    CPenStyle pen = Pen(3, 12, "a");
    EXPECT_EQ(pen.GetEffectiveMinThickness(), 3u);
    pen.SetPressureFlag(false);
    EXPECT_EQ(pen.GetEffectiveMinThickness(), 12u);
    EXPECT_EQ(pen.GetMinThickness(), 3u) << "the stored minimum is kept for when pressure comes back";
}

TEST(CPenStyleTest, LineStyleIsThickOrAnUnpaintedHairOfOne)
{
    struct Case
    {
        unsigned int maximum;
        GR_LineStyle::LineType type;
        float thickness;
    };
    Case const cases[] = {
        {12, GR_LineStyle::Thick, 12.0f}, {1, GR_LineStyle::Thick, 1.0f}, {0, GR_LineStyle::Unpainted, 1.0f}};
    for (Case const& c : cases)
    {
        CPenStyle pen = Pen(0, c.maximum, "p");
        pen.SetColorID(UT_Id::FromInt64(0x123456789LL));
        GR_LineStyle const line = pen.GetLineStyle();
        EXPECT_EQ(line.GetLineType(), c.type) << c.maximum;
        EXPECT_EQ(line.GetThickness(), c.thickness) << c.maximum;
        EXPECT_EQ(line.GetColorID(), UT_Id::FromInt64(0x123456789LL));
        EXPECT_TRUE(line.GetFlag()) << "pencil lines have round ends";
    }
}

TEST(CPenStyleTest, EqualityComparesWhatThePenListShows)
{
    CPenStyle const base = Pen(3, 12, "Pen 1");
    struct Case
    {
        char const* what;
        std::function<void(CPenStyle&)> change;
        bool equal;
    };
    Case const cases[] = {
        {"colour", [](CPenStyle& p) { p.SetColorID(UT_Id(7)); }, true},
        {"pressure off, minimum already the maximum",
         [](CPenStyle& p)
         {
             p.SetMinThickness(12);
             p.SetPressureFlag(false);
         },
         false},
        {"name case", [](CPenStyle& p) { p.SetName(UT_String("pen 1")); }, false},
        {"maximum", [](CPenStyle& p) { p.SetMaxThickness(13); }, false},
        {"minimum", [](CPenStyle& p) { p.SetMinThickness(4); }, false},
        {"pressure off", [](CPenStyle& p) { p.SetPressureFlag(false); }, false},
        {"shape", [](CPenStyle& p) { p.SetShape(CPenStyle::eSquare); }, false},
        {"smoothing", [](CPenStyle& p) { p.SetSmoothing(3); }, false},
    };
    for (Case const& c : cases)
    {
        CPenStyle changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.what;
    }
    // Two pens without pressure match on their maximum whatever minimum they keep.
    CPenStyle a = Pen(1, 12, "x");
    CPenStyle b = Pen(9, 12, "x");
    a.SetPressureFlag(false);
    b.SetPressureFlag(false);
    EXPECT_TRUE(a == b);
}

TEST(CPenStyleTest, StoredFieldsHaveAFixedLayout)
{
    CPenStyle pen = Pen(5, 20, "Pen", CPenStyle::eOval45, 2);
    pen.SetColorID(UT_Id::FromWords(0x11223344u, 0x55667788));
    EXPECT_EQ(ToHex(StoreTagged(pen)), ToHex(Hex("C8 00 |"                         // type id 200
                                                 "05 00 00 00 |"                   // minimum
                                                 "14 00 00 00 |"                   // maximum
                                                 "02 00 00 00 |"                   // smoothing
                                                 "03 00 00 00 |"                   // shape
                                                 "03 00 00 00 50 00 65 00 6E 00 |" // "Pen"
                                                 "44 33 22 11 88 77 66 55")));     // colour id
}

TEST(CPenStyleTest, ReadingRestoresEveryStoredFieldAndPressure)
{
    CPenStyle pen = Pen(4, 30, "Nib", CPenStyle::eFlat135, 9);
    pen.SetColorID(UT_Id::FromInt64(-5));
    CPenStyle read;
    read.SetPressureFlag(false);
    ReadFrom(StoreFields(pen), [&read](CPersistentStore& store) { read.Load(store); });
    EXPECT_EQ(read.GetMinThickness(), 4u);
    EXPECT_EQ(read.GetMaxThickness(), 30u);
    EXPECT_EQ(read.GetSmoothing(), 9u);
    EXPECT_EQ(read.GetShape(), CPenStyle::eFlat135);
    EXPECT_EQ(read.GetName(), UT_String("Nib"));
    EXPECT_EQ(read.GetColorID(), UT_Id::FromInt64(-5));
    EXPECT_TRUE(read.GetPressureFlag());
}

TEST(CPenStyleTest, AShapeOutsideTheTenTipsIsRefused)
{
    for (int shape : {-1, 10, 0x7FFFFFFF})
    {
        Bytes bytes = StoreFields(Pen(1, 2, "x"));
        bytes[12] = static_cast<unsigned char>(shape & 0xFF);
        bytes[13] = static_cast<unsigned char>((shape >> 8) & 0xFF);
        bytes[14] = static_cast<unsigned char>((shape >> 16) & 0xFF);
        bytes[15] = static_cast<unsigned char>((shape >> 24) & 0xFF);
        CPenStyle read = Pen(7, 8, "kept");
        std::string const failure =
            FailureOf([&] { ReadFrom(bytes, [&read](CPersistentStore& store) { read.Load(store); }); });
        EXPECT_NE(failure.find("[E1026]"), std::string::npos) << shape << ": " << failure;
        EXPECT_EQ(read.GetName(), UT_String("kept")) << "a refused pen leaves the object as it was";
    }
}

TEST(CPenStyleListTest, AddPenStoresTheEffectiveMinimumAndClampsTheIndex)
{
    CPenStyleList list;
    CPenStyle noPressure = Pen(2, 10, "flat");
    noPressure.SetPressureFlag(false);
    noPressure.SetColorID(UT_Id(42));
    list.AddPen(noPressure, 0);
    list.AddPen(Pen(1, 5, "first"), 0);
    list.AddPen(Pen(1, 5, "last"), 99);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "flat", "last"}));
    CPenStyle const* flat = list.GetPen(1);
    EXPECT_EQ(flat->GetMinThickness(), 10u);
    EXPECT_EQ(flat->GetMaxThickness(), 10u);
    EXPECT_TRUE(flat->GetPressureFlag());
    EXPECT_EQ(flat->GetColorID(), UT_Id(-1)) << "list pens do not take the added pen's colour";
    EXPECT_EQ(list.GetPen(3), nullptr);
    EXPECT_TRUE(list.IsModified());
}

TEST(CPenStyleListTest, FindRemoveAndNameChecks)
{
    auto list = ListOf({Pen(1, 5, "Pen 1"), Pen(3, 12, "Pen 2"), Pen(3, 12, "Pen 2")});
    CPenStyle probe = Pen(3, 12, "Pen 2");
    probe.SetColorID(UT_Id(99));
    EXPECT_EQ(list->FindIndex(probe), 1) << "the first equal pen, colour ignored";
    EXPECT_EQ(list->Find(Pen(3, 12, "PEN 2")), list->End());
    EXPECT_EQ(list->FindIndex(Pen(3, 12, "PEN 2")), -1);
    EXPECT_TRUE(list->CheckNameExist(UT_String("pEN 1")));
    EXPECT_FALSE(list->CheckNameExist(UT_String("Pen")));

    list->ClearModifiedFlag(true);
    EXPECT_FALSE(list->RemovePen(3));
    EXPECT_FALSE(list->IsModified());
    EXPECT_TRUE(list->RemovePen(0));
    EXPECT_TRUE(list->IsModified());
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"Pen 2", "Pen 2"}));
}

TEST(CPenStyleListTest, DefaultPensComeFromTheCoreConfiguration)
{
    CPenStyleList list;
    list.AddPen(Pen(1, 1, "old"), 0);
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    list.CreateDefaultPenStyles();
    UT_Config<UT_ConfigCore>::Register(nullptr);

    struct Expected
    {
        unsigned int minimum, maximum, smoothing;
        CPenStyle::PenStyleEnum shape;
        char const* name;
    };
    Expected const expected[] = {{5, 20, 2, CPenStyle::eRound, "Pen 1"},
                                 {1, 5, 2, CPenStyle::eRound, "Pen 2"},
                                 {3, 12, 2, CPenStyle::eRound, "Pen 3"},
                                 {10, 10, 2, CPenStyle::eRound, "Pen 4"},
                                 {10, 25, 2, CPenStyle::eOval45, "Pen 5"}};
    ASSERT_EQ(list.Size(), 5u);
    for (unsigned int i = 0; i < 5; ++i)
    {
        CPenStyle const* pen = list.GetPen(i);
        EXPECT_EQ(pen->GetMinThickness(), expected[i].minimum) << i;
        EXPECT_EQ(pen->GetMaxThickness(), expected[i].maximum) << i;
        EXPECT_EQ(pen->GetSmoothing(), expected[i].smoothing) << i;
        EXPECT_EQ(pen->GetShape(), expected[i].shape) << i;
        EXPECT_EQ(pen->GetName(), UT_String(expected[i].name)) << i;
        EXPECT_EQ(pen->GetColorID(), UT_Id(-1)) << i;
        EXPECT_TRUE(pen->GetPressureFlag()) << i;
    }

    // Without a configuration there is nothing to copy.
    list.CreateDefaultPenStyles();
    EXPECT_EQ(list.Size(), 0u);
}

TEST(CPenStyleListTest, StoredListReadsBackAndWritesTheSameBytes)
{
    auto list = ListOf({Pen(1, 5, "Pen 1"), Pen(10, 25, "Pen 5", CPenStyle::eOval45), Pen(0, 0, "")});
    list->GetPen(1)->SetColorID(UT_Id::FromInt64(0x0102030405060708LL));
    Bytes const first = StoreTagged(*list);
    EXPECT_EQ(ToHex(Bytes(first.begin(), first.begin() + 8)), "C9 00 03 00 00 00 C8 00")
        << "type id 201, the count, then the first pen's type id";

    CPenStyleList read;
    read.AddPen(Pen(2, 2, "replaced"), 0);
    ReadFrom(first, [&read](CPersistentStore& store) { store.LoadObject(&read); });
    EXPECT_EQ(Names(read), (std::vector<std::string>{"Pen 1", "Pen 5", ""}));
    EXPECT_EQ(read.GetPen(1)->GetColorID(), UT_Id::FromInt64(0x0102030405060708LL));
    EXPECT_FALSE(read.IsModified()) << "a list just read is as saved";
    EXPECT_EQ(ToHex(StoreTagged(read)), ToHex(first));
}

TEST(CPenStyleListTest, DamagedListsFailWithTheStreamsMessageAndKeepThePens)
{
    auto list = ListOf({Pen(1, 5, "Pen 1"), Pen(3, 12, "Pen 2", CPenStyle::eFlat90)});
    Bytes const bytes = StoreTagged(*list);
    CPenStyleList target;
    target.AddPen(Pen(7, 7, "mine"), 0);
    SweepDamage(bytes,
                [](CPersistentStore& store)
                {
                    CPenStyleList scratch;
                    store.LoadObject(&scratch);
                });

    // A failed read leaves the list it read into untouched.
    Bytes truncated(bytes.begin(), bytes.end() - 3);
    EXPECT_NE(
        FailureOf([&] { ReadFrom(truncated, [&target](CPersistentStore& s) { s.LoadObject(&target); }); }),
        "(no exception)");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"mine"}));
}

TEST(CPenStyleListTest, CountsAreBoundedAndForeignObjectsRefused)
{
    // A count of four billion pens in a stream of a few bytes fails before anything is reserved for them.
    Bytes const huge = Hex("FF FF FF FF C8 00");
    CPenStyleList list;
    std::string failure = FailureOf([&] { ReadFrom(huge, [&list](CPersistentStore& s) { list.Load(s); }); });
    EXPECT_NE(failure, "(no exception)");

    // An element that is a stored pen list instead of a pen.
    Bytes nested = Hex("01 00 00 00");
    Bytes const inner = StoreTagged(*ListOf({}));
    nested.insert(nested.end(), inner.begin(), inner.end());
    nested.resize(nested.size() + 40, 0);
    failure = FailureOf([&] { ReadFrom(nested, [&list](CPersistentStore& s) { list.Load(s); }); });
    EXPECT_NE(failure.find("[E1026]"), std::string::npos) << failure;
}

} // namespace c_pen_style_test
