// Draws the application icon at each size it is shipped in and writes the
// PNGs (256 colours) into the folder given as the only argument, with the
// same pictures as one Windows icon file (ferrolist.ico, for the .exe):
//   ferrolist_make_icons app/icons
// The picture: a blue tile holding a channel list, three white rows, and an
// orange dish arc in the top right corner that stands for the satellite side.
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cstdio>
#include <vector>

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

// One image of an icon file: a 32-bit bitmap with alpha (rows bottom up,
// its header counting the height twice for the mask) and the 1-bit mask,
// set where the picture is transparent, each row padded to 4 bytes.
QByteArray IconImage(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const int maskRowBytes = ((size + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    constexpr quint32 kHeaderBytes = 40;
    constexpr quint16 kPlanes = 1, kBitsPerPixel = 32;
    out << kHeaderBytes << qint32(size) << qint32(2 * size) << kPlanes << kBitsPerPixel
        << quint32(0)  // no compression
        << quint32(size * size * 4 + size * maskRowBytes) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, 0);
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), int(row.size()));
    }
    return bytes;
}

// An icon file: its header, one directory entry per image, then the images.
QByteArray IconFile(const std::vector<QImage>& pictures) {
    std::vector<QByteArray> images;
    for (const QImage& picture : pictures) images.push_back(IconImage(picture));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    constexpr quint16 kIconType = 1;
    out << quint16(0) << kIconType << quint16(images.size());
    constexpr quint32 kHeaderBytes = 6, kEntryBytes = 16;
    quint32 offset = kHeaderBytes + kEntryBytes * quint32(images.size());
    for (std::size_t k = 0; k < images.size(); ++k) {
        const int size = pictures[k].width();
        constexpr quint16 kPlanes = 1, kBitsPerPixel = 32;
        out << quint8(size) << quint8(size) << quint8(0) << quint8(0) << kPlanes << kBitsPerPixel
            << quint32(images[k].size()) << offset;
        offset += quint32(images[k].size());
    }
    for (const QByteArray& image : images) out.writeRawData(image.constData(), int(image.size()));
    return bytes;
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
    std::vector<QImage> pictures;
    for (int size : kSizes) {
        const QImage image = DrawIcon(size);
        if (image.colorCount() > kColours) return 1;
        const QString path = folder.filePath(QStringLiteral("ferrolist-%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        pictures.push_back(image);
    }
    QFile icon(folder.filePath(QStringLiteral("ferrolist.ico")));
    const QByteArray bytes = IconFile(pictures);
    if (!icon.open(QIODevice::WriteOnly) || icon.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(icon.fileName()));
        return 1;
    }
    return 0;
}
