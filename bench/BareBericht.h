#pragma once
// The inspection report of one playground written the bare way, as the twin of the report and of the print
// run: one statement for its rows and head data, its photos decoded side by side at their print size
// (QtConcurrent, QImageReader::setScaledSize), each text laid out once, the same bands drawn on the same
// pages with QPdfWriter and QPainter, and for an order its booking in one transaction.
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include "db/Connection.h"

namespace bench {

// The picture files of a folder by name without extension, lower case, read by one scan.
QHash<QString, QString> bildDateien(const QString& ordner);

// A playground's rows read and its photos decoding on other threads: a run reads the next playground this
// way while it writes the current one.
struct BareVorbereitet {
    db::Rows rows;
    QStringList dateien;
    QFuture<QImage> decodiert;
};
BareVorbereitet bareLesen(db::Connection& c, int platz, const QString& auftrag, const QHash<QString, QString>& bilder);
// Writes a report read by bareLesen to `pdf`; the number of pages, 0 when there was nothing or it failed.
int bareSchreiben(BareVorbereitet v, const QString& auftrag, const QHash<QString, QString>& bilder, const QString& pdf);

// Writes the report of playground `platz` (its findings, of order `auftrag` when one is named) to `pdf`;
// the number of pages, 0 when it could not be written.
int bareBericht(db::Connection& c, int platz, const QString& auftrag, const QHash<QString, QString>& bilder, const QString& pdf);

// What the print run books for the report `datei` of playground `platz` in order `auftrag` (order row
// `auftragNr`, customer `kunde`): one transaction. False when it failed.
bool bareBuchen(db::Connection& c, int platz, const QString& auftrag, int auftragNr, int kunde, const QString& datei);

} // namespace bench
