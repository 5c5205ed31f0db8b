// Effects, effect levels and parameter group rows: the colour transform's eight functions kept in step, the
// drop shadow's flat colour, effect spans with their length override and repeat, and the stored forms with
// their version gates (old forms from a test-only writer).

#include "AS_EffectLevel.h"

#include "ByteTestSupport.h"
#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace fx_effects_test
{

namespace
{
template <class T> std::vector<unsigned char> StoreOf(T const& object, int version)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    object.Store(store);
    return test_support::Bytes(memory);
}

template <class T> void LoadInto(T& object, std::vector<unsigned char> const& bytes, int version)
{
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    object.Load(store);
}

std::unique_ptr<AS_EffectLevel> NewEffectLevel(int kind)
{
    return std::unique_ptr<AS_EffectLevel>(static_cast<AS_EffectLevel*>(AS_EffectLevel::BuildLevel(
        UT_String("Glow"), DopeSheetLevelId(2001), FX_Factory::GetInstance().BuildEffect(kind))));
}

void ExpectIdentity(FX_ColorTransform& effect, int frame)
{
    float multipliers[4];
    float offsets[4];
    effect.GetColorTransform(multipliers, offsets, frame);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(multipliers[i], 1.0f) << frame;
        EXPECT_FLOAT_EQ(offsets[i], 0.0f) << frame;
    }
}

std::size_t Keys(FX_ColorTransform const& effect, FX_ColorTransform::Channel channel)
{
    return effect.GetFunction(channel)->GetPointList()->size();
}
} // namespace

TEST(FX_EffectsTest, NewColourTransformIsNeutralAtEveryFrame)
{
    FX_ColorTransform effect;
    for (int frame : {-5, 0, 10, 19, 1000})
        ExpectIdentity(effect, frame);
    EXPECT_EQ(effect.Range(), 20);
    EXPECT_TRUE(effect.IsEffectDynamic());
}

TEST(FX_EffectsTest, KeyFramesStayInStepAcrossTheEightFunctions)
{
    FX_ColorTransform effect;
    effect.AddKeyFrame(10);
    EXPECT_TRUE(effect.IsKeyFrame(10));
    for (int channel = 0; channel < FX_ColorTransform::eChannelCount; ++channel)
        EXPECT_EQ(Keys(effect, FX_ColorTransform::Channel(channel)), 3u) << channel;
    effect.RemoveKeyFrame(10);
    EXPECT_FALSE(effect.IsKeyFrame(10));
    for (int channel = 0; channel < FX_ColorTransform::eChannelCount; ++channel)
        EXPECT_EQ(Keys(effect, FX_ColorTransform::Channel(channel)), 2u) << channel;

    // Only the functions without a key there get one.
    effect.UpdateRedAdditive(new CInterpolation(0.0f, 0, 0.0, 19, 0.0));
    effect.GetFunction(FX_ColorTransform::eRedOffset)->AddPoint(false, false, 5, 40.0, true);
    effect.AddKeyFrame(5);
    for (int channel = 0; channel < FX_ColorTransform::eChannelCount; ++channel)
        EXPECT_EQ(Keys(effect, FX_ColorTransform::Channel(channel)), 3u) << channel;
    float multipliers[4];
    float offsets[4];
    effect.GetColorTransform(multipliers, offsets, 5);
    EXPECT_FLOAT_EQ(offsets[0], 40.0f);

    // Lengthened from 20 to 40 frames, every channel gains the same key.
    FX_ColorTransform longer;
    longer.SetAllFunctionDuration(40);
    EXPECT_EQ(longer.Range(), 40);
    std::size_t const keys = Keys(longer, FX_ColorTransform::eRedMultiplier);
    for (int channel = 0; channel < FX_ColorTransform::eChannelCount; ++channel)
    {
        EXPECT_EQ(Keys(longer, FX_ColorTransform::Channel(channel)), keys) << channel;
        EXPECT_EQ(longer.GetFunction(FX_ColorTransform::Channel(channel))->GetDuration(), 40) << channel;
    }
}

