#include "UT_Progress.h"

#include <algorithm>

UT_CancellerSubject::~UT_CancellerSubject() = default;

void UT_CancellerSubject::AddObserver(UT_CancelObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void UT_CancellerSubject::RemoveObserver(UT_CancelObserver* observer)
{
    auto const it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

void UT_CancellerSubject::UpdateObserverForCancel()
{
    // A callback may remove (and destroy) observers: call only those still registered.
    std::vector<UT_CancelObserver*> const snapshot = m_observers;
    for (UT_CancelObserver* observer : snapshot)
    {
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->CancelCallBack();
    }
}

UT_CancelObserver::UT_CancelObserver(UT_CancellerSubject* subject) : m_subject(subject)
{
    if (m_subject)
        m_subject->AddObserver(this);
}

UT_CancelObserver::~UT_CancelObserver()
{
    if (m_subject)
        m_subject->RemoveObserver(this);
}

UT_Progress::~UT_Progress() = default;
