#pragma once
// The one paste route: every view that can paste registers a strategy, and the
// first registered one that can paste now receives the command, whatever view
// has the focus.
#include <vector>

class GUT_CmdUI;

class GUT_PasteStrategyInterface
{
public:
    virtual ~GUT_PasteStrategyInterface() = default;
    // True when this strategy can paste now; it fills the record.
    virtual bool updatePasteStrategy(GUT_CmdUI* ui) = 0;
    virtual void pasteStrategy() = 0;
};

class GUT_PasteRedirector
{
public:
    static GUT_PasteRedirector* GetInstance();

    void RegisterPaster(GUT_PasteStrategyInterface* strategy);
    void UnregisterPaster(GUT_PasteStrategyInterface* strategy);
    void updatePaste(GUT_CmdUI* ui);
    void paste();

private:
    GUT_PasteRedirector() = default;

    std::vector<GUT_PasteStrategyInterface*> m_strategies;
    GUT_PasteStrategyInterface* m_chosen = nullptr;
};
