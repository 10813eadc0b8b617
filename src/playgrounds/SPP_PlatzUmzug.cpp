/*
 * Moves a playground with its objects to another client and reads the data the dialog shows
 * beforehand. Schreib_Umzug checks date and target before it opens the transaction, then locks the
 * playground's row, reads the rows of its group and has neueNummern plan the new numbers and
 * idents in memory. That plan drives the writes that follow: the object table, the schedule
 * entries, the rows that repeat the customer and a record card entry for both clients. The LfdNr
 * of the rows stays the same throughout, so it serves as the key in these steps. A refusal comes
 * before the transaction, a failure is reported together with its cause.
 */
#include "playgrounds/SPP_PlatzUmzug.h"
#include "core/Sperrfolge.h"
#include "core/Feldlaenge.h"

#include "core/Eingabe.h"
#include "core/Haltepunkt.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/Verweise.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "playgrounds/SPP_ObjektUmzug.h"

#include <QDateTime>
#include <algorithm>

namespace playgrounds {

const QString kPlatzNichtLesbar =
    QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nDie Daten des umzuziehenden Platzes können nicht gelesen werden!");
// The dialog compares the text it gets from mandantAbgelehnt with this one to tell the two
// refusals apart, so it must stay different from kMandantEigeneDb.
const QString kMandantAktuell = QStringLiteral(
    "Fehler:\r\n\r\nDer AUSGEWÄHLTE Mandant ist der AKTUELLE.\r\n\r\nEine Platz-Übertragung (Umzug) ist NICHT möglich!");
const QString kMandantEigeneDb = QStringLiteral(
    "Hinweis:\r\n\r\nDer Mandant verfügt über eine eigene Datenbank.\r\n\r\nEine Platz-Übertragung (Umzug) ist NICHT möglich!");
// Schreib_Umzug puts this in front of the actual cause when the move fails.
const QString kPlatzUmzugFehlgeschlagen =
    QStringLiteral("Fehler:\r\n\r\nDie Platz-Übertragung konnte nicht ausgeführt werden,\r\nes wurden KEINE Änderungen vorgenommen!");

namespace {

// A row of the playground with the numbers it takes at the new client.
struct NeueNummer {
    // The row's key, unchanged by the move: the CASE and WHERE of the updates find the row by it,
    // while oLfdNr and ident hold the new values.
    int lfdNr = 0;
    int oLfdNr = 0;
    QString ident;
};

// An empty ident counts as generated and so gets a new one. The test is case-sensitive: "SP-17" is
// rebuilt, "sp-17" is kept as typed.
bool generiert(const QString& ident) { return ident.isEmpty() || (ident.size() >= 3 && ident.startsWith(QLatin1String("SP-"))); }

// The playground first, then its objects in the order of their old numbers.
QList<NeueNummer> neueNummern(const db::Rows& rows, int platz, qint64 hoechste) {
    // These pointers refer into rows, which must stay unchanged while they are in use. The
    // function relies on rows holding the playground itself; Schreib_Umzug makes sure of that with
    // its find_if before the call.
    QList<const db::Row*> objekte;
    const db::Row* p = nullptr;
    for (const db::Row& r : rows) {
        if (r.toInt(QStringLiteral("LfdNr")) == platz) p = &r;
        else objekte << &r;
    }
    // Stable, so objects that share an old number stay in the LfdNr order of the SELECT.
    std::stable_sort(objekte.begin(), objekte.end(), [](const db::Row* a, const db::Row* b) {
        return a->toInt(QStringLiteral("olfdnr")) < b->toInt(QStringLiteral("olfdnr"));
    });
    // With 40 as the client's highest number the playground becomes 41 and its objects 42, 43 and
    // so on; a generated ident of the playground becomes "SP-41".
    const int platzNr = int(hoechste) + 1;
    QList<NeueNummer> out;
    const QString pIdent = p->str(QStringLiteral("ObjektIdNr"));
    out << NeueNummer{platz, platzNr, generiert(pIdent) ? QStringLiteral("SP-%1").arg(platzNr) : pIdent};
    int n = platzNr;
    for (const db::Row* r : objekte) {
        ++n;
        out << NeueNummer{r->toInt(QStringLiteral("LfdNr")), n, neueIdentNr(r->str(QStringLiteral("ObjektIdNr")), platzNr, n)};
    }
    return out;
}

// One UPDATE per chunk: the common values, and per row its number and ident through CASE.
int schreibeNummern(db::Connection& c, const QString& t010, const QList<NeueNummer>& neu, int mandant, int platzNr,
                    const QString& kenn, const QDateTime& jetzt) {
    int zeilen = 0;
    constexpr int kProChunk = 90;   // five marks a row, below the bound-mark limit
    for (qsizetype i = 0; i < neu.size(); i += kProChunk) {
        const QList<NeueNummer> teil = neu.mid(i, kProChunk);
        QString nummer, ident;
        // Two lists, because the number marks stand before the ident marks in the statement
        // although both are collected in the same loop.
        QVariantList bn, bi;
        QList<int> keys;
        for (const NeueNummer& n : teil) {
            nummer += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            bn << n.lfdNr << n.oLfdNr;
            ident += QStringLiteral(" WHEN ? THEN ?");
            bi << n.lfdNr << n.ident;
            keys << n.lfdNr;
        }
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), keys);
        // The binds follow the marks in the text: four common values, number pairs, ident pairs,
        // then the WHERE, so 4 + 90 * 5 = 454 for a full chunk. A CASE without ELSE yields NULL
        // for a row it does not name, so the WHERE has to list exactly the keys of the CASE.
        // ogruppe takes the playground's new number, on the playground's own row too.
        const QString sql = QStringLiteral("UPDATE ") + t010 +
                            QStringLiteral(" SET AendDat=?, AendKenn=?, LfdNr_VAKO001=?, ogruppe=?, olfdnr=CASE LfdNr") + nummer +
                            QStringLiteral(" END, ObjektIdNr=CASE LfdNr") + ident + QStringLiteral(" END") + w.where();
        zeilen += c.execute(sql, QVariantList{jetzt, kenn, mandant, platzNr} + bn + bi + w.binds());
    }
    return zeilen;
}

