#include "PL_DeferredLibrary.h"

#include "DeferredFixture/PL_DeferredFixture.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace pl_deferred_library_test
{

namespace
{

// The lines of /proc/self/maps that map a file whose path contains `part`.
int MappingsOf(QString const& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (QByteArray const& line : maps.readAll().split('\n'))
        count += QString::fromUtf8(line).contains(part);
    return count;
}

// Collects the warnings written while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { s_lines.clear(), m_previous = qInstallMessageHandler(&Record); }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    int Count(char const* part) const { return static_cast<int>(s_lines.filter(QLatin1String(part)).size()); }

private:
    static void Record(QtMsgType, QMessageLogContext const&, QString const& line) { s_lines.append(line); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

} // namespace pl_deferred_library_test

// The fixture's functions as a library of the program defines the functions of the libraries it defers.
#pragma GCC visibility push(hidden)
namespace
{
constinit PL_DeferredLibrary g_fixture(ZVS_DEFERRED_FIXTURE);
constinit PL_DeferredLibrary g_nowhere("libzvs-nowhere.so.0");

template <class R> R Refused()
{
    if constexpr (std::is_same_v<R, int>)
        return -1;
    else if constexpr (std::is_same_v<R, char const*>)
        return "refused";
    else if constexpr (!std::is_void_v<R>)
        return R{};
}
} // namespace

PL_DEFERRED_FUNCTION(g_fixture, Refused, zvs_fixture_digits, 3)
PL_DEFERRED_FUNCTION(g_fixture, Refused, zvs_fixture_name, 0)
PL_DEFERRED_FUNCTION(g_fixture, Refused, zvs_fixture_count, 1)
PL_DEFERRED_FUNCTION(g_fixture, Refused, zvs_fixture_missing, 1)
PL_DEFERRED_FUNCTION(g_nowhere, Refused, zvs_fixture_elsewhere, 0)
#pragma GCC visibility pop

namespace pl_deferred_library_test
{

// Nothing of the library is in the process until its first function is called; from then on every function
// is the library's own, its parameters passed in order and its answers returned. A function the library does
// not have answers the refusal, and says so.
TEST(PL_DeferredFunctionTest, TheLibraryLoadsAtTheFirstCallAndItsFunctionsAnswer)
{
    QString const fixture = QStringLiteral(ZVS_DEFERRED_FIXTURE);
    ASSERT_EQ(MappingsOf(fixture), 0) << "the fixture is in the process before any call";
    EXPECT_FALSE(g_fixture.IsLoaded());

    EXPECT_EQ(zvs_fixture_digits(1, 2, 3), 321);
    EXPECT_TRUE(g_fixture.IsLoaded());
    EXPECT_GT(MappingsOf(fixture), 0);
    EXPECT_STREQ(zvs_fixture_name(), "the deferred fixture");
    int counter = 41;
    zvs_fixture_count(&counter);
    zvs_fixture_count(&counter);
    EXPECT_EQ(counter, 43);

    WarningRecorder warnings;
    EXPECT_EQ(zvs_fixture_missing(7), -1);
    EXPECT_EQ(warnings.Count("zvs_fixture_missing"), 1);
    EXPECT_EQ(zvs_fixture_digits(9, 0, 5), 509) << "the library's other functions still answer";
}

// A library that cannot be loaded is tried once: its functions answer the refusal, and the failure is
// reported once, not at every call.
TEST(PL_DeferredLibraryTest, ALibraryThatCannotBeLoadedIsTriedOnceAndItsFunctionsRefuse)
{
    WarningRecorder warnings;
    EXPECT_STREQ(zvs_fixture_elsewhere(), "refused");
    EXPECT_STREQ(zvs_fixture_elsewhere(), "refused");
    EXPECT_FALSE(g_nowhere.IsLoaded());
    EXPECT_EQ(g_nowhere.Symbol("zvs_fixture_elsewhere"), nullptr);
    EXPECT_EQ(warnings.Count("libzvs-nowhere.so.0 could not be loaded"), 1);
}

// A library named by its shared-object name alone is found where the dynamic loader finds the libraries the
// program links (libsndfile, which this test program does not link), and threads that call it first at the
// same time all get its own function.
TEST(PL_DeferredLibraryTest, ASharedObjectNameLoadsTheSystemLibraryOnceForAllThreads)
{
    PL_DeferredLibrary sndfile("libsndfile.so.1");
    std::vector<void*> found(8, nullptr);
    std::vector<std::thread> threads;
    for (void*& address : found)
        threads.emplace_back([&sndfile, &address] { address = sndfile.Symbol("sf_version_string"); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(found.front(), nullptr);
    for (void* const address : found)
        EXPECT_EQ(address, found.front());
    EXPECT_TRUE(sndfile.IsLoaded());
    auto const version = reinterpret_cast<char const* (*)()>(found.front());
    EXPECT_EQ(std::string(version()).rfind("libsndfile", 0), 0u) << version();
}

} // namespace pl_deferred_library_test
