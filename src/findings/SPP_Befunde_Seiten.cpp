/*
 * Finds, names, moves and unlinks the picture files of findings and supplies the queries and texts
 * behind the task, completion and print parts of the finding window. A picture belongs to a
 * finding through its file name, B020_ plus the number, while BildNummer in VAKO020 names one of
 * these files. Folders depend on the customer, who is looked up through the finding's object; the
 * folders of the search order are tried first and the customer's regular pair is the fallback.
 * Files and rows cannot change in one transaction, so deletion moves the file first and
 * bildNummerAbgleichen later empties a name whose file is gone.
 */
#include "findings/SPP_Befunde.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/a_VAKO_Listen.h"
#include "core/BildAblage.h"
#include "core/KundenDaten.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace findings {

const QString kWeiteresBildFrage = QStringLiteral(
    "Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Befund gespeichert!\r\nSoll das Bild als WEITERES hinzugefügt werden?");
const QString kBildLoeschenFrage = QStringLiteral(
    "ACHTUNG:\r\n\r\nSie sind dabei dieses Befund-Bild zu LÖSCHEN!\r\nSoll dieses Bild ENDGÜLTIG GELÖSCHT werden?");
const QString kBildFehlt = QStringLiteral("FEHLER:\r\n\r\nDas angegebene Bild wurde nicht gefunden!\r\nDer Löschauftrag kann nicht ausgeführt werden");

// A negative customer number is raised to 0, so the folder functions get 0 or more from here. A
// database error does not reach the caller; the current dm.GlLfdNr001 is used instead.
int objektKunde(core::TDataModule01& dm, int objekt) {
    try {
        return std::max(core::kundeDesObjekts(dm, objekt), 0);
    } catch (const db::DbError&) {
        return dm.GlLfdNr001;   // unreadable: where the pictures were kept before
    }
}

// Goes from the finding to its object and from there to the customer. A finding that does not
// exist, 0 included, ends at dm.GlLfdNr001 just as a failed read does, so callers get a usable
// number in each case and need no handler for DbError.
int befundKunde(core::TDataModule01& dm, int befund) {
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT LfdNr_VAKO010 FROM %1 WHERE LfdNr=?").arg(db::Resolver(dm.db()).table(QStringLiteral("VAKO020"))),
                                     {befund});
        return r ? objektKunde(dm, r->toInt(QStringLiteral("LfdNr_VAKO010"))) : dm.GlLfdNr001;
    } catch (const db::DbError&) {
        return dm.GlLfdNr001;
    }
}

// Both paths come from the same function and the same customer number, only the base directory
// differs. This is the pair used when no folder of the search order already holds the wanted file.
BildOrdner bildOrdner(const core::TDataModule01& dm, int kunde) {
    return {core::bildOrdnerFuerKunde(dm, dm.paths.sTableDirPic, kunde), core::bildOrdnerFuerKunde(dm, dm.paths.sTableDirPic_Lok, kunde)};
}

namespace {

// The search order of both folders side by side (they are built alike, so the n-th belong together).
QList<BildOrdner> suchOrdner(const core::TDataModule01& dm, int kunde) {
    const QStringList b = core::bildOrdnerSuche(dm, dm.paths.sTableDirPic, kunde);
    const QStringList l = core::bildOrdnerSuche(dm, dm.paths.sTableDirPic_Lok, kunde);
    QList<BildOrdner> o;
    // The loop runs over the picture folders; value(i) gives an empty local path when the second
    // list is shorter, where at(i) would assert. Users of the pair therefore test lokal for empty.
    for (qsizetype i = 0; i < b.size(); ++i) o.append({b.at(i), l.value(i)});
    return o;
}

// Both empty tests are needed: an empty name would make filePath return the folder itself, which
// exists, and QDir of an empty path means the working directory.
bool liegtIn(const QString& ordner, const QString& name) {
    const QString pfad = platform::mapPath(ordner);
    return !name.isEmpty() && !pfad.isEmpty() && QFileInfo::exists(QDir(pfad).filePath(name));
}

} // namespace

// The first folder of the search order that holds the file wins, and only the picture side is
// looked at, not the local copy. When no folder has it the regular pair comes back, so a result is
// no proof that the file exists.
BildOrdner bildOrdnerMit(const core::TDataModule01& dm, int kunde, const QString& name) {
    for (const BildOrdner& o : suchOrdner(dm, kunde))
        if (liegtIn(o.bilder, name)) return o;
    return bildOrdner(dm, kunde);
}

