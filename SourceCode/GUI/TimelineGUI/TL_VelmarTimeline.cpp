#include "TL_VelmarTimeline.h"

#include "CAnimationSetObj.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "GUT_CmdUI.h"
#include "TL_BasicWindowQT.h"
#include "TL_DDDragObject.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"

#include <QSplitter>
#include <QTimer>

TL_VelmarTimeline::TL_VelmarTimeline(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("timeline"));
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("timelineSplitter"));
    m_layersView = std::make_unique<TL_LayersView>(m_splitter);
    m_tracksView = std::make_unique<TL_TracksView>(m_splitter, true);
    m_extraTracksView = std::make_unique<TL_TracksView>(m_splitter, false);
    // From left to right: the layers, the extra tracks view that the split button shows, the tracks.
    m_splitter->addWidget(m_layersView->GetWidget());
    m_splitter->addWidget(m_extraTracksView->GetWidget());
    m_splitter->addWidget(m_tracksView->GetWidget());
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 1);
    // A size of nothing read back for a pane (the layouts kept before the extra view sat in the middle
    // give the tracks the hidden view's 0) leaves the pane at its smallest rather than folded away.
    m_splitter->setChildrenCollapsible(false);
    m_extraTracksView->GetWidget()->hide();
    m_splitter->setSizes({220, 0, 600});
    setCentralWidget(m_splitter);
    setMinimumSize(200, 80);

    // Both views take every payload the program drags: levels, files and lists of them.
    TL_DDDragObjectTypes types;
    for (DD_DragObjectType const* type :
         {DD_DragBitmapLevelDescriptor::s_pObjectType, DD_DragVectorLevelDescriptor::s_pObjectType,
          DD_DragCameraLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType,
          DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragBoneLevelDescriptor::s_pObjectType,
          DD_DragEffectLevelDescriptor::s_pObjectType, DD_DragParamGroupLevelDescriptor::s_pObjectType,
          DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragMediaLinkLevelDescriptor::s_pObjectType,
          DD_DragTemplateFileDescriptor::s_pObjectType, DD_DragSoundFileDescriptor::s_pObjectType,
          DD_DragImageFileDescriptor::s_pObjectType, DD_DragMovieFileDescriptor::s_pObjectType,
          DD_DragExternalFileDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType})
        types.AddObjectType(*type);
    m_layersView->SetDragObjectTypes(types);
    m_tracksView->SetDragObjectTypes(types);
    m_extraTracksView->SetDragObjectTypes(types);
    // A drag that leaves one view for another is still the same drag.
    std::initializer_list<TL_BasicWindow*> const views{m_layersView.get(), m_tracksView.get(),
                                                       m_extraTracksView.get()};
    for (TL_BasicWindow* view : views)
        for (TL_BasicWindow* other : views)
            if (other != view)
                view->AddDragExcludeWindow(other);

    m_layersView->SetLayerList(&m_list);
    m_tracksView->SetLayerList(&m_list);
    m_extraTracksView->SetLayerList(&m_list);
    m_list.SetViews(m_layersView.get(), m_tracksView.get());
    m_list.AddListener(*this);
    for (TL_TracksView* view : {m_tracksView.get(), m_extraTracksView.get()})
    {
        view->m_onCurrentFrame = [this](int frame) { SetCurrentFrame(frame, true); };
        view->m_onPlaybackRange = [this, view] { OnViewPlaybackRange(*view); };
        // The headers and the other tracks view scroll with the rows.
        view->m_onVerticalScroll = [this, view](int y) { SyncVerticalScroll(*view, y); };
        view->m_onCurrentFrameDrag = [this](bool started)
        {
            if (started)
                m_sound.StartDragCurrentFrame();
            else
                m_sound.StopDragCurrentFrame();
        };
    }
    m_tracksView->m_onSplitButton = [this](bool down)
    {
        m_extraTracksView->SetYScrollPosition(m_tracksView->GetYScrollPosition(), false);
        m_extraTracksView->GetWidget()->setVisible(down);
    };
}

