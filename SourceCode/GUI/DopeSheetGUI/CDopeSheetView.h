#pragma once
// The exposure-sheet window: a main window holding the grid, the element list and the tool bar, owning the
// controller, and the command target "DopeSheetView" of the exposure sheet's actions.
#include "DS_DopeSheetViewImpl.h"
#include "GUT_PasteRedirector.h"

#include <QMainWindow>

#include <memory>

class GUT_CmdUI;

class CDopeSheetView : public QMainWindow,
                       public GUT_PasteStrategyInterface,
                       public DS_DopeSheetViewImpl::Window
{
    Q_OBJECT
public:
    explicit CDopeSheetView(QWidget* parent);
    // The window around a controller of the caller's.
    CDopeSheetView(QWidget* parent, std::unique_ptr<DS_DopeSheetViewImpl> controller);
    ~CDopeSheetView() override;

    DS_DopeSheetViewImpl* GetController() const { return m_controller.get(); }
    bool IsDoDrag() const;
    void UpdateSelection_deferred(bool force) override;
    QMainWindow* MainWindow() override { return this; }

    // Scenes of the project.
    QString GetSceneName(int index) const;
    int GetCurrentScene() const;
    int GetNumberOfScenes() const;
    void SetCurrentScene(int index);

    // The global next and previous column commands.
    void NextLevel();
    void PreviousLevel();

    bool updatePasteStrategy(GUT_CmdUI* ui) override;
    void pasteStrategy() override;

public slots:
    void copy();
    void cut();
    void paste();
    void updateCopy(GUT_CmdUI* ui);
    void updateCut(GUT_CmdUI* ui);
    void updatePaste(GUT_CmdUI* ui);
    void OnHideZVTListBox();
    void OnUpdateHideZVTListBox(GUT_CmdUI* ui);
    void OnHideStaticLigthTable();
    void OnUpdateHideStaticLigthTable(GUT_CmdUI* ui);
    void OnShowSceneList();
    void OnShowContextMenu();
    void OnTimer();
    void DoUpdateSelection_deferred();

    // The sheet's commands on cells, exposures, elements, sounds and imports.
    void OnEditSound();
    void OnUpdateEditSound(GUT_CmdUI* ui);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StepLevel(bool next);

    std::unique_ptr<DS_DopeSheetViewImpl> m_controller;
    bool m_selectionUpdatePending = false;
    bool m_selectionUpdateForced = false;
};