TEST(FX_EffectsTest, DropShadowIsTheArtworkInOneColour)
{
    FX_DropShadow shadow;
    unsigned char const bytes[4] = {10, 20, 30, 0};
    std::memcpy(&shadow.m_colour, bytes, 4);
    shadow.m_alpha = 0.5f;
    float multipliers[4];
    float offsets[4];
    shadow.GetColorTransform(multipliers, offsets, 99);
    EXPECT_FLOAT_EQ(offsets[0], 10.0f);
    EXPECT_FLOAT_EQ(offsets[1], 20.0f);
    EXPECT_FLOAT_EQ(offsets[2], 30.0f);
    EXPECT_FLOAT_EQ(offsets[3], 127.5f);
    for (float m : multipliers)
        EXPECT_EQ(m, 0.0f);

    shadow.m_p = {7.0, -3.0};
    VS_Matrix const& m = shadow.GetMatrix();
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[4], 1.0f);
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);
    EXPECT_FLOAT_EQ(m.m[12], 7.0f);
    EXPECT_FLOAT_EQ(m.m[13], -3.0f);

    FX_DropShadow read;
    LoadInto(read, StoreOf(shadow, CPersistentStore::kCurrentVersion), CPersistentStore::kCurrentVersion);
    EXPECT_EQ(StoreOf(read, CPersistentStore::kCurrentVersion),
              StoreOf(shadow, CPersistentStore::kCurrentVersion));
}

TEST(FX_EffectsTest, FactoryBuildsTheThreeKinds)
{
    struct Case
    {
        int kind;
        int type;
        char const* name;
        bool dynamic;
        bool clonable;
        std::size_t parameters;
    };
    for (Case const& c : {Case{6, 0, "Colour Transform", true, true, 0},
                          Case{7, 2, "Clipping", false, false, 1}, Case{8, 5, "Drop Shadow", false, true, 0}})
    {
        std::unique_ptr<FX_Base> effect(FX_Factory::GetInstance().BuildEffect(c.kind));
        ASSERT_NE(effect, nullptr) << c.kind;
        EXPECT_EQ(effect->GetEffectType(), c.type);
        EXPECT_EQ(effect->GetEffectName(), UT_String(c.name));
        EXPECT_EQ(effect->IsEffectDynamic(), c.dynamic);
        EXPECT_EQ(effect->IsClonable(), c.clonable);
        EXPECT_EQ(effect->GetParamList().size(), c.parameters);
    }
    EXPECT_EQ(FX_Factory::GetInstance().BuildEffect(5), nullptr);
}

// A test-only writer of the version-53 colour transform, which had no flag after its functions.
TEST(FX_EffectsTest, ColourTransformFlagIsReadFromVersion54)
{
    FX_ColorTransform written;
    written.SetFlag(true);
    std::vector<unsigned char> current = StoreOf(written, CPersistentStore::kCurrentVersion);
    FX_ColorTransform read;
    LoadInto(read, current, CPersistentStore::kCurrentVersion);
    EXPECT_TRUE(read.GetFlag());
    EXPECT_EQ(StoreOf(read, CPersistentStore::kCurrentVersion), current);

    // Version 53 had no flag after the eight functions. Objects of another class stand in for them here
    // (their form does not change with the version); the channels keep their own functions.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(53);
        FX_ClipEffect notAFunction;
        for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
            store.StoreObject(&notAFunction);
    }
    FX_ColorTransform old;
    old.SetFlag(true);
    LoadInto(old, test_support::Bytes(memory), 53);
    ExpectIdentity(old, 3);
    EXPECT_FALSE(old.GetFlag());
}

TEST(AS_EffectLevelTest, SpansRangesAndRepeats)
{
    auto clip = NewEffectLevel(7);
    clip->SetStartFrame(4);
    EXPECT_EQ(clip->Range(), 0);
    EXPECT_EQ(clip->FirstFrame(), 4);
    EXPECT_EQ(clip->LastFrame(), 4);
    EXPECT_FALSE(clip->IsClonable());
    EXPECT_TRUE(clip->HasParameters());

    auto colour = NewEffectLevel(6);
    struct Case
    {
        int range;
        int expectedOverride;
    };
    for (Case const& c : {Case{30, 30}, Case{15, 30}, Case{20, 0}})
    {
        colour->SetRange(c.range);
        EXPECT_EQ(colour->GetLengthOverride(), c.expectedOverride) << c.range;
    }

    // Starting at 10, twenty frames of functions over fifty frames of level.
    colour->SetStartFrame(10);
    colour->SetRange(50);
    struct Frame
    {
        int scene;
        int effect;
    };
    for (Frame const& f :
         {Frame{10, 0}, Frame{29, 19}, Frame{30, 0}, Frame{49, 19}, Frame{59, 9}, Frame{80, 9}})
        EXPECT_EQ(colour->GetEffectiveFrameNumber(f.scene), f.effect) << f.scene;
    EXPECT_EQ(colour->LastFrame(), 59);

    // A stored duration of 0 has nothing to repeat: the frame stands.
    colour->SetFunctionDuration(0);
    colour->SetRange(50);
    EXPECT_EQ(colour->GetEffectiveFrameNumber(22), 12);

    // The effect level's own constant form; the level interface's form keeps its answer.
    auto const shadow = NewEffectLevel(8);
    EXPECT_TRUE(static_cast<AS_EffectLevel const&>(*shadow).CanBeSelectedParent());
    EXPECT_FALSE(shadow->CanBeSelectedParent());
    EXPECT_FALSE(static_cast<AS_EffectLevel const&>(*colour).CanBeSelectedParent());
}

