#pragma once
#include <QImage>
#include <QRandomGenerator>
#include <QString>

// A photo as a camera makes it: 4000 x 3000 with fine detail, so that its JPEG takes 3 to 4 MB. `muster` shifts
// the squares, `saat` seeds the noise, so photos differ.
inline void kameraFotoSchreiben(const QString& datei, int muster, quint32 saat) {
    QImage img(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rnd(saat);
    for (int y = 0; y < img.height(); ++y) {
        auto* z = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = (x / 40 + y / 40 + muster) % 2 ? 160 : 90;
            const int n = int(rnd.bounded(70));
            z[x] = qRgb(g + n / 2, g - 20 + n, 60 + n);
        }
    }
    img.save(datei, "JPG", 72);
}
