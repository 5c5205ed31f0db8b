#pragma once
// Container classes of built widgets (distinct so that built containers can be told from others) and the
// builders of every element that is neither a button nor an animated element.
#include "FAN_WidgetBuilder.h"

#include <QFrame>
#include <QGroupBox>
#include <QListWidget>

class QButtonGroup;

class FAN_QFrame : public QFrame
{
    Q_OBJECT
public:
    FAN_QFrame(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
};

// A group box whose buttons form one button group (exclusive unless told otherwise).
class FAN_QButtonGroup : public QGroupBox
{
    Q_OBJECT
public:
    FAN_QButtonGroup(QWidget* parent, const char* name);
    QButtonGroup* buttons() const { return m_buttons; }
    // Puts every button built inside the group into its button group.
    void collectButtons();

private:
    QButtonGroup* m_buttons;
};

class FAN_QListBox : public QListWidget
{
    Q_OBJECT
public:
    FAN_QListBox(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
};

#define FAN_DECLARE_BUILDER(Class)                                                                           \
    class Class : public FAN_WidgetBuilder                                                                   \
    {                                                                                                        \
    protected:                                                                                               \
        QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* owner, QWidget* parent,   \
                        const QString& name, Qt::WindowFlags flags, FAN_Style* style) const override;        \
    };

FAN_DECLARE_BUILDER(FAN_FrameBuilder)
FAN_DECLARE_BUILDER(FAN_ButtonGroupBuilder)
FAN_DECLARE_BUILDER(FAN_ImageBuilder)
FAN_DECLARE_BUILDER(FAN_TextBuilder)
FAN_DECLARE_BUILDER(FAN_ListViewBuilder)
FAN_DECLARE_BUILDER(FAN_ListBoxBuilder)
FAN_DECLARE_BUILDER(FAN_StackBuilder)
FAN_DECLARE_BUILDER(FAN_TabbarBuilder)
FAN_DECLARE_BUILDER(FAN_SliderBuilder)
FAN_DECLARE_BUILDER(FAN_ComboBoxBuilder)
FAN_DECLARE_BUILDER(FAN_LineEditBuilder)
FAN_DECLARE_BUILDER(FAN_TabWidgetBuilder)
FAN_DECLARE_BUILDER(FAN_ToolBarBuilder)
