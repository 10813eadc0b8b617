/*
 * Reads the object-class catalogue and puts its numbers into words: classes, their findings and
 * recommendations, the objects that use them and the documents filed for them. The usage count,
 * the usage list and the CSV export all take their class filter from klassenBedingung and their
 * object filter from kLebend, so a change to either reaches all three. The findings and the
 * inspector list ask webKonten first and adapt when it returns nothing. The class holds only a
 * reference to the data module, so each call reads the database anew. Class reads let db::DbError
 * through, while the lists of findings, recommendations, inspectors and documents report it and
 * come back empty.
 */
#include "findings/Objekt_Befund_Stamm.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/GridExport.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/PathMapping.h"

#include <QDir>

namespace findings {

const QString kLeseGruppeFehler = QStringLiteral("LeseFehler: <Sea_033>\r\n\r\nFehler bei Ermitteln Unterklassen.");
const QString kLeseVerwendungFehler = QStringLiteral("LeseFehler: <Sea_010_033>\r\n\r\nFehler bei Ermitteln Verwendung Klassen.");
const QString kKeinObjektMarkiert = QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt eindeutig markiert");
const QString kObjektWirdGeladen = QStringLiteral("Die Objektdaten werden geladen ...");
const QString kExportWirdErstellt = QStringLiteral("Die Daten werden für den Export zusammengestellt ...");

namespace {
const QString kKlassen = QStringLiteral("VAKO033");
// live objects: not deleted and not removed for good
const QString kLebend = QStringLiteral(" AND o.LoeDat IS NULL AND (o.Dauer_Entf < 9 OR o.Dauer_Entf IS NULL)");
} // namespace

// The count includes the main class's own row, hence the subtraction: 4 rows read "3
// Unterklassen", 2 rows "1 Unterklasse", and 1 or 0 rows "Keine Unterklassen".
QString unterklassenText(int gruppenZeilen) {
    if (gruppenZeilen <= 1) return QStringLiteral("Keine Unterklassen");
    if (gruppenZeilen == 2) return QStringLiteral("1 Unterklasse");
    return QString::number(gruppenZeilen - 1) + QStringLiteral(" Unterklassen");
}

// Joins three parts, of which only the last depends on the group size. With haupt, 3 rows and a
// count of 5 the result is "(Hauptklasse 5 mal verwendet, incl. 2 Unterklassen)"; a sub-class
// ignores gruppenZeilen and just closes the bracket. A negative count reads like zero, so a caller
// has to sort out the -1 of verwendung beforehand.
QString verwendungsZeile(bool haupt, int gruppenZeilen, int anzahl) {
    const QString vor = haupt ? QStringLiteral("(Hauptklasse ") : QStringLiteral("(Unterklasse ");
    const QString nach = haupt && gruppenZeilen >= 2
                             ? QStringLiteral(", incl. ") + QString::number(gruppenZeilen - 1) + QStringLiteral(" Unterklassen)")
                             : QStringLiteral(")");
    const QString mitte = anzahl <= 0 ? QStringLiteral("nicht verwendet") : QString::number(anzahl) + QStringLiteral(" mal verwendet");
    return vor + mitte + nach;
}

bool statLiAngehakt(const QVariant& statLi) {
    // Null and blank text fall together here, so both count as ticked; a stored "0" is the usual
    // way to an unticked box, and " 1 " is ticked because of the trimming.
    const QString s = statLi.isNull() ? QString() : statLi.toString().trimmed();
    return s.isEmpty() || s == QLatin1String("1") || s == QLatin1String("NULL");
}

// Counterpart to the entries built by pruefer. In "Abc    [12/7]" the slash is at 10 and the
// bracket at 12, so mid(11, 1) yields "7". The empty entry has neither character and leaves
// `bisher` in force.
QString webIdAusEintrag(const QString& eintrag, const QString& bisher) {
    const int a = eintrag.indexOf(QLatin1Char('/'));
    const int b = eintrag.indexOf(QLatin1Char(']'));
    if (a < 0 || b < 0 || b < a) return bisher;
    return eintrag.mid(a + 1, b - a - 1);
}

// Drops characters instead of replacing them: "Turm / Netz" becomes "Verwendung_TurmNetz.csv".
// Names that differ only in dropped characters therefore share one file name, and an empty name
// still gives "Verwendung_.csv".
QString exportDateiName(const QString& klassenName) {
    QString n;
    for (const QChar ch : klassenName)
        if (!ch.isSpace() && ch.unicode() >= 32 && !QStringLiteral("\\/:*?\"<>|").contains(ch)) n += ch;
    return QStringLiteral("Verwendung_") + n + QStringLiteral(".csv");
}

QString exportMeldung(const QString& pfad) {
    return QStringLiteral("HINWEIS:\r\n\r\nDer Datenexport in die Datei:\r\n\r\n> ") + core::anzeigePfad(pfad) + QStringLiteral(" <") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("wurde abgeschlossen!");
}

// The result is spliced into SQL as a table name, not bound, so callers must test it for empty
// before they build a join with it. The table is registered before the resolver is asked to
// qualify it.
QString webKonten(core::TDataModule01& dm) {
    const QString konten = QStringLiteral("AspNetUsers");
    db::Resolver::registerTables({konten});
    db::Resolver r(dm.db());
    const QString datenbank = QStringLiteral("VAKO_Users");
    if (!r.databaseExists(datenbank)) return {};   // attaching a missing file would create it
    return r.inDatabase(datenbank, konten);
}

ObjektBefundStamm::ObjektBefundStamm(core::TDataModule01& dm) : dm_(dm) {}

// The search and the LoeDat test apply to the outer rows only. The subselect counts the whole
// group whatever was searched for, so AnzGruppe does not shrink with the list. LfdNr as second
// sort key keeps classes of the same name in a fixed order.
db::Rows ObjektBefundStamm::hauptklassen(const QString& such) const {
    db::Conditions w(dm_.db().dialect());
    w.add(QStringLiteral("k.LfdNr=k.Gruppe")).isNull(QStringLiteral("k.LoeDat"));
    if (!such.isEmpty()) w.contains(QStringLiteral("k.Klasse"), such);
    return dm_.db().select(QStringLiteral("SELECT k.*, (SELECT COUNT(*) FROM VAKO033 g WHERE g.Gruppe=k.LfdNr) AS AnzGruppe "
                                          "FROM VAKO033 k") +
                               w.where() + QStringLiteral(" ORDER BY k.Klasse, k.LfdNr"),
                           w.binds());
}

db::Rows ObjektBefundStamm::unterklassen(int haupt, const QString& such) const {
    db::Conditions w(dm_.db().dialect());
    // The main class carries its own number in Gruppe and would match the first condition as well;
    // LfdNr<>Gruppe keeps it out of its own sub-class list.
    w.equals(QStringLiteral("Gruppe"), haupt).add(QStringLiteral("LfdNr<>Gruppe")).isNull(QStringLiteral("LoeDat"));
    if (!such.isEmpty()) w.contains(QStringLiteral("Klasse"), such);
    return dm_.db().select(QStringLiteral("SELECT * FROM VAKO033") + w.where() + QStringLiteral(" ORDER BY Klasse, LfdNr"), w.binds());
}

// LoeDat is not tested, so a class marked as deleted is still found by its number.
std::optional<db::Row> ObjektBefundStamm::klasse(int lfdNr) const {
    return dm_.db().first(QStringLiteral("SELECT * FROM VAKO033 WHERE LfdNr=?"), {lfdNr});
}

// Classes marked as deleted belong to the result too. Usage and deletion rely on that: objects and
// findings may still carry the number of such a class.
QList<int> ObjektBefundStamm::klassenGruppe(int haupt) const {
    QList<int> out;
    for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT LfdNr FROM VAKO033 WHERE Gruppe=? ORDER BY LfdNr"), {haupt}))
        out << r.toInt(QStringLiteral("LfdNr"));
    return out;
}

// Builds the class filter for a column and appends its values to `binds`, so the returned text
// must stand in the statement where those values fall in order.
QString ObjektBefundStamm::klassenBedingung(const QString& spalte, int klasse, bool haupt, QVariantList& binds) const {
    // Starting with the class itself keeps the IN list filled even if the group read returns
    // nothing. The contains test then avoids a double: class 5 with the group 5, 8, 9 gives 5, 8,
    // 9.
    QList<int> klassen{klasse};
    if (haupt)
        for (int n : klassenGruppe(klasse))
            if (!klassen.contains(n)) klassen << n;
    db::Conditions w(dm_.db().dialect());
    w.in(spalte, klassen);
    binds << w.binds();
    return w.text();
}

// The group read and the count share one try block, so a failure in either gives -1, which stays
// distinct from 0 for an unused class. kLebend has no placeholders, so `binds` needs nothing
// beyond the class numbers.
int ObjektBefundStamm::verwendung(int klasse, bool haupt, QString* fehler) const {
    try {
        QVariantList binds;
        const QString bed = klassenBedingung(QStringLiteral("o.ObjektKlassenId"), klasse, haupt, binds);
        return dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO010 o WHERE ") + bed + kLebend, binds).toInt();
    } catch (const db::DbError&) {
        if (fehler) *fehler = kLeseVerwendungFehler;
        return -1;
    }
}

// Joins VAKO010 to itself: p is the row that the object's Gruppe points to and supplies the place
// name. It is an inner join, so an object whose Gruppe matches no row is not listed.
// exportVerwendung looks for the text " FROM VAKO010 o JOIN" in this statement to add its columns;
// keep both wordings alike.
core::GridQuery ObjektBefundStamm::verwendungAbfrage(int klasse, bool haupt) const {
    QVariantList binds;
    const QString bed = klassenBedingung(QStringLiteral("o.ObjektKlassenId"), klasse, haupt, binds);
    return {QStringLiteral("SELECT o.ObjektIdNr AS Ident, o.LfdNr AS lfdnr, p.ObjektBezeichnung AS platz, "
                           "o.ObjektBezeichnung AS objekt, o.ObjektKlassenId, o.LfdNr AS o_lfdnr, o.Gruppe AS o_gruppe, "
                           "o.LoeDat, o.Dauer_Entf FROM VAKO010 o JOIN VAKO010 p ON p.LfdNr=o.Gruppe WHERE ") +
                bed + kLebend,
            binds, QStringLiteral("platz, objekt"), QStringLiteral("o_lfdnr"), QStringLiteral("o_lfdnr")};
}

QList<core::GridColumn> ObjektBefundStamm::verwendungsSpalten() {
    return {{QStringLiteral("Ident"), QStringLiteral("Objekt-Id"), 10},
            {QStringLiteral("lfdnr"), QStringLiteral("OId"), 5, core::GridFormat::Integer},
            {QStringLiteral("platz"), QStringLiteral("Platz"), 30},
            {QStringLiteral("objekt"), QStringLiteral("Objekt"), 60}};
}

core::WriteResult ObjektBefundStamm::exportVerwendung(int klasse, bool haupt, const QString& klassenName, QString* pfad) const {
    return core::guardWrite([&]() -> core::WriteResult {
        // Two forms of the folder are kept: ordnerText is the configured text and goes into
        // messages and `pfad`, ordner is the mapped path used for the actual file access. A blank
        // setting falls back to the fixed folder.
        const QString ordnerText = dm_.paths.sDatExpDir.trimmed().isEmpty() ? QStringLiteral("c:\\jymgmbh") : dm_.paths.sDatExpDir.trimmed();
        const QString ordner = platform::mapPath(ordnerText);
        const QString name = exportDateiName(klassenName);
        // Set before anything can fail further down, so a filled `pfad` does not mean that the
        // file was written; only the result tells that.
        if (pfad) *pfad = ordnerText + QLatin1Char('\\') + name;
        core::GridQuery q = verwendungAbfrage(klasse, haupt);
        // the description lines of every object in the one statement, the first line of each kind
        static const QList<std::pair<QString, QString>> kArten = {{QStringLiteral("OMass"), QStringLiteral("Abmass")},
                                                                   {QStringLiteral("OMass2"), QStringLiteral("Flaeche")},
                                                                   {QStringLiteral("OMass3"), QStringLiteral("raum")},
                                                                   {QStringLiteral("OMassKG"), QStringLiteral("Gewicht")},
                                                                   {QStringLiteral("ORMasch"), QStringLiteral("Maschinell")}};
        QString spalten;
        QVariantList binds;
        // Each kind becomes a subselect in the column list instead of a join, so an object stays
        // one row however many description lines it has. The lowest LfdNr wins, and a kind without
        // a line gives NULL. The kind is bound once per pass, in the order of the columns.
        for (const auto& [sa, alias] : kArten) {
            spalten += QStringLiteral(", (SELECT d.Text FROM VAKO018 d WHERE d.LfdNr_VAKO010=o.LfdNr AND ") +
                       dm_.db().dialect().equalsCI(QStringLiteral("d.SA")) + QStringLiteral(" ORDER BY d.LfdNr LIMIT 1) AS ") + alias;
            binds << sa;
        }
        // Puts the new columns at the end of the select list, just before FROM. If the text were
        // not found, the statement would stay as it was while the additional binds below would no
        // longer fit it.
        q.sql.replace(QStringLiteral(" FROM VAKO010 o JOIN"), spalten + QStringLiteral(" FROM VAKO010 o JOIN"));
        // Placeholders are filled by position, and those in the column list come before those in
        // WHERE. For a group of three classes that makes five kinds followed by three class
        // numbers.
        q.binds = binds + q.binds;
        QList<core::CsvColumn> csv;
        const QStringList kopf{QStringLiteral("ObjektId"), QStringLiteral("Platz"), QStringLiteral("Objekt")};
        const QStringList felder{QStringLiteral("Ident"), QStringLiteral("platz"), QStringLiteral("objekt")};
        // Three object fields come first, then one column per kind with its alias as heading,
        // eight in all. Other fields of the query, such as o_gruppe, are read but not exported.
        for (int i = 0; i < kopf.size(); ++i) csv.append({{felder.at(i), kopf.at(i)}, kopf.at(i), {}});
        for (const auto& [sa, alias] : kArten) csv.append({{alias, alias}, alias, {}});
        // The empty path needs its own test because QDir takes an empty path as the current
        // directory, which exists.
        if (ordner.isEmpty() || !QDir(ordner).exists())
            return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDer Export-Ordner >") + core::anzeigePfad(ordnerText) +
                                             QStringLiteral("< ist nicht vorhanden!"));
        QString fehler;
        if (!core::exportCsv(dm_.db(), q, q.orderBy, csv, QDir(ordner).filePath(name), core::CsvEncoding::Windows1252, &fehler))
            return core::WriteResult::failed(fehler);
        return core::WriteResult::saved();
    });
}

