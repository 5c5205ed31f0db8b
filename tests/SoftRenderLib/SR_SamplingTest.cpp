#include "SR_Sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace sr_sampling_test
{

namespace
{

// A random mask of one of `kinds` kinds: full, empty (the default), or random bits (the rest).
SR_SamplingMask RandomMask(std::mt19937& random, int kinds)
{
    SR_SamplingMask m;
    int const kind = static_cast<int>(random() % static_cast<unsigned>(kinds));
    if (kind == 0)
        m.SetFull();
    else if (kind >= 2)
    {
        m.SetAllBits(false);
        for (std::uint32_t& w : m.m_bits)
            w = static_cast<std::uint32_t>(random()) & static_cast<std::uint32_t>(random());
    }
    return m;
}

SR_SamplingMask Bits(int count)
{
    SR_SamplingMask m;
    m.SetAllBits(false);
    for (int i = 0; i < count; ++i)
        m.m_bits[i / 32] |= 1u << (i % 32);
    return m;
}

// The left or right half of every sub-row.
SR_SamplingMask Half(bool left)
{
    SR_SamplingMask m;
    m.SetLastColumn(8);
    if (!left)
        m.Invert();
    return m;
}

SR_SamplingMask Full()
{
    SR_SamplingMask m;
    m.SetFull();
    return m;
}

void ExpectColour(SR_Colour const& c, float b, float g, float r, float a)
{
    EXPECT_NEAR(c.b, b, 1e-3f);
    EXPECT_NEAR(c.g, g, 1e-3f);
    EXPECT_NEAR(c.r, r, 1e-3f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}
} // namespace

TEST(SR_SamplingTest, DitherTablesHoldExactBitCountsAndPermutations)
{
    auto const& masks = SR_DitherMasks();
    for (int level = 0; level <= 256; ++level)
    {
        int bits = 0;
        for (std::uint16_t pattern : masks[level])
            bits += std::popcount(pattern);
        EXPECT_EQ(bits, level);
    }
    for (auto const& permutation : SR_DitherOrder())
        EXPECT_EQ(std::set<int>(std::begin(permutation), std::end(permutation)).size(), 16u);
}

TEST(SR_SamplingTest, MaskSetOperationsAndThreshold)
{
    SR_SamplingMask m = Bits(128);
    m.Threshold(0.5f);
    EXPECT_TRUE(m.IsFull());
    m = Bits(127);
    m.Threshold(0.5f);
    EXPECT_TRUE(m.IsEmpty());

    SR_SamplingMask left = Half(true);
    left.Add(Half(false));
    EXPECT_EQ(left.Area(), 256);
    SR_SamplingMask full = Full();
    full.ClipWith(Half(true));
    EXPECT_TRUE(full.IsPartial());
    EXPECT_EQ(full.Area(), 128);
    full.Intersect(Half(true));
    EXPECT_EQ(full.Area(), 0);
    EXPECT_TRUE(full.IsPartial()) << "the kind stays partial without bits";

    SR_SamplingMask span;
    span.SetLastColumnRight(4);
    span.ClearLastColumnRight(12);
    EXPECT_EQ(span.SubRow(0), 0x0FF0);
    EXPECT_EQ(span.SubRow(15), 0x0FF0);
}

TEST(SR_SamplingTest, DitheringKeepsAlphaTimes256Bits)
{
    ResetOrderNo();
    for (float alpha : {0.1f, 0.25f, 0.5f, 0.77f, 0.999f})
    {
        SR_SamplingMask m = Full();
        m.SetTransparancy(alpha);
        EXPECT_EQ(m.Area(), static_cast<int>(alpha * 256.0f)) << alpha;
    }
    SR_SamplingMask a = Full(), b = Full();
    a.SetTransparancy(0.5f);
    b.SetTransparancy(0.5f);
    EXPECT_NE(std::vector<std::uint32_t>(a.m_bits, a.m_bits + 8),
              std::vector<std::uint32_t>(b.m_bits, b.m_bits + 8));
}

TEST(SR_SamplingTest, OpaqueAdditions)
{
    SR_Sampling sampling(2, 0, false, true, nullptr);
    SR_Colour const red(0, 0, 255, 1), blue(255, 0, 0, 1);
    SR_SamplingMask m = Full();
    sampling.AddNoAlpha(0, m, red);
    EXPECT_EQ(sampling.GetSubPixel(0).m_colour, red);
    m = Full();
    sampling.AddNoAlpha(0, m, blue);
    EXPECT_EQ(sampling.GetSubPixel(0).m_colour, red) << "a covered pixel takes nothing more";

    // Complementary halves: full coverage, the average colour.
    SR_SamplingMask l = Half(true), r = Half(false);
    sampling.AddNoAlpha(1, l, red);
    sampling.AddNoAlpha(1, r, blue);
    EXPECT_TRUE(sampling.GetSubPixel(1).m_mask.IsFull());
    ExpectColour(sampling.GetSubPixel(1).m_colour, 127.5f, 0, 127.5f, 1);
    EXPECT_TRUE(sampling.Full());
}

TEST(SR_SamplingTest, FullFindsEveryOpenPixelAcrossCallsAndRows)
{
    // Full() is asked after every layer and goes on from where it last stopped: a pixel left open behind that
    // place, or the place kept from the row before, would end a row before it is covered.
    SR_Sampling sampling(5, 0, false, true, nullptr);
    SR_Colour const colour(10, 20, 30, 1);
    auto add = [&](int x, int leftColumns)
    {
        SR_SamplingMask m;
        if (leftColumns >= 0)
            m.SetLastColumn(leftColumns);
        else
            m.SetLastColumnRight(-leftColumns);
        sampling.AddNoAlpha(x, m, colour);
    };
    sampling.Reset(0);
    EXPECT_FALSE(sampling.Full()) << "nothing drawn";
    add(2, 16);
    EXPECT_FALSE(sampling.Full());
    add(0, 16);
    EXPECT_FALSE(sampling.Full());
    add(1, 8); // the left half
    EXPECT_FALSE(sampling.Full());
    add(3, 16);
    add(4, 16);
    EXPECT_FALSE(sampling.Full()) << "pixel 1 is half covered";
    add(1, -8); // the right half
    EXPECT_TRUE(sampling.Full());

    sampling.Reset(1);
    for (int x = 1; x < 5; ++x)
        add(x, 16);
    EXPECT_FALSE(sampling.Full()) << "pixel 0 of the new row is open";
    add(0, 16);
    EXPECT_TRUE(sampling.Full());
}

TEST(SR_SamplingTest, ZeroAlphaChangesNothing)
{
    SR_Sampling sampling(1, 0, true, true, nullptr);
    SR_SamplingMask m = Full();
    sampling.AddWithAlpha(0, m, SR_Colour(10, 10, 10, 0));
    EXPECT_TRUE(sampling.IsRowEmpty());
    EXPECT_TRUE(sampling.GetSubPixel(0).m_mask.IsEmpty());
}

TEST(SR_SamplingTest, TranslucentFragmentOverOpaque)
{
    std::unique_ptr<SR_TSP_MemoryPool, void (*)(SR_TSP_MemoryPool*)> pool(SR_Sampling::CreatePool(4),
                                                                          &SR_Sampling::DeletePool);
    SR_Sampling sampling(1, 0, true, true, pool.get());
    SR_Colour const front(0, 0, 100, 0.5f); // premultiplied red 200 at alpha 0.5
    SR_Colour const back(200, 0, 0, 1);
    SR_SamplingMask m = Full();
    sampling.AddWithAlpha(0, m, front);
    m = Full();
    sampling.AddWithAlpha(0, m, back);
    ExpectColour(sampling.GetSubPixel(0).m_colour, 100, 0, 100, 1);
    ASSERT_NE(sampling.GetFragments(0), nullptr);
    EXPECT_TRUE(sampling.GetFragments(0)->m_mask.IsEmpty() || sampling.GetFragments(0)->m_mask.NoBitSet());
    ExpectColour(sampling.ResolvedColour(0), 100, 0, 100, 1);
}

TEST(SR_SamplingTest, ThirdFragmentSplitsBehindTwoHalves)
{
    std::unique_ptr<SR_TSP_MemoryPool, void (*)(SR_TSP_MemoryPool*)> pool(SR_Sampling::CreatePool(8),
                                                                          &SR_Sampling::DeletePool);
    SR_Sampling sampling(1, 0, true, true, pool.get());
    SR_SamplingMask l = Half(true), r = Half(false), all = Full();
    sampling.AddWithAlpha(0, l, SR_Colour(0, 0, 50, 0.5f));
    sampling.AddWithAlpha(0, r, SR_Colour(50, 0, 0, 0.5f));
    sampling.AddWithAlpha(0, all, SR_Colour(0, 40, 0, 0.4f));
    std::vector<SR_TransparencySubPixel const*> list;
    for (auto const* f = sampling.GetFragments(0); f; f = f->m_next)
        list.push_back(f);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->m_mask.Area(), 0);
    EXPECT_EQ(list[2]->m_mask.Area(), 0);
    ExpectColour(list[1]->m_colour, 0, 20, 50, 0.7f);
    ExpectColour(list[3]->m_colour, 50, 20, 0, 0.7f);
    ExpectColour(sampling.ResolvedColour(0), 25, 20, 25, 0.7f);
}

TEST(SR_SamplingTest, FragmentListsResolveAsEachSubSampleComposedFrontToBack)
{
    // Random stacks of translucent and opaque colours over random coverage on one pixel, each added in
    // front-to-back order: the resolved colour must be the mean over the 256 sub-samples of each one's own
    // front-to-back composite. Opaque colours arriving after fragments resolve, and drop, what they cover.
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 300; ++trial)
    {
        std::unique_ptr<SR_TSP_MemoryPool, void (*)(SR_TSP_MemoryPool*)> pool(SR_Sampling::CreatePool(8),
                                                                              &SR_Sampling::DeletePool);
        SR_Sampling sampling(1, 0, true, true, pool.get());
        struct Sub
        {
            double b = 0, g = 0, r = 0, a = 0, through = 1;
        };
        Sub subs[256];
        int const adds = 2 + pick(7);
        for (int i = 0; i < adds; ++i)
        {
            SR_SamplingMask m;
            int const shape = pick(6);
            if (shape == 0)
                m.SetFull();
            else if (shape == 1)
                m = Half(pick(2) == 0);
            else
            {
                m.SetAllBits(false);
                for (std::uint32_t& word : m.m_bits)
                    word = static_cast<std::uint32_t>(random()) & static_cast<std::uint32_t>(random());
            }
            float const alpha = pick(3) == 0 ? 1.0f : 0.1f + 0.8f * static_cast<float>(pick(100)) / 100.0f;
            SR_Colour const c(alpha * static_cast<float>(pick(256)), alpha * static_cast<float>(pick(256)),
                              alpha * static_cast<float>(pick(256)), alpha);
            for (int k = 0; k < 256; ++k)
            {
                bool const in = m.IsFull() || (m.IsPartial() && (m.m_bits[k / 32] >> (k % 32) & 1u));
                Sub& sub = subs[k];
                if (!in || sub.through <= 0)
                    continue;
                sub.b += sub.through * c.b;
                sub.g += sub.through * c.g;
                sub.r += sub.through * c.r;
                sub.a += sub.through * c.a;
                sub.through = alpha >= 1.0f ? 0.0 : sub.through * (1.0 - alpha);
            }
            sampling.AddWithAlpha(0, m, c);
        }
        double b = 0, g = 0, r = 0, a = 0;
        for (Sub const& sub : subs)
        {
            b += sub.b / 256;
            g += sub.g / 256;
            r += sub.r / 256;
            a += sub.a / 256;
        }
        SR_Colour const got = sampling.ResolvedColour(0);
        EXPECT_NEAR(got.b, b, 0.02) << "trial " << trial;
        EXPECT_NEAR(got.g, g, 0.02) << "trial " << trial;
        EXPECT_NEAR(got.r, r, 0.02) << "trial " << trial;
        EXPECT_NEAR(got.a, a, 1e-4) << "trial " << trial;
    }
}

