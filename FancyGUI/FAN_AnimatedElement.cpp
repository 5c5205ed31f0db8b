#include "FAN_AnimatedElement.h"

#include "FAN_Localizer.h"
#include "FancyGUILogging.h"

#include <QAction>
#include <QActionEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

FAN_Animation::FAN_Animation(QObject* parent, const QString& fileName, bool cacheAll,
                             bool replaceAfterEachLoop, int speed)
    : QMovie(fileName, QByteArray(), parent), m_replaceAfterEachLoop(replaceAfterEachLoop)
{
    setUp(cacheAll, speed);
}

FAN_Animation::FAN_Animation(QIODevice* device, const QByteArray& format, QObject* parent, bool cacheAll,
                             bool replaceAfterEachLoop, int speed)
    : QMovie(device, format, parent), m_replaceAfterEachLoop(replaceAfterEachLoop)
{
    setUp(cacheAll, speed);
}

void FAN_Animation::setUp(bool cacheAll, int speed)
{
    connect(this, &QMovie::frameChanged, this, &FAN_Animation::OnFrameChanged);
    setCacheMode(cacheAll ? QMovie::CacheAll : QMovie::CacheNone);
    // A form that sets no speed hands 0; the player needs a positive one, so that plays at the file's speed.
    setSpeed(speed > 0 ? speed : 100);
}

bool FAN_Animation::isRunning() const
{
    return isValid() && state() == QMovie::Running;
}

void FAN_Animation::ConnectTo(QObject* receiver)
{
    m_lastFrame = -1;
    connect(this, SIGNAL(LoopFinished()), receiver, SLOT(OnCurrentMovieLoopFinished()));
    connect(this, SIGNAL(NeedsReplacement()), receiver, SLOT(OnCurrentMovieNeedsReplacement()));
    connect(this, SIGNAL(finished()), receiver, SLOT(OnCurrentMovieNeedsReplacement()));
}

void FAN_Animation::Disconnect()
{
    disconnect(this, SIGNAL(LoopFinished()), nullptr, nullptr);
    disconnect(this, SIGNAL(NeedsReplacement()), nullptr, nullptr);
    disconnect(this, SIGNAL(finished()), nullptr, nullptr);
    stop();
    m_lastFrame = -1;
}

void FAN_Animation::stopOnNextLoop()
{
    m_stopRequested = true;
    if (!isRunning())
        emit NeedsReplacement();
}

void FAN_Animation::OnFrameChanged(int frame)
{
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    const int count = frameCount();
    if (count > 0 && m_lastFrame == count - 1 && frame == 0)
    {
        if (count == 1)
            setPaused(true);
        emit LoopFinished();
        if (m_replaceAfterEachLoop || m_stopRequested)
            emit NeedsReplacement();
    }
    m_lastFrame = frame;
    busy = false;
}

