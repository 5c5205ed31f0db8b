#include "GUT_PasteRedirector.h"

#include <algorithm>

GUT_PasteRedirector* GUT_PasteRedirector::GetInstance()
{
    static GUT_PasteRedirector* const instance = new GUT_PasteRedirector;
    return instance;
}

void GUT_PasteRedirector::RegisterPaster(GUT_PasteStrategyInterface* strategy)
{
    if (strategy)
        m_strategies.push_back(strategy);
}

void GUT_PasteRedirector::UnregisterPaster(GUT_PasteStrategyInterface* strategy)
{
    auto const found = std::find(m_strategies.begin(), m_strategies.end(), strategy);
    if (!strategy || found == m_strategies.end())
        return;
    m_strategies.erase(found);
    // A view that left can never paste again through an old choice.
    if (m_chosen == strategy &&
        std::find(m_strategies.begin(), m_strategies.end(), strategy) == m_strategies.end())
        m_chosen = nullptr;
}

void GUT_PasteRedirector::updatePaste(GUT_CmdUI* ui)
{
    for (GUT_PasteStrategyInterface* strategy : m_strategies)
        if (strategy->updatePasteStrategy(ui))
        {
            m_chosen = strategy;
            return;
        }
}

void GUT_PasteRedirector::paste()
{
    if (m_chosen)
        m_chosen->pasteStrategy();
}
