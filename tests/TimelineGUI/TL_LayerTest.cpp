// Rows and tracks: the shared behaviour of every layer, the nine kinds' rules, gestures and catalogues.

#include "TL_FrameSymbols.h"
#include "TL_IndexMapper.h"
#include "TL_LayerKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

std::unique_ptr<TL_Layer> Make(int kind, int start = 0, int frames = 6, int duration = 6)
{
    UT_String const name("L");
    UT_String const none;
    switch (kind)
    {
    case 0:
        return std::make_unique<TL_BoneLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                              false, 0, none, false, false, duration, nullptr);
    case 1:
        return std::make_unique<TL_CameraLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                                false, 0, none, false, false, nullptr);
    case 2:
        return std::make_unique<TL_EffectLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                                false, 0, none, false, nullptr, duration, false, false);
    case 3:
        return std::make_unique<TL_ElementLayer>(nullptr, nullptr, name, 1, true, false, false, true, start,
                                                 frames, 0, false, 0, false, false, false, none);
    case 4:
        return std::make_unique<TL_GroupLayer>(nullptr, 2, name, 1, true, false, false, true, start, frames,
                                               0, false, 0, none, false, false, nullptr);
    case 5:
        return std::make_unique<TL_MediaLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                               false, 0, none, false, false);
    case 6:
        return std::make_unique<TL_PegLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                             false, 0, none, false, false, duration, nullptr);
    case 7:
        return std::make_unique<TL_SkeletonLayer>(nullptr, name, 1, true, false, false, true, start, frames,
                                                  0, false, 0, none, false, false, duration, nullptr);
    default:
        return std::make_unique<TL_SoundLayer>(nullptr, name, 1, true, false, false, true, start, frames, 0,
                                               false, 0, none, false, nullptr, nullptr);
    }
}

} // namespace

TEST(TL_Track, FieldsSymbolsAndBoxes)
{
    TL_Track track(3, 4, 0x112233, false, 0x445566);
    EXPECT_EQ(track.GetExposureStartFrame(), 3);
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 4);
    TL_Track::SetDefaultBackgroundColor(0x777777);
    EXPECT_EQ(track.GetBackgroundColor(), 0x777777ul);
    track.SetBackgroundColor(0x010203);
    EXPECT_EQ(track.GetBackgroundColor(), 0x010203ul);
    track.ResetBackgroundColor();
    EXPECT_EQ(track.GetBackgroundColor(), 0x777777ul);
    TL_KeyFrameSymbol symbol;
    track.SetFrameSymbol(2, &symbol);
    track.AddBackgroundBox(3, 2);
    track.SetNumberOfFrames(5, false);
    EXPECT_EQ(track.GetFrameSymbol(2), nullptr) << "a new length drops every symbol";
    EXPECT_TRUE(track.GetBackgroundBoxes().empty());
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 4);
    track.SetStartFrame(9, true);
    EXPECT_EQ(track.GetExposureStartFrame(), 9);
}

TEST(TL_Layer, SharedBehaviour)
{
    auto layer = Make(3, 4, 0);
    EXPECT_EQ(layer->GetHeight(), 19);
    EXPECT_EQ(TL_Layer::GetLayerHeight(), 19);
    EXPECT_EQ(layer->GetMaximumFrame(false), 3) << "a bar of no frames ends before its start";
    EXPECT_EQ(layer->GetLineMode(), TL_Layer::eLineNone);
    EXPECT_EQ(layer->GetRenameEditor(), nullptr) << "no editor until the first rename";

    auto bar = Make(3, 2, 6);
    bar->DragBar(3, 10, TL_CellsSelection(), {});
    EXPECT_EQ(bar->GetGhostStart(), 7);
    EXPECT_EQ(bar->GetGhostLength(), 6) << "no cells: the whole bar";
    EXPECT_EQ(bar->GetGhostColor(), TL_Layer::kOrangeGhost);
    EXPECT_EQ(bar->GetMaximumFrame(true), 12);
    bar->DropBar(0, 0, TL_CellsSelection(), {});
    EXPECT_EQ(bar->GetGhostLength(), 0);
    bar->DragHandle(4, {});
    EXPECT_EQ(bar->GetGhostColor(), TL_Layer::kBlueGhost);
    EXPECT_EQ(bar->GetGhostLength(), 5);
    bar->DragStretchBarFromStart(-3, {}, 2, 6);
    EXPECT_EQ(bar->GetGhostStart(), 4);
    EXPECT_EQ(bar->GetGhostLength(), 4);
    bar->CancelGhostSelection();
    EXPECT_EQ(bar->GetGhostLength(), 0);
    EXPECT_FALSE(bar->CanDragBar(TL_CellsSelection(), {}));
    EXPECT_TRUE(bar->CanDragBar(TL_CellsSelection(1, 1), {}));

    bar->SetHasChildsAndCollapsed(true, true, true, false);
    EXPECT_TRUE(bar->HasChild());
    EXPECT_TRUE(bar->IsCollapsed());
    bar->SetCollapsed(false);
    EXPECT_FALSE(bar->IsCollapsed());
    EXPECT_EQ(bar->GetCollapseControl().GetShowChildState(), TL_CollapseExpandControl::eHideChildElements);
}