TL_VelmarTimeline::~TL_VelmarTimeline()
{
    ConnectToDataSet(nullptr, nullptr);
    // The views' widgets belong to the splitter; the views go first so that they do not delete them twice.
    m_layersView.reset();
    m_tracksView.reset();
    m_extraTracksView.reset();
}

void TL_VelmarTimeline::SyncVerticalScroll(TL_TimelineViewBase const& from, int y)
{
    if (m_syncingScroll)
        return;
    m_syncingScroll = true;
    for (TL_TimelineViewBase* view : std::initializer_list<TL_TimelineViewBase*>{
             m_layersView.get(), m_tracksView.get(), m_extraTracksView.get()})
        if (view != &from)
            view->SetYScrollPosition(y, true);
    m_syncingScroll = false;
}

void TL_VelmarTimeline::ConnectToDataSet(CAnimationSetObj* set, SPO_SettingsMgr* settings)
{
    if (set == m_set)
    {
        SetSettings(settings);
        return;
    }
    // The players hold the closing project's sound.
    m_sound.Reset();
    if (m_set != nullptr)
    {
        if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(this);
        AS_GlobalCellIteratorObservable.RemoveObserver(this);
    }
    // Registered before the list, so that the window hears each notification first.
    if (set != nullptr)
    {
        if (AS_DopeSheetNotifProxy* proxy = set->GetDopeSheetNotifProxy())
            proxy->AddObserver(this);
        AS_GlobalCellIteratorObservable.AddObserver(this);
    }
    m_set = set;
    m_list.ConnectToDataSet(set, set != nullptr ? &AS_GlobalCellIteratorObservable : nullptr, settings);
    m_layersView->SetYScrollPosition(0, false);
    m_tracksView->SetYScrollPosition(0, false);
    m_extraTracksView->SetYScrollPosition(0, false);
    if (set != nullptr)
    {
        m_tracksView->SetCurrentFrame(AS_GlobalCellIteratorObservable.GetCurrentFrame(), false);
        m_extraTracksView->SetCurrentFrame(AS_GlobalCellIteratorObservable.GetCurrentFrame(), false);
    }
    SetSettings(settings);
    UpdateViews();
}

void TL_VelmarTimeline::SetSettings(SPO_SettingsMgr* settings)
{
    if (settings == m_settings)
        return;
    if (m_settings != nullptr)
        m_settings->RemoveObserver(this);
    m_settings = settings;
    if (m_settings == nullptr)
        return;
    m_settings->AddObserver(this);
    // The views show the range the project keeps.
    SetPlaybackFreeRange(m_settings->IsPlaybackFreeRange(), true);
    AdjustPlaybackRange(true);
}

void TL_VelmarTimeline::TellSettings(int kind)
{
    SPO_SettingsUpdateData const change(kind);
    m_settings->UpdateAllObserver(this, change);
}

void TL_VelmarTimeline::SetPlaybackStartFrame(int frame, bool notify)
{
    for (TL_TracksView* view : {m_tracksView.get(), m_extraTracksView.get()})
        if (view->GetStartFrameRange() != frame)
            view->SetStartFrameRange(frame, notify);
    if (m_settings != nullptr && m_settings->GetPlaybackStartFrame() != frame)
    {
        m_settings->SetPlaybackStartFrame(frame);
        TellSettings(SPO_SettingsUpdateData::ePlaybackStartFrame);
    }
}

void TL_VelmarTimeline::SetPlaybackEndFrame(int frame, bool notify)
{
    for (TL_TracksView* view : {m_tracksView.get(), m_extraTracksView.get()})
        if (view->GetEndFrameRange() != frame)
            view->SetEndFrameRange(frame, notify);
    if (m_settings != nullptr && m_settings->GetPlaybackEndFrame() != frame)
    {
        m_settings->SetPlaybackEndFrame(frame);
        TellSettings(SPO_SettingsUpdateData::ePlaybackEndFrame);
    }
}

