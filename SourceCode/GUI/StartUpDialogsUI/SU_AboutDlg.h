#pragma once
// The application's about box: the about picture, the template user name and copyright, the product name, the
// build number and a notice, with Credits and Close. Credits opens a pop-up in which the list of credits
// scrolls upwards without end and can be dragged with the mouse.
#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class SU_CreditsPopup;

class SU_AboutDlg : public QDialog
{
    Q_OBJECT
public:
    SU_AboutDlg(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags);

    SU_CreditsPopup* creditsPopup() const { return m_credits; }

    // The version text of the product, a ".", and the build digits.
    static QString GetBuildNumber();
    // The XOR mask of "credits.bin": the writer of the file applies it to every byte of every line.
    static constexpr unsigned char kCreditsMask = 0xA5;

public slots:
    void credits();

private:
    SU_CreditsPopup* m_credits = nullptr;
};

class SU_CreditsPopup : public QWidget
{
    Q_OBJECT
public:
    explicit SU_CreditsPopup(QWidget* parent);

    void Popup();
    void CreatePixmap();
    void CreateBackgroundPixmap();

    QPixmap const& creditsPixmap() const { return m_credits; }
    int offset() const { return m_offset; }
    int step() const { return m_step; }
    QRect const& clipRect() const { return m_clip; }

    // The lines of a scrambled credits file.
    static QStringList ReadCredits(QByteArray const& bytes);

public slots:
    void OnTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_credits;
    QPixmap m_background;
    int m_offset = 0;
    int m_step = 1;
    QRect m_clip;
    bool m_dragging = false;
    int m_lastY = 0;
    QTimer* m_timer = nullptr;
};