// Takes the first folder that already holds a picture of the finding, so that new pictures land
// beside the old ones and one list shows them together. Finding 0 skips the search and gets the
// regular pair. The two lists are only there because Find_Picture fills them.
BildOrdner befundBildOrdner(const core::TDataModule01& dm, int kunde, int befund) {
    const QList<BildOrdner> suche = suchOrdner(dm, kunde);
    QStringList namen, erstellt;
    for (const BildOrdner& o : suche)
        if (befund > 0 && core::Find_Picture(o.bilder, befundBildPraefix(befund), namen, erstellt) > 0) return o;
    return bildOrdner(dm, kunde);
}

QString befundBildPraefix(int befund) { return QStringLiteral("B020_") + QString::number(befund); }

// Gives the first picture the plain name and later ones a running number one above the highest in
// use. With B020_17.jpg and B020_17_04.jpg present the result is B020_17_05.jpg; with only
// B020_17.png it is B020_17_01.png; in an empty or absent folder it is B020_17.jpg. Gaps are not
// filled. Nothing is reserved here, the name is merely free at the time of the call.
QString naechsterBildName(const QString& ordner, int befund) {
    const QString praefix = befundBildPraefix(befund);
    const QDir dir(platform::mapPath(ordner));
    // every file of the finding counts, not a list cut short: a new picture never takes a used name
    const QRegularExpression erstes(QStringLiteral("^") + QRegularExpression::escape(praefix) + QStringLiteral("(\\.[^.]+)$"),
                                    QRegularExpression::CaseInsensitiveOption);
    // The anchors and the required underscore keep other findings out: for finding 17 a file
    // B020_170.jpg matches neither pattern.
    const QRegularExpression weiteres(QStringLiteral("^") + QRegularExpression::escape(praefix) + QStringLiteral("_(\\d+)(\\.[^.]+)$"),
                                      QRegularExpression::CaseInsensitiveOption);
    QString endung;
    int hoechste = 0;
    bool irgendeins = false;
    for (const QString& name : dir.exists() ? dir.entryList(QDir::Files) : QStringList{}) {
        if (const auto m = erstes.match(name); m.hasMatch()) {
            // The extension of the unnumbered picture always overwrites, that of a numbered one is
            // taken only while none is known. So the first picture decides, in whichever order the
            // folder lists the files.
            endung = m.captured(1);
            irgendeins = true;
        } else if (const auto w = weiteres.match(name); w.hasMatch()) {
            hoechste = std::max(hoechste, w.captured(1).toInt());
            if (endung.isEmpty()) endung = w.captured(2);
            irgendeins = true;
        }
    }
    if (!irgendeins) return praefix + QStringLiteral(".jpg");
    // Padded to two digits at least: 1 becomes 01, 12 stays 12 and 100 becomes 100.
    return praefix + QLatin1Char('_') + QStringLiteral("%1").arg(hoechste + 1, 2, 10, QLatin1Char('0')) + endung;
}

static const QString kBildNummerFehler = QStringLiteral("FEHLER\r\n\r\nÄndern Bild-Nummer\r\nDer Auftrag konnte nicht ausgeführt werden!");

// Overwrites whatever name is stored. No row touched counts as failure, and the message is the
// same one setzeErsteBildNummer uses.
core::WriteResult setzeBildNummer(core::TDataModule01& dm, int befund, const QString& name) {
    return core::guardWrite([&]() -> core::WriteResult {
        if (dm.db().execute(QStringLiteral("UPDATE %1 SET BildNummer=? WHERE LfdNr=?").arg(db::Resolver(dm.db()).table(QStringLiteral("VAKO020"))),
                            {name, befund}) == 0)
            return core::WriteResult::failed(kBildNummerFehler);
        return core::WriteResult::saved(befund);
    });
}