void TL_VelmarTimeline::SetPlaybackFreeRange(bool free, bool notify)
{
    for (TL_TracksView* view : {m_tracksView.get(), m_extraTracksView.get()})
        if (view->IsPlaybackRangeFree() != free)
            view->SetPlaybackRangeFree(free, notify);
    if (m_settings != nullptr && m_settings->IsPlaybackFreeRange() != free)
    {
        m_settings->SetPlaybackFreeRange(free);
        TellSettings(SPO_SettingsUpdateData::ePlaybackFreeRange);
    }
}

void TL_VelmarTimeline::AdjustPlaybackRange(bool notify)
{
    if (m_settings == nullptr)
        return;
    SetPlaybackStartFrame(m_settings->GetPlaybackStartFrame(), false);
    SetPlaybackEndFrame(m_settings->GetPlaybackEndFrame(), notify);
}

void TL_VelmarTimeline::OnUpdateSPSettings(SPO_SettingsUpdateData const& change)
{
    if (m_settings == nullptr)
        return;
    if (change.m_kind == SPO_SettingsUpdateData::ePlaybackStartFrame)
        SetPlaybackStartFrame(m_settings->GetPlaybackStartFrame(), true);
    else if (change.m_kind == SPO_SettingsUpdateData::ePlaybackEndFrame)
        SetPlaybackEndFrame(m_settings->GetPlaybackEndFrame(), true);
}

void TL_VelmarTimeline::OnViewPlaybackRange(TL_TracksView& view)
{
    TL_TracksView& other = &view == m_tracksView.get() ? *m_extraTracksView : *m_tracksView;
    bool const free = view.IsPlaybackRangeFree();
    if (free != other.IsPlaybackRangeFree() ||
        (m_settings != nullptr && free != m_settings->IsPlaybackFreeRange()))
    {
        SetPlaybackFreeRange(free, true);
        // Fitted, the range is the scene's again; free, it is the one the settings kept.
        if (m_settings != nullptr)
            AdjustPlaybackRange(true);
        else if (!free)
        {
            SetPlaybackStartFrame(view.GetStartFrameRange(), true);
            SetPlaybackEndFrame(view.GetEndFrameRange(), true);
        }
        return;
    }
    int const start = view.GetStartFrameRange();
    if (start != other.GetStartFrameRange() ||
        (m_settings != nullptr && start != m_settings->GetPlaybackStartFrame()))
        SetPlaybackStartFrame(start, true);
    int const end = view.GetEndFrameRange();
    if (end != other.GetEndFrameRange() ||
        (m_settings != nullptr && end != m_settings->GetPlaybackEndFrame()))
        SetPlaybackEndFrame(end, true);
}

void TL_VelmarTimeline::SetCurrentFrame(int frame, bool notify)
{
    m_tracksView->SetCurrentFrame(frame, true);
    m_extraTracksView->SetCurrentFrame(frame, true);
    if (!notify || m_set == nullptr || frame == AS_GlobalCellIteratorObservable.GetCurrentFrame())
        return;
    AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
    AS_CellIteratorObserverData moved(AS_CellIteratorObserverData::ePositionMoved);
    moved.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(this, moved);
    m_sound.FrameChange(frame);
}

void TL_VelmarTimeline::UpdateViews()
{
    m_updatePending = false;
    // The rebuild tells the list's listeners, this window among them: that needs no second pass.
    m_updating = true;
    if (m_list.IsMarkedForUpdate())
        m_list.Update(m_restore);
    m_updating = false;
    m_restore = true;
    m_tracksView->UpdateExtents();
    m_extraTracksView->UpdateExtents();
    m_layersView->Invalidate();
    m_tracksView->Invalidate();
    m_extraTracksView->Invalidate();
}

void TL_VelmarTimeline::ScheduleUpdate(bool restore)
{
    m_restore = m_restore && restore;
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] { UpdateViews(); });
}

