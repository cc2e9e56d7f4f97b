// Draws the application icon at each size it is shipped in and writes the
// PNGs (256 colours) into the folder given as the only argument:
//   ferrolist_make_icons app/icons
// The picture: a blue tile holding a channel list, three white rows, and an
// orange dish arc in the top right corner that stands for the satellite side.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};
constexpr int kColours = 256;

// The picture is laid out on a grid of 48 units and scaled to each size.
constexpr double kGrid = 48.0;

QImage DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);

    QLinearGradient tile(0, 0, 0, kGrid);
    tile.setColorAt(0.0, QColor(0x2F, 0x80, 0xD8));
    tile.setColorAt(1.0, QColor(0x17, 0x4A, 0x96));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, kGrid - 2, kGrid - 2), 9, 9);

    // Three rows of the list; the middle one selected.
    const QColor row(0xFF, 0xFF, 0xFF);
    const QColor selected(0xFF, 0xB0, 0x30);
    const double rowLeft = 8, rowHeight = 6, rowGap = 5;
    const double widths[] = {26, 32, 22};
    for (int k = 0; k < 3; ++k) {
        const double top = 20 + k * (rowHeight + rowGap);
        p.setBrush(k == 1 ? selected : row);
        p.drawRoundedRect(QRectF(rowLeft, top, widths[k], rowHeight), 2, 2);
    }

    // The dish: a quarter arc with its feed point.
    QPen dish(QColor(0xFF, 0xB0, 0x30), 4.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(dish);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(26, -2, 20, 20), 180 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(row);
    p.drawEllipse(QRectF(35, 6, 6, 6));
    p.end();

    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : kSizes) {
        const QImage image = DrawIcon(size);
        if (image.colorCount() > kColours) return 1;
        const QString path = folder.filePath(QStringLiteral("ferrolist-%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