TEST(AS_EffectLevelTest, DroppedStartNeverBeforeTheFirstFrame)
{
    auto shadow = NewEffectLevel(8);
    shadow->SetStartFrame(12);
    EXPECT_EQ(shadow->GetDragStartOffset(7), 5);
    shadow->DropStartOffset(3, true, -5);
    EXPECT_EQ(shadow->GetStartFrame(), 0);
    shadow->DropStartOffset(3, true, 4);
    EXPECT_EQ(shadow->GetStartFrame(), 7);
    shadow->DropStartOffset(3, false, 0);
    EXPECT_EQ(shadow->GetStartFrame(), 10);
}

TEST(AS_EffectLevelTest, ClonesShareTheEffectAndStreamsRoundTrip)
{
    auto level = NewEffectLevel(6);
    level->SetStartFrame(3);
    level->SetRange(25);
    std::unique_ptr<AS_DopeSheetLevelObj> made(level->Clone(DopeSheetLevelId(2002), false));
    auto* clone = dynamic_cast<AS_EffectLevel*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetEffect(), level->GetEffect());
    EXPECT_EQ(clone->GetStartFrame(), 0);
    EXPECT_EQ(clone->GetLengthOverride(), 0);
    EXPECT_EQ(level->GetDecoratedLevelName().substr(0, 21), UT_String("Colour Transform-Glow"));

    std::vector<unsigned char> const bytes = StoreOf(*level, CPersistentStore::kCurrentVersion);
    AS_EffectLevel read;
    LoadInto(read, bytes, CPersistentStore::kCurrentVersion);
    EXPECT_EQ(read.GetStartFrame(), 3);
    EXPECT_EQ(read.GetLengthOverride(), 25);
    ASSERT_NE(dynamic_cast<FX_ColorTransform*>(read.GetEffect()), nullptr);
    EXPECT_EQ(StoreOf(read, CPersistentStore::kCurrentVersion), bytes);
}

TEST(AS_ParamGroupLevelTest, RowsKeepTheirNameAndReadTheirGroupByVersion)
{
    std::unique_ptr<AS_ParamGroupLevel> row(static_cast<AS_ParamGroupLevel*>(AS_ParamGroupLevel::BuildLevel(
        UT_String("Mask"), DopeSheetLevelId(2001), AS_ParamGroupLevel::eNoGroup)));
    row->SetLevelName(UT_String("Renamed"));
    EXPECT_EQ(row->GetLevelName(), UT_String("Mask"));
    EXPECT_EQ(row->GetDecoratedLevelName(), UT_String("Mask"));
    EXPECT_EQ(row->Range(), 0);
    EXPECT_FALSE(row->IsClonable());
    EXPECT_EQ(row->Clone(DopeSheetLevelId(2002), true), nullptr);
    EXPECT_FALSE(row->DropSequence());

    std::vector<unsigned char> const current = StoreOf(*row, CPersistentStore::kCurrentVersion);
    AS_ParamGroupLevel read;
    LoadInto(read, current, CPersistentStore::kCurrentVersion);
    EXPECT_EQ(read.GetGroupType(), AS_ParamGroupLevel::eNoGroup);
    EXPECT_EQ(StoreOf(read, CPersistentStore::kCurrentVersion), current);

    // A test-only writer of the version-64 row: the clonable part without a group type.
    std::vector<unsigned char> old = StoreOf(*row, 64);
    old.resize(old.size() - 4);
    AS_ParamGroupLevel older;
    LoadInto(older, old, 64);
    EXPECT_EQ(older.GetGroupType(), AS_ParamGroupLevel::eEffectParameter);
}

} // namespace fx_effects_test
