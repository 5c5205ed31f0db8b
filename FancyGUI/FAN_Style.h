#pragma once
// Looks for built widgets made of nine-slice frame images, arrow and handle images and colours, read from the
// resource file "styles.xml". The factory keeps one prototype per name (names ignore case) and hands every
// widget its own copy.
#include <QColor>
#include <QCommonStyle>
#include <QPixmap>
#include <QString>

#include <map>
#include <memory>

class FAN_Style : public QCommonStyle
{
public:
    FAN_Style(const QString& topLeft, const QString& top, const QString& topRight, const QString& left,
              const QString& right, const QString& bottomLeft, const QString& bottom,
              const QString& bottomRight, const QString& up, const QString& down, const QString& mask,
              const QString& fillColor, const QString& fillColorAlt, const QString& textColor,
              const QString& textColorAlt);
    explicit FAN_Style(FAN_Style* other);
    ~FAN_Style() override;

    void addAttribute(const QString& name, const QString& value);
    void addImageAttribute(const QString& name, QPixmap* image);
    QString attribute(const QString& name, const QString& defaultValue) const;
    const QPixmap* imageAttribute(const QString& name) const;

    QColor fillColor(bool alt) const;
    QColor textColor(bool alt) const;
    int leftMargin() const;
    int topMargin() const;
    int margin() const;
    int minWidth(bool withSides) const;
    int minHeight(bool withSides) const;
    int offset() const;
    void drawFrame(QPainter* painter, const QRect& r, const QColor& fill) const;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;

private:
    enum Image
    {
        TopLeft,
        Top,
        TopRight,
        Left,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        Up,
        Down,
        Mask,
        ImageCount
    };
    QPixmap m_images[ImageCount];
    QColor m_fillColor, m_fillColorAlt, m_textColor, m_textColorAlt;
    std::map<QString, QString> m_attributes;
    std::map<QString, std::unique_ptr<QPixmap>> m_imageAttributes;
};

class FAN_StyleFactory
{
public:
    // A new copy of the named style owned by the caller; none for a null or unknown name. The first request
    // loads the resource "styles.xml".
    static FAN_Style* getStyle(const QString& name);
    // Reads a styles file; false when it cannot be read or is not well-formed. Image names are resolved
    // against the file's own folder.
    static bool loadStyles(const QString& path);
    // Forgets the styles so that the next request reads the file again; copies handed out stay valid.
    static void Reset();

private:
    static std::map<QString, std::unique_ptr<FAN_Style>> _styles;
    static bool _init;
};
