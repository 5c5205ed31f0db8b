#include "TL_Notifier.h"

#include <algorithm>

TL_Listener::~TL_Listener() = default;

void TL_Listener::OnNotified(TL_Notifier* notifier, int)
{
    OnNotified(notifier);
}

void TL_Listener::OnNotified(TL_Notifier*) {}

TL_Notifier::~TL_Notifier() = default;

void TL_Notifier::AddListener(TL_Listener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void TL_Notifier::NotifyListeners(int code)
{
    // Indexed, with the count read once: a listener that registers another one during the call may grow the
    // vector, which would invalidate an iterator.
    std::size_t const count = m_listeners.size();
    for (std::size_t i = 0; i < count; ++i)
        m_listeners[i]->OnNotified(this, code);
}
