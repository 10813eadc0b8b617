/*
 * Prepares the printed defects list and writes the page lists to csv or xml files. For printing,
 * listenArt picks the kind letter, maengelListe derives titles and file name from the board's
 * choices, and maengelListeCall packs these with the query into a window call. For export,
 * exportDatei names the target, maengelExportSpalten gives the columns of the defects list, and
 * exportiereListe checks the folder before it writes. Both ways take the same sort of query and
 * ORDER BY text, so a list can follow the order shown on the page.
 */
#include "tasks/SPP_Monitoring_Liste.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/GridExport.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"
#include "tasks/SPP_AufgabenLi_Anf.h"
#include "tasks/SPP_Monitoring_TMS.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include "platform/DateiImOrdner.h"
#include <QXmlStreamWriter>

namespace tasks {

const QString kExportFrage =
    QStringLiteral("Daten-Export:\r\n\r\nSoll der Export als \"csv\"- [Ja] oder \"xml\"-Datei [Nein] erstellt werden?");

// The letter steers the title and file name in maengelListe. Choice 3 counts only on the defects
// page, and a page without a list gives a null QChar.
QChar listenArt(int seite, int rgBefund) {
    if (seite == SeiteMaengel) return rgBefund == 3 ? QLatin1Char('F') : QLatin1Char('M');
    if (seite == SeiteBM) return QLatin1Char('B');
    return {};
}

// Sorts by time as plain text: 5 March 2024, 14:07:09 becomes "20240305_140709". It holds no
// colon, which a Windows file name may not contain.
QString dateiZeitstempel(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

// Drops the characters Windows forbids in file names and the control characters below 32, without
// a substitute: "a:b/c" becomes "abc". Umlauts stay.
QString dateiNameOhneSonderzeichen(const QString& name) {
    QString s = name;
    static const QString verboten = QStringLiteral("\\/:*?\"<>|");
    s.removeIf([](QChar c) { return verboten.contains(c) || c.unicode() < 32; });
    return s;
}

// art sets the title and file name, rgBefund the second heading, and rgOrdnungsNr the class named
// in the third. The time comes in as a parameter, so the same input gives the same name.
MaengelListe maengelListe(QChar art, int rgBefund, int rgOrdnungsNr, const QDate& von, const QDate& bis, const QDateTime& jetzt) {
    MaengelListe l;
    l.art = art;
    const QString stempel = dateiZeitstempel(jetzt);
    if (art == QLatin1Char('F')) {
        l.titel = QStringLiteral("Liste \"fragliche Befunde\"");
        l.name = QStringLiteral("fragliche_Befunde_") + stempel;
    } else {
        l.titel = QStringLiteral("Mängel-Liste");
        // the citizen reports' list had no name: its PDF needs one
        l.name = (art == QLatin1Char('B') ? QStringLiteral("Bürger_Meldungen_") : QStringLiteral("Mängel_Liste_")) + stempel;
    }
    l.name = dateiNameOhneSonderzeichen(l.name);
    const QString m = QStringLiteral("Mängel");
    switch (rgBefund) {
    case 1: l.vu2 = m + QStringLiteral(" OHNE Aufgabe"); break;
    case 2: l.vu2 = m + QStringLiteral(" MIT Aufgabe"); break;
    case 3: l.vu2 = QStringLiteral("Ausgabe: \"fragliche Befunde\""); break;
    default: l.vu2 = QStringLiteral("Alle ") + m + QStringLiteral(" (mit und ohne erst. Aufgabe)"); break;
    }
    QString klasse;
    // The list of questionable findings names no defect class, so klasse stays empty and vu3
    // starts with "vom".
    if (rgBefund != 3) {
        switch (rgOrdnungsNr) {
        case 1: klasse = QStringLiteral("Fehlerfrei "); break;
        case 2: klasse = QStringLiteral("Pflegemängel "); break;
        case 3: klasse = QStringLiteral("Fehlerklasse 3/4 "); break;
        case 4: klasse = QStringLiteral("Fehlerklasse 5/6 "); break;
        case 5: klasse = QStringLiteral("Fehlerklasse 3-6 "); break;
        default: klasse = QStringLiteral("ALLE Befunde "); break;
        }
        klasse += QStringLiteral(", ");
    }
    // The end date appears only if it lies after the start. For one single day, or an end before
    // the start, both headings show von alone.
    const bool spanne = von < bis;
    l.vu3 = klasse + QStringLiteral("vom ") + platform::dateText(von) + (spanne ? QStringLiteral(" bis ") + platform::dateText(bis) : QString());
    l.vu4 = platform::dateText(von) + (spanne ? QStringLiteral(" - ") + platform::dateText(bis) : QString());
    return l;
}

// The three headings are put into the shared dm.paths, not into the call, and stay there until
// something overwrites them. Calls for several lists must therefore not be prepared ahead of time.
core::WindowCall maengelListeCall(core::TDataModule01& dm, const core::GridQuery& abfrage, const QString& order,
                                  const MaengelListe& l, const QDate& von, const QDate& bis) {
    dm.paths.VuString2 = l.vu2;
    dm.paths.VuString3 = l.vu3;
    dm.paths.VuString4 = l.vu4;
    const QString ordner = listenOrdner(dm);
    // Without a list folder the PDF path stays empty; a bare file name would otherwise be resolved
    // against the current directory.
    const QString pdf = ordner.isEmpty() ? QString() : QDir(ordner).filePath(l.name + QStringLiteral(".pdf"));
    // Statement and binds go in one map, so the placeholders in the text keep their values.
    const QVariantMap rows{{QStringLiteral("sql"), core::gridSql(abfrage, order)}, {QStringLiteral("binds"), abfrage.binds}};
    // The names and the values below are parallel lists of twelve: a parameter added to one needs
    // its value at the same position in the other. u_objekt_nr gets 0 and u_atrnr an empty text,
    // as the list is tied to neither.
    return {QStringLiteral("TFrmSPP_Bericht"), QStringLiteral("Spielplatz-Bericht"),
            {"u_Query", "u_vart", "u_titel4", "u_prf_dat_von", "u_prf_dat_bis", "u_atrnr", "u_objekt_nr", "k_prfdatum", "k_manr",
             "k_status", "u_report", "u_pdfdatei"},
            {rows, QString(l.art), l.titel, platform::dateText(von), platform::dateText(bis), QString(), 0, QString(), QString(), QString(),
             QStringLiteral("MaengelListe"), pdf}};
}

// ---- export ----

QString exportDatei(int seite, const QDate& heute, bool csv) {
    // Only these two pages have an export; any other gets an empty name. The name carries the day
    // but no time, so a second export of the same page and format on one day gets the same path.
    if (seite != SeiteMaengel && seite != SeiteObjekte) return {};
    return QStringLiteral("C:\\JYMGmbH\\") + (seite == SeiteMaengel ? QStringLiteral("Exp_Maengel_") : QStringLiteral("Exp_Objekte_")) +
           heute.toString(QStringLiteral("yyyyMMdd")) + (csv ? QStringLiteral(".csv") : QStringLiteral(".xml"));
}

QString exportFertig(const QString& datei) {
    return QStringLiteral("HINWEIS:\r\n\r\nDer Datenexport in die Datei:\r\n\r\n> ") + core::anzeigePfad(datei) + QStringLiteral(" <") + QStringLiteral("\r\n") +
           QStringLiteral("wurde abgeschlossen!");
}

// The field name serves as heading too, and schreibeXml uses it as element name, so a new entry
// must also be a valid XML name. The query has to deliver these fields.
QList<core::GridColumn> maengelExportSpalten(bool fraglich) {
    using F = core::GridFormat;
    QList<core::GridColumn> s;
    const char* text[] = {"Treetitle", "Bezeichnung", "Geraet", "KTEXT", "Fehlerklasse", "Letzt_FK", "ObjektArt", "ObjektIdNr",
                          "LfdNr_VAKO010", "LfdNr", "Befund_Art", "oGruppe", "olfdnr", "ObjektBezeichnung", "Bildnummer", "BildNr",
                          "prfnr", "Befund1", "platzNr", "Mand", "AtrNrS", "Aufgabe", "gruppe_VAKO010", "LfdNr_VAKO040",
                          "LfdNr_VAKO020", "LfdNr042", "Platz"};
    for (const char* f : text) s.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    for (const char* f : {"Datum", "ErstDat", "AendDat", "Prf_Datum", "Bericht"})
        s.append({QString::fromLatin1(f), QString::fromLatin1(f), 16, F::DateTime});
    s.append({QStringLiteral("Letzt_Dat"), QStringLiteral("Letzt_Dat"), 10, F::Date});
    // The three extra columns come last, so the positions of the others are the same in both
    // lists.
    if (fraglich)
        for (const char* f : {"Bemerkung", "NachName", "Vorname"}) s.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    return s;
}

namespace {
// Returns false in every case, so a caller can set the message and leave in one statement. The
// message pointer may be null.
bool fehlt(QString* fehler, const QString& text) {
    if (fehler) *fehler = text;
    return false;
}

bool schreibeXml(core::TDataModule01& dm, const core::GridQuery& q, const QString& order, const QList<core::GridColumn>& spalten,
                 const platform::DateiImOrdner& ziel, QString* fehler) {
    const QString nichtGeschrieben =
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(ziel.pfad));
    db::Rows rows;
    try {
        // All rows are read before the target is written: a database error returns here, with its
        // own message, and leaves an existing file as it was. The whole result is held in memory
        // for this.
        rows = dm.db().select(core::gridSql(q, order), q.binds);
    } catch (const db::DbError& e) {
        return fehlt(fehler, core::datenbankFehler(e));
    }
    const bool ok = ziel.schreiben([&](QFile& file) {
        QXmlStreamWriter x(&file);
        x.setAutoFormatting(true);
        x.writeStartDocument();
        x.writeStartElement(QStringLiteral("Export"));
        for (const db::Row& r : rows) {
            x.writeStartElement(QStringLiteral("Zeile"));
            // Each column gives an element, named after its field and holding the formatted text
            // of the value. The writer escapes characters such as & and the angle brackets.
            for (const core::GridColumn& c : spalten) x.writeTextElement(c.field, core::gridText(r.value(c.field), c));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndDocument();
        // The stream writer throws nothing on a failed write but remembers it, so one query at the
        // end covers all the calls above.
        return !x.hasError();
    });
    return ok || fehlt(fehler, nichtGeschrieben);
}
} // namespace

// Returns true once the file is written; otherwise fehler holds the reason if the caller passed a
// pointer.
bool exportiereListe(core::TDataModule01& dm, const core::GridQuery& q, const QString& order, const QList<core::GridColumn>& spalten,
                     const QString& datei, bool csv, QString* pfad, QString* fehler) {
    const QString ziel = platform::mapPath(datei);
    // Set before the checks, so the caller has the mapped path even when the export fails.
    if (pfad) *pfad = ziel;
    // The folder is not created here: a relative path or a missing folder ends the export before
    // any query runs. The message shows the path as asked for, not the mapped one.
    if (ziel.isEmpty() || !QDir::isAbsolutePath(ziel) || !QFileInfo(ziel).dir().exists())
        return fehlt(fehler, QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: der Ordner fehlt.").arg(core::anzeigePfad(datei)));
    // the saved file replaces a link's target: a link out of the folder is not followed
    const platform::DateiImOrdner d = platform::dateiImOrdner(QFileInfo(ziel).absolutePath(), QFileInfo(ziel).fileName());
    if (!d.ok()) return fehlt(fehler, d.fehler);
    if (!csv) return schreibeXml(dm, q, order, spalten, d, fehler);
    // The csv is written in Windows-1252, while the xml branch leaves the encoding to the stream
    // writer, which uses UTF-8.
    return core::exportCsv(dm.db(), q, order, spalten, ziel, core::CsvEncoding::Windows1252, fehler);
}

} // namespace tasks