// Writes the name only while the row has none; the condition sits in the UPDATE itself, so two
// workstations cannot both pass a check made beforehand. Zero rows then has two meanings: another
// name is already there, which counts as success, or the finding is gone, which the COUNT finds
// out and reports as failure.
core::WriteResult setzeErsteBildNummer(core::TDataModule01& dm, int befund, const QString& name) {
    return core::guardWrite([&]() -> core::WriteResult {
        const QString tabelle = db::Resolver(dm.db()).table(QStringLiteral("VAKO020"));
        if (dm.db().execute(QStringLiteral("UPDATE %1 SET BildNummer=? WHERE LfdNr=? AND (BildNummer IS NULL OR BildNummer='')").arg(tabelle),
                            {name, befund}) == 0 &&
            dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LfdNr=?").arg(tabelle), {befund}).toInt() == 0)
            return core::WriteResult::failed(kBildNummerFehler);
        return core::WriteResult::saved(befund);
    });
}

// Refused results mean that nothing was touched, failed ones that the move or the row update went
// wrong. The checks run from the folder over the name and the file type to the existence of the
// file, and only then is anything moved. bildNummer is the name the caller read from the finding
// and decides whether the row must change too.
core::WriteResult loescheBild(core::TDataModule01& dm, int befund, const QString& name, const QString& bildNummer) {
    const BildOrdner ordner = bildOrdnerMit(dm, befundKunde(dm, befund), name);   // where it lies
    const platform::OffenerOrdner o = core::bildOrdnerOeffnen(dm, ordner.bilder);
    if (name.isEmpty() || o.ordnerFehlt()) return core::WriteResult::refused(kBildFehlt);   // a folder never made holds nothing
    QString fehler = o.fehler();
    if (!o.pruefe(name, &fehler)) return core::WriteResult::refused(fehler);
    if (!core::istBildDatei(name)) return core::WriteResult::refused(core::keinBildMeldung(name));
    if (o.art(name) == platform::OffenerOrdner::Art::Fehlt) return core::WriteResult::refused(kBildFehlt);
    // The file goes first: cut off before BildNummer is emptied, it names a picture that is gone, which
    // the next reading of the pictures sets right. An older deleted picture of the name stays.
    const platform::DateiImOrdner weg = core::inGeloescht(o, name, name);
    if (!weg.ok())
        return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDas Bild ") + name + QStringLiteral(" konnte nicht verschoben werden.\r\n") + weg.fehler);
    // The local copy is secondary: if it cannot be removed the user gets a warning, and the row is
    // still brought up to date because the main file has already moved.
    if (!ordner.lokal.isEmpty())
        if (const QString kopie = core::bildEntfernen(dm, ordner.lokal, name); !kopie.isEmpty()) platform::MessageService::warning(kopie);
    // If the finding names another picture there is nothing to unlink. Case is ignored, so
    // B020_17.JPG in the row still counts as the file B020_17.jpg.
    if (bildNummer.compare(name, Qt::CaseInsensitive) != 0) return core::WriteResult::saved(befund);
    return core::guardWrite([&]() -> core::WriteResult {
        dm.db().execute(QStringLiteral("UPDATE %1 SET BildNummer=NULL WHERE LfdNr=?").arg(db::Resolver(dm.db()).table(QStringLiteral("VAKO020"))),
                        {befund});
        return core::WriteResult::saved(befund);
    });
}

// Moves the files of one finding, local copies included, but leaves BildNummer alone. An
// unreachable folder brings a warning and the loop goes on with the next one.
void befundBilderWeg(core::TDataModule01& dm, int befund, int kunde) {
    const QString praefix = befundBildPraefix(befund);
    const auto gehoertZu = [&](const QString& n) {
        // Files that start with TH_ belong to the picture whose name follows. The character after
        // the number must be a dot or an underscore, so TH_B020_17_02.jpg goes with finding 17 and
        // B020_170.jpg stays.
        const QString bild = n.startsWith(QLatin1String("TH_"), Qt::CaseInsensitive) ? n.mid(3) : n;
        return bild.startsWith(praefix + QLatin1Char('.'), Qt::CaseInsensitive) || bild.startsWith(praefix + QLatin1Char('_'), Qt::CaseInsensitive);
    };
    QStringList alle;   // every folder of the search order: each file moves where it lies
    for (const BildOrdner& o : suchOrdner(dm, kunde)) alle << o.bilder << o.lokal;
    for (const QString& ordner : alle) {
        if (ordner.trimmed().isEmpty()) continue;
        const platform::OffenerOrdner o = core::bildOrdnerOeffnen(dm, ordner);
        if (!o.ok()) {
            if (!o.ordnerFehlt()) platform::MessageService::warning(o.fehler());   // a folder never made holds nothing
            continue;
        }
        for (const QString& n : o.eintraege())
            if (gehoertZu(n)) core::inGeloescht(o, n, n);
    }
}

// Returns true only when a name was actually emptied. False covers a finding without a number, an
// unreachable folder, an empty name, a file that is present, and a database error.
bool bildNummerAbgleichen(core::TDataModule01& dm, int befund) {
    if (befund <= 0) return false;
    const int kunde = befundKunde(dm, befund);
    // any folder of the search order that cannot be reached may hold it: nothing is known then
    for (const BildOrdner& o : suchOrdner(dm, kunde))
        if (const platform::DateiImOrdner da = platform::ordnerDa(o.bilder); !da.ok() && !da.ordnerFehlt) return false;
    try {
        const QString t020 = db::Resolver(dm.db()).table(QStringLiteral("VAKO020"));
        const auto r = dm.db().first(QStringLiteral("SELECT BildNummer FROM %1 WHERE LfdNr=?").arg(t020), {befund});
        const QString name = r ? r->str(QStringLiteral("BildNummer")).trimmed() : QString();
        if (name.isEmpty() || liegtIn(bildOrdnerMit(dm, kunde, name).bilder, name)) return false;
        // The stored value is bound untrimmed, since the trimmed one used for the file test might
        // not match the column. Comparing it in the WHERE clause leaves the row alone if another
        // picture was named after the read.
        return dm.db().execute(QStringLiteral("UPDATE %1 SET BildNummer=NULL WHERE LfdNr=? AND BildNummer=?").arg(t020), {befund, r->str(QStringLiteral("BildNummer"))}) > 0;
    } catch (const db::DbError&) {
        return false;   // the pictures show all the same
    }
}

// ---- tasks and completions ----------------------------------------------------------------------

QList<core::GridColumn> aufgabenSpalten() {
    using core::GridFormat;
    // The first text of each entry must be a column that aufgabenListe selects, under the same
    // spelling. The window's row colouring also reads Erledigt and Termin from that query.
    return {{QStringLiteral("Datum"), QStringLiteral("Atr-Datum"), 10, GridFormat::Date},
            {QStringLiteral("Kurztext"), QStringLiteral("Aufgabe"), 45},
            {QStringLiteral("Prioritaet"), QStringLiteral("P"), 2, GridFormat::Integer},
            {QStringLiteral("Termin"), QStringLiteral("Termin"), 10, GridFormat::Date},
            {QStringLiteral("Vorlage"), QStringLiteral("Vorlage"), 10, GridFormat::Date},
            {QStringLiteral("Erledigt"), QStringLiteral("Erledigt"), 10, GridFormat::Date},
            {QStringLiteral("ErgOrdNr"), QStringLiteral("ONr"), 3, GridFormat::Integer},
            {QStringLiteral("Ergebnis"), QStringLiteral("EFK"), 3, GridFormat::Integer},
            {QStringLiteral("Gewerk"), QStringLiteral("Gewerk"), 20},
            {QStringLiteral("Name"), QStringLiteral("Name"), 20},
            {QStringLiteral("Druck_Datum"), QStringLiteral("Druck"), 10, GridFormat::Date},
            {QStringLiteral("LfdNr"), QStringLiteral("A-Id"), 5, GridFormat::Integer},
            {QStringLiteral("LfdNr_VAKO020"), QStringLiteral("B-Id"), 5, GridFormat::Integer},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("O-Id"), 5, GridFormat::Integer}};
}

