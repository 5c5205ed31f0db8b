#pragma once
// The clickable parts of the start page: a file label (an icon and a caption shortened with "..." to fit,
// underlined under the mouse), a column of such labels with an optional browse entry, and a picture button
// that opens a web address.
#include "PL_FileSpec.h"
#include "SU_Tutorial.h"
#include "UT_String.h"

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>

#include <list>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class SU_FileLabelWidget : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SU_FileLabelWidget(QWidget* parent);

    void Initialize(int number, UT_String const& caption, UT_String const& tooltip,
                    UT_String const& statusTip, QPixmap const* icon);
    void Initialize(SU_Tutorial const& entry);

    int number() const { return m_number; }
    UT_String const& caption() const { return m_caption; }
    // The caption as shown, shortened to the available width.
    QString shownText() const;
    QFont const& currentFont() const;

signals:
    void Clicked(int number);

public slots:
    void OnLabelClicked(bool checked);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number = 0;
    UT_String m_caption;
    QLabel* m_icon;
    QLabel* m_text;
    QFont m_normal;
    QFont m_hover;
    QFont m_pressed;
    QHBoxLayout* m_layout = nullptr;
};

class SU_FileListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SU_FileListWidget(QWidget* parent);
    ~SU_FileListWidget() override;

    void InitializeContents(std::list<SU_Tutorial> const& entries, UT_String const& browseCaption,
                            PL_FileSpec const& browseFolder, int maxCount);
    // The held selection, handed out once.
    bool GetSelectedFile(SU_Tutorial& file);
    void ClearPresentationFileList();

    std::vector<SU_FileLabelWidget*> const& labels() const { return m_labels; }
    SU_FileLabelWidget* browseLabel() const { return m_browse; }

signals:
    void FileSelected();

public slots:
    void OnFileSelected(int number);
    void OpenBrowseDlg();

protected:
    // The open-file dialog: the chosen path, or an empty text when the user cancelled.
    virtual QString AskForFile(QString const& folder, QString const& filter);

private:
    std::list<SU_Tutorial> m_entries;
    std::vector<SU_FileLabelWidget*> m_labels;
    SU_FileLabelWidget* m_browse = nullptr;
    PL_FileSpec m_browseFolder;
    QVBoxLayout* m_layout = nullptr;
    std::unique_ptr<SU_Tutorial> m_selection;
};

class SU_WebButtonWidget : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SU_WebButtonWidget(QWidget* parent);

    void Initialize(QPixmap const& normal, QPixmap const& hover, UT_String const& caption,
                    UT_String const& address);
    QPixmap shownPicture() const;

public slots:
    void OnButtonClicked(bool checked);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    UT_String m_address;
    QPixmap m_normal;
    QPixmap m_hover;
    QLabel* m_picture;
};

// Opens a link of the start page in the browser, through the application's rule for links.
void SU_OpenWebAddress(QString const& address);
