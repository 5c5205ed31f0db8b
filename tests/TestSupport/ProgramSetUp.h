#pragma once
// A test program's share of the program's start-up set-up: the installs of the libraries it links, which the
// program makes once at start-up (ZVSInstallServices). A test program registers them here, from a
// namespace-scope initialiser; they then run once, before its first test.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace test_support
{

class ProgramSetUp : public ::testing::Environment
{
public:
    explicit ProgramSetUp(std::function<void()> setUp) : m_setUp(std::move(setUp)) {}
    void SetUp() override { m_setUp(); }

private:
    std::function<void()> m_setUp;
};

// Always true, for the initialiser.
inline bool AddProgramSetUp(std::function<void()> setUp)
{
    ::testing::AddGlobalTestEnvironment(new ProgramSetUp(std::move(setUp)));
    return true;
}

} // namespace test_support
