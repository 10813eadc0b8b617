/*
 * Finds the folder for report PDFs, builds their names and books a finished playground report in
 * the database. A caller takes the codes from kennungen, lets berichtsName join them with the
 * other parts of a name and hands that name to berichtBuchen, which stores it with ".pdf" as the
 * register title. Booking runs through numbered steps inside one transaction, and the number of
 * the step reached picks the message if it fails. The status it sets on the order's content is the
 * one auftragsPlaetze and platzGemeldet count.
 */
#include "reports/SPP_Bericht_Ablage.h"
#include "core/Sperrfolge.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/KundenDaten.h"
#include "core/a_ZFkt_Bilder.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiName.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace {

// Fills on the left with "0"; a longer value stays as it is.
QString nullen(const QString& s, int laenge) { return s.size() >= laenge ? s : QString(laenge - s.size(), QLatin1Char('0')) + s; }

// The fixed text before and after the variable part of a step's message; buchungsFehler puts the
// playground and the order number between them.
struct Schritt {
    const char* kopf;
    const char* schluss;
};
// Step n has its texts at index n-1, so the order of the entries is tied to the numbers
// berichtBuchen assigns to `schritt`. The empty third entry keeps steps 4 to 6 in their places;
// without it a failure in step 4 would show the text of step 5.
const Schritt kSchritte[] = {
    {"FEHLER Status-Setzen: <QryWr_020>\r\n\r\nDer Platz Nr.: '", "wurde das Druckdatum nicht gesetzt."},
    {"FEHLER Status-Setzen: <QryWr_051>\r\n\r\nDer Platz Nr.: '", "wurde NICHT auf \"gedruckt\" gesetzt."},
    {"", ""},
    {"FEHLER Protokoll: <Sel_052_1>\r\n\r\nDer Berichtsatz für Platz Nr.: '", "Kann nicht ermittelt werden."},
    {"FEHLER Protokoll: <QryReWr_052>\r\n\r\nDie Berichtsänderung, Platz Nr.: '", "wurde NICHT protokolliert."},
    {"FEHLER Protokoll: <QryWr_052>\r\n\r\nDer Bericht für Platz Nr.: '", "wurde NICHT protokolliert."},
};

// Closes both failure messages of berichtBuchen; it holds because all the writes sit in one
// transaction that is committed as the last action.
const QString kNichtsGebucht = QStringLiteral("\r\n\r\nDer Bericht wurde nicht gebucht.");

// A failed step: which one, for the message.
struct SchrittFehler {
    // Thrown for a missing or non-numeric value before its statement is built, so it carries its
    // own step number instead of relying on the running one.
    int schritt;
};

} // namespace

QString buchungsFehler(int schritt, const QString& platz, const QString& atrNrS) {
    // Step 7 concerns the order as a whole, so its message has no playground and doesn't fit the
    // table's pattern.
    if (schritt == 7)
        return QStringLiteral("FEHLER Status-Setzen: <QryWr_061>\r\n\r\nDer Auftrag:'") + atrNrS +
               QStringLiteral("'\r\nwurde NICHT auf \"gedruckt\" gesetzt.");
    // The clamp keeps the index inside the table: a step of 0 reads the first entry, a step of 9
    // the sixth.
    const Schritt& s = kSchritte[std::clamp(schritt, 1, 6) - 1];
    return QString::fromUtf8(s.kopf) + platz + QStringLiteral("'\r\naus dem Auftrag:'") + atrNrS + QStringLiteral("'\r\n") +
           QString::fromUtf8(s.schluss);
}

QString berichtsOrdner(const core::TDataModule01& dm) {
    // Without this test, client mode would turn an empty setting into a path made of the customer
    // subfolder alone, such as "\M12" for customer 12.
    if (dm.paths.sReportDir.trimmed().isEmpty()) return {};
    QString o = dm.paths.sReportDir;
    if (dm.GlMandSys > 0) o += QStringLiteral("\\M") + QString::number(dm.GlLfdNr001);
    return platform::mapPath(o);
}

QString berichtsOrdnerAnlegen(const core::TDataModule01& dm) {
    if (dm.paths.sReportDir.trimmed().isEmpty()) return {};
    const auto o = core::berichtsOrdnerOeffnen(dm);
    return o->ok() ? o->pfad() : QString();
}

platform::DateiImOrdner berichtsZiel(const core::TDataModule01& dm, const QString& pfad) {
    return platform::dateiAusPfad({dm.paths.sReportDir}, pfad);
}

