// Onion skin: the wash and alpha of each ghost by its offset and the shade and transparency settings, which
// ghosts are drawn near the ends of a level and in which order, and the context's transform left as found.

#include "COnionSkinControl.h"
#include "PR_Preferences.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace c_onion_skin_control_test
{

using namespace render_test;

TEST(OnionSkin, WashAndAlphaFollowTheOffset)
{
    struct Case
    {
        bool shade;
        bool transparent;
        int offset;
        float wash;
        float alpha;
    } const cases[] = {
        {true, false, 1, 0.6333f, 1.0f}, {true, false, 4, 1.0f, 1.0f}, {true, true, 1, 0.4833f, 0.7667f},
        {true, true, 5, 1.0f, 0.2333f},  {false, true, 5, 1.0f, 0.0f}, {false, false, -2, 0.6167f, 1.0f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.offset);
        COnionSkinControl::Wash const w = COnionSkinControl::ComputeWash(c.offset, c.shade, c.transparent);
        EXPECT_NEAR(w.wash, c.wash, 1e-4);
        EXPECT_NEAR(w.alpha, c.alpha, 1e-4);
    }
}

TEST(OnionSkin, TheSettingsChooseTheInstalledTransform)
{
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    ASSERT_NE(prefs, nullptr);
    bool const savedShade = prefs->m_enableOSShade;
    bool const savedTransparency = prefs->m_enableOSTransparency;
    CGraphicOps ops;
    GR_GraphicOpsColorTransform* const own = ops.GetColorTransform();
    struct Case
    {
        bool shade;
        bool transparent;
        float wash;
        float alpha;
    } const cases[] = {{true, false, 0.6333f, 1.0f},
                       {false, false, 0.4833f, 1.0f},
                       {true, true, 0.4833f, 0.7667f},
                       {false, true, -1.0f, 0.4667f}};
    for (Case const& c : cases)
    {
        prefs->m_enableOSShade = c.shade;
        prefs->m_enableOSTransparency = c.transparent;
        SmPtr<GR_GraphicOpsColorWashColorTransform> colourWash;
        SmPtr<GR_GraphicOpsWashColorTransform> wash;
        SmPtr<GR_GraphicOpsAplhaWashColorTransform> alphaWash;
        SmPtr<GR_GraphicOpsColorWashColorTransform> colourAlphaWash;
        GR_GraphicOpsColorTransform* previous = nullptr;
        EXPECT_EQ(COnionSkinControl::ApplyOnionSkinColorTransform(ops, previous, 0x0000FF, 1, colourWash,
                                                                  wash, alphaWash, colourAlphaWash),
                  own);
        EXPECT_EQ(previous, own);
        EXPECT_NEAR(ops.GetColorTransform()->WashValue(), c.wash, 1e-4);
        EXPECT_NEAR(ops.GetColorTransform()->AlphaWashValue(), c.alpha, 1e-4);
        ops.SetColorTransform(previous);
    }
    prefs->m_enableOSShade = savedShade;
    prefs->m_enableOSTransparency = savedTransparency;
}

namespace
{
// A level of drawings 0..count-1 with the current one at current; logs each ghost drawn with its alpha.
class Level : public COnionSkinSource
{
public:
    Level(int count, int current, int previous, int next)
        : m_count(count), m_current(current), m_previous(previous), m_next(next)
    {
    }
    bool InPlayback() const override { return m_playback; }
    int GetOnionSkinPreviousDrawing() const override { return m_previous; }
    int GetOnionSkinNextDrawing() const override { return m_next; }
    void SetCurrentPos() override { m_cursor = m_current; }
    bool PreviousDrawing() override
    {
        if (m_cursor <= 0)
            return false;
        --m_cursor;
        return true;
    }
    bool NextDrawing() override
    {
        if (m_cursor + 1 >= m_count)
            return false;
        ++m_cursor;
        return true;
    }
    void DrawCurrent(CGraphicOps& ops, bool, VS_RGBA const&) override
    {
        drawn.push_back(m_cursor);
        alphas.push_back(ops.GetColorTransform()->AlphaWashValue());
    }

    std::vector<int> drawn;
    std::vector<float> alphas;
    bool m_playback = false;

private:
    int m_count;
    int m_current;
    int m_previous;
    int m_next;
    int m_cursor = 0;
};
} // namespace

TEST(OnionSkin, GhostsAreDrawnFarthestFirstAndStopAtTheEndsOfTheLevel)
{
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    bool const savedShade = prefs->m_enableOSShade;
    bool const savedTransparency = prefs->m_enableOSTransparency;
    prefs->m_enableOSShade = true;
    prefs->m_enableOSTransparency = true;
    CGraphicOps ops;
    GR_GraphicOpsColorTransform* const own = ops.GetColorTransform();
    COnionSkinControl control;

    // prev = 3 at the second drawing: one ghost, at offset 1.
    Level start(6, 1, 3, 0);
    control.Draw(ops, start);
    EXPECT_EQ(start.drawn, std::vector<int>({0}));
    ASSERT_EQ(start.alphas.size(), 1u);
    EXPECT_NEAR(start.alphas[0], 0.7667f, 1e-4);

    // Two before and two after the middle: previous ghosts first, each side farthest first.
    Level middle(6, 3, 2, 2);
    control.Draw(ops, middle);
    EXPECT_EQ(middle.drawn, std::vector<int>({1, 2, 5, 4}));
    EXPECT_LT(middle.alphas[0], middle.alphas[1]);
    EXPECT_EQ(ops.GetColorTransform(), own);

    // Nothing during playback or with nothing asked for.
    Level playing(6, 3, 2, 2);
    playing.m_playback = true;
    control.Draw(ops, playing);
    Level none(6, 3, 0, 0);
    control.Draw(ops, none);
    EXPECT_TRUE(playing.drawn.empty());
    EXPECT_TRUE(none.drawn.empty());

    prefs->m_enableOSShade = savedShade;
    prefs->m_enableOSTransparency = savedTransparency;
}

} // namespace c_onion_skin_control_test
