#include "TL_Notifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Recorder : TL_Listener
{
    explicit Recorder(std::vector<std::pair<int, int>>* log, int id) : m_log(log), m_id(id) {}
    void OnNotified(TL_Notifier*, int code) override
    {
        m_log->push_back({m_id, code});
        if (m_late != nullptr)
            m_notifier->AddListener(*m_late);
    }
    std::vector<std::pair<int, int>>* m_log;
    int m_id;
    TL_Listener* m_late = nullptr;
    TL_Notifier* m_notifier = nullptr;
};

struct OneArgument : TL_Listener
{
    void OnNotified(TL_Notifier* notifier) override { m_from = notifier; }
    TL_Notifier* m_from = nullptr;
};

} // namespace

TEST(TL_Notifier, CallsEachListenerOnceInRegistrationOrder)
{
    std::vector<std::pair<int, int>> log;
    Recorder a(&log, 1), b(&log, 2);
    TL_Notifier notifier;
    notifier.AddListener(a);
    notifier.AddListener(b);
    notifier.AddListener(a);
    notifier.NotifyListeners(9898);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 9898}, {2, 9898}}));
}

TEST(TL_Notifier, ListenerAddedDuringANotificationWaitsForTheNextOne)
{
    std::vector<std::pair<int, int>> log;
    TL_Notifier notifier;
    Recorder first(&log, 1), late(&log, 2);
    first.m_late = &late;
    first.m_notifier = &notifier;
    notifier.AddListener(first);
    notifier.NotifyListeners(0);
    EXPECT_EQ(log.size(), 1u);
    first.m_late = nullptr;
    notifier.NotifyListeners(2);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {2, 2}}));
}

TEST(TL_Notifier, TheCodeFormFallsThroughToTheOneArgumentForm)
{
    OneArgument listener;
    TL_Notifier notifier;
    notifier.AddListener(listener);
    notifier.NotifyListeners(2);
    EXPECT_EQ(listener.m_from, &notifier);

    // A copy keeps the listeners.
    TL_Notifier copy(notifier);
    listener.m_from = nullptr;
    copy.NotifyListeners(0);
    EXPECT_EQ(listener.m_from, &copy);
}