TEST(SR_SamplingTest, PoolChainsBlocksBeyondTheSixteenBitCount)
{
    SR_TSP_MemoryPool pool(70000);
    EXPECT_EQ(pool.GetBlockSize(), SR_TSP_MemoryPool::kMaxBlockSize);
    std::set<SR_TransparencySubPixel*> records;
    for (int i = 0; i < 70000; ++i)
        records.insert(pool.Allocate(Full(), SR_Colour(0, 0, 0, 0.5f)));
    EXPECT_EQ(records.size(), 70000u);
    EXPECT_EQ(pool.GetBlockCount(), 2);
    pool.Rewind();
    for (int i = 0; i < 70000; ++i)
        pool.Allocate(Full(), SR_Colour());
    EXPECT_EQ(pool.GetBlockCount(), 2) << "blocks are reused row after row";
}

TEST(SR_SamplingTest, StencilsAndFlatten)
{
    SR_Sampling sampling(3, 0, false, true, nullptr);
    SR_MaskLine untouched(3, 0);
    sampling.PushMask(untouched);
    SR_SamplingMask m = Full();
    sampling.ClipWithClippingPlane(1, m);
    EXPECT_TRUE(m.IsEmpty());
    sampling.PopMask();

    // In a flatten group the second translucent shape takes nothing where the first lies.
    sampling.SetFlattenActive(true);
    ResetOrderNo();
    SR_SamplingMask a = Full(), b = Full();
    sampling.AddWithAlpha(0, a, SR_Colour(0, 0, 127.5f, 0.5f));
    float const after = sampling.GetSubPixel(0).m_colour.a;
    sampling.AddWithAlpha(0, b, SR_Colour(127.5f, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(sampling.GetSubPixel(0).m_colour.a, after);
    sampling.SetFlattenActive(false);

    SR_MaskLine line(3, 0), other(3, 0);
    line.Add(other);
    EXPECT_FALSE(line.IsTouched());
}

// A row of colours added in one call leaves the row as adding them pixel by pixel does: opaque, dithered and
// listed translucent colours over what the row held already.
TEST(SR_SamplingTest, ARowOfColoursAddedInOneCallEqualsAddingEachPixel)
{
    constexpr int kLength = 96;
    std::mt19937 random(11);
    auto mask = [&] { return RandomMask(random, 4); };
    for (bool const lists : {false, true})
        for (bool const translucent : {false, true})
        {
            std::unique_ptr<SR_TSP_MemoryPool> pool(lists ? SR_Sampling::CreatePool(kLength) : nullptr);
            std::unique_ptr<SR_TSP_MemoryPool> pool2(lists ? SR_Sampling::CreatePool(kLength) : nullptr);
            SR_Sampling one(kLength, 0, lists, true, pool.get());
            SR_Sampling each(kLength, 0, lists, true, pool2.get());
            SR_MaskLine lineOne(kLength, 0);
            SR_MaskLine lineEach(kLength, 0);
            std::vector<SR_Colour> colours(kLength);
            for (int layer = 0; layer < 3; ++layer)
            {
                for (int x = 0; x < kLength; ++x)
                {
                    lineOne[x] = lineEach[x] = mask();
                    float const a = translucent ? static_cast<float>(random() % 256) / 255.0f : 1.0f;
                    colours[static_cast<std::size_t>(x)] = SR_Colour(
                        static_cast<float>(random() % 256) * a, static_cast<float>(random() % 256) * a,
                        static_cast<float>(random() % 256) * a, a);
                }
                ResetOrderNo();
                one.AddLine(lineOne, 1, kLength - 2, colours.data() + 1, translucent);
                ResetOrderNo();
                for (int x = 1; x <= kLength - 2; ++x)
                {
                    if (lineEach[x].IsEmpty())
                        continue;
                    if (translucent)
                        each.AddWithAlpha(x, lineEach[x], colours[static_cast<std::size_t>(x)]);
                    else
                        each.AddNoAlpha(x, lineEach[x], colours[static_cast<std::size_t>(x)]);
                }
            }
            for (int x = 0; x < kLength; ++x)
            {
                SR_Colour const a = one.ResolvedColour(x);
                SR_Colour const b = each.ResolvedColour(x);
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << lists << translucent << " at " << x;
                EXPECT_EQ(one.GetSubPixel(x).m_mask.Area(), each.GetSubPixel(x).m_mask.Area()) << x;
                EXPECT_EQ(one.GetSubPixel(x).m_mask.m_kind, each.GetSubPixel(x).m_mask.m_kind) << x;
                EXPECT_EQ(lineOne[x].m_kind, lineEach[x].m_kind) << x;
            }
        }
}

namespace
{
// One addition of a drawn row, replayed the same way into several samplings.
struct Addition
{
    enum Kind
    {
        eLine,
        eLineWithRuns,
        eColours,
        eNoAlpha,
        eWithAlpha,
        eOpaque,
        eTransparent
    } kind;
    int first;
    int last;
    bool translucent;
    std::vector<SR_SamplingMask> masks; // pixels first .. last
    std::vector<SR_Colour> colours;     // one, or one a pixel
    std::vector<SR_PixelRun> runs;
};

void Replay(SR_Sampling& sampling, std::vector<Addition> const& additions)
{
    ResetOrderNo();
    int const length = sampling.GetLength();
    for (Addition const& a : additions)
    {
        SR_MaskLine line(length, sampling.GetRow());
        for (int x = a.first; x <= a.last; ++x)
            line[x] = a.masks[static_cast<std::size_t>(x - a.first)];
        SR_SamplingMask one = a.masks.front();
        switch (a.kind)
        {
        case Addition::eLine:
            sampling.AddLine(line, a.first, a.last, a.colours.front(), a.translucent);
            break;
        case Addition::eLineWithRuns:
            sampling.AddLine(line, a.first, a.last, a.colours.front(), a.translucent, a.runs);
            break;
        case Addition::eColours:
            sampling.AddLine(line, a.first, a.last, a.colours.data(), a.translucent);
            break;
        case Addition::eNoAlpha:
            sampling.AddNoAlpha(a.first, one, a.colours.front());
            break;
        case Addition::eWithAlpha:
            sampling.AddWithAlpha(a.first, one, a.colours.front());
            break;
        case Addition::eOpaque:
            sampling.AddOpaque(a.first, one, a.colours.front());
            break;
        case Addition::eTransparent:
            sampling.AddTransparent(a.first, one, a.colours.front());
            break;
        }
    }
}

template <class T>
std::vector<T> Composed(SR_Sampling const& sampling, std::vector<T> const& background, bool keepAlpha,
                        int channels)
{
    SR_Options options;
    options.m_keepAlpha = keepAlpha;
    std::vector<T> pixels = background;
    if (channels == 4)
        sampling.Compose(options, pixels.data(), 4, 2, 1, 0, 3);
    else
        sampling.Compose(options, pixels.data(), 3, 0, 1, 2, 0);
    return pixels;
}
} // namespace

// A sampling used row after row resets and composes only the pixels drawn since the last reset. Pinned on
// random rows against a new sampling per row whose whole row is marked drawn beforehand (the full reset and
// compose of every pixel): same sub-pixels, same bytes, for every kind of addition, with and without
// fragment lists, alpha kept or not, three or four channels of bytes or of 16 bits.
TEST(SR_SamplingTest, RowsResetAndComposedWhereDrawnEqualTheWholeRowDone)
{
    constexpr int kLength = 80;
    std::mt19937 random(29);
    auto mask = [&] { return RandomMask(random, 5); };
    auto colour = [&](bool translucent)
    {
        float const a = translucent ? static_cast<float>(random() % 256) / 255.0f : 1.0f;
        return SR_Colour(static_cast<float>(random() % 256) * a, static_cast<float>(random() % 256) * a,
                         static_cast<float>(random() % 256) * a, a);
    };
    for (bool const lists : {false, true})
    {
        std::unique_ptr<SR_TSP_MemoryPool> pool(lists ? SR_Sampling::CreatePool(64) : nullptr);
        SR_Sampling reused(kLength, 0, lists, true, pool.get());
        for (int row = 0; row < 60; ++row)
        {
            // Drawn somewhere inside lo .. hi, a few rows not at all.
            int const lo = static_cast<int>(random() % kLength);
            int const hi = std::min(kLength - 1, lo + static_cast<int>(random() % 40));
            int const count = row % 7 == 3 ? 0 : 1 + static_cast<int>(random() % 5);
            std::vector<Addition> additions;
            for (int k = 0; k < count; ++k)
            {
                Addition a;
                a.kind = static_cast<Addition::Kind>(random() % 7);
                a.translucent = random() % 2 == 0;
                a.first = lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
                bool const line = a.kind <= Addition::eColours;
                a.last = line ? a.first + static_cast<int>(random() % static_cast<unsigned>(hi - a.first + 1))
                              : a.first;
                for (int x = a.first; x <= a.last; ++x)
                    a.masks.push_back(mask());
                bool const translucentColour = a.translucent || a.kind == Addition::eTransparent;
                int const colours = a.kind == Addition::eColours ? a.last - a.first + 1 : 1;
                for (int i = 0; i < colours; ++i)
                    a.colours.push_back(a.kind == Addition::eTransparent && !lists
                                            ? colour(true)
                                            : colour(translucentColour));
                if (a.kind == Addition::eLineWithRuns && a.last - a.first >= 4)
                    a.runs.push_back(SR_PixelRun{a.first + 1, a.first + 2});
                additions.push_back(std::move(a));
            }
            reused.Reset(row);
            Replay(reused, additions);

            std::unique_ptr<SR_TSP_MemoryPool> wholePool(lists ? SR_Sampling::CreatePool(64) : nullptr);
            SR_Sampling whole(kLength, row, lists, true, wholePool.get());
            SR_MaskLine nothing(kLength, row);
            whole.AddLine(nothing, 0, kLength - 1, SR_Colour(1, 1, 1, 1), false);
            ASSERT_EQ(whole.GetTouchedFirst(), 0);
            ASSERT_EQ(whole.GetTouchedLast(), kLength - 1);
            Replay(whole, additions);

            SCOPED_TRACE(testing::Message() << "lists " << lists << ", row " << row);
            for (Addition const& a : additions)
            {
                EXPECT_LE(reused.GetTouchedFirst(), a.first);
                EXPECT_GE(reused.GetTouchedLast(), a.last);
            }
            ASSERT_EQ(reused.IsRowEmpty(), whole.IsRowEmpty());
            for (int x = 0; x < kLength; ++x)
            {
                SR_Colour const a = reused.ResolvedColour(x);
                SR_Colour const b = whole.ResolvedColour(x);
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << " at " << x;
                ASSERT_EQ(reused.GetSubPixel(x).m_mask.m_kind, whole.GetSubPixel(x).m_mask.m_kind) << x;
                // An empty or full mask's bits mean nothing (a reset leaves them as they were).
                if (whole.GetSubPixel(x).m_mask.IsPartial())
                {
                    ASSERT_EQ(reused.GetSubPixel(x).m_mask.Area(), whole.GetSubPixel(x).m_mask.Area()) << x;
                }
            }
            for (bool const keepAlpha : {false, true})
                for (int const channels : {3, 4})
                {
                    std::vector<unsigned char> bytes(static_cast<std::size_t>(kLength * channels));
                    std::vector<short> shorts(bytes.size());
                    for (std::size_t i = 0; i < bytes.size(); ++i)
                    {
                        bytes[i] = static_cast<unsigned char>(random());
                        shorts[i] = static_cast<short>(random() % 32768);
                    }
                    EXPECT_EQ(Composed(reused, bytes, keepAlpha, channels),
                              Composed(whole, bytes, keepAlpha, channels))
                        << "bytes, keep alpha " << keepAlpha << ", channels " << channels;
                    EXPECT_EQ(Composed(reused, shorts, keepAlpha, channels),
                              Composed(whole, shorts, keepAlpha, channels))
                        << "16 bits, keep alpha " << keepAlpha << ", channels " << channels;
                    if (channels == 4)
                    {
                        // Blue, green, red, alpha pixels are written a word at a time: the same bytes as
                        // red, green, blue, alpha ones written channel by channel, in their own places.
                        auto swapped = [](std::vector<unsigned char> line)
                        {
                            for (std::size_t i = 0; i < line.size(); i += 4)
                                std::swap(line[i], line[i + 2]);
                            return line;
                        };
                        SR_Options options;
                        options.m_keepAlpha = keepAlpha;
                        std::vector<unsigned char> rgba = swapped(bytes);
                        reused.Compose(options, rgba.data(), 4, 0, 1, 2, 3);
                        EXPECT_EQ(Composed(reused, bytes, keepAlpha, 4), swapped(rgba))
                            << "blue first against red first, keep alpha " << keepAlpha;
                    }
                }
        }
        reused.Reset(0);
        EXPECT_GT(reused.GetTouchedFirst(), reused.GetTouchedLast()) << "a reset row has nothing drawn";
    }
}

// Runs of wholly covered opaque pixels of colours of their own, among a partly covered pixel and an
// untouched one, composed into blue, green, red, alpha words (four pixels a store where four in a row are
// copied) give each pixel the bytes red-first channels give it one by one.
TEST(SR_SamplingTest, RunsOfCopiedPixelsComposeAsEachPixelAlone)
{
    constexpr int kLength = 24;
    for (bool const lists : {false, true})
    {
        std::unique_ptr<SR_TSP_MemoryPool> pool(lists ? SR_Sampling::CreatePool(64) : nullptr);
        SR_Sampling sampling(kLength, 0, lists, true, pool.get());
        SR_MaskLine line(kLength, 0);
        std::vector<SR_Colour> colours;
        for (int x = 1; x <= 21; ++x)
        {
            line[x].SetFull();
            colours.emplace_back(static_cast<float>(11 * x), static_cast<float>(250 - 9 * x),
                                 static_cast<float>(7 * x + 3), 1.0f);
        }
        line[9] = Bits(100);
        line[14].SetEmpty();
        sampling.AddLine(line, 1, 21, colours.data(), false);
        std::vector<unsigned char> background(kLength * 4);
        for (std::size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<unsigned char>(3 * i + 1);
        std::vector<unsigned char> rgba = background;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        sampling.Compose(SR_Options(), rgba.data(), 4, 0, 1, 2, 3);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        EXPECT_EQ(Composed(sampling, background, false, 4), rgba) << "lists " << lists;
    }
}

// Composed over a background whose alpha is opaque everywhere, said so or not, a row gives the same bytes:
// told, the pixels left without colour are passed by. Random rows of every kind of addition, with and without
// fragment lists, into blue, green, red, alpha bytes.
TEST(SR_SamplingTest, RowsOverAnOpaqueBackgroundComposeAsWithoutBeingTold)
{
    constexpr int kLength = 80;
    std::mt19937 random(1230);
    auto colour = [&](bool translucent)
    {
        // Some colours without any alpha: added, they leave their pixels without colour.
        float const a =
            translucent ? static_cast<float>(random() % 4 == 0 ? 0 : random() % 256) / 255.0f : 1.0f;
        return SR_Colour(static_cast<float>(random() % 256) * a, static_cast<float>(random() % 256) * a,
                         static_cast<float>(random() % 256) * a, a);
    };
    int passedBy = 0;
    for (bool const lists : {false, true})
    {
        std::unique_ptr<SR_TSP_MemoryPool> pool(lists ? SR_Sampling::CreatePool(64) : nullptr);
        SR_Sampling sampling(kLength, 0, lists, true, pool.get());
        for (int row = 0; row < 80; ++row)
        {
            std::vector<Addition> additions;
            for (int k = 0, count = 1 + static_cast<int>(random() % 6); k < count; ++k)
            {
                Addition a;
                a.kind = static_cast<Addition::Kind>(random() % 7);
                a.translucent = random() % 2 == 0;
                a.first = static_cast<int>(random() % kLength);
                bool const line = a.kind <= Addition::eColours;
                a.last = line ? std::min(kLength - 1, a.first + static_cast<int>(random() % 30)) : a.first;
                for (int x = a.first; x <= a.last; ++x)
                    a.masks.push_back(random() % 3 == 0 ? SR_SamplingMask() : RandomMask(random, 5));
                bool const translucentColour = a.translucent || a.kind == Addition::eTransparent;
                int const colours = a.kind == Addition::eColours ? a.last - a.first + 1 : 1;
                for (int i = 0; i < colours; ++i)
                    a.colours.push_back(colour(translucentColour));
                if (a.kind == Addition::eLineWithRuns && a.last - a.first >= 4)
                    a.runs.push_back(SR_PixelRun{a.first + 1, a.first + 2});
                additions.push_back(std::move(a));
            }
            sampling.Reset(row);
            Replay(sampling, additions);
            std::vector<unsigned char> background(kLength * 4);
            for (std::size_t i = 0; i < background.size(); ++i)
                background[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(random());
            std::vector<unsigned char> told = background;
            std::vector<unsigned char> plain = background;
            sampling.Compose(SR_Options(), told.data(), 4, 2, 1, 0, 3, true);
            sampling.Compose(SR_Options(), plain.data(), 4, 2, 1, 0, 3, false);
            ASSERT_EQ(told, plain) << "lists " << lists << ", row " << row;
            for (int x = sampling.GetTouchedFirst(); x <= sampling.GetTouchedLast(); ++x)
                passedBy += sampling.ResolvedColour(x).a <= 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(passedBy, 200);
}

TEST(SR_SamplingMaskTest, QuarterPixelCellsSetFourByFourBlocks)
{
    SR_SamplingMask mask;
    mask.setSubPixel4(1, 2); // sub-columns 4..7, sub-rows 8..11
    ASSERT_TRUE(mask.IsPartial());
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(mask.SubRow(r), (r >= 8 && r < 12) ? 0x00f0 : 0) << r;
    mask.setSubPixel4(3, 0);
    EXPECT_EQ(mask.SubRow(0), 0xf000);
    EXPECT_EQ(mask.SubRow(9), 0x00f0);
    EXPECT_EQ(mask.Area(), 32);
    // Every cell set gives every bit; a full mask stays full.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            mask.setSubPixel4(c, r);
    EXPECT_TRUE(mask.AllBitsSet());
    SR_SamplingMask full;
    full.SetFull();
    full.setSubPixel4(0, 0);
    EXPECT_TRUE(full.IsFull());
}
// Edge counters turn into coverage bits: a positive counter sets its sub-sample, a negative one clears it and
// zero keeps what the mask had, whatever the mask's kind; checked against that rule on random counters.
TEST(SR_WideSamplingMaskTest, CountersSetClearOrKeepTheirSubSamples)
{
    unsigned state = 12345u;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    SR_SamplingMask const starts[] = {SR_SamplingMask(), Full(), Half(true), Bits(77)};
    for (int round = 0; round < 40; ++round)
        for (SR_SamplingMask const& start : starts)
        {
            SR_WideSamplingMask wide{};
            // Sparse like an edge pixel, sometimes dense, with the extreme values.
            int const density = round % 4 == 0 ? 256 : 24;
            for (int i = 0; i < density; ++i)
            {
                int const v = int(next() % 255) - 127;
                wide.m_counters[next() % 256] = static_cast<signed char>(v);
            }
            SR_SamplingMask mask = start;
            wide.CombineWithMask(mask);
            ASSERT_TRUE(mask.IsPartial());
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                {
                    bool const before =
                        start.IsFull() || (start.IsPartial() && ((start.SubRow(r) >> c) & 1u));
                    signed char const counter = wide.m_counters[16 * c + r];
                    bool const expected = counter > 0 || (counter == 0 && before);
                    ASSERT_EQ(bool((mask.SubRow(r) >> c) & 1u), expected)
                        << "round " << round << ", sub-row " << r << ", sub-column " << c;
                }
        }
}

TEST(SR_SamplingMaskTest, AreaCountsEveryBit)
{
    // Random words of every density, against a count bit by bit.
    unsigned state = 99u;
    for (int round = 0; round < 200; ++round)
    {
        SR_SamplingMask m;
        m.SetAllBits(false);
        for (std::uint32_t& w : m.m_bits)
        {
            state = state * 1664525u + 1013904223u;
            w = round % 3 == 0 ? state : round % 3 == 1 ? (state & (state >> 7)) : ~0u;
        }
        int expected = 0;
        for (int i = 0; i < 256; ++i)
            expected += (m.m_bits[i / 32] >> (i % 32)) & 1u;
        ASSERT_EQ(m.Area(), expected) << "round " << round;
    }
}

TEST(SR_WideMaskLineTest, TouchedSpansAreMergedAndResetClearsThemAll)
{
    // Pieces touch pixels in any order, overlapping, beyond both ends; the spans come out sorted and apart,
    // and a reset leaves no counter behind anywhere on the line.
    struct Case
    {
        char const* name;
        std::vector<SR_WideMaskLine::Span> touches;
        std::vector<SR_WideMaskLine::Span> expected;
    };
    std::vector<Case> const cases = {
        {"left to right, apart", {{1, 2}, {5, 6}}, {{1, 2}, {5, 6}}},
        {"meeting ends grow one span", {{1, 2}, {3, 4}, {4, 7}}, {{1, 7}}},
        {"right to left", {{8, 9}, {4, 5}, {0, 1}}, {{0, 1}, {4, 5}, {8, 9}}},
        {"a later span bridges two", {{0, 1}, {5, 6}, {2, 4}}, {{0, 6}}},
        {"growing back over an earlier one", {{0, 2}, {6, 7}, {3, 6}}, {{0, 7}}},
        {"clipped to the line", {{-5, 1}, {10, 40}}, {{0, 1}, {10, 11}}},
        {"wholly outside", {{-9, -1}, {12, 20}}, {}},
    };
    SR_WideMaskLine line(12, 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        line.Reset(3);
        for (SR_WideMaskLine::Span const& t : c.touches)
        {
            line.Touch(t.m_first, t.m_last);
            for (int x = std::max(t.m_first, 0); x <= std::min(t.m_last, 11); ++x)
                line[x].m_counters[x * 7 % 256] = 5;
        }
        std::vector<SR_WideMaskLine::Span> const& spans = line.GetTouchedSpans();
        ASSERT_EQ(spans.size(), c.expected.size());
        for (std::size_t i = 0; i < spans.size(); ++i)
        {
            EXPECT_EQ(spans[i].m_first, c.expected[i].m_first) << i;
            EXPECT_EQ(spans[i].m_last, c.expected[i].m_last) << i;
        }
        line.Reset(4);
        EXPECT_FALSE(line.IsTouched());
        for (int x = 0; x < 12; ++x)
            for (signed char counter : line[x].m_counters)
                ASSERT_EQ(counter, 0) << "pixel " << x;
    }
}

// The pixels of a line's full runs take the colour as a full mask at each of them does, whatever the pixel
// held: rows of overlapping and nested runs of opaque and translucent colours, over partial, full and empty
// pixels, with and without fragment lists and flattened groups, compared pixel by pixel (coverage, colour
// bits, fragments) with the same additions given as full masks and no runs.
TEST(SR_SamplingTest, FullRunsAddAsFullMasksDo)
{
    constexpr int kLength = 64;
    std::mt19937 random(41);
    auto colour = [&](bool translucent)
    {
        // Faint colours too, whose dithering keeps next to nothing: a flattened group's pixel may then
        // hold coverage in the group while its own stays empty.
        float const a = !translucent        ? 1.0f
                        : random() % 4 == 0 ? static_cast<float>(1 + random() % 2) / 255.0f
                                            : static_cast<float>(random() % 256) / 255.0f;
        return SR_Colour(static_cast<float>(random() % 256) * a, static_cast<float>(random() % 256) * a,
                         static_cast<float>(random() % 256) * a, a);
    };
    for (bool const lists : {false, true})
        for (bool const flatten : {false, true})
            for (int row = 0; row < 400; ++row)
            {
                std::unique_ptr<SR_TSP_MemoryPool> poolRuns(lists ? SR_Sampling::CreatePool(64) : nullptr);
                std::unique_ptr<SR_TSP_MemoryPool> poolMasks(lists ? SR_Sampling::CreatePool(64) : nullptr);
                SR_Sampling withRuns(kLength, row, lists, true, poolRuns.get());
                SR_Sampling withMasks(kLength, row, lists, true, poolMasks.get());
                int const count = 1 + static_cast<int>(random() % 8);
                ResetOrderNo();
                unsigned char const order = GetNewOrder();
                for (int k = 0; k < count; ++k)
                {
                    // Nested or overlapping extents, each with up to three runs inside.
                    int const first = static_cast<int>(random() % (kLength / 2));
                    int const last = std::min(kLength - 1, first + 4 + static_cast<int>(random() % kLength));
                    std::vector<SR_PixelRun> runs;
                    for (int x = first + static_cast<int>(random() % 3); x < last && runs.size() < 3;)
                    {
                        int const end = std::min(last, x + static_cast<int>(random() % 12));
                        runs.push_back(SR_PixelRun{x, end});
                        x = end + 2 + static_cast<int>(random() % 4);
                    }
                    SR_MaskLine lineRuns(kLength, row);
                    SR_MaskLine lineMasks(kLength, row);
                    for (int x = first; x <= last; ++x)
                    {
                        lineRuns[x] = RandomMask(random, 5);
                        lineMasks[x] = lineRuns[x];
                    }
                    for (SR_PixelRun const& run : runs)
                        for (int x = run.m_first; x <= run.m_last; ++x)
                        {
                            // What a run's pixel holds in the line means nothing.
                            lineRuns[x] = RandomMask(random, 5);
                            lineMasks[x].SetFull();
                        }
                    bool const translucent = random() % 2 == 0;
                    SR_Colour const c = colour(random() % 3 == 0);
                    if (flatten && k == 1)
                    {
                        withRuns.SetFlattenActive(true);
                        withMasks.SetFlattenActive(true);
                    }
                    // Both dither from the same arrangement.
                    ResetOrderNo();
                    for (int i = 0; i < order + k; ++i)
                        GetNewOrder();
                    withRuns.AddLine(lineRuns, first, last, c, translucent, runs);
                    ResetOrderNo();
                    for (int i = 0; i < order + k; ++i)
                        GetNewOrder();
                    withMasks.AddLine(lineMasks, first, last, c, translucent);
                }
                SCOPED_TRACE(testing::Message()
                             << "lists " << lists << ", flatten " << flatten << ", row " << row);
                ASSERT_EQ(withRuns.IsRowEmpty(), withMasks.IsRowEmpty());
                ASSERT_EQ(withRuns.Full(), withMasks.Full());
                for (int x = 0; x < kLength; ++x)
                {
                    SR_SubPixel const& a = withRuns.GetSubPixel(x);
                    SR_SubPixel const& b = withMasks.GetSubPixel(x);
                    ASSERT_EQ(std::memcmp(&a.m_colour, &b.m_colour, sizeof a.m_colour), 0) << " at " << x;
                    ASSERT_EQ(a.m_mask.m_kind, b.m_mask.m_kind) << x;
                    if (b.m_mask.IsPartial())
                    {
                        ASSERT_EQ(std::memcmp(a.m_mask.m_bits, b.m_mask.m_bits, sizeof a.m_mask.m_bits), 0)
                            << x;
                    }
                    SR_Colour const ra = withRuns.ResolvedColour(x);
                    SR_Colour const rb = withMasks.ResolvedColour(x);
                    ASSERT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0) << " at " << x;
                }
            }
}

} // namespace sr_sampling_test
