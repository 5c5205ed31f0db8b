#pragma once
// The timeline's own observer pair. Listeners are never removed: each one must outlive every notifier it
// registered with. Codes: 0 changed, 1 a view is about to paint, 2 a dragged selector moved, 9898 a selector
// drag begins, 9899 it ends.

#include <vector>

class TL_Notifier;

class TL_Listener
{
public:
    virtual ~TL_Listener();
    // By default calls the one-argument form.
    virtual void OnNotified(TL_Notifier* notifier, int code);
    virtual void OnNotified(TL_Notifier* notifier);
};

class TL_Notifier
{
public:
    enum Code : int
    {
        eChanged = 0,
        eAboutToPaint = 1,
        eSelectorMoved = 2,
        eSelectorDragBegin = 9898,
        eSelectorDragEnd = 9899
    };

    TL_Notifier() = default;
    TL_Notifier(TL_Notifier const&) = default;
    TL_Notifier& operator=(TL_Notifier const&) = default;
    virtual ~TL_Notifier();

    // A listener already in the list is not added again.
    void AddListener(TL_Listener& listener);
    // Listeners added while it runs are not called by this notification.
    void NotifyListeners(int code);

private:
    std::vector<TL_Listener*> m_listeners;
};