// The schedule entries follow their objects' idents.
void schreibePruefArten(core::TDataModule01& dm, const QList<NeueNummer>& neu) {
    db::Connection& c = dm.db();
    const QString t017 = pruefArtenTabelle(dm);
    // Three marks a row here, two in the CASE and one for the key list, so a full chunk binds 450
    // values.
    constexpr int kProChunk = 150;
    for (qsizetype i = 0; i < neu.size(); i += kProChunk) {
        QString ident;
        QVariantList bi;
        QList<int> keys;
        for (const NeueNummer& n : neu.mid(i, kProChunk)) {
            ident += QStringLiteral(" WHEN ? THEN ?");
            bi << n.lfdNr << n.ident;
            keys << n.lfdNr;
        }
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr_VAKO010"), keys);
        c.execute(QStringLiteral("UPDATE ") + t017 + QStringLiteral(" SET ObjektIdNr=CASE LfdNr_VAKO010") + ident +
                      QStringLiteral(" END") + w.where(),
                  bi + w.binds());
    }
}

// One "UEBPL" entry; the record card keeps 120 characters of text.
void uebplEintrag(core::TDataModule01& dm, const QDateTime& jetzt, const QDate& datum, int mandant, int platz, const QString& text) {
    // ErstDat is the moment of writing, DokDat the day of the move as entered. The fixed words of
    // the text and two names of 30 characters take 99 of the 120 characters, which leaves 21 for
    // the ident and the numbers; beyond that the end of the text, with the other client's number,
    // is cut off.
    core::Record rec{{QStringLiteral("ErstDat"), jetzt},
                     {QStringLiteral("ErstKenn"), core::ersteZeichen(dm.GlNKz, 16)},
                     {QStringLiteral("DokDat"), datum},
                     {QStringLiteral("TreeTitle"), QStringLiteral("Platz-Übertragung")},
                     {QStringLiteral("SA"), QStringLiteral("UEBPL")},
                     {QStringLiteral("PersNr"), dm.GlPersNr.trimmed()},
                     {QStringLiteral("LfdNr_VAKO001"), mandant},
                     {QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005},
                     {QStringLiteral("Text"), core::ersteZeichen(text, 120)},
                     {QStringLiteral("LfdNr_VAKO010"), platz},
                     {QStringLiteral("LfdNr_VAKO010_A"), platz}};
    core::insertWithNextLfdNr(dm.db(), core::spp::table(dm, QStringLiteral("VAKO011")), rec);
}