FAN_InterativeAnimatedElement::FAN_InterativeAnimatedElement(QWidget* parent, const char* name,
                                                             Qt::WindowFlags flags)
    : QToolButton(parent)
{
    if (flags)
        setWindowFlags(windowFlags() | flags);
    setObjectName(QString::fromUtf8(name));
    using E = FAN_InterativeAnimatedElement;
    auto add = [this](int key, const char* stateName, const char* suffix, unsigned priority, bool replace,
                      Generator generator, int fallback)
    {
        StateInfo info;
        info.name = QString::fromLatin1(stateName);
        info.suffix = QString::fromLatin1(suffix);
        info.priority = priority;
        info.replaceAfterEachLoop = replace;
        info.generator = generator;
        info.fallback = fallback;
        m_states[key] = info;
    };
    add(0, "Normal", "", 0, false, nullptr, 0);
    add(1, "Normal-on", "_on", 2, false, &E::generateNormalOnImage, 0);
    add(2, "Disabled", "_disabled", 99, false, &E::generateDisabledImage, 0);
    add(4, "MouseOver", "_over", 1, false, &E::generateMouseOverImage, 0);
    add(5, "MouseOver-on", "_on_over", 6, true, &E::generateMouseOverImage, 1);
    add(8, "MouseDown", "_click", 3, false, &E::generateMouseDownImage, 4);
    add(9, "MouseDown-on", "_on_click", 7, true, &E::generateMouseDownImage, 5);
    add(16, "MousePress", "_press", 4, true, nullptr, 4);
    add(32, "MouseRelease", "_release", 5, true, nullptr, 4);

    m_textLabel = new QLabel(QStringLiteral("NOT SET"), this);
    m_imageLabel = new QLabel(this);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    auto* box = new QVBoxLayout(this);
    box->setSpacing(2);
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch();
    box->addWidget(m_imageLabel, 0, Qt::AlignCenter);
    box->addStretch();
    box->addWidget(m_textLabel, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

FAN_InterativeAnimatedElement::~FAN_InterativeAnimatedElement()
{
    setBaseImagePath(QString(), false, 100, false);
}

FAN_Animation* FAN_InterativeAnimatedElement::animationFor(int state) const
{
    const auto found = m_states.find(state);
    return found == m_states.end() ? nullptr : found->second.animation;
}

void FAN_InterativeAnimatedElement::setBaseImagePath(const QString& path, bool cacheAll, int speed,
                                                     bool generateTextImages)
{
    if (m_current)
        m_current->Disconnect();
    m_current = nullptr;
    if (m_imageLabel)
        m_imageLabel->setMovie(nullptr);
    for (auto& [key, info] : m_states)
    {
        delete info.animation;
        info.animation = nullptr;
        info.textImage = QPixmap();
    }
    if (path.isEmpty())
        return;

    const QString absolute = QFileInfo(path).absoluteFilePath();
    {
        FAN_Animation test(nullptr, absolute, cacheAll, m_states[0].replaceAfterEachLoop, speed);
        if (!test.isValid())
        {
            qCDebug(lcFancyGUI).noquote()
                << "ERROR in FAN_InterativeAnimatedElement::setBaseImagePath: no normal image, file "
                   "not found or bad format ("
                << absolute << ")";
            qCDebug(lcFancyGUI).noquote()
                << "QMovie number of supported file format " << QMovie::supportedFormats().size();
            return;
        }
    }
    const QString base = path.left(path.size() - 4);
    const QString extension = path.right(4);
    const QStringList extensions = {QStringLiteral(".gif"), QStringLiteral(".png"), QStringLiteral(".mng")};

    for (auto& [key, info] : m_states)
    {
        QPixmap textImage(QFileInfo(base + info.suffix + QStringLiteral("_text.png")).absoluteFilePath());
        if (textImage.isNull() && info.generator)
        {
            const int source = haveValidTextImageFor(info.fallback) ? info.fallback : 0;
            if (haveValidTextImageFor(source))
                textImage = generateTextImages ? (this->*info.generator)(m_states[source].textImage)
                                               : m_states[source].textImage;
        }
        QString fileName = base + info.suffix + extension;
        for (int i = 0; !QFileInfo::exists(fileName) && i < extensions.size(); ++i)
            fileName = base + info.suffix + extensions[i];
        auto* animation = new FAN_Animation(this, QFileInfo(fileName).absoluteFilePath(), cacheAll,
                                            info.replaceAfterEachLoop, speed);
        if (!animation->isValid() && info.generator)
        {
            const int source = haveValidAnimationFor(info.fallback) ? info.fallback : 0;
            FAN_Animation* from = m_states[source].animation;
            if (from && from->jumpToFrame(0))
            {
                const QPixmap generated = (this->*info.generator)(from->currentPixmap());
                auto* buffer = new QBuffer(this);
                buffer->open(QIODevice::WriteOnly);
                generated.save(buffer, "png");
                buffer->close();
                buffer->open(QIODevice::ReadOnly);
                delete animation;
                animation =
                    new FAN_Animation(buffer, "png", this, cacheAll, info.replaceAfterEachLoop, speed);
                if (!animation->isValid())
                    qCDebug(lcFancyGUI).noquote()
                        << "ERROR: Cannot generate image [Image = " << QFileInfo(path).fileName()
                        << "], [State = " << info.name << "]";
            }
        }
        if (animation->isValid())
        {
            info.animation = animation;
            info.textImage = textImage;
        }
    }
    ChangeCurrentAnimation(0);
}

void FAN_InterativeAnimatedElement::setShowLabel(bool show)
{
    m_textLabel->setVisible(show);
}

void FAN_InterativeAnimatedElement::setUseTextImage(bool use)
{
    m_useTextImage = use;
    if (use)
        m_textLabel->setText(QString());
    requestReselection();
}

void FAN_InterativeAnimatedElement::overWriteActionText(const QString& text)
{
    m_actionText = RemoveParenthesis(text);
    if (m_textLabel && !m_actionText.isEmpty() && !m_useTextImage)
        m_textLabel->setText(m_actionText);
}

bool FAN_InterativeAnimatedElement::haveValidAnimationFor(int state) const
{
    const auto found = m_states.find(state);
    return found != m_states.end() && found->second.animation && found->second.animation->isValid();
}

bool FAN_InterativeAnimatedElement::haveValidTextImageFor(int state) const
{
    const auto found = m_states.find(state);
    return found != m_states.end() && !found->second.textImage.isNull();
}

int FAN_InterativeAnimatedElement::selectPriorityElementState()
{
    const int combination = int((m_persistent | m_oneShot).toInt());
    if (!m_choices.count(combination))
    {
        int best = 0;
        for (const auto& [key, info] : m_states)
            if (key != 0 && (key & combination) == key && info.priority > m_states[best].priority &&
                haveValidAnimationFor(key))
                best = key;
        m_choices[combination] = best;
    }
    m_oneShot = ElementState();
    return m_choices[combination];
}

void FAN_InterativeAnimatedElement::ChangeCurrentAnimation(int state)
{
    if (!haveValidAnimationFor(state))
    {
        qCDebug(lcFancyGUI).noquote()
            << "WARNING: FAN_InterativeAnimatedElement::ChangeCurrentAnimation : trying to "
               "set a invalid movie ["
            << state << "]";
        return;
    }
    StateInfo& info = m_states[state];
    if (m_useTextImage && !info.textImage.isNull())
        m_textLabel->setPixmap(info.textImage);
    if (info.animation != m_current)
    {
        if (m_current)
            m_current->Disconnect();
        m_current = info.animation;
        m_current->ConnectTo(this);
        m_imageLabel->setMovie(m_current);
        if (!m_current->isRunning())
            m_current->start();
    }
}

void FAN_InterativeAnimatedElement::ReselectCurrentMovie()
{
    ChangeCurrentAnimation(selectPriorityElementState());
}

void FAN_InterativeAnimatedElement::ReselectCurrentMovieOnNextLoop()
{
    if (m_current)
        m_current->stopOnNextLoop();
}

void FAN_InterativeAnimatedElement::requestReselection()
{
    QTimer::singleShot(0, this, &FAN_InterativeAnimatedElement::ReselectCurrentMovie);
}

QString FAN_InterativeAnimatedElement::RemoveParenthesis(const QString& text)
{
    QString result = text;
    while (result.contains(QLatin1Char('(')))
    {
        const qsizetype p = result.indexOf(QLatin1Char('('));
        if (p + 2 < result.size() && result.at(p + 2) == QLatin1Char(')'))
            result.remove(p, result.indexOf(QLatin1Char(')'), p) - p + 1);
        else
            result.remove(p, 1);
    }
    return result;
}

QPixmap FAN_InterativeAnimatedElement::generateNormalOnImage(const QPixmap& source)
{
    return QIcon(source).pixmap(source.size(), QIcon::Selected, QIcon::On);
}

QPixmap FAN_InterativeAnimatedElement::generateDisabledImage(const QPixmap& source)
{
    return QIcon(source).pixmap(source.size(), QIcon::Disabled, QIcon::Off);
}

QPixmap FAN_InterativeAnimatedElement::generateMouseOverImage(const QPixmap& source)
{
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    if (source.width() <= 3)
        return result;
    const QPixmap scaled = source.scaledToWidth(source.width() - 3, Qt::SmoothTransformation);
    QPainter painter(&result);
    painter.drawPixmap((source.width() - scaled.width()) / 2, (source.height() - scaled.height()) / 2,
                       scaled);
    return result;
}

QPixmap FAN_InterativeAnimatedElement::generateMouseDownImage(const QPixmap& source)
{
    return generateMouseOverImage(source);
}

QSize FAN_InterativeAnimatedElement::sizeHint() const
{
    return QWidget::sizeHint();
}

QSize FAN_InterativeAnimatedElement::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize text = m_textLabel->sizeHint();
    const QSize image = m_imageLabel->sizeHint();
    return QSize(margins.left() + margins.right() + std::max(text.width(), image.width()),
                 margins.top() + margins.bottom() + text.height() + image.height());
}

void FAN_InterativeAnimatedElement::OnCurrentMovieLoopFinished() {}

void FAN_InterativeAnimatedElement::OnCurrentMovieNeedsReplacement()
{
    requestReselection();
}

void FAN_InterativeAnimatedElement::OnToggle(bool on)
{
    m_persistent.setFlag(On, on);
    requestReselection();
}

void FAN_InterativeAnimatedElement::OnClicked(bool)
{
    if (!m_url.isEmpty())
        QDesktopServices::openUrl(QUrl(m_url));
}

void FAN_InterativeAnimatedElement::mousePressEvent(QMouseEvent* event)
{
    if (!m_isButton || event->button() != Qt::LeftButton)
        return;
    m_persistent |= MouseDown;
    m_oneShot |= MousePress;
    ReselectCurrentMovie();
    QToolButton::mousePressEvent(event);
}

void FAN_InterativeAnimatedElement::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_isButton || event->button() != Qt::LeftButton)
        return;
    m_persistent &= ~ElementState(MouseDown);
    m_oneShot |= MouseRelease;
    if (m_current && m_current == animationFor(MousePress))
        m_current->stopOnNextLoop();
    else
        ReselectCurrentMovie();
    QToolButton::mouseReleaseEvent(event);
}

