// Picture files for the tests, made here: a picture of any size in pixels
// (of one colour, so that even a huge one takes few bytes on the disk).
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// A PNG picture, black or white, whatever the file's name (a program reads
// a picture by its bytes); one bit a pixel, so that making even a huge one
// takes little.
inline bool WritePicture(const QString& path, QSize size, bool dark = true) {
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(dark ? 1 : 0);
    return image.save(path, "PNG");
}