// The letter is taken in either case; an unknown one gives empty codes and no order flag. The run
// code and the PDF code differ for 'P', 'S' and 'X', so the two can't be swapped: 'S' and 'X'
// share the run code "SL" but name their files "SO" and "SA".
Kennungen kennungen(QChar listenArt) {
    switch (listenArt.toUpper().unicode()) {
    case 'B': return {QStringLiteral("BM"), false, QStringLiteral("BM"), false};
    case 'E': return {QStringLiteral("PB"), true, QStringLiteral("PB"), true};
    case 'M': return {QStringLiteral("ML"), true, QStringLiteral("ML"), true};
    case 'O': return {QStringLiteral("OL"), false, QStringLiteral("OL"), false};
    case 'P': return {QStringLiteral("PL"), true, QStringLiteral("PRF"), true};
    case 'S': return {QStringLiteral("SL"), false, QStringLiteral("SO"), true};
    case 'X': return {QStringLiteral("SL"), false, QStringLiteral("SA"), true};
    default: return {};
    }
}

// Joins the parts with "_": code "PRF", client "12", playground "7" and order "4711" with letter
// 'P' give "PRF_000012_SP00007_4711_" and then the designation. Without a playground the single
// "_" stays, so the order follows a double one: "PRF_000012__4711".
QString berichtsName(const NamensTeile& t, const QDateTime& zeit) {
    QString n = t.kennung + QLatin1Char('_') + nullen(t.mandant.trimmed(), 6);
    const QString platz = t.platzNr.trimmed();
    n += platz.isEmpty() ? QStringLiteral("_") : QStringLiteral("_SP") + nullen(platz, 5);
    if (!t.auftrag.isEmpty()) n += QLatin1Char('_') + t.auftrag;
    // Codes outside this list get no time stamp, so printing the same playground and order again
    // gives the same name, and berichtBuchen then finds the existing register row instead of
    // adding another.
    static const QStringList mitZeit{QStringLiteral("PB"), QStringLiteral("ML"), QStringLiteral("OL"), QStringLiteral("SL")};
    if (mitZeit.contains(t.kennung)) n += QLatin1Char('_') + zeit.toString(QStringLiteral("yyyyMMddHHmm"));
    if (!platz.isEmpty() && QStringLiteral("EMOPSX").contains(t.listenArt.toUpper()))
        n += QLatin1Char('_') + core::StringToDateiName(t.bezeichnung, 30, false);
    return n;
}

// A missing status counts as 0 and so as unreported, while a status above 3 falls into neither
// count.
int auftragsPlaetze(core::TDataModule01& dm, const QString& auftrag, bool gemeldet) {
    const QString t051 = core::kundenTabelle(dm, QStringLiteral("VAKO051"));
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=? AND ObjektArt=1 AND ") +
                        (gemeldet ? QStringLiteral("AtrStatus=3") : QStringLiteral("COALESCE(AtrStatus,0)<3"));
    return dm.db().scalar(sql, {auftrag}).toInt();
}

bool platzGemeldet(core::TDataModule01& dm, const QString& auftrag, int platz) {
    const QString t051 = core::kundenTabelle(dm, QStringLiteral("VAKO051"));
    return dm.db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t051 + QStringLiteral(" WHERE AtrNrS=? AND LfdNr_VAKO010=? AND AtrStatus=3"),
                       {auftrag, platz})
               .toInt() > 0;
}