db::Rows ObjektBefundStamm::befunde(int klasse, const QString& webId) const {
    try {
        db::Conditions w(dm_.db().dialect());
        // Findings and recommendations share VAKO034. A recommendation carries its finding's
        // number in LfdNr_VAKO034, so the null test leaves only findings.
        w.equals(QStringLiteral("b.LfdNr_VAKO033"), klasse).isNull(QStringLiteral("b.LoeDat")).isNull(QStringLiteral("b.LfdNr_VAKO034"));
        if (!webId.trimmed().isEmpty()) w.equals(QStringLiteral("b.webId"), webId.trimmed().toInt());
        const QString konten = webKonten(dm_);
        // without the web application's accounts the findings are listed without their inspectors
        const QString wer = konten.isEmpty()
                                ? QStringLiteral(", CAST(NULL AS INTEGER) AS VAKO_ID, CAST(NULL AS VARCHAR(60)) AS name FROM VAKO034 b")
                                : QStringLiteral(", u.VAKO_ID, m.Name1 AS name FROM VAKO034 b LEFT JOIN ") + konten +
                                      QStringLiteral(" u ON u.IntId=b.webId LEFT JOIN VAKO005 m ON m.LfdNr=u.VAKO_ID");
        return dm_.db().select(QStringLiteral("SELECT b.Kurztext, b.Langtext, b.ErstDat, b.AendDat, b.LoeDat, b.LfdNr_VAKO033, b.LfdNr, b.webId") +
                                   wer + w.where() + QStringLiteral(" ORDER BY b.Kurztext, name, b.LfdNr"),
                               w.binds());
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Standard-Befunde können nicht gelesen werden!"));
        return {};
    }
}

