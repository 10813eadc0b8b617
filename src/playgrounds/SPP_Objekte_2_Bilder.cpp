/*
 * Finds, names, counts and deletes the picture files of a record, and keeps the record's BildNr
 * column in step with the files in the folder. The link between file and record is the file name:
 * a stem with the record number, optionally followed by a running number. Folder lookup starts
 * from the record's customer and may settle on another search folder that already holds its
 * pictures. Adding and deleting both end in the same UPDATE of BildNr, either directly or through
 * one of two checks: one only fills an empty value, the other also replaces a name whose file is
 * gone.
 */
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace playgrounds {

const QString kKeinBild = QStringLiteral("kein Bild");
const QString kKeinBearbeitungsmodus = QStringLiteral("Hinweis:\r\n\r\nSie befinden sich nicht in einem Bearbeitungsmodus");
const QString kWeiteresBildFrage = QStringLiteral(
    "Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Objekt gespeichert!\r\nSoll ein weiteres Bild HINZUGEFÜGT werden?");
const QString kLoeschFrage = QStringLiteral("ACHTUNG:\r\n\r\nSoll das Bild ENDGÜLTIG GELÖSCHT werden?");
const QString kSchildLadeFehler = QStringLiteral(
    "Bild-FEHLER:\r\n\r\nDas Befund-Bild für das Objekt hat einen Fehler und kann nicht geladen werden.");
const QString kThumbnailFehler =
    QStringLiteral("FEHLER <Del_Pic_002>:\r\n\r\nDas Thumbnail zum Objekt konnte nicht gelöscht werden!");
const QString kVerschiebeFehler =
    QStringLiteral("FEHLER <Del_Pic_001>:\r\n\r\nDas Bild konnte nicht in den Ordner \"geloescht\" verschoben werden!");

namespace {
// A thumbnail has the full name of its picture behind this prefix, so S010_12.jpg belongs with
// TH_S010_12.jpg in the same folder.
const QString kThumbPrefix = QStringLiteral("TH_");

// The number of a further picture "<stamm>_<n>.<ext>"; -1 for any other name.
int bildNummer(const QString& stamm, const QString& name) {
    // The underscore is part of the compared head, so for the stem S010_12 the name S010_12_03.jpg
    // gives 3, while S010_12.jpg and S010_123.jpg give -1.
    const QString kopf = stamm + QLatin1Char('_');
    if (!name.startsWith(kopf, Qt::CaseInsensitive)) return -1;
    const QString rest = name.mid(kopf.size()).section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    const int n = rest.toInt(&ok);
    // toInt also accepts a sign, so the first character must be a digit: S010_12_+3.jpg is not a
    // numbered picture.
    return ok && !rest.isEmpty() && rest.front().isDigit() ? n : -1;
}

// The stem must be the whole name or be followed by a dot or underscore. Without that, record 12
// would also claim S010_123.jpg, and deleting or numbering would touch another record's files.
bool gehoertZu(const QString& stamm, const QString& name) {
    return name.compare(stamm, Qt::CaseInsensitive) == 0 || name.startsWith(stamm + QLatin1Char('.'), Qt::CaseInsensitive) ||
           name.startsWith(stamm + QLatin1Char('_'), Qt::CaseInsensitive);
}
} // namespace

// Customer number that decides the picture folder. An unsaved record (number 0 or less) gives 0, a
// negative stored number is raised to 0, and a number without a row falls back on the active
// customer.
int objektKunde(core::TDataModule01& dm, int lfdNr) {
    if (lfdNr <= 0) return 0;
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT LfdNr_VAKO001 FROM ") + core::spp::objectTable(dm) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
        return r ? std::max(r->toInt(QStringLiteral("LfdNr_VAKO001")), 0) : dm.GlLfdNr001;
    } catch (const db::DbError&) {
        return dm.GlLfdNr001;   // unreadable: as the record's pictures were kept before
    }
}