core::WriteResult berichtBuchen(core::TDataModule01& dm, const QString& auftrag, const QString& name, const BuchungsZeile& z,
                                const QDateTime& jetzt, bool mitDatei) {
    if (auftrag.isEmpty() || name.isEmpty()) return core::WriteResult::saved();
    const QString platzText = z.platz.isNull() ? QString() : z.platz.toString();
    int schritt = 1;
    try {
        db::Connection& c = dm.db();
        const QString t020 = core::kundenTabelle(dm, QStringLiteral("VAKO020"));
        const QString t051 = core::kundenTabelle(dm, QStringLiteral("VAKO051"));
        const QString t061 = core::kundenTabelle(dm, QStringLiteral("VAKO061"));
        const QString t052 = db::Resolver(c).table(QStringLiteral("VAKO052"));   // the register lives in this database
        const bool kundenFilter = dm.GlMandSys > 0 && dm.GlLfdNr001 > 0;
        // The customer condition goes at the end of a WHERE and mitFilter appends its number last;
        // a placeholder added after `filter` would shift the bindings.
        const QString filter = kundenFilter ? QStringLiteral(" AND LfdNr_VAKO001=?") : QString();
        auto mitFilter = [&](QVariantList b) {
            if (kundenFilter) b << dm.GlLfdNr001;
            return b;
        };
        // a row without playground, customer or order number cannot be booked: the statements would name none
        auto zahl = [&](const QVariant& v, int s) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (v.isNull() || !ok) throw SchrittFehler{s};
            return n;
        };
        const int platz = zahl(z.platz, 1);
        const QString datei = name + QStringLiteral(".pdf");

        db::Transaction tx(c);
        // the order's row first: workstations booking its last playgrounds count one after the other
        core::sperrfolge(c, core::Sperre::Auftrag);
        // The rows read are not used; the statement is there for the lock its dialect suffix asks
        // for, which the transaction holds until it ends.
        c.select(QStringLiteral("SELECT LfdNr FROM ") + t061 + QStringLiteral(" WHERE AtrNrS=?") + filter +
                     QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                 mitFilter({auftrag}));
        c.execute(QStringLiteral("UPDATE ") + t020 + QStringLiteral(" SET Bericht=? WHERE LfdNr_VAKO010=? AND AtrNrS=?") + filter,
                  mitFilter({jetzt.date(), platz, auftrag}));
        schritt = 2;
        c.execute(QStringLiteral("UPDATE ") + t051 + QStringLiteral(" SET AtrStatus=3 WHERE LfdNr_VAKO010=? AND AtrNrS=?") + filter,
                  mitFilter({platz, auftrag}));
        // the register names the file: steps 4 to 6
        auto registrieren = [&]() -> qint64 {
            schritt = 4;
            const int kunde = zahl(z.kunde, 4);
            // The search and the update share this key and condition. The customer number can
            // appear in it twice, once as the row's own and once through the filter, and both must
            // match.
            const QVariantList schluessel = mitFilter({datei, z.atrNrS, platz, kunde});
            const QString wo = QStringLiteral(" WHERE TreeTitle=? AND AtrNrS=? AND LfdNr_VAKO010=? AND LfdNr_VAKO001=?") + filter;
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t052 + wo, schluessel).toInt() > 0) {
                schritt = 5;
                // The two SET values have to stand before the key, because the placeholders are
                // filled from left to right.
                c.execute(QStringLiteral("UPDATE ") + t052 + QStringLiteral(" SET AendDat=?, AendKenn=?") + wo,
                          QVariantList{jetzt, core::ersteZeichen(dm.GlNKz, 16)} + schluessel);
                return 0;
            }
            schritt = 6;
            const int atr = zahl(z.auftragNr, 6);
            return c.insertReturningId(QStringLiteral("INSERT INTO ") + t052 +
                                           QStringLiteral(" (Mandant,Gruppe,TreeTitle,ErstDat,ErstKenn,LfdNr_VAKO001,LfdNr_VAKO061,"
                                                          "LfdNr_VAKO010,AtrNrS) VALUES (?,?,?,?,?,?,?,?,?)"),
                                       {core::mandantNr(dm), platz, datei, jetzt, core::ersteZeichen(dm.GlNKz, 16), kunde, atr, platz, z.atrNrS},
                                       QStringLiteral("LfdNr"));
        };
        // The key is 0 both for a paper-only report and for a file registered before; only a new
        // register row gives its number.
        const qint64 key = mitDatei ? registrieren() : 0;
        schritt = 7;
        // Counted after step 2 in the same transaction, so this playground no longer counts as
        // open. With two playgrounds, one at status 3 and this one just raised to 3, the count is
        // 0 and the order becomes finished.
        const int offen = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t051 +
                                       QStringLiteral(" WHERE AtrNrS=? AND ObjektArt=1 AND COALESCE(AtrStatus,0)<3"),
                                   {auftrag}).toInt();
        core::halt("bericht.gezaehlt");
        if (offen == 0)
            c.execute(QStringLiteral("UPDATE ") + t061 + QStringLiteral(" SET Status='3 FERTIG' WHERE AtrNrS=?") + filter, mitFilter({auftrag}));
        tx.commit();
        return core::WriteResult::saved(key);
    } catch (const SchrittFehler& f) {
        return core::WriteResult::failed(buchungsFehler(f.schritt, platzText, z.atrNrS) + kNichtsGebucht);
    } catch (const db::DbError& e) {
        core::WriteResult::failed(e);   // logs the statement
        return core::WriteResult::failed(buchungsFehler(schritt, platzText, z.atrNrS) + kNichtsGebucht);
    }
}

} // namespace reports