void TL_VelmarTimeline::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& update)
{
    // The notice that precedes a current-scene change: the change itself follows.
    if (update.m_kind == 6)
        return;
    m_list.OnUpdateDopeSheet(update);
    if (ChangesSound(update))
        m_sound.SoundMayHaveChanged();
    bool const sceneChange =
        update.m_category == 0 && update.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged;
    if (sceneChange)
    {
        // A new scene: no solo, no selection, the rows from the top.
        m_list.ClearInternalLayers();
        m_list.SetSelection(TL_Selection());
        m_list.SetSoloMode(false);
        m_list.MarkForUpdate(true);
        m_layersView->SetYScrollPosition(0, false);
        m_tracksView->SetYScrollPosition(0, false);
        m_extraTracksView->SetYScrollPosition(0, false);
    }
    ScheduleUpdate(!sceneChange);
}

void TL_VelmarTimeline::OnUpdateCellIterator(AS_CellIteratorObserverData const& update)
{
    int const kind = static_cast<int>(update.m_state);
    bool const follows = kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 6;
    if (m_list.IsNotifyingCellIterator() || follows)
        for (TL_TracksView* view : {m_tracksView.get(), m_extraTracksView.get()})
            view->SetCurrentFrame(AS_GlobalCellIteratorObservable.GetCurrentFrame(), true);
    // The list restoring its selection moves the current cell without the user: no sound for that.
    if (follows && !m_list.IsNotifyingCellIterator() && m_set != nullptr)
        m_sound.FrameChange(AS_GlobalCellIteratorObservable.GetCurrentFrame());
}

int TL_VelmarTimeline::FrameRate() const
{
    return m_set != nullptr ? m_set->GetFrameRate() : 1;
}

bool TL_VelmarTimeline::ChangesSound(AS_DopeSheetUpdateData const& update)
{
    int const c = update.m_category;
    int const k = update.m_kind;
    // Beside the scene, settings, timing and level changes, an edit of a sound level and the removal of a
    // list of levels touch the sound as well.
    using Data = AS_DopeSheetUpdateData;
    return c == Data::eScene || c == Data::eAnimationSettings ||
           (c == Data::eTimingCategory && (k == Data::eTiming || k == Data::eCellsRemoved)) ||
           (c == Data::eLevel &&
            (k == Data::eLevelRemoved || k == Data::eLevelNoteOrVisibility || k == Data::eSoundLevelChanged ||
             k == Data::eLevelsAdded || k == Data::eLevelsCreated || k == Data::eLevelsRemoved)) ||
           k == Data::eLevelsRemoved;
}

void TL_VelmarTimeline::OnNotified(TL_Notifier*, int)
{
    if (!m_updating)
        ScheduleUpdate(true);
}

void TL_VelmarTimeline::cut()
{
    if (m_handler != nullptr)
        m_handler->OnCut();
}

void TL_VelmarTimeline::updateCut(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateCut(ui);
    else
        ui->SetEnabled(false);
}

void TL_VelmarTimeline::copy()
{
    if (m_handler != nullptr)
        m_handler->OnCopy();
}

void TL_VelmarTimeline::updateCopy(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateCopy(ui);
    else
        ui->SetEnabled(false);
}

void TL_VelmarTimeline::paste()
{
    if (m_handler != nullptr)
        m_handler->OnPaste();
}

void TL_VelmarTimeline::updatePaste(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdatePaste(ui);
    else
        ui->SetEnabled(false);
}

void TL_VelmarTimeline::OnClear()
{
    if (m_handler != nullptr)
        m_handler->OnDelete();
}

void TL_VelmarTimeline::OnUpdateClear(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateDelete(ui);
    else
        ui->SetEnabled(false);
}

void TL_VelmarTimeline::selectAll()
{
    if (m_handler != nullptr)
        m_handler->OnSelectAll();
}

void TL_VelmarTimeline::deselect()
{
    if (m_handler != nullptr)
        m_handler->OnDeselectAll();
}

void TL_VelmarTimeline::updateDeselect(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateDeselectAll(ui);
    else
        ui->SetEnabled(false);
}
