#pragma once
// The timeline window of a project: the layers view beside the tracks view in a splitter, in a main window
// named "timeline" that the workspace docks. It follows the scene's notifications and the global current
// frame, passes them to its layer list and repaints lazily, once per turn of the event loop.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "SPO_SettingsMgr.h"
#include "TL_TimelineSound.h"
#include "TL_VelmarLayerList.h"

#include "TL_TimelineCommandHandlerQT.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CAnimationSetObj;
class GUT_CmdUI;
class QSplitter;
class SPO_SettingsMgr;
class TL_LayersView;
class TL_TimelineViewBase;
class TL_TracksView;

class TL_VelmarTimeline : public QMainWindow,
                          public AS_DopeSheetObserverInterface,
                          public AS_CellIteratorObserverInterface,
                          public SPO_SettingsObserverInterface,
                          public TL_Listener
{
    Q_OBJECT
public:
    explicit TL_VelmarTimeline(QWidget* parent = nullptr);
    ~TL_VelmarTimeline() override;

    // Null unbinds.
    void ConnectToDataSet(CAnimationSetObj* set, SPO_SettingsMgr* settings);
    TL_VelmarLayerList& GetLayerList() { return m_list; }
    TL_LayersView& GetLayersView() { return *m_layersView; }
    TL_TracksView& GetTracksView() { return *m_tracksView; }
    // The second tracks view over the same rows, shown beside the first while its split button is down.
    TL_TracksView& GetExtraTracksView() { return *m_extraTracksView; }
    QSplitter* GetSplitter() const { return m_splitter; }
    // The current frame of the views; the global one moves with it unless it is there already.
    void SetCurrentFrame(int frame, bool notify);
    // Rebuilds the rows when marked and repaints both views now.
    void UpdateViews();

    // The playback range of both tracks views; the project's settings keep it, and the other views of the
    // settings hear of a change (the start, the end or the free state).
    void SetPlaybackStartFrame(int frame, bool notify);
    void SetPlaybackEndFrame(int frame, bool notify);
    void SetPlaybackFreeRange(bool free, bool notify);
    // Both tracks views take the range the settings keep.
    void AdjustPlaybackRange(bool notify);
    SPO_SettingsMgr* GetSettings() const { return m_settings; }

    // The handler that receives the timeline's actions; not owned.
    void SetCommandHandler(TL_TimelineCommandHandlerQT* handler) { m_handler = handler; }
    TL_TimelineCommandHandlerQT* GetCommandHandler() const { return m_handler; }

    // The scene's sound during the interactive playback and while the current frame is dragged.
    TL_TimelineSound& GetSound() { return m_sound; }
    void OnSoundPlayback() { m_sound.OnSoundPlayback(); }
    void OnSoundScrubbing() { m_sound.OnSoundScrubbing(); }
    bool GetSoundPlayback() const { return m_sound.GetSoundPlayback(); }
    bool GetSoundScrubbing() const { return m_sound.GetSoundScrubbing(); }
    // The application's interactive playback starts and stops.
    void OnPlayForward() { m_sound.OnPlayForward(); }
    void OnStopPlayback() { m_sound.OnStopPlayback(); }

    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier, int code) override;

public slots:
    // The edit menu's commands while the timeline has the focus.
    void cut();
    void updateCut(GUT_CmdUI* ui);
    void copy();
    void updateCopy(GUT_CmdUI* ui);
    void paste();
    void updatePaste(GUT_CmdUI* ui);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* ui);
    void selectAll();
    void deselect();
    void updateDeselect(GUT_CmdUI* ui);
    // The special cut and pastes ask in a dialog; the keyboard focus comes back to the timeline after them.
    void OnEditCutSpecial();
    void OnUpdateEditCutSpecial(GUT_CmdUI* ui);
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(GUT_CmdUI* ui);
    void OnEditPasteSpecialAgain();
    void OnUpdateEditPasteSpecialAgain(GUT_CmdUI* ui);
    void OnCanvasZoomIn();
    void OnUpdateCanvasZoomIn(GUT_CmdUI* ui);
    void OnCanvasZoomOut();
    void OnUpdateCanvasZoomOut(GUT_CmdUI* ui);

private:
    void ScheduleUpdate(bool restore);
    // The rows of every view at the vertical position one of them scrolled to.
    void SyncVerticalScroll(TL_TimelineViewBase const& from, int y);
    int FrameRate() const;
    // Whether a scene notification may have changed the sound the scrub player plays.
    static bool ChangesSound(AS_DopeSheetUpdateData const& data);
    // A range the user changed in one tracks view goes to the other and to the settings.
    void OnViewPlaybackRange(TL_TracksView& view);
    void SetSettings(SPO_SettingsMgr* settings);
    void TellSettings(int kind);

    TL_VelmarLayerList m_list;
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<TL_LayersView> m_layersView;
    std::unique_ptr<TL_TracksView> m_tracksView;
    std::unique_ptr<TL_TracksView> m_extraTracksView;
    // Set while one view's vertical position is copied to the others.
    bool m_syncingScroll = false;
    CAnimationSetObj* m_set = nullptr;
    SPO_SettingsMgr* m_settings = nullptr;
    QPointer<TL_TimelineCommandHandlerQT> m_handler;
    bool m_updatePending = false;
    bool m_restore = true;
    bool m_updating = false;
    TL_TimelineSound m_sound{[this]() -> AS_CellIterator const*
                             { return m_set != nullptr ? &AS_GlobalCellIteratorObservable : nullptr; },
                             [this] { return FrameRate(); }};
};