BildOrdnerPaar bildOrdnerDesObjekts(core::TDataModule01& dm, int lfdNr) {
    const int kunde = objektKunde(dm, lfdNr);
    BildOrdnerPaar p{core::bildOrdnerFuerKunde(dm, dm.paths.sTableDirPic, kunde), core::bildOrdnerFuerKunde(dm, dm.paths.sTableDirPic_Lok, kunde)};
    // The customer's own folder wins as soon as it holds one object picture; a record without a
    // number has nothing to search for.
    if (lfdNr <= 0 || !sucheBilder(p.bilder, objektBildStamm(lfdNr)).namen.isEmpty()) return p;
    // pictures stored before by the active customer stay where they are, and new ones join them
    const QStringList suche = core::bildOrdnerSuche(dm, dm.paths.sTableDirPic, kunde);
    const QStringList lokal = core::bildOrdnerSuche(dm, dm.paths.sTableDirPic_Lok, kunde);
    // Starts at 1 because entry 0 is not treated as an alternative. The first later folder with an
    // object picture or a sign picture is taken, so the order of the search list decides.
    for (qsizetype i = 1; i < suche.size(); ++i)
        if (!sucheBilder(suche.at(i), objektBildStamm(lfdNr)).namen.isEmpty() ||
            !schildBilder(suche.at(i), lfdNr).isEmpty()) {
            // The cut goes by length, so it relies on the search folders beginning with
            // sTableDirPic. The remainder is put behind the local root, which keeps both folders
            // of the pair on the same branch.
            const QString zweig = suche.at(i).mid(dm.paths.sTableDirPic.size());   // "" or "\M<n>"
            return {suche.at(i), lokal.isEmpty() ? QString() : dm.paths.sTableDirPic_Lok + zweig};
        }
    return p;
}

