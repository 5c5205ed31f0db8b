#include "QT_Handle.h"
#include "DB_Exception.h"
#include "MMX_MovieExport.h"
#include "QT_Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace qt_handle_test
{

namespace
{

TEST(auto_handle, OwnsOneBlockUntilReleasedOrReset)
{
    auto_handle empty;
    EXPECT_EQ(empty.size(), 0u);
    auto_handle copy("abcd", 4);
    ASSERT_EQ(copy.size(), 4u);
    EXPECT_EQ(std::memcmp(copy.get()->bytes.data(), "abcd", 4), 0);
    QT_Handle const taken = copy.release();
    EXPECT_EQ(copy.size(), 0u);
    auto_handle other(16);
    EXPECT_EQ(other.reset(taken), taken);
    EXPECT_EQ(other.size(), 4u);
}

TEST(QT_HandleLocker, UnlocksOnlyWhatItLocked)
{
    auto_handle block(8);
    {
        QT_HandleLocker locker(block);
        EXPECT_TRUE(block.get()->locked);
    }
    EXPECT_FALSE(block.get()->locked);

    block.get()->locked = true;
    {
        QT_HandleLocker locker(block.get());
        auto_handle second(2);
        locker.Adopt(second.get());
        EXPECT_TRUE(second.get()->locked);
        EXPECT_TRUE(block.get()->locked);
        EXPECT_EQ(locker.Release(), second.get());
        EXPECT_FALSE(second.get()->locked);
    }
    EXPECT_TRUE(block.get()->locked);
}

TEST(QT_AtomContainer, ParametersAreReadAndReplacedButNeverCreated)
{
    constexpr std::uint32_t kParent = 0x73707463; // 'sptc'
    constexpr std::uint32_t kChild = 0x66707320;  // 'fps '
    QT_AtomContainer container;
    container.InsertAtom(kParent, kChild, {1, 2, 3, 4});
    container.InsertParent(0x61756469);
    std::uint32_t value = 0;
    ASSERT_TRUE(QT_AtomContainerGetParameter(container, kParent, kChild, 4, &value));
    EXPECT_EQ(value, 0x04030201u);
    std::uint64_t wide = 0;
    EXPECT_FALSE(QT_AtomContainerGetParameter(container, kParent, kChild, 8, &wide));
    EXPECT_FALSE(QT_AtomContainerGetParameter(container, 0x61756469, kChild, 4, &value));
    auto_handle copy;
    ASSERT_TRUE(QT_AtomContainerGetParameter(container, kParent, kChild, copy));
    EXPECT_EQ(copy.size(), 4u);

    std::uint16_t const replaced = 0x0a0b;
    QT_AtomContainerSetParameter(container, kParent, kChild, 2, &replaced);
    EXPECT_EQ(container.Find(kParent, kChild)->size(), 2u);
    try
    {
        QT_AtomContainerSetParameter(container, 0x12345678, kChild, 2, &replaced);
        ADD_FAILURE() << "no exception";
    }
    catch (QT_Exception const& e)
    {
        EXPECT_EQ(e.GetCode(), QT_Exception::kNilPointer);
        EXPECT_STREQ(e.what(), "NULL pointer exception");
    }
    EXPECT_EQ(container.Find(0x12345678, kChild), nullptr);
}

// The settings as an export component starts with them.
QT_AtomContainer MovieSettings()
{
    QT_AtomContainer settings;
    ComponentInstance movie = OpenMovieExportComponent(MMX_FourCC("MooV"));
    MovieExportGetSettingsAsAtomContainer(movie, settings);
    CloseComponent(movie);
    return settings;
}

TEST(QT_AtomContainer, TheStoredFormReadsBackWholeAndDamagedFormsChangeNothing)
{
    QT_AtomContainer const settings = MovieSettings();
    std::vector<unsigned char> const bytes = settings.ToBytes();
    QT_AtomContainer back;
    back.FromBytes(bytes);
    EXPECT_EQ(back.ToBytes(), bytes);
    ASSERT_TRUE(back.Find(MMX_FourCC("vide"), MMX_FourCC("sptl")));
    EXPECT_EQ(*back.Find(MMX_FourCC("vide"), MMX_FourCC("sptl")),
              *settings.Find(MMX_FourCC("vide"), MMX_FourCC("sptl")));
    EXPECT_TRUE(back.Find(0, MMX_FourCC("enso")));

    // Every truncation, a byte too many and a count that claims more than there is fail; what was kept stays.
    std::vector<std::vector<unsigned char>> damaged;
    for (std::size_t n = 1; n < bytes.size(); ++n)
        damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    damaged.push_back(longer);
    std::vector<unsigned char> claims = bytes;
    claims[0] = 0xff;
    damaged.push_back(claims);
    for (std::vector<unsigned char> const& bad : damaged)
    {
        QT_AtomContainer kept = MovieSettings();
        EXPECT_THROW(kept.FromBytes(bad), DB_Exception) << bad.size();
        EXPECT_EQ(kept.ToBytes(), bytes);
    }
    // An empty form is no settings at all.
    QT_AtomContainer empty = MovieSettings();
    EXPECT_THROW(empty.FromBytes({}), DB_Exception);
}

TEST(QT_AtomContainer, AnAtomGivenTwiceIsRefused)
{
    // Two children of four bytes each: type, size and bytes, 12 bytes a child, in type order.
    QT_AtomContainer two;
    two.InsertAtom(MMX_FourCC("vide"), MMX_FourCC("wdth"), {0, 1, 0, 0});
    two.InsertAtom(MMX_FourCC("vide"), MMX_FourCC("xxxx"), {0, 2, 0, 0});
    std::vector<unsigned char> bytes = two.ToBytes();
    ASSERT_GE(bytes.size(), 24u);
    // The second child's type made the first's.
    std::copy(bytes.end() - 24, bytes.end() - 20, bytes.end() - 12);
    QT_AtomContainer kept;
    EXPECT_THROW(kept.FromBytes(bytes), DB_Exception);
    EXPECT_EQ(kept.ToBytes(), QT_AtomContainer().ToBytes());
    // Untouched, the same bytes read.
    QT_AtomContainer good;
    good.FromBytes(two.ToBytes());
    EXPECT_EQ(good.ToBytes(), two.ToBytes());
}

} // namespace

} // namespace qt_handle_test
