// Draws the start-up pictures and writes the scrambled credits list. Usage:
//   StartUpArt <Resources folder> <credits.txt>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace
{
constexpr unsigned char kCreditsMask = 0xA5;

void Title(QPainter& painter, QRect const& box, QString const& text, int pixelSize, QColor const& colour,
           bool bold = true, int flags = Qt::AlignCenter)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags | Qt::TextWordWrap, text);
}

// A soft gradient panel with a few drawn strokes, the studio's look.
QImage Panel(QSize const& size, QColor const& top, QColor const& bottom)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
    {
        QPainterPath stroke;
        int const y = size.height() / 4 + i * size.height() / 5;
        stroke.moveTo(-20, y);
        stroke.cubicTo(size.width() / 3, y - 40, 2 * size.width() / 3, y + 40, size.width() + 20, y - 10);
        painter.drawPath(stroke);
    }
    return image;
}

bool Save(QImage const& image, QString const& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool WriteCredits(QString const& source, QString const& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray out;
    for (QByteArray line : in.readAll().split('\n'))
    {
        if (line.endsWith('\r'))
            line.chop(1);
        line = QString::fromUtf8(line).toLatin1();
        for (char& c : line)
        {
            c = static_cast<char>(static_cast<unsigned char>(c) ^ kCreditsMask);
            // A scrambled byte that reads as a line end would split the line.
            if (c == '\n' || c == '\r')
                return false;
        }
        out += line + '\n';
    }
    while (out.endsWith("\n\n"))
        out.chop(1);
    QFile file(target);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: StartUpArt <Resources folder> <credits.txt>\n");
        return 2;
    }
    QDir const resources(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    QImage about = Panel(QSize(480, 220), QColor(62, 104, 168), QColor(24, 40, 78));
    {
        QPainter painter(&about);
        Title(painter, QRect(0, 60, 480, 60), QStringLiteral("Zorvane Studio"), 44, Qt::white);
        Title(painter, QRect(0, 125, 480, 30), QStringLiteral("2D animation"), 20, QColor(220, 230, 255),
              false);
    }
    ok &= Save(about, resources.filePath(QStringLiteral("about.png")));

    // The start page's background: a header band over a light page.
    QImage header(QSize(640, 460), QImage::Format_ARGB32);
    header.fill(QColor(246, 247, 243));
    {
        QPainter painter(&header);
        painter.drawImage(0, 0, Panel(QSize(640, 64), QColor(74, 122, 190), QColor(40, 66, 120)));
        Title(painter, QRect(20, 0, 600, 64), QStringLiteral("Zorvane Studio"), 28, Qt::white, true,
              Qt::AlignLeft | Qt::AlignVCenter);
    }
    ok &= Save(header, resources.filePath(QStringLiteral("zvs_projectwizard.png")));

    struct Message
    {
        char const* file;
        char const* title;
        char const* body;
        QColor top;
        QColor bottom;
    };
    Message const messages[] = {
        {"wmessage/startpage.png", "Welcome", "Tutorials, samples and news\nabout your studio",
         QColor(90, 150, 90), QColor(40, 90, 50)},
        {"wmessage/quit.png", "See you soon", "Your work is waiting\nfor the next scene",
         QColor(150, 110, 70), QColor(90, 60, 40)},
    };
    for (Message const& message : messages)
    {
        QImage picture = Panel(QSize(220, 300), message.top, message.bottom);
        QPainter painter(&picture);
        Title(painter, QRect(10, 40, 200, 60), QString::fromLatin1(message.title), 26, Qt::white);
        Title(painter, QRect(10, 110, 200, 80), QString::fromLatin1(message.body), 14, QColor(240, 240, 240),
              false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRoundedRect(QRect(40, 230, 140, 34), 8, 8);
        Title(painter, QRect(40, 230, 140, 34), QStringLiteral("Learn more"), 15, message.bottom);
        painter.end();
        ok &= Save(picture, resources.filePath(QString::fromLatin1(message.file)));
    }

    if (!WriteCredits(QString::fromLocal8Bit(argv[2]), resources.filePath(QStringLiteral("credits.bin"))))
    {
        std::fprintf(stderr, "cannot write credits.bin\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
