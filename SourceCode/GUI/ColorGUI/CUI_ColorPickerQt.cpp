#include "CUI_ColorPickerQt.h"

#include "CUI_GradientView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CUI_ColorPickerInterf* CUI_ColorPickerInterf::CreateUI(CUI_ColorPickerCtrl* controller)
{
    return new CUI_ColorPickerQt(controller);
}

CUI_ColorPickerWindow::CUI_ColorPickerWindow(CUI_ColorPickerQt* owner)
    : QWidget(nullptr, Qt::Tool), m_owner(owner)
{
    setObjectName(QStringLiteral("CUI_ColorPicker"));
    setWindowTitle(QCoreApplication::translate("CUI_ColorPicker", "Colours"));
}

void CUI_ColorPickerWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        m_owner->WindowClosing();
}

CUI_ColorPickerQt::CUI_ColorPickerQt(CUI_ColorPickerCtrl* controller) : m_ctrl(controller)
{
    auto const tr = [](char const* text) { return QCoreApplication::translate("CUI_ColorPanel", text); };
    m_window = new CUI_ColorPickerWindow(this);
    auto* box = new QVBoxLayout(m_window);
    box->setContentsMargins(6, 6, 6, 6);

    m_dialog = new QColorDialog(m_window);
    m_dialog->setWindowFlags(Qt::Widget);
    m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    box->addWidget(m_dialog);
    connect(m_dialog, &QColorDialog::currentColorChanged, this, &CUI_ColorPickerQt::onColorChange);

    m_extraPanel = new QWidget(m_window);
    m_extraPanel->setObjectName(QStringLiteral("CUI_ColorPanel"));
    auto* grid = new QGridLayout(m_extraPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_colorType = new QCheckBox(tr("Gradient"), m_extraPanel);
    m_colorType->setObjectName(QStringLiteral("m_colorType"));
    auto* linear = new QRadioButton(tr("Linear"), m_extraPanel);
    linear->setObjectName(QStringLiteral("linearGradient"));
    auto* radial = new QRadioButton(tr("Radial"), m_extraPanel);
    radial->setObjectName(QStringLiteral("radialGradient"));
    m_gradientType = new QButtonGroup(m_extraPanel);
    m_gradientType->addButton(linear, 0);
    m_gradientType->addButton(radial, 1);
    linear->setChecked(true);
    m_colorRectView = new CUI_ColorRectView(m_extraPanel, this);
    m_colorRectView->setObjectName(QStringLiteral("m_colorRectView"));
    m_gradientView = new CUI_GradientView(m_extraPanel, this);
    m_gradientView->setObjectName(QStringLiteral("m_gradientView"));
    // The name the client gave travels back with every colour; the field only shows it.
    m_colorName = new QLineEdit(m_extraPanel);
    m_colorName->setObjectName(QStringLiteral("m_colorName"));
    m_colorName->setReadOnly(true);
    m_deformable = new QCheckBox(tr("Deformable"), m_extraPanel);
    m_deformable->setObjectName(QStringLiteral("m_deformable"));

    auto* types = new QHBoxLayout();
    types->addWidget(m_colorType);
    types->addWidget(linear);
    types->addWidget(radial);
    types->addStretch(1);
    grid->addLayout(types, 0, 0, 1, 2);
    grid->addWidget(m_colorRectView, 1, 0);
    grid->addWidget(m_gradientView, 1, 1);
    grid->addWidget(new QLabel(tr("Name:"), m_extraPanel), 2, 0);
    grid->addWidget(m_colorName, 2, 1);
    grid->addWidget(m_deformable, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    box->addWidget(m_extraPanel);
    // Detached until a client that accepts gradients takes the picker.
    m_extraPanel->hide();
    m_dialog->setOption(QColorDialog::ShowAlphaChannel, false);

    connect(m_colorType, &QCheckBox::clicked, this, &CUI_ColorPickerQt::onGradientChange);
    connect(m_gradientType, &QButtonGroup::idClicked, this, [this](int) { onGradientTypeChange(); });
    connect(m_deformable, &QCheckBox::clicked, this, &CUI_ColorPickerQt::onDeformableChange);
}

CUI_ColorPickerQt::~CUI_ColorPickerQt()
{
    if (CUI_ColorPickerCtrl* controller = m_ctrl)
    {
        m_ctrl = nullptr;
        controller->InterfaceDeleted();
        delete controller;
    }
    delete m_window;
}

void CUI_ColorPickerQt::SetCurrentColor(CM_SingleVersionColor const& colour, bool gradient)
{
    m_name = colour.GetColor().GetName();
    m_color = colour.GetRgba();
    m_updating = true;
    bool const deformable = GetDeformable();
    m_dialog->setCurrentColor(QColor(m_color.r, m_color.g, m_color.b, m_color.a));
    m_colorType->setChecked(gradient);
    m_colorRectView->SetEnabled(gradient);
    m_gradientView->SetEnabled(gradient);
    for (QAbstractButton* button : m_gradientType->buttons())
        button->setEnabled(gradient);
    m_colorName->setText(m_name.ToQString());
    m_deformable->setChecked(deformable);
    m_deformable->setVisible(gradient);
    m_updating = false;
}

void CUI_ColorPickerQt::Enable(bool enable)
{
    if (!enable)
        Hide();
}

void CUI_ColorPickerQt::EnableGradientAndName(bool want)
{
    if (want == m_wantGradient)
        return;
    m_extraPanel->setVisible(want);
    m_dialog->setOption(QColorDialog::ShowAlphaChannel, want);
    m_wantGradient = want;
}

void CUI_ColorPickerQt::Show()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void CUI_ColorPickerQt::Hide()
{
    if (m_window->isVisible())
        m_window->close();
}

void CUI_ColorPickerQt::RedrawGradient()
{
    int const row = GetColorType() == eRadialGradient ? 1 : 0;
    if (QAbstractButton* button = m_gradientType->button(row))
        button->setChecked(true);
    m_colorRectView->update();
    m_gradientView->update();
}

void CUI_ColorPickerQt::OnGradient(bool on)
{
    if (m_ctrl)
        m_ctrl->OnGradient(on);
}

void CUI_ColorPickerQt::OnDeformable(bool on)
{
    if (m_ctrl)
        m_ctrl->SetDeformable(on);
}

bool CUI_ColorPickerQt::GetDeformable() const
{
    return m_ctrl && m_ctrl->GetDeformable();
}

CM_SingleVersionColor* CUI_ColorPickerQt::GetGrad() const
{
    return m_ctrl ? m_ctrl->GetGradient() : nullptr;
}

CM_Color::enColorType CUI_ColorPickerQt::GetColorType() const
{
    return m_ctrl ? m_ctrl->GetColorType() : eSolidColor;
}

int CUI_ColorPickerQt::GetSelectedMarkerID() const
{
    return m_ctrl ? m_ctrl->GetSelectedMarkerID() : -1;
}

void CUI_ColorPickerQt::SetSelectedMarker(int id)
{
    if (m_ctrl)
        m_ctrl->SetSelectedMarker(id);
}

void CUI_ColorPickerQt::GetSelectedGradientData(CM_GradientData& marker) const
{
    if (m_ctrl)
        m_ctrl->GetSelectedGradientData(marker);
}

void CUI_ColorPickerQt::NotifyCtrl()
{
    if (m_updating || !m_ctrl)
        return;
    m_ctrl->OnColorChange(CUI_MakeSolidColor(m_name, m_color));
}

void CUI_ColorPickerQt::WindowClosing()
{
    if (m_ctrl)
        m_ctrl->OnWindowClosed();
}

void CUI_ColorPickerQt::onColorChange(QColor const& colour)
{
    m_color = CM_Rgba(static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
                      static_cast<unsigned char>(colour.blue()), static_cast<unsigned char>(colour.alpha()));
    NotifyCtrl();
}

void CUI_ColorPickerQt::onGradientChange(bool on)
{
    OnGradient(on);
    m_colorRectView->SetEnabled(on);
    m_gradientView->SetEnabled(on);
    for (QAbstractButton* button : m_gradientType->buttons())
        button->setEnabled(on);
    m_deformable->setVisible(on);
    NotifyCtrl();
}

void CUI_ColorPickerQt::onGradientTypeChange()
{
    if (CM_SingleVersionColor* gradient = GetGrad())
        gradient->GetColor().ChangeColorType(m_gradientType->checkedId() == 0 ? eLinearGradient
                                                                              : eRadialGradient);
    NotifyCtrl();
    m_gradientView->update();
    m_colorRectView->update();
}

void CUI_ColorPickerQt::onDeformableChange(bool on)
{
    OnDeformable(on);
}