TEST(TL_LayerKinds, TypesAndNestingAsOneTable)
{
    // kind: type code, can be parent, can be child, child of the nine kinds, minimum frames
    struct Row
    {
        int type;
        bool parent;
        bool child;
        bool childOfAll;
        int minimum;
    };
    Row const rows[9] = {{0, true, true, true, 2}, {1, false, true, true, 2}, {2, true, true, true, 2},
                         {3, true, true, true, 1}, {4, true, true, true, 1},  {5, false, true, true, 1},
                         {6, true, true, true, 2}, {7, true, true, true, 2},  {8, false, false, false, 1}};
    std::unique_ptr<TL_Layer> layers[9];
    for (int kind = 0; kind < 9; ++kind)
        layers[kind] = Make(kind);
    for (int kind = 0; kind < 9; ++kind)
    {
        TL_Layer& layer = *layers[kind];
        EXPECT_EQ(layer.GetLayerType(), rows[kind].type) << kind;
        EXPECT_EQ(layer.CanBeParent(), rows[kind].parent) << kind;
        EXPECT_EQ(layer.CanBeChild(), rows[kind].child) << kind;
        EXPECT_EQ(layer.GetMinimumNumberOfFrames(), rows[kind].minimum) << kind;
        for (int parent = 0; parent < 9; ++parent)
            EXPECT_EQ(layer.CanBeChildOf(layers[parent].get()), rows[kind].childOfAll)
                << kind << " in " << parent;
        EXPECT_TRUE(layer.DoCellsSelection());
    }
    EXPECT_FALSE(layers[4]->IsMoveable());
    EXPECT_TRUE(layers[4]->IsPreviousLayerFixed());
    EXPECT_TRUE(layers[4]->IsSpecial());
    EXPECT_EQ(layers[2]->GetHandleFrame(), 6);
    EXPECT_EQ(layers[3]->GetHandleFrame(), -1);
    EXPECT_TRUE(layers[1]->CanStretchBarFromEnd());
    EXPECT_FALSE(layers[3]->CanStretchBarFromStart());
}

TEST(TL_LayerKinds, KeyframedBarsStretchAndLoop)
{
    auto bone = Make(0, 0, 6, 6);
    bone->DropHandle(9, {});
    auto* keyed = dynamic_cast<TL_KeyframeDurationInterface*>(bone.get());
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetKeyframeDuration(), 10);
    EXPECT_EQ(bone->GetTrack().GetNumberOfFrames(), 10);

    auto peg = Make(6, 0, 6, 1);
    EXPECT_FALSE(peg->CanStretchBarFromStart());
    EXPECT_FALSE(peg->CanStretchBarFromEnd());
    peg = Make(6, 0, 6, 6);
    EXPECT_TRUE(peg->CanStretchBarFromEnd());
    peg->SetHasChildsAndCollapsed(true, true, false, true);
    EXPECT_FALSE(peg->CanStretchBarFromEnd());
    EXPECT_TRUE(peg->CanStretchChildBarFromEnd());

    PL_Keyboard::Flags const loop = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kCommand);
    struct Case
    {
        int duration;
        int offset;
        bool loopMode;
        int expected;
    };
    // Peg of 6 frames stretched from its end.
    for (Case c : {Case{6, 9, false, 10}, Case{6, 9, true, 6}, Case{6, 2, true, 3}, Case{6, 0, false, 2},
                   Case{4, 9, false, 4}})
    {
        auto layer = Make(6, 0, 6, c.duration);
        layer->DragStretchBarFromEnd(c.offset, c.loopMode ? loop : PL_Keyboard::Flags(), 0);
        EXPECT_EQ(layer->GetGhostColor(),
                  c.loopMode || c.duration != 6 ? TL_Layer::kGreenGhost : TL_Layer::kOrangeGhost);
        layer->DropStretchBarFromEnd(c.offset, c.loopMode ? loop : PL_Keyboard::Flags());
        EXPECT_EQ(dynamic_cast<TL_KeyframeDurationInterface&>(*layer).GetKeyframeDuration(), c.expected)
            << c.duration << " " << c.offset << " " << c.loopMode;
    }
    auto start = Make(7, 0, 6, 6);
    start->DropStretchBarFromStart(-8, {});
    EXPECT_EQ(dynamic_cast<TL_KeyframeDurationInterface&>(*start).GetKeyframeDuration(), 9);

    auto effect = Make(2, 0, 6, 6);
    effect->DropStretchBarFromStart(-1, {});
    EXPECT_EQ(static_cast<TL_EffectLayer&>(*effect).GetEffectDuration(), 2);
}