void FAN_InterativeAnimatedElement::enterEvent(QEnterEvent* event)
{
    if (m_isButton)
    {
        m_persistent |= MouseOver;
        requestReselection();
    }
    QToolButton::enterEvent(event);
}

void FAN_InterativeAnimatedElement::leaveEvent(QEvent* event)
{
    if (m_isButton)
    {
        m_persistent &= ~ElementState(MouseOver);
        if (m_current)
            m_current->stopOnNextLoop();
    }
    QToolButton::leaveEvent(event);
}

void FAN_InterativeAnimatedElement::paintEvent(QPaintEvent*)
{
    // The face is the labels; the tool button's own bevel and icon are not drawn.
}

void FAN_InterativeAnimatedElement::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    if (event->action() == defaultAction() && m_actionText.isEmpty() && !m_useTextImage && defaultAction())
        m_textLabel->setText(RemoveParenthesis(defaultAction()->iconText()));
}

void FAN_InterativeAnimatedElement::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
    {
        m_persistent.setFlag(Disabled, !isEnabled());
        requestReselection();
    }
    QToolButton::changeEvent(event);
}

QWidget* FAN_InterativeAnimatedElementBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*,
                                                      QWidget* parent, const QString& name, Qt::WindowFlags,
                                                      FAN_Style* style) const
{
    const QString text = FAN_Attribute(element, "text");
    const QString image = FAN_Attribute(element, "image");
    if (text.isNull() && image.isNull())
        return nullptr;
    auto* element_ = new FAN_InterativeAnimatedElement(parent, name.toUtf8().constData());
    setCommonAttributes(element_, element);
    setStyleAttributes(element_, style);
    const QString actionId = FAN_Attribute(element, "action");
    QAction* action = FAN_BuilderFactory::getAction(actionId);
    element_->setCheckable(FAN_IsTrue(FAN_Attribute(element, "toggle")) || (action && action->isCheckable()));
    element_->setAutoRepeat(FAN_IsTrue(FAN_Attribute(element, "autorepeat")));
    const int fixedWidth = FAN_IntAttribute(element, "fixedWidth", 0);
    const int fixedHeight = FAN_IntAttribute(element, "fixedHeight", 0);
    if (fixedWidth != 0)
        element_->setFixedWidth(fixedWidth);
    if (fixedHeight != 0)
        element_->setFixedHeight(fixedHeight);
    element_->setIconSize(element_->size());
    element_->setProperty("overrideText", text);
    element_->setProperty("image", image);
    element_->setProperty("DisabledCacheMovie", FAN_IsTrue(FAN_Attribute(element, "DisabledCacheMovie")));
    element_->setProperty("SpeedPercentage", FAN_IntAttribute(element, "SpeedPercentage", 100));
    for (const char* flag :
         {"EnabledTextImageTransformation", "IsButton", "ShowLabel", "UseTextImage", "ScaledContent"})
        element_->setProperty(flag, FAN_IsTrue(FAN_Attribute(element, flag)));
    for (const char* key : {"action", "url", "slot"})
        element_->setProperty(key, FAN_Attribute(element, key));
    polish(element_);
    return element_;
}

