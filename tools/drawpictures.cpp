// drawpictures: draws the pictures that the programs load from the program
// folder and writes them into a folder (default: ./data).
//
//   XX.BMP          odds mark (also the "selected tip" mark of the filter program)
//   xxz.bmp         result mark
//   hand.ico        pointing-hand mouse pointer, 32x32, transparent background
//   varmolaweb.png  window icon of the main program, 64x64
//
// Build by hand, not part of the main build (from the project root):
//   g++ -std=c++20 -fPIC -O2 tools/drawpictures.cpp -o /tmp/drawpictures $(pkg-config --cflags --libs Qt6Gui)
//   /tmp/drawpictures data
// or with CMake (tools/CMakeLists.txt, a project of its own):
//   cmake -S tools -B /tmp/drawpictures-build
//   cmake --build /tmp/drawpictures-build
//   /tmp/drawpictures-build/drawpictures data
//
// The output is fully determined by this file (no fonts, no random numbers).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>

namespace {

// Mark pictures: 16x16, opaque, written as 24-bit BMP. They sit at the left of
// an odds cell (about 53x17 pixels) beside the odds text.
constexpr int kMarkSize = 16;

QImage newOpaque(int size, QColor background)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(background);
    return img;
}

QImage newTransparent(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Odds mark: a bold red diagonal cross on white, with a thin light-red frame so
// the marked cell stands out even when the cross is small on the screen.
QImage drawOddsMark()
{
    QImage img = newOpaque(kMarkSize, QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(240, 170, 170), 1));
    p.drawRect(QRectF(0.5, 0.5, kMarkSize - 1, kMarkSize - 1));

    QPen cross(QColor(200, 0, 0), 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    p.end();
    return img;
}

// Result mark: a filled green disc with a white tick, on a pale green ground,
// so it never looks like the red odds cross.
QImage drawResultMark()
{
    QImage img = newOpaque(kMarkSize, QColor(232, 246, 232));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(20, 110, 40), 1));
    p.setBrush(QColor(40, 160, 70));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));

    QPen tick(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    QPolygonF check;
    check << QPointF(4.8, 8.2) << QPointF(7.0, 10.6) << QPointF(11.4, 5.4);
    p.drawPolyline(check);
    p.end();
    return img;
}

// Hand pointer, 32x32, index finger pointing up, three folded fingers to its
// right, thumb to the lower left, cuff at the bottom.
// Hot spot: the fingertip is pixel (11, 1) (x = 11 from the left, y = 1 from
// the top): the top of the outline of the index finger.
QImage drawHand()
{
    QImage img = newTransparent(32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Integer coordinates below name pixel centres.
    p.translate(0.5, 0.5);

    QPainterPath hand;
    hand.moveTo(9, 3);
    hand.arcTo(QRectF(9, 1, 4, 4), 180, -180); // fingertip, top at (11, 1)
    hand.lineTo(13, 14);
    hand.arcTo(QRectF(13, 12, 4, 4), 180, -180); // middle finger knuckle
    hand.lineTo(17, 15);
    hand.arcTo(QRectF(17, 13, 4, 4), 180, -180); // ring finger knuckle
    hand.lineTo(21, 16);
    hand.arcTo(QRectF(21, 14, 4, 4), 180, -180); // little finger knuckle
    hand.lineTo(25, 22);
    hand.quadTo(25, 25, 22, 27);                  // edge of the palm
    hand.lineTo(11, 27);
    hand.quadTo(8, 26, 6, 23);                    // ball of the thumb
    hand.lineTo(3, 19);
    hand.quadTo(2, 16, 5, 16.5);                  // tip of the thumb
    hand.lineTo(9, 20);
    hand.closeSubpath();

    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);

    // Creases between the folded fingers.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(17, 15), QPointF(17, 18));
    p.drawLine(QPointF(21, 16), QPointF(21, 19));

    // Cuff.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(70, 110, 190));
    p.drawRect(QRectF(11, 27, 11, 3));
    p.end();
    return img;
}

// Window icon: an upright betting coupon with one marked box per event and a
// coin on its corner. Lines lie on pixel centres so that it stays sharp when
// the window manager shrinks it to 32 or 16 pixels.
QImage drawWindowIcon()
{
    constexpr int size = 64;
    QImage img = newTransparent(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF paper(6.5, 2.5, 42, 57);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70)); // shadow
    p.drawRoundedRect(paper.translated(2, 2), 3, 3);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(QColor(255, 250, 232));
    p.drawRoundedRect(paper, 3, 3);

    // Header band with a title bar and a small sun.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 60));
    p.drawRoundedRect(QRectF(7, 3, 41, 12), 2.5, 2.5);
    p.drawRect(QRectF(7, 9, 41, 6)); // square lower corners
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRect(QRectF(11, 7, 20, 3));
    p.setBrush(QColor(245, 200, 40));
    p.drawEllipse(QRectF(37, 5, 7, 7));

    // Four events, three outcome boxes each; one box marked per event.
    const int marked[4] = {0, 2, 1, 0};
    for (int row = 0; row < 4; ++row) {
        const double y = 19.5 + row * 10;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 140, 140));
        p.drawRect(QRectF(10, y + 3.5, 5, 2)); // event line
        for (int col = 0; col < 3; ++col) {
            const QRectF box(18.5 + col * 10, y, 8, 8);
            p.setPen(QPen(QColor(205, 50, 50), 1));
            p.setBrush(Qt::white);
            p.drawRect(box);
            if (col == marked[row]) {
                p.setPen(QPen(QColor(190, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
                const QRectF in = box.adjusted(2, 2, -2, -2);
                p.drawLine(in.topLeft(), in.bottomRight());
                p.drawLine(in.topRight(), in.bottomLeft());
            }
        }
    }

    // Coin in the lower right corner with a rising odds line on it.
    const QRectF coin(41.5, 41.5, 21, 21);
    p.setPen(QPen(QColor(140, 90, 10), 1.2));
    p.setBrush(QColor(245, 190, 40));
    p.drawEllipse(coin);
    p.setPen(QPen(QColor(255, 232, 140), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(coin.adjusted(3, 3, -3, -3));
    p.setPen(QPen(QColor(140, 90, 10), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF rise;
    rise << QPointF(46.5, 56) << QPointF(50.5, 51) << QPointF(53.5, 53.5) << QPointF(57.5, 47);
    p.drawPolyline(rise);
    p.end();
    return img;
}

bool write(const QImage &img, const QDir &dir, const QString &name, const char *format)
{
    const QString path = dir.filePath(name);
    if (!img.save(path, format)) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // No window is shown; the offscreen platform is enough for QPainter.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data");
    QDir dir(outDir);
    if (!dir.exists() && !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "drawpictures: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    // BMP is written 24 bits a pixel from an opaque RGB32 image.
    bool ok = write(drawOddsMark(), dir, QStringLiteral("XX.BMP"), "BMP");
    ok = write(drawResultMark(), dir, QStringLiteral("xxz.bmp"), "BMP") && ok;
    ok = write(drawHand(), dir, QStringLiteral("hand.ico"), "ICO") && ok;
    ok = write(drawWindowIcon(), dir, QStringLiteral("varmolaweb.png"), "PNG") && ok;
    return ok ? 0 : 1;
}
