// The eight mouth shapes drawn on a 96-unit square, scaled to each output size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace
{

QColor const kLips(178, 64, 72);
QColor const kInside(70, 20, 28);
QColor const kTeeth(250, 250, 245);
QColor const kTongue(214, 96, 104);

// A mouth opening of the given width and height around the centre, lips drawn around it.
void OpenMouth(QPainter& p, double width, double height, bool upperTeeth, bool lowerTeeth, bool tongue)
{
    QRectF const opening(48 - width / 2, 50 - height / 2, width, height);
    p.setPen(QPen(kLips, 7));
    p.setBrush(kInside);
    p.drawEllipse(opening);
    p.save();
    QPainterPath clip;
    clip.addEllipse(opening.adjusted(3, 3, -3, -3));
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    if (tongue)
    {
        p.setBrush(kTongue);
        p.drawEllipse(QRectF(48 - width / 3, opening.bottom() - height / 3, 2 * width / 3, height / 2));
    }
    p.setBrush(kTeeth);
    if (upperTeeth)
        p.drawRect(QRectF(opening.left(), opening.top(), width, std::max(6.0, height / 4)));
    if (lowerTeeth)
        p.drawRect(
            QRectF(opening.left(), opening.bottom() - std::max(5.0, height / 5), width, height / 5 + 5));
    p.restore();
}

void DrawMouth(QPainter& p, char shape)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (shape)
    {
    case 'A': // lips closed
        p.setPen(QPen(kLips, 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 50), QPointF(72, 50));
        break;
    case 'B': // slightly open, teeth together
        OpenMouth(p, 56, 18, true, true, false);
        break;
    case 'C': // open, relaxed
        OpenMouth(p, 54, 32, true, false, true);
        break;
    case 'D': // wide open
        OpenMouth(p, 60, 52, true, false, true);
        break;
    case 'E': // slightly rounded
        OpenMouth(p, 38, 34, false, false, true);
        break;
    case 'F': // puckered
        OpenMouth(p, 22, 20, false, false, false);
        break;
    case 'G': // upper teeth on the lower lip
        p.setPen(QPen(kLips, 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(26, 58), QPointF(70, 58));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(kTeeth);
        p.drawRect(QRectF(32, 42, 32, 13));
        break;
    default: // rest
        p.setPen(QPen(kLips, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(26, 36, 44, 20), 200 * 16, 140 * 16);
        break;
    }
}

bool Save(char shape, int side, QString const& file)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(side / 96.0, side / 96.0);
    DrawMouth(painter, shape);
    painter.end();
    return image.save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: MouthArt <Resources folder>\n");
        return 2;
    }
    QString const folder = QString::fromLocal8Bit(argv[1]) + "/icons/LipSyncLib";
    QDir().mkpath(folder);
    bool ok = true;
    for (char shape : {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'X'})
    {
        QString const base = folder + "/Mouth" + QLatin1Char(shape);
        ok &= Save(shape, 24, base + "_small.png");
        ok &= Save(shape, 96, base + "_big.png");
    }
    return ok ? 0 : 1;
}