QList<core::GridColumn> ObjektBefundStamm::befundSpalten() {
    using core::GridFormat;
    return {{QStringLiteral("Kurztext"), QStringLiteral("Befund"), 35},
            {QStringLiteral("Langtext"), QStringLiteral("Langtext"), 60},
            {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 10, GridFormat::Date},
            {QStringLiteral("AendDat"), QStringLiteral("geändert"), 10, GridFormat::Date},
            {QStringLiteral("LfdNr_VAKO033"), QStringLiteral("Grp"), 5, GridFormat::Integer},
            {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, GridFormat::Integer},
            {QStringLiteral("webId"), QStringLiteral("IId"), 5, GridFormat::Integer},
            {QStringLiteral("VAKO_ID"), QStringLiteral("FId"), 5, GridFormat::Integer},
            {QStringLiteral("name"), QStringLiteral("Prüfer"), 20}};
}

db::Rows ObjektBefundStamm::empfehlungen(int befund) const {
    try {
        return dm_.db().select(QStringLiteral("SELECT Langtext, ErstDat, AendDat, LoeDat, LfdNr_VAKO033, LfdNr FROM VAKO034 "
                                              "WHERE LfdNr_VAKO034=? AND LoeDat IS NULL ORDER BY LfdNr"),
                               {befund});
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Empfehlungen des Befunds können nicht gelesen werden!"));
        return {};
    }
}

