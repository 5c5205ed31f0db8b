#pragma once
// What the renderers and the text tool ask of the application without depending on it: keyboard focus for
// a widget, whether playback runs, the onion-skin counts and the automatic light table, a refresh of the
// views after a render and a passing note in the status bar. The application installs its implementation
// while it runs; until then there is none.
class QString;
class QWidget;

class ZVSAppRenderInterface
{
public:
    virtual ~ZVSAppRenderInterface();

    // Gives the widget the keyboard focus once the current event is done.
    virtual void setWinFocus(QWidget* widget) = 0;
    virtual bool isWinInFocus(QWidget* widget) = 0;
    virtual bool InPlayback() = 0;
    // The onion skin's drawings before and after the current one; 0 while the onion skin is off.
    virtual int GetOnionSkinPreviousDrawing() = 0;
    virtual int GetOnionSkinNextDrawing() = 0;
    virtual bool AutoLightTableEnabled() = 0;
    virtual void RefreshAllViewsFromRenderer() = 0;
    // A short note in the status bar, where the tools give their hints: why a gesture did nothing, or that
    // sound cannot be played. Nothing while the program has no status bar.
    virtual void ShowStatusHint(QString const& /*text*/) {}

    // The running application's implementation, or null.
    static ZVSAppRenderInterface* _instance;
};