// The customer filter applies only when GlMandSys is above 0, the object filter only for a real
// object. Without a finding number nothing() keeps the list empty; otherwise a new finding would
// show all tasks of its object.
core::GridQuery aufgabenListe(core::TDataModule01& dm, int objekt, int befund) {
    db::Conditions w(dm.db().dialect());
    if (dm.GlMandSys > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    if (objekt > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), objekt);
    if (befund > 0) w.equals(QStringLiteral("LfdNr_VAKO020"), befund);
    else w.nothing();
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT Datum,Kurztext,Prioritaet,Termin,Vorlage,Erledigt,ErgOrdNr,Ergebnis,Gewerk,Name,Druck_Datum,LfdNr,"
                           "LfdNr_VAKO020,LfdNr_VAKO010 FROM ") +
            db::Resolver(dm.db()).table(QStringLiteral("VAKO040")) + w.where();
    q.binds = w.binds();
    q.orderBy = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// Empty when there is no finding or no completion, which the window takes as the sign to hide the
// page. Otherwise four rows of label and value, or five with a remark; the window's table has
// exactly five rows, so another line here needs another row there.
QList<QStringList> erledigungsTabelle(core::TDataModule01& dm, int befund, const QString& befundDatum) {
    core::Erledigung041 e;
    if (befund <= 0 || core::SQL_VAKO041(dm, befund, 0, e) <= 0) return {};
    QList<QStringList> t{{QStringLiteral("Erledigung für:"), e.u_Objekt},
                         {QStringLiteral(" Befund vom:"), befundDatum},
                         {QStringLiteral(" erledigt am:"), e.u_ErlDat + QStringLiteral(" von: ") + e.u_ErlName},
                         {QStringLiteral(" neue FK:"), QLatin1Char('[') + e.u_ErlFK + QLatin1Char(']')}};
    if (!e.u_erlbemerkung.isEmpty()) t << QStringList{QStringLiteral("Massnahme: "), e.u_erlbemerkung};
    return t;
}