QString platzUmzugErfolg(const QString& suchName, int mandant) {
    return QStringLiteral("Umzugs-Hinweis:\r\n\r\nDer Umzug des Objektes wurde korrekt verarbeitet!\r\nDer neue Mandant ist:\r\n-> ") +
           suchName + QStringLiteral("( KdNr: ") + QString::number(mandant) + QStringLiteral(") <-");
}

} // namespace

PlatzAnzeige Lies_ObjektDaten(core::TDataModule01& dm, int u_LfdNrPlatz) {
    db::Connection& c = dm.db();
    PlatzAnzeige p;
    const auto r = c.first(QStringLiteral("SELECT LfdNr, oLfdNr, ObjektBezeichnung, ObjektIdNr, Ort_OT FROM ") + core::spp::objectTable(dm) +
                               QStringLiteral(" WHERE LfdNr=?"),
                           {u_LfdNrPlatz});
    // Without an object row the block goes back with gelesen false and its texts empty; only a
    // database error throws.
    if (!r) return p;
    p.gelesen = true;
    p.name = r->str(QStringLiteral("ObjektBezeichnung"));
    p.identNr = r->str(QStringLiteral("ObjektIdNr"));
    p.platzNr = r->str(QStringLiteral("LfdNr")) + QLatin1Char('/') + r->str(QStringLiteral("oLfdNr"));
    p.ortsteil = r->str(QStringLiteral("Ort_OT"));
    if (const auto a = c.first(QStringLiteral("SELECT Adr_Strasse, Adr_PLZ, Adr_Ort, Adr_OZusatz FROM ") + core::spp::siteTable(dm) +
                                   QStringLiteral(" WHERE LfdNr=?"),
                               {u_LfdNrPlatz})) {
        p.strasse = a->str(QStringLiteral("Adr_Strasse"));
        p.plz = a->str(QStringLiteral("Adr_PLZ"));
        p.ort = a->str(QStringLiteral("Adr_Ort"));
        // The district of the site address wins over the one on the object row, but an empty one
        // does not wipe it out.
        if (!a->str(QStringLiteral("Adr_OZusatz")).isEmpty()) p.ortsteil = a->str(QStringLiteral("Adr_OZusatz"));
    }
    return p;
}

