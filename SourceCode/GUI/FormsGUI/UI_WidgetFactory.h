#pragma once
// The form loader: Qt's QUiLoader, creating the program's own widget classes where a form names them,
// replacing every standard line edit and spin box by the program's fields, localising the help texts (which
// forms hold as string ids), and letting the XML widget builder finish the animated elements and colour
// swatches of the form. One factory serves one load.
#include <QString>
#include <QUiLoader>
#include <functional>

class QIODevice;
class QWidget;
class UI_Accelerators;

class UI_WidgetFactory : public QUiLoader
{
    Q_OBJECT
public:
    // Makes one widget of a class a form names: parent and object name.
    using Creator = std::function<QWidget*(QWidget* parent, QString const& name)>;

    // The action registry whose actions the loaded form's elements bind to; may be null.
    explicit UI_WidgetFactory(UI_Accelerators const* registry = nullptr);
    ~UI_WidgetFactory() override;

    // The form's top-level widget, or null when no form can be built from the device (opened for reading
    // when it is not open).
    QWidget* load(QIODevice* device, QWidget* parent = nullptr);
    QWidget* createWidget(QString const& className, QWidget* parent = nullptr,
                          QString const& name = QString()) override;

    // Lets a higher library make its own widget class when a form names it. A name registered first keeps
    // its creator. The built-in names cannot be replaced.
    static void RegisterCreator(QString const& className, Creator creator);

private:
    void HookUsedActions();

    UI_Accelerators const* m_registry;
};
