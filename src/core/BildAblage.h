#pragma once
#include "core/DataModule.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <algorithm>

// Where the pictures of a record lie: one rule for storing them and for every report, list and window that
// looks for them. A record's pictures belong to the customer its object belongs to (the object's
// LfdNr_VAKO001), not to whichever customer is active while they are taken or printed.
namespace core {

// `basis` (the picture store or the local picture folder, empty: none) for the pictures of an object of
// customer `kunde`: its subfolder "M" + the customer in tenant mode or when the object has a customer.
inline QString bildOrdnerFuerKunde(const TDataModule01& dm, const QString& basis, int kunde) {
    if (basis.trimmed().isEmpty()) return {};
    if (dm.GlMandSys > 0 || kunde > 0) return basis + QStringLiteral("\\M") + QString::number(std::max(kunde, 0));
    return basis;
}

// The folders a picture of an object of customer `kunde` is looked for in, first found wins: its own
// folder, then where pictures were stored before the rule: the active customer's folder and the store itself.
inline QStringList bildOrdnerSuche(const TDataModule01& dm, const QString& basis, int kunde) {
    QStringList l;
    if (basis.trimmed().isEmpty()) return l;
    const QString aktiv = dm.GlMandSys > 0 || dm.GlLfdNr001 > 0 ? basis + QStringLiteral("\\M") + QString::number(dm.GlLfdNr001) : basis;
    for (const QString& o : {bildOrdnerFuerKunde(dm, basis, kunde), aktiv, basis})
        if (!l.contains(o)) l << o;
    return l;
}

// A folder of those two opened to delete, move or write pictures in: the store (or local folder) as the
// administrator set it up, and its customer subfolder without following links, so that "M1" swapped for a
// link leads nowhere. Any other folder is opened as configured.
inline platform::OffenerOrdner bildOrdnerOeffnen(const TDataModule01& dm, const QString& ordner, bool anlegen = false) {
    for (const QString& basis : {dm.paths.sTableDirPic.trimmed(), dm.paths.sTableDirPic_Lok.trimmed()}) {
        if (basis.isEmpty() || !ordner.startsWith(basis, Qt::CaseInsensitive)) continue;
        const QString rest = ordner.mid(basis.size());
        const bool grenze = basis.endsWith(QLatin1Char('\\')) || basis.endsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\')) ||
                            rest.startsWith(QLatin1Char('/'));
        if (grenze && !rest.isEmpty()) return platform::OffenerOrdner::oeffnen(basis, rest, anlegen);
    }
    return platform::OffenerOrdner::oeffnen(ordner, {}, anlegen);
}

// The picture store and the local picture folder, as configured.
inline QStringList bildAblagen(const TDataModule01& dm) { return {dm.paths.sTableDirPic, dm.paths.sTableDirPic_Lok}; }

// Opens picture file `pfad` (native) for reading: in one of `ablagen` through that folder as opened (its
// subfolders without following links; a link, anything no file and the open database are refused naming
// it). A path made of a stored name is never a file the user chose: one outside the stores is refused
// naming it. `fehler` the refusal, empty when it is just not there.
inline bool bildOeffnen(const QStringList& ablagen, const QString& pfad, QFile& datei, QString* fehler = nullptr) {
    if (pfad.isEmpty()) return false;
    const platform::DateiImOrdner d = platform::dateiAusPfad(ablagen, pfad);
    if (d.gewaehlt) {
        if (fehler) *fehler = QStringLiteral("Das Bild \"%1\" liegt nicht in der Bild-Ablage und wird nicht gelesen.").arg(pfad);
        return false;
    }
    return d.lesen(datei, fehler);
}

// The picture at `pfad` as bildOeffnen reads it; a null image when it is refused or no picture.
inline QImage bildLaden(const TDataModule01& dm, const QString& pfad) {
    QFile f;
    QImage img;
    if (bildOeffnen(bildAblagen(dm), pfad, f)) img.load(&f, nullptr);
    return img;
}

// The stored picture `name` of picture folder `ordner` (bildOrdnerOeffnen): a plain name read through
// the opened folder; a null image when it is none, refused or no picture.
inline QImage bildLaden(const TDataModule01& dm, const QString& ordner, const QString& name) {
    QFile f;
    QImage img;
    if (platform::dateiNameFehler(name).isEmpty() && bildOrdnerOeffnen(dm, ordner).lesen(name, f)) img.load(&f, nullptr);
    return img;
}

// Deletes `name` (a link: the link) of picture folder `ordner` through the opened folder, as a copy in the
// local folder goes: "" when it is gone or was never there, else why it stays.
inline QString bildEntfernen(const TDataModule01& dm, const QString& ordner, const QString& name) {
    const platform::OffenerOrdner o = bildOrdnerOeffnen(dm, ordner);
    QString fehler = o.fehler();
    if (o.ok()) o.entfernen(name, &fehler);
    return fehler;
}

} // namespace core
