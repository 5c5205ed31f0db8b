#include "QT_Handle.h"
#include "QT_Exception.h"

#include <gtest/gtest.h>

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

} // namespace

} // namespace qt_handle_test