std::optional<MandantAnzeige> Lies_Mandant(core::TDataModule01& dm, int u_lfdnr001) {
    try {
        const auto r = dm.db().first(QStringLiteral("SELECT LfdNr, SuchName, Name1, Name2, Name3, Strasse, PLZS, Ort, ExtDBNr FROM ") +
                                         core::spp::table(dm, QStringLiteral("VAKO001")) + QStringLiteral(" WHERE LfdNr=?"),
                                     {u_lfdnr001});
        if (!r) return std::nullopt;
        // Filled by position, so the values must stand in the order of the fields of
        // MandantAnzeige. Nearly all are strings, and two swapped ones would still compile.
        return MandantAnzeige{r->toInt(QStringLiteral("LfdNr")), r->str(QStringLiteral("SuchName")), r->str(QStringLiteral("Name1")),
                              r->str(QStringLiteral("Name2")),   r->str(QStringLiteral("Name3")),    r->str(QStringLiteral("Strasse")),
                              r->str(QStringLiteral("PLZS")),    r->str(QStringLiteral("Ort")),      r->str(QStringLiteral("ExtDBNr"))};
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<QString> mandantAbgelehnt(const core::TDataModule01& dm, int lfdNr001, const QString& extDbNr) {
    // Tested first, so the active customer gets this answer even if it has a database of its own.
    if (lfdNr001 == dm.GlLfdNr001) return kMandantAktuell;
    // A text comparison: an empty value and "0" pass, while "1" or "12" sort after "0" and are
    // refused.
    if (extDbNr.trimmed() > QLatin1String("0")) return kMandantEigeneDb;
    return std::nullopt;
}

QString kurzName(const QString& name) {
    const QString t = name.trimmed();
    // A name of 30 characters stays whole, one of 31 becomes 27 plus three dots, so the result has
    // at most 30. The length is taken after trimming.
    return core::zeichenZahl(t) >= 31 ? core::ersteZeichen(t, 27) + QStringLiteral("...") : t;
}

PlatzUmzugErgebnis Schreib_Umzug(core::TDataModule01& dm, int u_LfdNrPlatz, const QString& datumText, int neuerMandant) {
    const core::DatumImBereich d = core::datumEingabe(QStringLiteral("Umzug am"), datumText);
    if (d.fehler.isEmpty()) return Schreib_Umzug(dm, u_LfdNrPlatz, d.datum, neuerMandant);
    PlatzUmzugErgebnis erg;
    // Assigns the base part alone; zeilen stays 0.
    static_cast<core::WriteResult&>(erg) = core::WriteResult::refused(core::eingabeFehler(d.fehler));
    return erg;
}

PlatzUmzugErgebnis Schreib_Umzug(core::TDataModule01& dm, int u_LfdNrPlatz, const QDate& datum, int neuerMandant) {
    PlatzUmzugErgebnis erg;
    // Puts a result into the base part of erg and hands back a copy, so that each check below can
    // refuse in one statement.
    const auto setze = [&erg](const core::WriteResult& w) { static_cast<core::WriteResult&>(erg) = w; return erg; };
    if (!datum.isValid()) return setze(core::WriteResult::refused(kUmzugKeinDatum));
    // Checked here as well because this overload can be called with a date that did not pass
    // through datumEingabe.
    if (const QString f = core::datumFehler(QStringLiteral("Umzug am"), datum); !f.isEmpty())
        return setze(core::WriteResult::refused(core::eingabeFehler(f)));
    // A number of 0 or less means no target and saves the read. A missing client, a failed read
    // and a blank SuchName end in the same refusal.
    const std::optional<MandantAnzeige> neu = neuerMandant > 0 ? Lies_Mandant(dm, neuerMandant) : std::nullopt;
    if (!neu || neu->suchName.trimmed().isEmpty()) return setze(core::WriteResult::refused(kUmzugKeinZiel));
    // Decided on the client row just read, not on what the dialog learned when the client was
    // picked.
    if (const auto nein = mandantAbgelehnt(dm, neu->lfdNr, neu->extDbNr)) return setze(core::WriteResult::refused(*nein));
    // The old client's name is needed for the record card text alone, so a failed read leaves it
    // blank and does not stop the move.
    const std::optional<MandantAnzeige> alt = Lies_Mandant(dm, dm.GlLfdNr001);
    const QString altName = alt ? alt->suchName : QString();

    // Lives outside the lambda, which can return nothing but a WriteResult.
    int zeilen = 0;
    core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString t010 = core::spp::objectTable(dm);
        db::Transaction tx(c);
        // the playground's row first: a new object being saved on it is in (and moves along) or waits
        // and takes the new customer from it
        core::sperrfolge(c, core::Sperre::Platz);
        // The lock comes before the group is read, so the list below is taken after any wait for
        // another holder of this row. Both failed returns lie ahead of the first UPDATE.
        if (!c.first(QStringLiteral("SELECT LfdNr FROM ") + t010 + QStringLiteral(" WHERE LfdNr=?") + c.dialect().forUpdate(), {u_LfdNrPlatz}))
            return core::WriteResult::failed(kPlatzNichtLesbar);
        // The playground is expected in its own group, its Gruppe being its own LfdNr; if it is
        // not among the rows, the move ends before numbers are given out.
        const db::Rows rows = c.select(QStringLiteral("SELECT LfdNr, ObjektArt, olfdnr, ObjektIdNr, ObjektBezeichnung FROM ") + t010 +
                                           QStringLiteral(" WHERE Gruppe=? ORDER BY LfdNr"),
                                       {u_LfdNrPlatz});
        const auto platz = std::find_if(rows.begin(), rows.end(), [&](const db::Row& r) { return r.toInt(QStringLiteral("LfdNr")) == u_LfdNrPlatz; });
        if (platz == rows.end()) return core::WriteResult::failed(kPlatzNichtLesbar);
        // Taken from the rows as read before the update, so the record card shows the old number
        // and ident, for example "12/7" for LfdNr 12 with olfdnr 7.
        const QString platzNrText = QString::number(u_LfdNrPlatz) + QLatin1Char('/') + platz->str(QStringLiteral("olfdnr"));
        const QString kopf = QStringLiteral("Platz: ") + kurzName(platz->str(QStringLiteral("ObjektBezeichnung"))) + QStringLiteral(" (") +
                             platz->str(QStringLiteral("ObjektIdNr")) + QStringLiteral(" [") + platzNrText + QStringLiteral("]) übertragen ");

        // the new client's numbers: its series stays locked until the commit
        const qint64 hoechste = core::highestNumber(c, core::series::oLfdNr, {neu->lfdNr}, t010);
        const QList<NeueNummer> nummern = neueNummern(rows, u_LfdNrPlatz, hoechste);
        // Numbers rise through the list, so the last one is the highest in use: with 41 to 43
        // given out this is 43.
        core::keepNumber(c, core::series::oLfdNr, {neu->lfdNr}, nummern.last().oLfdNr, t010);
        // One time stamp for the changed rows and for both record card entries.
        const QDateTime jetzt = QDateTime::currentDateTime();
        zeilen = schreibeNummern(c, t010, nummern, neu->lfdNr, nummern.first().oLfdNr, dm.GlNKz, jetzt);
        schreibePruefArten(dm, nummern);
        // every row that repeats the customer of the playground or of one of its objects follows it
        QList<int> zeilenNummern;
        for (const NeueNummer& n : nummern) zeilenNummern << n.lfdNr;
        // The new client is not passed along, so schreibeNummern must have put it on the rows
        // before this call.
        core::kopienNachziehen(dm, QStringLiteral("VAKO010"), zeilenNummern);

        // The old client's entry names the target ("AUF"), the new client's entry below names the
        // source ("VON").
        uebplEintrag(dm, jetzt, datum, dm.GlLfdNr001, u_LfdNrPlatz,
                      kopf + QStringLiteral("AUF: ") + kurzName(neu->suchName) + QStringLiteral(" (KdNr: ") + QString::number(neu->lfdNr) + QLatin1Char(')'));
        uebplEintrag(dm, jetzt, datum, neu->lfdNr, u_LfdNrPlatz,
                      kopf + QStringLiteral("VON: ") + kurzName(altName) + QStringLiteral(" (KdNr: ") + QString::number(dm.GlLfdNr001) + QLatin1Char(')'));
        core::halt("platzUmzug.vorCommit");
        tx.commit();
        return core::WriteResult::saved(u_LfdNrPlatz);
    });
    // Done after guardWrite has returned, so the modified flag and the row count are set for a
    // saved move alone.
    if (w.ok()) {
        dm.GlModify = true;
        erg.zeilen = zeilen;
        w.message = platzUmzugErfolg(neu->suchName, neu->lfdNr);
    } else if (w.isFailed()) {
        w.message = kPlatzUmzugFehlgeschlagen + QStringLiteral("\r\n\r\nUrsache: ") + w.message;
    }
    static_cast<core::WriteResult&>(erg) = w;
    return erg;
}

} // namespace playgrounds
