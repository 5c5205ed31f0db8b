#pragma once
// Observer subject: keeps observers of one interface in registration order and
// tells them of a change by calling one method of that interface with an update
// record. `Method` is a pointer to that method, for example
//   OB_Observable<AS_CellIteratorObserverInterface, AS_CellIteratorObserverData const,
//                 &AS_CellIteratorObserverInterface::OnUpdateCellIterator>

#include <cstddef>
#include <functional>
#include <vector>

template <class Interface, class Data, auto Method> class OB_Observable
{
public:
    OB_Observable() = default;
    // A copy has the same observers, not the notifications in progress.
    OB_Observable(OB_Observable const& other) : m_observers(other.LiveObservers()) {}
    OB_Observable& operator=(OB_Observable const& other)
    {
        if (this != &other)
        {
            std::vector<Interface*> observers = other.LiveObservers();
            if (m_notifyDepth > 0)
            {
                // A running notification walks this list by index: keep the slots
                // and empty them, so it neither calls the old observers nor skips.
                for (Interface*& observer : m_observers)
                    observer = nullptr;
                m_observers.insert(m_observers.end(), observers.begin(), observers.end());
            }
            else
                m_observers = std::move(observers);
        }
        return *this;
    }
    virtual ~OB_Observable()
    {
        // An observer may destroy its subject while being told of a change; the
        // running notification must then stop without touching this object.
        if (m_destroyedFlag)
            *m_destroyedFlag = true;
    }

    // Appends the observer; registering one twice makes it be told twice.
    void AddObserver(Interface* observer)
    {
        if (observer)
            m_observers.push_back(observer);
    }

    // Removes the first registration of the observer; nothing when absent. An
    // observer removed while a notification runs is not called by it any more.
    void RemoveObserver(Interface* observer)
    {
        for (std::size_t i = 0; i < m_observers.size(); ++i)
        {
            if (m_observers[i] && m_observers[i] == observer)
            {
                if (m_notifyDepth > 0)
                    m_observers[i] = nullptr;
                else
                    m_observers.erase(m_observers.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Calls the method on every registered observer in registration order except
    // the sender (a null sender skips nobody). Observers added meanwhile are told
    // from the next notification on.
    virtual void UpdateAllObserver(Interface* sender, Data& data)
    {
        Notification notification(*this);
        std::size_t const count = m_observers.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            Interface* observer = m_observers[i];
            if (!observer || observer == sender)
                continue;
            std::invoke(Method, observer, data);
            if (notification.destroyed)
                return;
        }
    }

    std::size_t GetObserverCount() const
    {
        std::size_t count = 0;
        for (Interface* observer : m_observers)
            count += observer != nullptr;
        return count;
    }

private:
    // Marks a notification in progress; nested ones chain their flags so that
    // the destruction of the subject reaches every level.
    struct Notification
    {
        explicit Notification(OB_Observable& observed)
            : subject(observed), outerFlag(observed.m_destroyedFlag)
        {
            observed.m_destroyedFlag = &destroyed;
            ++observed.m_notifyDepth;
        }
        ~Notification()
        {
            if (destroyed)
            {
                if (outerFlag)
                    *outerFlag = true;
                return;
            }
            subject.m_destroyedFlag = outerFlag;
            if (--subject.m_notifyDepth == 0)
                subject.Compact();
        }
        Notification(Notification const&) = delete;
        Notification& operator=(Notification const&) = delete;

        OB_Observable& subject;
        bool* outerFlag;
        bool destroyed = false;
    };

    std::vector<Interface*> LiveObservers() const
    {
        std::vector<Interface*> live;
        for (Interface* observer : m_observers)
            if (observer)
                live.push_back(observer);
        return live;
    }

    void Compact() { std::erase(m_observers, nullptr); }

    std::vector<Interface*> m_observers;
    int m_notifyDepth = 0;
    bool* m_destroyedFlag = nullptr;
};
