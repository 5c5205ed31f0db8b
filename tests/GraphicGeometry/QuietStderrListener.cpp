// Whatever a test writes to the standard error stream is held back and shown only when that test fails, so
// that what a library writes there when a test turns its trace on does not bury the results.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

class QuietStderrListener : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(testing::TestInfo const&) override { testing::internal::CaptureStderr(); }

    void OnTestEnd(testing::TestInfo const& info) override
    {
        std::string const captured = testing::internal::GetCapturedStderr();
        if (info.result() != nullptr && info.result()->Failed() && !captured.empty())
        {
            std::fputs(captured.c_str(), stderr);
            std::fflush(stderr);
        }
    }
};

// Registered before the test runner starts, so every test of this executable is covered.
bool const registered = []
{
    testing::UnitTest::GetInstance()->listeners().Append(new QuietStderrListener);
    return true;
}();

} // namespace