// An account appears only if it wrote a finding and has a VAKO005 row, as both joins are inner
// ones. DISTINCT includes webId, so a person with two accounts gets two entries, which the number
// after the slash tells apart.
QStringList ObjektBefundStamm::pruefer() const {
    QStringList out;
    try {
        const QString konten = webKonten(dm_);
        if (konten.isEmpty()) return out;
        const db::Rows rows = dm_.db().select(
            QStringLiteral("SELECT DISTINCT b.webId, u.VAKO_ID, m.Name1 FROM VAKO034 b JOIN ") + konten +
            QStringLiteral(" u ON u.IntId=b.webId JOIN VAKO005 m ON m.LfdNr=u.VAKO_ID ORDER BY m.Name1, u.VAKO_ID, b.webId"));
        if (rows.isEmpty()) return out;
        // The empty entry stands for no restriction and is added only when an inspector follows;
        // without accounts or rows the list has no entries at all.
        out << QString();
        for (const db::Row& r : rows)
            out << r.str(QStringLiteral("Name1")) + QStringLiteral("    [") + r.str(QStringLiteral("VAKO_ID")) + QLatin1Char('/') +
                       r.str(QStringLiteral("webId")) + QLatin1Char(']');
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Web-Benutzer können nicht gelesen werden!"));
        // A failure may come after entries were added, so the list is emptied rather than returned
        // in part.
        out.clear();
    }
    return out;
}

