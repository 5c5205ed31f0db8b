#pragma once
// A combo box whose drop-down list shows plain text entries, then a separator
// and one clickable row per action; picking an action row runs the action and
// closes the list.
#include "WUComboBox.h"

#include <QListWidget>
#include <QStringList>
#include <list>

class GUT_Action;
class QLabel;

class GUT_ActionComboBoxListView : public QListWidget
{
    Q_OBJECT
public:
    GUT_ActionComboBoxListView(QWidget* parent = nullptr, char const* name = nullptr);

    void SetItemsList(QStringList const& texts);
    void SetActionsList(std::list<GUT_Action*> const& actions);
    void addNormalItem(QString const& text);
    void UnloadActions();
    void AddSeparator();
    int PlainCount() const { return static_cast<int>(m_texts.size()); }

signals:
    void actionActivated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    void AddActionRows();

    QStringList m_texts;
    std::list<GUT_Action*> m_actions;
};

// The label of an action row: the action's icon and text.
class GUT_ActionRowLabel : public QWidget
{
    Q_OBJECT
public:
    GUT_ActionRowLabel(QWidget* parent, int index, QString const& text, QString const& toolTip,
                       QString const& statusTip, QPixmap const& pixmap);

signals:
    void Clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_index;
};

class GUT_ActionComboBoxItem : public QWidget
{
    Q_OBJECT
public:
    enum elemType
    {
        elemAction = 0,
        elemSeparator = 1
    };

    GUT_ActionComboBoxItem(QWidget* parent, elemType kind, QString const& text, GUT_Action* action);
    void FinishCreate();
    GUT_Action* GetAction() const { return m_action; }

signals:
    void actionActivated();

public slots:
    void OnToggleAction(int);
    void OnToggleAction();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    elemType m_kind;
    GUT_Action* m_action;
    GUT_ActionRowLabel* m_label = nullptr;
    bool m_hovered = false;
};

class GUT_ActionComboBox : public WUComboBox
{
    Q_OBJECT
public:
    explicit GUT_ActionComboBox(QWidget* parent = nullptr);

    void SetItemsList(QStringList const& texts);
    void SetActionsList(std::list<GUT_Action*> const& actions);
    void addNormalItem(QString const& text);
    // The number of plain text entries.
    int itemCount() const;

public slots:
    void OnActionSelected();

private:
    GUT_ActionComboBoxListView* ListView() const;
};