QString aufgabenText(int anzahl) {
    if (anzahl <= 0) return QStringLiteral("keine Aufgabe zum Befund");
    if (anzahl == 1) return QStringLiteral("1 Aufgabe zum Befund");
    return QString::number(anzahl) + QStringLiteral(" Aufgaben zum Befund");
}

QString aufgabenKnopf(int anzahl) {
    return anzahl <= 0 ? QStringLiteral("Aufgaben") : QStringLiteral("Aufgaben (") + QString::number(anzahl) + QLatin1Char(')');
}

// ---- print -------------------------------------------------------------------------------------

core::GridQuery mangel2Liste(core::TDataModule01& dm, int befund) {
    db::Resolver r(dm.db());
    core::GridQuery q;
    // The WHERE on b drops objects without a finding, so in effect only the one finding with its
    // object comes back. Both tables have creation and change stamps; the o_ aliases keep the
    // object's apart from those that b.* delivers.
    q.sql = QStringLiteral("SELECT b.*, b.LfdNr AS prfnr, o.LfdNr AS objnr, o.Gruppe AS platzNr, b.AtrNrS AS atrnrs, b.LfdNr_VAKO001 AS lfdnr_mld,"
                           " b.Letzt_Dat AS lpdat, o.TreeTitle AS Platzname, o.ObjektBezeichnung, o.ObjektIdNr, o.ErstDat AS o_ErstDat,"
                           " o.AendDat AS o_AendDat, o.LfdNr_VAKO005 AS o_LfdNr_VAKO005, o.TreeTitle AS o_TreeTitle FROM ") +
            r.table(QStringLiteral("VAKO010")) + QStringLiteral(" o LEFT OUTER JOIN ") + r.table(QStringLiteral("VAKO020")) +
            QStringLiteral(" b ON o.LfdNr=b.LfdNr_VAKO010 WHERE b.LfdNr=?");
    q.binds = {befund};
    q.key = QStringLiteral("prfnr");
    return q;
}

// Runs the print query once to fill the header values and passes the same SQL and binds on inside
// a map. If the read fails, the user sees a message and the call is still returned, with empty
// titles and zero numbers. A successful read also sets dm.GlAtrNrS to the finding's order number.
core::WindowCall druckCall(core::TDataModule01& dm, int befund) {
    const core::GridQuery q = mangel2Liste(dm, befund);
    QString titel, von, bis;
    int gruppe = 0, pruefer = 0;
    try {
        if (const auto z = dm.db().first(q.sql, q.binds)) {
            dm.GlAtrNrS = z->str(QStringLiteral("atrnrs"));
            titel = z->str(QStringLiteral("o_TreeTitle"));
            von = z->str(QStringLiteral("o_ErstDat")).left(10);
            bis = z->str(QStringLiteral("o_AendDat")).left(10);
            gruppe = z->toInt(QStringLiteral("platzNr"));
            pruefer = z->toInt(QStringLiteral("o_LfdNr_VAKO005"));
        }
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Kopfdaten des Berichts können nicht gelesen werden!"));
    }
    const QVariantMap abfrage{{QStringLiteral("sql"), q.sql}, {QStringLiteral("binds"), q.binds}};
    // Names and values are two parallel lists of ten entries, matched by position; add or remove
    // in both at the same place. The period runs from the object's creation to its last change,
    // each cut to the first ten characters.
    return core::WindowCall{QStringLiteral("TFrmSPP_Bericht"), QStringLiteral("Spielplatz-Bericht"),
                            {QStringLiteral("u_Query"), QStringLiteral("u_vart"), QStringLiteral("u_titel4"), QStringLiteral("u_prf_dat_von"),
                             QStringLiteral("u_prf_dat_bis"), QStringLiteral("u_atrnr"), QStringLiteral("u_objekt_nr"),
                             QStringLiteral("k_prfdatum"), QStringLiteral("k_manr"), QStringLiteral("k_status")},
                            {abfrage, QStringLiteral("E"), titel, von, bis, QString(), gruppe, QString(), QString::number(pruefer), QString()}};
}

} // namespace findings
