#pragma once
// Progress and cancellation of long model operations. The GUI implements
// UT_Progress with its progress windows; an operation receives a pointer and
// never deletes it.

#include "UT_String.h"

#include <vector>

class UT_CancelObserver;

// Tells its observers at once when the operation is cancelled. Observers are
// not owned and must leave (or die) before the subject does.
class UT_CancellerSubject
{
public:
    virtual ~UT_CancellerSubject();

    // Appends the observer unless it is already registered.
    void AddObserver(UT_CancelObserver* observer);
    // Removes the observer; an absent one is ignored.
    void RemoveObserver(UT_CancelObserver* observer);
    // Calls CancelCallBack on every observer in registration order.
    void UpdateObserverForCancel();

private:
    std::vector<UT_CancelObserver*> m_observers;
};

class UT_CancelObserver
{
public:
    // Registers with the subject when it is not null.
    explicit UT_CancelObserver(UT_CancellerSubject* subject);
    virtual ~UT_CancelObserver();
    UT_CancelObserver(UT_CancelObserver const&) = delete;
    UT_CancelObserver& operator=(UT_CancelObserver const&) = delete;

    virtual void CancelCallBack() = 0;

protected:
    UT_CancellerSubject* m_subject;
};

class UT_Progress : public UT_CancellerSubject
{
public:
    ~UT_Progress() override;

    virtual void SetRange(unsigned lower, unsigned upper, unsigned step) = 0;
    virtual unsigned GetLower() const = 0;
    virtual unsigned GetUpper() const = 0;
    virtual unsigned GetStep() const = 0;
    // Advances the position by the step.
    virtual void NextStep() = 0;
    // True once the user asked to cancel.
    virtual bool Cancelled() const = 0;
    virtual void SetPos(unsigned pos) = 0;
    virtual unsigned GetPos() const = 0;
    // Lets the user interface process pending events during a long loop.
    virtual void PeekAndPump() = 0;
    virtual void SetMsg(UT_String const& message) = 0;
    virtual void setCaption(UT_String const& caption) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The progress of an operation nobody follows: it keeps its range and position for the operation's own use,
// is never cancelled and shows nothing.
class UT_QuietProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return false; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

private:
    unsigned m_lower = 0;
    unsigned m_upper = 0;
    unsigned m_step = 1;
    unsigned m_pos = 0;
};
