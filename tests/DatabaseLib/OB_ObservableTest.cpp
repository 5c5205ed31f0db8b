#include "OB_Observable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ob_observable_test
{

namespace
{
struct ChangeData
{
    int kind = 0;
};

class ChangeObserverInterface
{
public:
    virtual ~ChangeObserverInterface() = default;
    virtual void OnChange(ChangeData const& data) = 0;
};

using ChangeSubject =
    OB_Observable<ChangeObserverInterface, ChangeData const, &ChangeObserverInterface::OnChange>;

// Records each call in a shared log and may run an action while being told.
class Recorder : public ChangeObserverInterface
{
public:
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnChange(ChangeData const& data) override
    {
        m_log.push_back(m_name + ":" + std::to_string(data.kind));
        // Run a copy: the action may replace itself.
        if (std::function<void()> run = action)
            run();
    }
    std::function<void()> action;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

using Log = std::vector<std::string>;
} // namespace

TEST(OB_Observable, CallsObserversInRegistrationOrderSkippingTheSender)
{
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    ChangeSubject subject;
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    subject.AddObserver(&c);

    subject.UpdateAllObserver(nullptr, ChangeData{1});
    subject.UpdateAllObserver(&a, ChangeData{2});
    EXPECT_EQ(log, (Log{"b:1", "a:1", "c:1", "b:2", "c:2"}));
}

TEST(OB_Observable, DuplicatesAreToldTwiceAndRemovedOneAtATime)
{
    Log log;
    Recorder a("a", log), b("b", log);
    ChangeSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    subject.RemoveObserver(&b);
    subject.RemoveObserver(&b); // absent: nothing happens
    EXPECT_EQ(subject.GetObserverCount(), 2u);

    subject.UpdateAllObserver(nullptr, ChangeData{1});
    subject.RemoveObserver(&a);
    subject.UpdateAllObserver(nullptr, ChangeData{2});
    subject.RemoveObserver(&a);
    subject.UpdateAllObserver(nullptr, ChangeData{3});
    EXPECT_EQ(log, (Log{"a:1", "a:1", "a:2"}));
    EXPECT_EQ(subject.GetObserverCount(), 0u);
}

TEST(OB_Observable, ChangesOfTheListDuringANotification)
{
    struct Case
    {
        char const* what;
        // Sets up a, b, c (registered in that order) and the action of a.
        std::function<void(ChangeSubject&, Recorder&, Recorder&, Recorder&, Recorder&)> arrange;
        Log first;
        Log second;
    };
    Case const cases[] = {
        {"an observer removes itself",
         [](ChangeSubject& s, Recorder& a, Recorder&, Recorder&, Recorder&)
         { a.action = [&] { s.RemoveObserver(&a); }; },
         {"a:1", "b:1", "c:1"},
         {"b:2", "c:2"}},
        {"an observer removes a later one, which is not called",
         [](ChangeSubject& s, Recorder& a, Recorder&, Recorder& c, Recorder&)
         { a.action = [&] { s.RemoveObserver(&c); }; },
         {"a:1", "b:1"},
         {"a:2", "b:2"}},
        {"an observer removes an earlier one",
         [](ChangeSubject& s, Recorder& a, Recorder&, Recorder& c, Recorder&)
         { c.action = [&] { s.RemoveObserver(&a); }; },
         {"a:1", "b:1", "c:1"},
         {"b:2", "c:2"}},
        {"an observer added meanwhile is told from the next notification on",
         [](ChangeSubject& s, Recorder& a, Recorder&, Recorder&, Recorder& d)
         {
             a.action = [&]
             {
                 s.AddObserver(&d);
                 a.action = nullptr;
             };
         },
         {"a:1", "b:1", "c:1"},
         {"a:2", "b:2", "c:2", "d:2"}},
        {"an observer replaces the list by an empty one",
         [](ChangeSubject& s, Recorder&, Recorder& b, Recorder&, Recorder&)
         { b.action = [&] { s = ChangeSubject(); }; },
         {"a:1", "b:1"},
         {}},
        {"an observer replaces the list by another subject's",
         [](ChangeSubject& s, Recorder&, Recorder& b, Recorder&, Recorder& d)
         {
             b.action = [&]
             {
                 ChangeSubject other;
                 other.AddObserver(&d);
                 s = other;
             };
         },
         {"a:1", "b:1"},
         {"d:2"}},
    };
    for (Case const& test : cases)
    {
        SCOPED_TRACE(test.what);
        Log log;
        Recorder a("a", log), b("b", log), c("c", log), d("d", log);
        ChangeSubject subject;
        subject.AddObserver(&a);
        subject.AddObserver(&b);
        subject.AddObserver(&c);
        test.arrange(subject, a, b, c, d);
        subject.UpdateAllObserver(nullptr, ChangeData{1});
        EXPECT_EQ(log, test.first);
        log.clear();
        subject.UpdateAllObserver(nullptr, ChangeData{2});
        EXPECT_EQ(log, test.second);
    }
}

TEST(OB_Observable, NestedNotificationsSeeRemovalsOfEachOther)
{
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    ChangeSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    // b answers the first change with a second one, during which a leaves and c
    // is removed; the outer notification must not call c afterwards either.
    b.action = [&]
    {
        b.action = nullptr;
        subject.RemoveObserver(&a);
        subject.RemoveObserver(&c);
        subject.UpdateAllObserver(&b, ChangeData{9});
    };
    subject.UpdateAllObserver(nullptr, ChangeData{1});
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_EQ(subject.GetObserverCount(), 1u);

    log.clear();
    subject.UpdateAllObserver(nullptr, ChangeData{2});
    EXPECT_EQ(log, (Log{"b:2"}));
}

TEST(OB_Observable, ObserverDestroyingTheSubjectStopsTheNotification)
{
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    auto* subject = new ChangeSubject;
    subject->AddObserver(&a);
    subject->AddObserver(&b);
    subject->AddObserver(&c);
    a.action = [&]
    {
        // A nested notification in which the subject goes away ends both levels.
        a.action = nullptr;
        b.action = [&]
        {
            delete subject;
            subject = nullptr;
        };
        subject->UpdateAllObserver(&a, ChangeData{2});
    };
    subject->UpdateAllObserver(nullptr, ChangeData{1});
    EXPECT_EQ(subject, nullptr);
    EXPECT_EQ(log, (Log{"a:1", "b:2"}));
}

TEST(OB_Observable, ThrowingObserverLeavesTheSubjectUsable)
{
    Log log;
    Recorder a("a", log), b("b", log);
    ChangeSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    a.action = [&]
    {
        subject.RemoveObserver(&a);
        throw 1;
    };
    EXPECT_THROW(subject.UpdateAllObserver(nullptr, ChangeData{1}), int);
    // The removal made while notifying took effect and later removals erase at once.
    EXPECT_EQ(subject.GetObserverCount(), 1u);
    subject.RemoveObserver(&b);
    EXPECT_EQ(subject.GetObserverCount(), 0u);
    subject.AddObserver(&b);
    log.clear();
    subject.UpdateAllObserver(nullptr, ChangeData{2});
    EXPECT_EQ(log, (Log{"b:2"}));
}

TEST(OB_Observable, CopyHasTheSameObserversAndNullIsNeverRegistered)
{
    Log log;
    Recorder a("a", log), b("b", log);
    ChangeSubject subject;
    subject.AddObserver(&a);
    subject.AddObserver(nullptr);
    subject.AddObserver(&b);
    ChangeSubject copy(subject);
    subject.RemoveObserver(&a);
    copy.UpdateAllObserver(nullptr, ChangeData{1});
    EXPECT_EQ(log, (Log{"a:1", "b:1"}));
    EXPECT_EQ(copy.GetObserverCount(), 2u);
}

namespace
{
// A subject that adds to the notification, as the scene proxy does.
class CountingSubject : public ChangeSubject
{
public:
    void UpdateAllObserver(ChangeObserverInterface* sender, ChangeData const& data) override
    {
        ++sent;
        ChangeSubject::UpdateAllObserver(sender, data);
    }
    int sent = 0;
};
} // namespace

TEST(OB_Observable, NotificationIsVirtual)
{
    Log log;
    Recorder a("a", log);
    CountingSubject derived;
    ChangeSubject& subject = derived;
    subject.AddObserver(&a);
    subject.UpdateAllObserver(nullptr, ChangeData{4});
    EXPECT_EQ(derived.sent, 1);
    EXPECT_EQ(log, (Log{"a:4"}));
}

} // namespace ob_observable_test