TEST(TL_LayerKinds, SharedSymbolCatalogues)
{
    std::set<TL_PegSymbol*> distinct;
    for (int i = 0; i < 81; ++i)
    {
        auto const t = [](int v) { return static_cast<TL_PegSymbol::FrameType>(v); };
        TL_PegSymbol* symbol =
            TL_PegLayer::GetKeyFrameSymbol(t(i % 3), t(i / 3 % 3), t(i / 9 % 3), t(i / 27 % 3));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->GetCentreType(), i % 3);
        EXPECT_EQ(symbol->GetChildType(), i / 27 % 3);
        distinct.insert(symbol);
    }
    EXPECT_EQ(distinct.size(), 81u);
    auto const k = TL_PegSymbol::eKey;
    auto const n = TL_PegSymbol::eNothing;
    EXPECT_EQ(TL_PegLayer::GetKeyFrameSymbol(k, n, k, n), TL_PegLayer::GetKeyFrameSymbol(k, n, k, n));
    EXPECT_NE(TL_PegLayer::GetKeyFrameSymbol(k, n, k, n), TL_SkeletonLayer::GetKeyFrameSymbol(k, n, k, n))
        << "pegs and skeletons keep separate catalogues";
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(TL_ElementLayer::GetExposureSymbol(static_cast<TL_ExposureSymbol::SymbolType>(type))
                      ->GetSymbolType(),
                  type);
    EXPECT_EQ(TL_EffectLayer::GetKeyFrameSymbol(), TL_EffectLayer::GetKeyFrameSymbol());
}

TEST(TL_SoundLayer, WaveformLinesStayInside12Pixels)
{
    std::vector<std::pair<char, char>> amplitudes = {
        {0, 0}, {64, 64}, {static_cast<char>(-128), static_cast<char>(-128)}};
    EXPECT_EQ(TL_SoundLayer::WaveHeight(amplitudes, 0, 1), 0);
    EXPECT_EQ(TL_SoundLayer::WaveHeight(amplitudes, 1, 2), 6);
    EXPECT_EQ(TL_SoundLayer::WaveHeight(amplitudes, 0, 3), 12) << "a peak of 128 is clamped";
    EXPECT_EQ(TL_SoundLayer::WaveHeight(amplitudes, 3, 3), 0);
    auto sound = Make(8);
    EXPECT_TRUE(sound->ShouldDrawBottomSelectionBar()) << "no list draws waveforms";
}

TEST(TL_Layer, APressOnTheToggleSwitchesTheShownState)
{
    auto layer = Make(3);
    layer->SetSize(200, 19);
    TL_RadioButton const& toggle = layer->GetVisibilityToggle();
    EXPECT_TRUE(layer->IsShown());
    layer->OnLeftButtonDown(toggle.GetPositionX() + 1, toggle.GetPositionY() + 1, {});
    EXPECT_FALSE(layer->IsShown());
    EXPECT_EQ(layer->OnLeftButtonDown(100, 5, {}), nullptr) << "the rest belongs to the layers control";
    EXPECT_FALSE(layer->IsShown());
}