db::Rows ObjektBefundStamm::dokumente(int klasse, int gruppe, bool gesamt, const QString& zuordnung) const {
    try {
        // The class numbers are joined by OR in a condition of their own and then added to the AND
        // conditions as one term. Class 8 in group 5 with `gesamt` gives (8 or 5) and the
        // Zuordnung1 test; a group of 0 adds nothing.
        db::Conditions klassen(dm_.db().dialect(), db::Conditions::Join::Or);
        klassen.equals(QStringLiteral("LfdNr_VAKO030"), klasse);
        if (gesamt && gruppe > 0) klassen.equals(QStringLiteral("LfdNr_VAKO030"), gruppe);
        db::Conditions w(dm_.db().dialect());
        w.add(klassen);
        // NULL and empty text count as the same here, so documents without any Zuordnung1 are
        // found whichever way the column was left blank.
        if (zuordnung.isEmpty()) w.add(QStringLiteral("COALESCE(Zuordnung1,'')=''"));
        else w.equalsCI(QStringLiteral("Zuordnung1"), zuordnung);
        return dm_.db().select(QStringLiteral("SELECT DokArt AS Art, UebDatum AS Datum, Titel, Stichwort, OrgDatum, DateiName, Status, "
                                              "LfdNr_VAKO001, LfdNr_VAKO005, LfdNr_VAKO010, LfdNr_VAKO010_A, LfdNr_VAKO030, "
                                              "LfdNr_VAKO040, LfdNr_VAKO041, DateiNameOrg, LfdNr, Zuordnung1, LoeDat, LoeKenn, "
                                              "ArtikelNr FROM VAKO091") +
                                   w.where() + QStringLiteral(" ORDER BY Titel, LfdNr"),
                               w.binds());
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Einträge können nicht gelesen werden!"));
        return {};
    }
}

} // namespace findings
