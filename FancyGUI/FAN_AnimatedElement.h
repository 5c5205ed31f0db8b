#pragma once
// A tool button whose face is an animation chosen by its state (normal, on, disabled, hovered, held down, and
// one-shot press and release animations). Every state's image is found from one base image by file-name
// suffixes; a state without its own file gets one generated from another state's image.
#include "FAN_WidgetBuilder.h"

#include <QBuffer>
#include <QFlags>
#include <QMovie>
#include <QPixmap>
#include <QToolButton>

#include <map>

class QLabel;

class FAN_Animation : public QMovie
{
    Q_OBJECT
public:
    FAN_Animation(QObject* parent, const QString& fileName, bool cacheAll, bool replaceAfterEachLoop,
                  int speed);
    FAN_Animation(QIODevice* device, const QByteArray& format, QObject* parent, bool cacheAll,
                  bool replaceAfterEachLoop, int speed);
    bool isRunning() const;
    void ConnectTo(QObject* receiver);
    void Disconnect();
    void stopOnNextLoop();

signals:
    void LoopFinished();
    void NeedsReplacement();

public slots:
    void OnFrameChanged(int frame);

private:
    void setUp(bool cacheAll, int speed);
    bool m_replaceAfterEachLoop;
    int m_lastFrame = 0;
    bool m_stopRequested = false;
};

class FAN_InterativeAnimatedElement : public QToolButton
{
    Q_OBJECT
public:
    enum ElementStateBit
    {
        Normal = 0,
        On = 1,
        Disabled = 2,
        MouseOver = 4,
        MouseDown = 8,
        MousePress = 16,
        MouseRelease = 32
    };
    Q_DECLARE_FLAGS(ElementState, ElementStateBit)

    using Generator = QPixmap (FAN_InterativeAnimatedElement::*)(const QPixmap&);
    struct StateInfo
    {
        QString name;
        QString suffix;
        unsigned priority = 0;
        bool replaceAfterEachLoop = false;
        FAN_Animation* animation = nullptr;
        QPixmap textImage;
        Generator generator = nullptr;
        int fallback = 0;
    };

    FAN_InterativeAnimatedElement(QWidget* parent = nullptr, const char* name = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
    ~FAN_InterativeAnimatedElement() override;

    void setBaseImagePath(const QString& path, bool cacheAll, int speed, bool generateTextImages);
    void setShowLabel(bool show);
    void setUseTextImage(bool use);
    void overWriteActionText(const QString& text);
    bool haveValidAnimationFor(int state) const;
    bool haveValidTextImageFor(int state) const;
    int selectPriorityElementState();
    void ChangeCurrentAnimation(int state);
    void setIsButton(bool isButton) { m_isButton = isButton; }
    void setUrl(const QString& url) { m_url = url; }
    FAN_Animation* currentAnimation() const { return m_current; }
    FAN_Animation* animationFor(int state) const;
    QLabel* imageLabel() const { return m_imageLabel; }
    QLabel* textLabel() const { return m_textLabel; }

    static QString RemoveParenthesis(const QString& text);
    QPixmap generateNormalOnImage(const QPixmap& source);
    QPixmap generateDisabledImage(const QPixmap& source);
    QPixmap generateMouseOverImage(const QPixmap& source);
    QPixmap generateMouseDownImage(const QPixmap& source);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void OnCurrentMovieLoopFinished();
    void OnCurrentMovieNeedsReplacement();
    void OnToggle(bool on);
    void OnClicked(bool checked);
    void ReselectCurrentMovie();
    void ReselectCurrentMovieOnNextLoop();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void requestReselection();
    std::map<int, int> m_choices;
    ElementState m_persistent;
    ElementState m_oneShot;
    std::map<int, StateInfo> m_states;
    bool m_isButton = false;
    FAN_Animation* m_current = nullptr;
    QLabel* m_textLabel = nullptr;
    QLabel* m_imageLabel = nullptr;
    QString m_actionText;
    bool m_useTextImage = false;
    QString m_url;
};

class FAN_InterativeAnimatedElementBuilder : public FAN_WidgetBuilder
{
public:
    void polish(QWidget* widget) const override;

protected:
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* owner, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};