void FAN_InterativeAnimatedElementBuilder::polish(QWidget* widget) const
{
    auto* element = qobject_cast<FAN_InterativeAnimatedElement*>(widget);
    if (!element)
        return;
    FAN_Localizer* localizer = FAN_Localizer::Instance();
    const QString text = localizer->GetString(element->property("overrideText").toString());
    const QString image = localizer->GetResourcePath(element->property("image").toString());
    if (text.isNull() && image.isNull())
        return;
    element->setBaseImagePath(image, !element->property("DisabledCacheMovie").toBool(),
                              element->property("SpeedPercentage").toInt(),
                              element->property("EnabledTextImageTransformation").toBool());
    element->setIsButton(element->property("IsButton").toBool());
    element->setShowLabel(element->property("ShowLabel").toBool());
    element->setUseTextImage(element->property("UseTextImage").toBool());
    element->overWriteActionText(text);
    element->imageLabel()->setScaledContents(element->property("ScaledContent").toBool());
    const QString actionId = element->property("action").toString();
    if (QAction* action = FAN_BuilderFactory::getAction(actionId))
    {
        element->setDefaultAction(action);
        FAN_BuilderFactory::setActionUsed(actionId, element);
    }
    if (element->isCheckable())
        QObject::connect(element, &QAbstractButton::toggled, element,
                         &FAN_InterativeAnimatedElement::OnToggle);
    element->setUrl(element->property("url").toString());
    const QString slot = element->property("slot").toString();
    if (!slot.isEmpty())
        connectSlot(element, SIGNAL(clicked()), element->window(), slot);
    QObject::connect(element, &QAbstractButton::clicked, element, &FAN_InterativeAnimatedElement::OnClicked);
}
