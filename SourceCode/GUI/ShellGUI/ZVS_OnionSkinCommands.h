#pragma once
// The onion skin (the drawings exposed before and after the current one, shown around it), the automatic
// light table and three display options, with the commands and update handlers that change them. The
// switches and counts live in the rendering preferences; the light table is never stored.
class GUT_CmdUI;

class ZVS_OnionSkinCommands
{
public:
    // What the commands need of the application.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual bool HasDocument() const = 0;
        // A drawing tool is in the middle of an operation.
        virtual bool IsToolBusy() const = 0;
        // Redraws the drawing view and, unless only that one is asked for, the camera view.
        virtual void RedrawViews(bool drawingViewOnly) = 0;
    };

    explicit ZVS_OnionSkinCommands(Host& host);

    bool IsOnionSkinOn() const { return m_onionSkin; }
    int GetPreviousDrawings() const { return m_previous; }
    int GetNextDrawings() const { return m_next; }
    bool IsAutoLightTableOn() const { return m_autoLightTable; }

    // Copies the three values from the rendering preferences; redraws when a document is open, the onion
    // skin is on and no tool is busy.
    void UpdateOnionSkinSettings();

    void TurnOnOffOnion();
    void UpdateTurnOnOffOnion(GUT_CmdUI* cmdUI, bool menu) const;
    // Count commands: nothing without a document or while a tool is busy.
    void SetPreviousDrawings(int count);
    void SetNextDrawings(int count);
    void CyclePreviousDrawings();
    void CycleNextDrawings();
    void UpdateCount(GUT_CmdUI* cmdUI, bool previous, int value) const;
    void UpdateCycle(GUT_CmdUI* cmdUI) const;

    void ToggleAutoLightTable();
    void UpdateAutoLightTable(GUT_CmdUI* cmdUI, bool menu) const;

    enum Option
    {
        eOutlineOnSelection,
        eOutlineOnOnionSkin,
        eSnapLastKeyFrame
    };
    void ToggleOption(Option option);
    void UpdateOption(GUT_CmdUI* cmdUI, Option option) const;

private:
    bool CountsEditable() const;
    void StoreCounts();

    Host& m_host;
    bool m_onionSkin = false;
    int m_previous = 0;
    int m_next = 0;
    bool m_autoLightTable = false;
};
