#include "UT_Progress.h"
#include "UT_ProgressLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ut_progress_test
{

namespace
{

class CountingObserver : public UT_CancelObserver
{
public:
    CountingObserver(UT_CancellerSubject* subject, std::vector<int>* log, int id)
        : UT_CancelObserver(subject), m_log(log), m_id(id)
    {
    }
    void CancelCallBack() override { m_log->push_back(m_id); }

private:
    std::vector<int>* m_log;
    int m_id;
};

// On cancel, destroys another observer, as a plug-in host tearing down may.
class DestroyingObserver : public UT_CancelObserver
{
public:
    DestroyingObserver(UT_CancellerSubject* subject, std::unique_ptr<CountingObserver>* victim)
        : UT_CancelObserver(subject), m_victim(victim)
    {
    }
    void CancelCallBack() override { m_victim->reset(); }

private:
    std::unique_ptr<CountingObserver>* m_victim;
};

class RecordingLogger : public UT_ProgressLogger
{
public:
    RecordingLogger(std::vector<UT_String>* steps, int* deaths, bool cancel)
        : m_steps(steps), m_deaths(deaths), m_cancel(cancel)
    {
    }
    ~RecordingLogger() override { ++*m_deaths; }
    void ProcessLogStep(eStepType type, UT_String const& text) override
    {
        m_steps->push_back(UT_String(type == eMainStep ? "main:" : "detail:") + text);
    }
    bool ProcessIsCanceled() override { return m_cancel; }
    void ProcessUpdate() override { m_steps->push_back(UT_String("update")); }

private:
    std::vector<UT_String>* m_steps;
    int* m_deaths;
    bool m_cancel;
};

} // namespace

TEST(UT_CancellerSubject, ObserversRegisterOnceAndAreCalledInOrder)
{
    UT_CancellerSubject subject;
    std::vector<int> log;
    CountingObserver first(&subject, &log, 1);
    {
        CountingObserver second(&subject, &log, 2);
        subject.AddObserver(&first); // already registered
        subject.UpdateObserverForCancel();
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
    }
    // The destroyed observer has left.
    log.clear();
    subject.UpdateObserverForCancel();
    EXPECT_EQ(log, (std::vector<int>{1}));
    // One removal after a double add leaves none.
    subject.RemoveObserver(&first);
    subject.RemoveObserver(&first); // absent: ignored
    log.clear();
    subject.UpdateObserverForCancel();
    EXPECT_TRUE(log.empty());
}

TEST(UT_CancellerSubject, NullSubjectAndNullEntries)
{
    std::vector<int> log;
    {
        CountingObserver lonely(nullptr, &log, 1);
    }
    UT_CancellerSubject subject;
    subject.AddObserver(nullptr);
    subject.UpdateObserverForCancel();
    EXPECT_TRUE(log.empty());
}

TEST(UT_CancellerSubject, ObserverDestroyedByACallbackIsNotCalled)
{
    UT_CancellerSubject subject;
    std::vector<int> log;
    std::unique_ptr<CountingObserver> victim;
    DestroyingObserver killer(&subject, &victim);
    victim = std::make_unique<CountingObserver>(&subject, &log, 7);
    subject.UpdateObserverForCancel();
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST(UT_ProgressLogger, ForwardsToTheInstalledImplementation)
{
    EXPECT_FALSE(UT_ProgressLogger::Canceled());
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, "nobody listens");

    std::vector<UT_String> steps;
    int deaths = 0;
    UT_ProgressLogger::SetImpl(new RecordingLogger(&steps, &deaths, false));
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, "Saving all scene...");
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, "Loading scene 1");
    EXPECT_FALSE(UT_ProgressLogger::Canceled());
    EXPECT_EQ(steps, (std::vector<UT_String>{UT_String("main:Saving all scene..."),
                                             UT_String("detail:Loading scene 1"), UT_String("update")}));

    // Replacing the implementation deletes the previous one.
    UT_ProgressLogger::SetImpl(new RecordingLogger(&steps, &deaths, true));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(UT_ProgressLogger::Canceled());
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(UT_ProgressLogger::Canceled());
}

} // namespace ut_progress_test