// Joins with the separator the folder itself uses, Windows or not, and adds none after an empty
// folder or one that already ends in a separator.
QString bildPfad(const QString& ordner, const QString& name) {
    if (ordner.isEmpty() || ordner.endsWith(QLatin1Char('\\')) || ordner.endsWith(QLatin1Char('/'))) return ordner + name;
    return ordner + (platform::isWindowsPath(ordner) ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

QString objektBildStamm(int lfdNr) { return QStringLiteral("S010_") + QString::number(lfdNr); }
QString schildBildStamm(int lfdNr) { return QStringLiteral("T010_") + QString::number(lfdNr); }
QStringList schildBilder(const QString& ordner, int lfdNr) {
    const QString stamm = schildBildStamm(lfdNr);
    const QString pfad = platform::mapPath(ordner);
    QStringList l;
    if (pfad.isEmpty()) return l;
    // The complete base name must equal the stem, so T010_5.jpg counts but T010_5.alt.jpg does
    // not. Sorting by name makes the first entry, which schildBildDatei returns, predictable.
    for (const QString& n : QDir(pfad).entryList(QDir::Files, QDir::Name))
        if (n.startsWith(stamm + QLatin1Char('.'), Qt::CaseInsensitive) && n.size() > stamm.size() + 1 &&
            QFileInfo(n).completeBaseName().compare(stamm, Qt::CaseInsensitive) == 0 && istAnzeigbar(n))
            l << n;
    return l;
}

// Without a sign picture this still returns a usable name, the stem with .jpg, so a result does
// not prove that the file exists.
QString schildBildDatei(const QString& ordner, int lfdNr) {
    const QStringList l = schildBilder(ordner, lfdNr);
    return l.isEmpty() ? schildBildStamm(lfdNr) + QStringLiteral(".jpg") : l.first();
}

BildListe sucheBilder(const QString& ordner, const QString& stamm) {
    BildListe l;
    core::Find_Picture(ordner, stamm, l.namen, l.erstellt);
    return l;
}

bool istAnzeigbar(const QString& name) {
    const QString ext = QFileInfo(name).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

// The index counts from 0: index 0 of 3 pictures reads "Bild 1 von 3".
QString zaehlerText(int index, int anzahl) {
    if (anzahl <= 0) return kKeinBild;
    return QStringLiteral("Bild ") + QString::number(index + 1) + QStringLiteral(" von ") + QString::number(anzahl);
}

QString naechsterBildName(const QString& ordner, int lfdNr) {
    const QString stamm = objektBildStamm(lfdNr);
    const QString pfad = platform::mapPath(ordner);
    bool vorhanden = false;
    int hoechste = 0;
    // every file of the record counts, not only the ones a list shows
    const QStringList namen = pfad.isEmpty() ? QStringList() : QDir(pfad).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : namen) {
        if (!gehoertZu(stamm, n)) continue;
        vorhanden = true;
        // An unnumbered file yields -1 and leaves the maximum at 0, so the first further picture
        // gets number 1.
        hoechste = std::max(hoechste, bildNummer(stamm, n));
    }
    if (!vorhanden) return stamm;
    const int neu = hoechste + 1;
    return stamm + QLatin1Char('_') + (neu < 10 ? QStringLiteral("0") : QString()) + QString::number(neu);
}

BildImportAufruf bildImportFuer(core::TDataModule01& dm, const ObjektBezug& bezug, QChar imp_art, const QString& zielname) {
    BildImportAufruf a;
    a.u_impart = imp_art;
    a.u_vart = QLatin1Char('K');
    a.u_quellpfad = dm.paths.sTableDirPicImp;
    const BildOrdnerPaar o = bildOrdnerDesObjekts(dm, bezug.lfdNr);
    a.u_zielpfad = o.bilder;
    a.u_ZielPFad2 = o.lokal;
    a.u_TTitel = bezug.istPlatz() ? bezug.platzName : bezug.objektName;
    a.u_zielname = zielname;
    a.u_quelltab = QStringLiteral("VAKO010");
    a.u_quellNr = a.u_lfdnr010 = QString::number(bezug.lfdNr);
    a.u_delete = true;
    return a;
}

core::WriteResult setzeBildNr(core::TDataModule01& dm, int lfdNr, const QString& name) {
    return core::guardWrite([&] {
        dm.db().execute(QStringLiteral("UPDATE ") + core::spp::objectTable(dm) + QStringLiteral(" SET BildNr=? WHERE LfdNr=?"),
                        {name, lfdNr});
        // Reached only when the UPDATE did not throw, so a failed write does not mark the data as
        // modified.
        dm.GlModify = true;
        return core::WriteResult::saved(lfdNr);
    });
}

// Fills BildNr with the first picture found, but only when the column is empty; a stored name
// stays even if its file is gone. Nothing is written when GlExtDBNr is set. Having nothing to do
// counts as saved.
core::WriteResult bildNrAbgleichen(core::TDataModule01& dm, const QString& ordner, int lfdNr) {
    const QString pfad = platform::mapPath(ordner);
    // an unreachable folder says nothing about the pictures
    if (lfdNr <= 0 || pfad.isEmpty() || !QDir(pfad).exists() || !dm.GlExtDBNr.trimmed().isEmpty()) return core::WriteResult::saved(lfdNr);
    QString bildNr;
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT BildNr FROM ") + core::spp::objectTable(dm) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
        if (!r) return core::WriteResult::saved(lfdNr);
        bildNr = r->str(QStringLiteral("BildNr")).trimmed();
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(e);
    }
    if (!bildNr.isEmpty()) return core::WriteResult::saved(lfdNr);
    const QString erstes = sucheBilder(ordner, objektBildStamm(lfdNr)).namen.value(0);
    return erstes.isEmpty() ? core::WriteResult::saved(lfdNr) : setzeBildNr(dm, lfdNr, erstes);
}

// An empty name means no picture was stored. The first picture is written to BildNr directly; for
// a further one the existing BildNr stays, and only an empty one is filled.
core::WriteResult bildUebernommen(core::TDataModule01& dm, int lfdNr, bool hatteBilder, const QString& gespeichert) {
    if (gespeichert.isEmpty()) return core::WriteResult::saved(lfdNr);
    if (!hatteBilder) return setzeBildNr(dm, lfdNr, gespeichert);
    return bildNrAbgleichen(dm, bildOrdnerDesObjekts(dm, lfdNr).bilder, lfdNr);   // an earlier take-over may have been cut off
}

QString geloeschtName(const QString& name, const QDateTime& wann) {
    return wann.toString(QStringLiteral("yyMMddHHmm")) + QLatin1Char('_') + name;
}

// A leftover thumbnail is enough for true, so it can still be deleted after its picture has
// disappeared.
bool loeschenFragt(const QString& ordner, const QString& name) {
    return QFileInfo::exists(platform::mapPath(bildPfad(ordner, name))) ||
           QFileInfo::exists(platform::mapPath(bildPfad(ordner, kThumbPrefix + name)));
}

// The order matters: check the name, open the folder, empty BildNr if this is the last picture,
// move the picture, remove the thumbnail, then settle BildNr. Without a record number only the
// files are handled.
core::WriteResult loescheBild(core::TDataModule01& dm, const QString& ordner, const QString& name, int lfdNr,
                              const QDateTime& wann) {
    const platform::DateiImOrdner bild = platform::dateiImOrdner(ordner, name);
    // A missing folder does not stop the deletion, because BildNr may still have to be emptied for
    // a picture that can no longer be reached.
    if (!bild.ok() && !bild.ordnerFehlt) return core::WriteResult::refused(bild.fehler);
    if (!core::istBildDatei(name)) return core::WriteResult::refused(core::keinBildMeldung(name));
    // from here on the opened folder: the question and the writes below leave time for a swap
    const platform::OffenerOrdner o = core::bildOrdnerOeffnen(dm, ordner);
    const platform::OffenerOrdner::Art art = o.art(name);
    const bool da = art == platform::OffenerOrdner::Art::Datei || art == platform::OffenerOrdner::Art::Link;
    // BildNr is emptied before the last picture goes: cut off in between, the picture is still there
    // and the record names it again when it is next shown
    bool geleert = false;
    if (lfdNr > 0) {
        const BildListe vorher = sucheBilder(ordner, objektBildStamm(lfdNr));
        // No listed picture also counts as the last one, which clears a BildNr that names a
        // vanished file. A single remaining picture with a different name does not count, since it
        // stays behind.
        const bool letztes = vorher.anzahl() == 0 || (vorher.anzahl() == 1 && vorher.namen.first().compare(name, Qt::CaseInsensitive) == 0);
        if (letztes) {
            const core::WriteResult w = setzeBildNr(dm, lfdNr, QString());
            if (!w.ok()) return w;
            geleert = true;
        }
    }
    if (da && !core::inGeloescht(o, name, geloeschtName(name, wann)).ok()) {
        // The picture is still in the folder, so the emptied BildNr is filled again from the files
        // found there.
        if (geleert) bildNrAbgleichen(dm, ordner, lfdNr);
        return core::WriteResult::refused(kVerschiebeFehler);
    }
    // A thumbnail that cannot be removed is only reported; the picture itself is already moved, so
    // the deletion goes on and BildNr is still settled.
    if (bild.ok() && !o.entfernen(kThumbPrefix + name)) platform::MessageService::error(kThumbnailFehler);
    if (lfdNr > 0 && !geleert) return bildNrNachLoeschen(dm, ordner, lfdNr);
    return core::WriteResult::saved(lfdNr);
}

// Moves the object and sign pictures of one record, numbered ones and thumbnails included, and
// leaves the database alone.
void verwaisteBilderWeg(const core::TDataModule01& dm, const QString& ordner, int lfdNr, const QDateTime& wann) {
    const platform::OffenerOrdner o = core::bildOrdnerOeffnen(dm, ordner);
    if (!o.ok()) return;
    const QString s010 = objektBildStamm(lfdNr), t010 = schildBildStamm(lfdNr);
    for (const QString& n : o.eintraege()) {
        // The prefix is cut off only for the comparison; the file is moved under its full name, so
        // a thumbnail keeps its TH_ after the time stamp.
        const QString bild = n.startsWith(kThumbPrefix, Qt::CaseInsensitive) ? n.mid(kThumbPrefix.size()) : n;
        if (gehoertZu(s010, bild) || gehoertZu(t010, bild)) core::inGeloescht(o, n, geloeschtName(n, wann));
    }
}

// Keeps BildNr while its file is still listed. Otherwise it takes the first remaining picture: if
// S010_12.jpg was deleted and S010_12_01.jpg is left, that name is stored. With no picture left,
// value(0) is an empty string and BildNr is emptied.
core::WriteResult bildNrNachLoeschen(core::TDataModule01& dm, const QString& ordner, int lfdNr) {
    const QStringList da = sucheBilder(ordner, objektBildStamm(lfdNr)).namen;
    QString bildNr;
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT BildNr FROM ") + core::spp::objectTable(dm) + QStringLiteral(" WHERE LfdNr=?"),
                                     {lfdNr});
        if (!r) return core::WriteResult::saved(lfdNr);
        bildNr = r->str(QStringLiteral("BildNr")).trimmed();
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(core::datenbankFehler(e));
    }
    for (const QString& n : da)
        if (n.compare(bildNr, Qt::CaseInsensitive) == 0) return core::WriteResult::saved(lfdNr);
    return setzeBildNr(dm, lfdNr, da.value(0));
}

} // namespace playgrounds
