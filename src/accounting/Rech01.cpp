/*
 * Runs the billing of customers: reads their open positions, lays out an invoice or offer, issues
 * it and books it, and keeps the invoice archive in step with the database. A document is issued
 * under a predicted number; the booking transaction then draws the real one, renumbers the
 * document if they differ and compares the positions with what was printed. An invoice's PDF waits
 * as a ".part" file and gets its final name only after the commit, and a later run settles what an
 * interrupted one left behind. The free functions supply the list queries and sums and switch the
 * blocks and marks that decide which positions a run picks up.
 */
#include "accounting/Rech01.h"

#include "accounting/BuchPar.h"
#include "accounting/Rechnung.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/a_univ_rout.h"
#include "core/RowUpdate.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "platform/DateiImOrdner.h"
#include "platform/PathMapping.h"
#include "report/Output.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace accounting {

using core::WriteResult;
using platform::Decimal;

const QString kRech01Window = QStringLiteral("TFrmVAKO_Rech01");

// Open means NULL, empty or blanks only; the COALESCE is needed because NULL = '' is not true in
// SQL. positionSperren writes a single blank to reopen a position, which counts as open here.
QString offenBedingung(const QString& spalte) {
    return QStringLiteral("COALESCE(TRIM(%1), '') = ''").arg(spalte);
}

namespace {

// aufraeumen spells this ending out in its patterns and cuts it off to get the final name, so both
// have to change together.
const QString kPartEndung = QStringLiteral(".part");

// The archive PDF as the run's ".part" file of the opened archive folder, put in place in one rename: a second
// workstation writing the same number meanwhile never meets a half file.
WriteResult schreibePart(const report::Document& dok, const platform::OffenerOrdner& archiv, const QString& part) {
    QString fehler;
    const QByteArray pdf = report::pdfData(dok, &fehler);
    // An empty PDF counts as a failure, and then nothing is written.
    if (pdf.isEmpty() || !archiv.schreiben(part, pdf, &fehler)) return WriteResult::failed(fehler);
    return WriteResult::saved();
}

// Decides which positions are printed. The booking puts the same condition into its UPDATE, so a
// position that has left this state since it was read is not booked. Offers need the mark LfdNrX =
// 1, invoices do not.
QString druckBedingung(bool angebot) {
    return angebot ? QStringLiteral("Status = 'A' AND LfdNrX = 1")
                   : QStringLiteral("(%1 OR Status = 'T') AND (ReNr IS NULL OR ReNr < 1)").arg(offenBedingung());
}

// geaendertePosition splits this list at ", " to put a table prefix before each column, so an
// expression with a comma and blank inside would be torn apart.
QString positionsSpalten() {
    return QStringLiteral("LfdNr, LfdNr_VAKO001, LDat, ArtNr, ArtText, Anzahl, Faktor, Betrag, BruttoBetrag, Steuer, Status AS PosStatus, "
                          "Status, ReNr, AngNr, LfdNrX");
}

// Joins the digits, 2024 and 57 give 202457. Invoiced positions carry this value in ReNr, and
// neuErstellen finds them again by it.
qint64 reNrText(int jahr, qint64 nr) { return (QString::number(jahr) + QString::number(nr)).toLongLong(); }

// NULL equals only NULL, not 0. Other values are compared at four decimals, so 1.5 and 1.5000 are
// the same.
bool gleicherBetrag(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return Decimal::fromDb(a, 4) == Decimal::fromDb(b, 4);
}

// The first printed position whose billed values or text lines are no longer what was printed; nullptr
// when all are unchanged. Reads with a row lock, so nobody changes them until the booking ends.
const DokPosition* geaendertePosition(db::Connection& c, int lfdNr001, const RechDokument& d, const db::Rows& gedruckt) {
    QVariantList ids;
    for (const db::Row& r : gedruckt) ids << r.value(QStringLiteral("LfdNr"));
    db::Conditions wo(c.dialect());
    wo.in(QStringLiteral("p.LfdNr"), ids);
    // the positions with their text lines in one read; only the positions are locked
    QStringList spalten;
    for (const QString& s : positionsSpalten().split(QStringLiteral(", "))) spalten << QStringLiteral("p.") + s;
    QHash<qint64, db::Row> jetzt;
    QHash<qint64, QStringList> texte;
    // The LEFT JOIN keeps positions without text lines. The customer number is bound first because
    // its placeholder stands in the join, ahead of the WHERE. The order by line number matters, as
    // the texts are compared as ordered lists.
    const db::Rows zeilen =
        c.select(QStringLiteral("SELECT %1, t.LfdNr_VAKO060 AS ZeilenPos, t.Text AS ZeilenText FROM VAKO060 p LEFT JOIN VAKO063 t ON t.LfdNr_VAKO060 = p.LfdNr "
                                "AND t.LfdNr_VAKO001 = ? AND t.LoeDat IS NULL")
                         .arg(spalten.join(QStringLiteral(", "))) +
                     wo.where() + QStringLiteral(" ORDER BY p.LfdNr, t.LfdNr_Zeile") +
                     (c.dialect().forUpdate().isEmpty() ? QString() : c.dialect().forUpdate() + QStringLiteral(" OF p")),
                 QVariantList{lfdNr001} + wo.binds());
    // A position with three text lines arrives as three rows: its columns are stored again with
    // the same values, while the lines collect in order.
    for (const db::Row& r : zeilen) {
        const qint64 lfd = r.toLongLong(QStringLiteral("LfdNr"));
        jetzt.insert(lfd, r);
        if (!r.isNull(QStringLiteral("ZeilenPos"))) texte[lfd] << r.str(QStringLiteral("ZeilenText"));
    }
    // The read rows and the document's positions are paired by index, so the document has to keep
    // the order in which druckPositionen delivered them.
    for (int i = 0; i < gedruckt.size() && i < d.positionen.size(); ++i) {
        const db::Row& vorher = gedruckt[i];
        const auto it = jetzt.constFind(vorher.toLongLong(QStringLiteral("LfdNr")));
        // A row that is gone counts as changed.
        if (it == jetzt.cend()) return &d.positionen[i];
        for (const char* f : {"Anzahl", "Faktor", "Betrag", "BruttoBetrag", "Steuer"})
            if (!gleicherBetrag(vorher.value(QString::fromLatin1(f)), it->value(QString::fromLatin1(f)))) return &d.positionen[i];
        for (const char* f : {"LfdNr_VAKO001", "LDat", "ArtNr", "ArtText"})
            if (vorher.str(QString::fromLatin1(f)) != it->str(QString::fromLatin1(f))) return &d.positionen[i];
        // A position without text lines has no entry in the hash and yields an empty list, which
        // matches one printed without text.
        if (texte.value(d.positionen[i].lfdNr) != d.positionen[i].texte) return &d.positionen[i];
    }
    return nullptr;
}

} // namespace

// The text depends on how far the customer got. An issued number means there is a printout, so
// only that case asks for it to be destroyed; without one the message names the customer, if
// known. Offers are sorted out first and have a text of their own.
QString buchungsFehlerText(const KundenErgebnis& e) {
    if (e.art == QLatin1Char('A'))
        return QStringLiteral("FEHLER-Hinweis:\r\n\r\nAufgrund eines aufgetretenen Fehlers wurden die Angebotspositionen NICHT gebucht!\r\n"
                              "Der Status der Positionen wurde NICHT geändert!\r\n\r\n") +
               e.status.message;
    if (e.ausgegebenNr <= 0 && e.lfdNr001 <= 0)
        return QStringLiteral("FEHLER-Hinweis:\r\n\r\nEs wurde keine Rechnung erstellt!\r\n"
                              "Der Status der Positionen wurde NICHT geändert!\r\n\r\n") +
               e.status.message;
    if (e.ausgegebenNr <= 0)
        return QStringLiteral("FEHLER-Hinweis:\r\n\r\nDie Rechnung an Kunde %1 wurde NICHT erstellt!\r\n"
                              "Der Status der Positionen wurde NICHT geändert!\r\n\r\n")
                   .arg(e.lfdNr001) +
               e.status.message;
    return QStringLiteral("FEHLER-Hinweis:\r\n\r\nAufgrund eines aufgetretenen Fehlers wurde die gedruckte \r\nRechnung: >%1.%2< NICHT gebucht!\r\n"
                          "Der Status der Positionen wurde NICHT geändert!\r\n\r\nBITTE VERNICHTEN SIE DEN AUSDRUCK!\r\n\r\n")
               .arg(e.jahr)
               .arg(e.ausgegebenNr) +
           e.status.message;
}

// For a document issued under one number and booked under another. Issued as 2024.17 and booked as
// 2024.18, the first sentence names 17 and the second 18; the year is the same in both. The caller
// has to check that the numbers differ.
QString neuNummeriertText(const KundenErgebnis& e) {
    const bool ang = e.art == QLatin1Char('A');
    return QStringLiteral("HINWEIS:\r\n\r\n%1 >%2.%3< wurde inzwischen an einem anderen Arbeitsplatz vergeben.\r\n"
                          "%4 wurde als >%2.%5< gebucht; das Original wird mit dieser Nummer neu ausgegeben.\r\n\r\n"
                          "BITTE VERNICHTEN SIE DEN AUSDRUCK!")
        .arg(ang ? QStringLiteral("Die Angebotsnummer") : QStringLiteral("Die Rechnungsnummer"))
        .arg(e.jahr)
        .arg(e.ausgegebenNr)
        .arg(ang ? QStringLiteral("Das ausgegebene Angebot") : QStringLiteral("Die ausgegebene Rechnung"))
        .arg(e.gebuchtNr);
}

// Customers with at least one open position from the last 1095 days, three years of 365. TreeSort3
// is only selected, not filtered on, so blocked customers stay in the list and can be released
// there.
core::GridQuery kundenListe(core::TDataModule01& dm) {
    Q_UNUSED(dm);
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT k.LfdNr AS LfdNr_VAKO001, k.SuchName, k.Name1, k.Name2, k.TreeSort3 FROM VAKO001 k WHERE k.LfdNr IN "
                           "(SELECT p.LfdNr_VAKO001 FROM VAKO060 p WHERE p.LDat >= ? AND %1 AND p.LoeDat IS NULL)")
                .arg(offenBedingung(QStringLiteral("p.Status")));
    q.binds = {QDate::currentDate().addDays(-1095)};
    q.orderBy = QStringLiteral("LfdNr_VAKO001");
    q.key = QStringLiteral("LfdNr_VAKO001");
    return q;
}

core::GridQuery rechnungsListe(int lfdNr001) {
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT LfdNr, ReJahr, ReNr, ReDat, ReBetrag, ErlKz, GesEingang, LetztEinDat, ErstFaellig, NaechstFaellig, MahnKz, "
                           "MahnDat1, MahnDat2, LfdNr_VAKO001 FROM VAKO062 WHERE LfdNr_VAKO001 = ?");
    q.binds = {lfdNr001};
    q.orderBy = QStringLiteral("ReJahr, ReNr");
    // Year and number may be equal or empty in several rows; the row key settles their order.
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

core::GridQuery angebotsListe(int lfdNr001) {
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT LfdNr, AngJahr, AngNr, AngDat, AngBetrag, LfdNr_VAKO001 FROM VAKO066 WHERE LfdNr_VAKO001 = ?");
    q.binds = {lfdNr001};
    q.orderBy = QStringLiteral("AngJahr, AngNr");
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// Wider than druckBedingung on purpose of display: blocked positions ('X', or '9' for offers) are
// listed too, so that positionSperren can release them, and offer positions appear whether marked
// or not.
core::GridQuery positionsAnzeige(int lfdNr001, bool angebot) {
    core::GridQuery q;
    const QString wo = angebot ? QStringLiteral("Status IN ('A', '9') AND (AngNr IS NULL OR AngNr = 0)")
                               : QStringLiteral("(%1 OR Status IN ('T', 'X')) AND (ReNr IS NULL OR ReNr < 1)").arg(offenBedingung());
    q.sql = QStringLiteral("SELECT %1 FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND %2").arg(positionsSpalten(), wo);
    q.binds = {lfdNr001};
    q.orderBy = QStringLiteral("LDat, LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// Read without a lock, since printing comes between this and the booking; geaendertePosition and
// the booking's UPDATE check the rows again. The order here is the order on the document.
db::Rows druckPositionen(db::Connection& c, int lfdNr001, bool angebot) {
    return c.select(QStringLiteral("SELECT %1 FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND %2 ORDER BY LDat, LfdNr")
                        .arg(positionsSpalten(), druckBedingung(angebot)),
                    {lfdNr001});
}

namespace {

Decimal positionsSumme(db::Connection& c, int lfdNr001, const QString& wo) {
    Decimal s(0, 2);
    for (const db::Row& r : c.select(QStringLiteral("SELECT Anzahl, Betrag, Faktor FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND ") + wo,
                                     {lfdNr001}))
        s += (Decimal::fromDb(r.value(QStringLiteral("Anzahl")), 2) * Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2) *
              Decimal::fromDb(r.value(QStringLiteral("Faktor")), 2))
                 .rounded(2);
    return s;
}

} // namespace

Decimal nettoSumme(db::Connection& c, int lfdNr001, bool angebot) { return positionsSumme(c, lfdNr001, druckBedingung(angebot)); }

// Differs from nettoSumme only for invoices, where the mark is an extra condition; for offers
// druckBedingung already asks for it.
Decimal markierteSumme(db::Connection& c, int lfdNr001, bool angebot) {
    return positionsSumme(c, lfdNr001, QStringLiteral("LfdNrX = 1 AND ") + (angebot ? QStringLiteral("Status = 'A'") : druckBedingung(false)));
}

// Switches a position between open and blocked. With `gezeigt` the switch happens only if the row
// still has the status the user saw; without it the current status alone decides. Both sides are
// trimmed, because open may be stored as NULL, empty or a blank.
WriteResult positionSperren(core::TDataModule01& dm, qint64 lfdNr060, const std::optional<QString>& gezeigt) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // decided under the row's lock on the state it holds now: the list may be older than an invoice run
        const auto r = c.first(QStringLiteral("SELECT Status, ReNr, LDat, ArtNr FROM VAKO060 WHERE LfdNr = ?") + c.dialect().forUpdate(), {lfdNr060});
        if (!r) return WriteResult::refused(QStringLiteral("Die Position gibt es nicht mehr."));
        // put on an invoice meanwhile: its state is the run's
        if (r->toLongLong(QStringLiteral("ReNr")) >= 1)
            return WriteResult::refused(core::kInzwischenGeaendert.arg(QStringLiteral("Die Position vom %1 (%2, LfdNr %3)")
                                                                           .arg(r->date(QStringLiteral("LDat")).toString(QStringLiteral("dd.MM.yyyy")),
                                                                                r->str(QStringLiteral("ArtNr")).trimmed())
                                                                           .arg(lfdNr060)));
        const QString st = r->str(QStringLiteral("Status")).trimmed();
        if (gezeigt && gezeigt->trimmed() != st)
            return WriteResult::refused(core::kInzwischenGeaendert.arg(QStringLiteral("Die Position vom %1 (%2, LfdNr %3)")
                                                                           .arg(r->date(QStringLiteral("LDat")).toString(QStringLiteral("dd.MM.yyyy")),
                                                                                r->str(QStringLiteral("ArtNr")).trimmed())
                                                                           .arg(lfdNr060)));
        // Open becomes 'X', 'A' and '9' swap, and every other status, 'X' and 'T' among them, goes
        // back to a blank, that is to open.
        QString neu = QStringLiteral(" ");
        if (st.isEmpty()) neu = QStringLiteral("X");
        else if (st == QLatin1String("A")) neu = QStringLiteral("9");
        else if (st == QLatin1String("9")) neu = QStringLiteral("A");
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("LfdNr"), lfdNr060);
        core::updateRows(dm, QStringLiteral("VAKO060"), core::Record{{QStringLiteral("Status"), neu}}, w);
        tx.commit();
        return WriteResult::saved(lfdNr060);
    });
}

// Switches the customer's invoicing block: "NEIN" in TreeSort3 blocks, anything else does not.
// Releasing writes an empty text, so another value that stood there before the block does not come
// back.
WriteResult kundeSperren(core::TDataModule01& dm, int lfdNr001, const std::optional<QString>& gezeigt) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        // decided under the customer's row lock on the state the user saw: another workstation's click
        // since the list was read is not undone by this one
        const auto r = c.first(QStringLiteral("SELECT TreeSort3, SuchName FROM VAKO001 WHERE LfdNr = ?") + c.dialect().forUpdate(), {lfdNr001});
        if (!r) return WriteResult::refused(QStringLiteral("Den Kunden gibt es nicht mehr."));
        const QString st = r->str(QStringLiteral("TreeSort3")).trimmed();
        // Only blocked or not blocked is compared; a change between two other values of the field
        // does not stop the switch.
        if (gezeigt && (gezeigt->trimmed() == QLatin1String("NEIN")) != (st == QLatin1String("NEIN")))
            return WriteResult::refused(core::kInzwischenGeaendert.arg(QStringLiteral("Der Kunde %1 (LfdNr %2)")
                                                                           .arg(r->str(QStringLiteral("SuchName")).trimmed())
                                                                           .arg(lfdNr001)));
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("LfdNr"), lfdNr001);
        core::updateRows(dm, QStringLiteral("VAKO001"),
                         core::Record{{QStringLiteral("TreeSort3"), st == QLatin1String("NEIN") ? QString() : QStringLiteral("NEIN")}}, w);
        tx.commit();
        return WriteResult::saved(lfdNr001);
    });
}

// Sets the same mark on all given positions with one UPDATE. Neither their status nor the number
// of rows hit is checked, so a position deleted meanwhile goes unnoticed. Mark 1 is what
// druckBedingung asks for in offers.
WriteResult markeSetzen(core::TDataModule01& dm, const QList<qint64>& lfdNr060, int marke) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm.db();
        QVariantList ids;
        for (qint64 id : lfdNr060) ids << id;
        db::Conditions w(c.dialect());
        w.in(QStringLiteral("LfdNr"), ids);
        core::updateRows(dm, QStringLiteral("VAKO060"), core::Record{{QStringLiteral("LfdNrX"), marke}}, w);
        return WriteResult::saved();
    });
}

Rechnungslauf::Rechnungslauf(core::TDataModule01& dm) : dm_(dm) {}

QString Rechnungslauf::archivOrdner(int jahr) const {
    const QString ordner = platform::mapPath(dm_.paths.sRechDir + QStringLiteral("\\ReAus\\%1").arg(jahr));
    // a relative folder would be the working folder
    return QDir::isAbsolutePath(ordner) ? ordner : QString();
}

// The mapped path is looked at first only to give the user a usable reason, a drive not present
// here or an incomplete path. After that the folder is really opened, and created if need be, so
// success means it existed a moment ago.
WriteResult Rechnungslauf::archivBereit(int jahr) const {
    const QString konfiguriert = dm_.paths.sRechDir + QStringLiteral("\\ReAus\\%1").arg(jahr);
    const QString ordner = archivOrdner(jahr);
    if (ordner.isEmpty()) {
        const QString grund = platform::isWindowsPath(konfiguriert)
                                  ? QStringLiteral("das Laufwerk %1: ist an diesem Arbeitsplatz nicht vorhanden").arg(konfiguriert.at(0).toUpper())
                                  : QStringLiteral("der Rechnungsordner ist kein vollständiger Pfad");
        return WriteResult::refused(QStringLiteral("Der Ordner \"%1\" für das Rechnungsarchiv ist nicht erreichbar: %2.\r\n"
                                                   "Es wurde nichts gebucht. Bitte prüfen Sie den Rechnungsordner in der vako.ini "
                                                   "und die Laufwerkszuordnung.")
                                        .arg(konfiguriert, grund));
    }
    // made below the invoice folder, never through a link out of it
    const platform::OffenerOrdner u = archiv(jahr, true);
    if (!u.ok()) return WriteResult::refused(u.fehler());
    return WriteResult::saved();
}

// The result may be a folder that could not be opened; callers ask ok() or fehler() before they
// rely on it. `anlegen` creates the year's folder if it is not there.
platform::OffenerOrdner Rechnungslauf::archiv(int jahr, bool anlegen) const {
    return platform::OffenerOrdner::oeffnen(dm_.paths.sRechDir, QStringLiteral("ReAus\\%1").arg(jahr), anlegen);
}

// Settles ".part" files of runs that ended between writing and renaming. The database decides: if
// the invoice row exists the file gets its final name, otherwise the number was never booked and
// the file is removed.
int Rechnungslauf::aufraeumen(int jahr, const QDateTime& vor) {
    // "R202417_305.pdf.part" yields year 2024, number 17 and customer 305. This works because the
    // year always takes exactly four digits.
    static const QRegularExpression name(QStringLiteral("^R(?:A_)?(\\d{4})(\\d+)_(\\d+)\\.pdf\\.part$"));
    // no folder (its drive missing): nothing to settle, and never the working folder
    const platform::OffenerOrdner ordner = archiv(jahr);
    return core::resteRegeln(ordner, {QStringLiteral("*.pdf.part"), QStringLiteral(".R*.pdf.part.*")}, vor, [&](const QString& datei) {
        if (datei.startsWith(QLatin1Char('.'))) return ordner.entfernen(datei);   // a ".part" cut off while it was written
        // A name that does not fit the pattern cannot belong to a booked row and is removed like
        // an unbooked one.
        const auto m = name.match(datei);
        bool gebucht = false;
        if (m.hasMatch()) {
            try {
                gebucht = dm_.db()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO062 WHERE ReJahr = ? AND ReNr = ? AND LfdNr_VAKO001 = ?"),
                                      {m.captured(1).toInt(), m.captured(2).toLongLong(), m.captured(3).toInt()})
                              .toInt() > 0;
            } catch (const db::DbError&) {
                return false;   // decided by a later run
            }
        }
        // one rename replaces a file of the name: the archive never lacks the copy in between
        return gebucht ? ordner.verschieben(datei, ordner, datei.chopped(kPartEndung.size()), true) : ordner.entfernen(datei);
    });
}

namespace {
// A customer blocked for invoicing (TreeSort3 "NEIN") or gone gets no invoice, however the list that named
// him stood (offers are not blocked). `sperren`: read under the customer's row lock, which kundeSperren and the customer's windows take.
std::optional<WriteResult> kundeAusgenommen(db::Connection& c, int lfdNr001, bool sperren) {
    const auto k = c.first(QStringLiteral("SELECT TreeSort3, SuchName FROM VAKO001 WHERE LfdNr = ?") +
                               (sperren ? c.dialect().forUpdate() : QString()),
                           {lfdNr001});
    if (!k) return WriteResult::refused(QStringLiteral("Den Kunden %1 gibt es nicht mehr. Er wurde NICHT abgerechnet.").arg(lfdNr001));
    // An empty result means the customer may be invoiced. The field is trimmed first, so padding
    // blanks do not lift the block.
    if (k->str(QStringLiteral("TreeSort3")).trimmed() != QLatin1String("NEIN")) return std::nullopt;
    return WriteResult::refused(QStringLiteral("Der Kunde %1 (LfdNr %2) ist für die Abrechnung gesperrt.\r\n"
                                               "Er wurde NICHT abgerechnet; seine Positionen bleiben offen.")
                                    .arg(k->str(QStringLiteral("SuchName")).trimmed())
                                    .arg(lfdNr001));
}
} // namespace

// Takes one customer from the open positions to the result. Without positions the result is marked
// `leer`, which laufen drops; a refusal is in `status`; a trial ends after the output; everything
// else goes on to buchen.
KundenErgebnis Rechnungslauf::einKunde(int lfdNr001) {
    KundenErgebnis e;
    e.lfdNr001 = lfdNr001;
    e.art = art;
    const bool angebot = art == QLatin1Char('A');
    // the data module stamps new rows and the document reads addresses with the current customer
    dm_.GlLfdNr001 = lfdNr001;
    db::Rows pos;
    try {
        // blocked for invoicing already: nothing is laid out or printed (the booking checks again under the lock)
        if (auto aus = art == QLatin1Char('E') ? kundeAusgenommen(dm_.db(), lfdNr001, false) : std::nullopt) {
            e.status = *aus;
            return e;
        }
        pos = druckPositionen(dm_.db(), lfdNr001, angebot);
    } catch (const db::DbError& ex) {
        // Throwing the caught error again inside guardWrite gives it the same wording as errors
        // from a booking.
        e.status = WriteResult::failed(core::guardWrite([&]() -> WriteResult { throw ex; }).message);
        return e;
    }
    if (pos.isEmpty()) {
        e.leer = true;
        return e;
    }
    QElapsedTimer t;
    t.start();
    RechDokument d;
    const WriteResult w = ladeDokument(dm_, art, lfdNr001, datum, pos, d, vorrat_ ? &vorrat_->dokument : nullptr);
    if (!w.ok()) {
        e.status = w;
        return e;
    }
    if ((d.art == QLatin1Char('E') || d.art == QLatin1Char('G')) && d.summen.brutto.isZero()) {
        // nothing to invoice: no number is taken and no row of 0,00 written
        e.status = WriteResult::refused(QStringLiteral("Die Positionen des Kunden %1 ergeben eine Rechnung über 0,00.\r\n"
                                                       "Eine Rechnung ohne Betrag wird nicht erstellt und erhält keine Nummer.")
                                            .arg(d.kundenNr.isEmpty() ? QString::number(lfdNr001) : d.kundenNr));
        return e;
    }
    d.mitSumme = angebotMitSumme;
    d.ausrichtung = ausrichtung;
    // Laid out once without a number. setzeNummer works on copies of this, so a number that
    // changes during the booking costs no second layout.
    const report::Document roh = layoutDokument(d);
    zeiten.renderNs += t.nsecsElapsed();
    // From here the document's own kind counts, not the one the run was started with; the zero
    // check above expects 'G' as well as 'E'.
    e.art = d.art;
    e.brutto = d.summen.brutto;
    if (d.art == QLatin1Char('P')) {
        // a trial invoice draws no number and writes nothing
        report::Document doc = roh;
        setzeNummer(doc, QStringLiteral("PROBE"), rechnungsName(dm_.DBName, datum.year(), QStringLiteral("PROBE"), lfdNr001));
        e.nummer = QStringLiteral("PROBE");
        e.dokumentName = doc.title;
        if (ausgabe) ausgabe(d, doc);
        return e;
    }
    return buchen(lfdNr001, d, roh, pos);
}

// The order carries the guarantees: archive and accounts are checked before anything is issued,
// the ".part" file is written before the transaction, and the rename follows the commit.
// `ausgegebenNr` and `gebuchtNr` keep the printed and the booked number apart, as they can differ.
KundenErgebnis Rechnungslauf::buchen(int lfdNr001, RechDokument& d, const report::Document& roh, const db::Rows& pos) {
    KundenErgebnis e;
    e.lfdNr001 = lfdNr001;
    e.art = d.art;
    e.brutto = d.summen.brutto;
    const bool angebot = d.angebot();
    // Number series, archive folder and invoice name all follow the year of the document date, not
    // of today.
    const int jahr = datum.year();
    // Taken once, because an offer's number and name are built from it again when the number
    // changes, and the booking stores the same moment.
    const QDateTime jetzt = QDateTime::currentDateTime();
    db::Connection& c = dm_.db();

    // the archive file is part of the booking: where it cannot be written nothing is issued or booked
    if (!angebot) {
        const WriteResult a = archivBereit(jahr);
        if (!a.ok()) {
            e.status = a;
            return e;
        }
    }

    StandardKonten konten;
    if (!angebot) {
        // During laufen the accounts are read for the first invoice and kept for the rest; without
        // that store they are read for each booking.
        if (vorrat_ && !vorrat_->konten) vorrat_->konten = BuchParameter(dm_).konten();
        konten = vorrat_ ? *vorrat_->konten : BuchParameter(dm_).konten();
        // only the accounts of the rates this document uses
        const QStringList fehlend = konten.fehlendFuerRechnung(verwendeteSlots(d.summen));
        if (!fehlend.isEmpty()) {
            e.status = WriteResult::refused(kontenFehlenText(fehlend));
            return e;
        }
    }

    // the number the document will most probably get; drawn for good inside the booking
    const auto nummerText = [&](qint64 nr) { return angebot ? angebotsNummer(jetzt, int(nr)) : QString::number(jahr) + QString::number(nr); };
    const auto name = [&](qint64 nr) {
        return angebot ? angebotsName(jetzt, int(nr), lfdNr001) : rechnungsName(dm_.DBName, jahr, QString::number(nr), lfdNr001);
    };
    qint64 nr = 0;
    try {
        // A look without a lock, so another workstation can still take this number; the
        // transaction compares it with the one it draws.
        nr = core::peekHighestNumber(c, angebot ? core::series::angNr : core::series::reNr, {jahr}) + 1;
    } catch (const db::DbError& ex) {
        e.status = core::guardWrite([&]() -> WriteResult { throw ex; });
        return e;
    }
    report::Document doc = roh;
    setzeNummer(doc, nummerText(nr), name(nr));
    // The issued number is noted only after the output accepted the document, since
    // buchungsFehlerText takes it as proof of a printout. Without an output callback it stays 0
    // and the booking goes on.
    if (ausgabe) {
        if (!ausgabe(d, doc)) return e;   // not printed: nothing booked
        e.jahr = jahr;
        e.ausgegebenNr = nr;
    }

    // the archive file, written before the transaction and renamed after its commit, all in the folder
    // opened here: a folder swapped for a link meanwhile receives nothing
    const platform::OffenerOrdner ablage = angebot ? platform::OffenerOrdner() : archiv(jahr, true);
    QString part, pdfName;   // entries of `ablage`
    // May run twice, the second time with the drawn number; the first file is then removed so that
    // no ".part" of the old number stays. `part` is set only after a successful write, so the
    // later clean-up and rename act only on a file that was completed. Offers have no archive file
    // and leave it empty.
    const auto schreibeArchiv = [&](const report::Document& dok, qint64 mitNr) -> WriteResult {
        if (angebot) return WriteResult::saved();
        QElapsedTimer pt;
        pt.start();
        if (!part.isEmpty()) ablage.entfernen(part);
        part.clear();
        if (!ablage.ok()) return WriteResult::refused(ablage.fehler());
        pdfName = name(mitNr) + QStringLiteral(".pdf");
        const WriteResult w = schreibePart(dok, ablage, pdfName + kPartEndung);
        zeiten.pdfNs += pt.nsecsElapsed();
        if (w.ok()) part = pdfName + kPartEndung;
        return w;
    };
    WriteResult w = schreibeArchiv(doc, nr);
    if (!w.ok()) {
        e.status = w;
        return e;
    }

    QElapsedTimer bt;
    bt.start();
    RechnungGebucht gebucht;
    QList<qint64> ids;
    for (const db::Row& r : pos) ids << r.toLongLong(QStringLiteral("LfdNr"));
    const auto buchung = [&]() -> WriteResult {
        // every failure below gives the booking up whole: its inner levels need no savepoints
        db::Transaction tx(c, db::Nesting::Whole);
        std::optional<Rechnungen> eigene;
        // The run's shared object, or one of its own for a single booking, kept alive by `eigene`
        // until this booking ends.
        Rechnungen& re = vorrat_ ? vorrat_->rechnungen(dm_) : eigene.emplace(dm_);
        qint64 gezogen = 0;
        JournalNummern journalNr;
        if (angebot) {
            gezogen = core::nextNumber(c, core::series::angNr, {jahr});
        } else {
            // the invoice's series, then the journal's: locked in one statement, read in another
            const JournalSperren s = re.journal().sperren({jahr}, true, {{&core::series::reNr, {jahr}, {}}});
            // The lock returns the highest number in use, so the invoice gets the next one. Nobody
            // else can draw it until this transaction ends.
            gezogen = s.eigene.first() + 1;
            journalNr = s.jahre.value(jahr);
            // the block decided on under the customer's row lock (after the series, as rows come after them):
            // a block set after the window listed him skips him, one set from now on waits for this booking
            if (auto aus = kundeAusgenommen(c, lfdNr001, true)) return *aus;
        }
        // Predicted 41, but another workstation booked 41 first, so 42 is drawn: document and
        // ".part" file are made again with 42, while `ausgegebenNr` still says 41 for the
        // printout.
        if (gezogen != nr) {
            // another workstation took the number meanwhile: the document gets the drawn one
            nr = gezogen;
            report::Document neu = roh;
            setzeNummer(neu, nummerText(nr), name(nr));
            doc = neu;
            const WriteResult a = schreibeArchiv(doc, nr);
            if (!a.ok()) return a;
        }
        // the positions booked are the ones printed: amounts, quantities, rates and texts
        if (const DokPosition* p = geaendertePosition(c, lfdNr001, d, pos))
            return WriteResult::refused(QStringLiteral("Die Position vom %1 (%2, LfdNr %3) wurde geändert, nachdem %4 ausgegeben wurde.\r\n"
                                                       "Es wurde nichts gebucht. Bitte geben Sie %4 neu aus.")
                                            .arg(p->lDat.toString(QStringLiteral("dd.MM.yyyy")), p->artNr)
                                            .arg(p->lfdNr)
                                            .arg(angebot ? QStringLiteral("das Angebot") : QStringLiteral("die Rechnung")));
        // the printed positions, as long as nobody changed their state since they were read
        QVariantList idList;
        for (qint64 id : ids) idList << id;
        db::Conditions wo(c.dialect());
        // Repeats the conditions of the read, because geaendertePosition compares amounts and
        // texts but not status or deletion.
        wo.in(QStringLiteral("LfdNr"), idList).add(druckBedingung(angebot)).isNull(QStringLiteral("LoeKenn"));
        // An offer only notes its number and leaves the positions' status alone; an invoice closes
        // them with 'L', the status neuErstellen looks for.
        const core::Record set = angebot ? core::Record{{QStringLiteral("AngNr"), nr}}
                                         : core::Record{{QStringLiteral("Status"), QStringLiteral("L")}, {QStringLiteral("ReNr"), reNrText(jahr, nr)}};
        const int n = core::updateRows(dm_, QStringLiteral("VAKO060"), set, wo);
        // With five positions printed and four updated, one was blocked, deleted or booked
        // elsewhere meanwhile. Returning before the commit gives up the other four as well.
        if (n != ids.size())
            return WriteResult::refused(QStringLiteral("Die Positionen des Kunden %1 wurden inzwischen an einem anderen Arbeitsplatz "
                                                       "geändert.\r\nBitte starten Sie die Abrechnung des Kunden neu.")
                                            .arg(lfdNr001));
        Beleg b;
        b.lfdNr001 = lfdNr001;
        b.suchName = d.suchName;
        b.datum = datum;
        b.gebucht = jetzt;
        b.zahlBed = QString::number(d.zkond);
        b.faellig = d.faellig;
        b.summen = d.summen;
        b.mitSumme = d.mitSumme;
        b.nr = int(nr);
        b.journal = journalNr;
        // The positions were already updated above, together with the count check.
        b.positionenGesetzt = true;
        gebucht = angebot ? re.angebotBuchen(b) : re.rechnungBuchen(b, konten);
        if (!gebucht.ok()) return gebucht;
        // Document, file name and positions already carry `nr`; a different number in the invoice
        // row would tear them apart, so the whole booking is given up.
        if (gebucht.nr != nr) return WriteResult::failed(QStringLiteral("Die Belegnummer hat sich beim Buchen geändert."));
        // Runs inside the transaction, so an exception thrown here still prevents the commit.
        if (vorCommit) vorCommit(lfdNr001);
        tx.commit();
        return WriteResult::saved(gebucht.lfdNr);
    };
    // Exceptions that guardWrite lets through also have to take the ".part" file with them before
    // they travel on.
    try {
        w = core::guardWrite(buchung);
    } catch (...) {
        if (!part.isEmpty()) ablage.entfernen(part);
        throw;
    }
    zeiten.buchenNs += bt.nsecsElapsed();
    if (!w.ok()) {
        // no archive file without its invoice row
        if (!part.isEmpty()) ablage.entfernen(part);
        if (w.message.isEmpty() && w.status == WriteResult::Status::Failed) w.message = QStringLiteral("Die Buchung ist fehlgeschlagen.");
        e.status = w;
        return e;
    }
    ++zeiten.belege;
    // The commit is done. Whatever fails from here on only sets `status`, while `gebucht` stays
    // true, so a caller must read both to know whether an invoice exists.
    e.gebucht = true;
    e.jahr = jahr;
    e.gebuchtNr = gebucht.nr;
    e.nummer = gebucht.nummerText;
    e.dokumentName = gebucht.dokumentName;
    if (!part.isEmpty()) {
        // A process that ends at this point leaves a booked invoice with only its ".part" file,
        // the case aufraeumen completes by renaming.
        core::halt("rechnung.nachCommit");
        e.archiv = ablage.pfad(pdfName);
        // one rename, replacing a re-used number's file of a killed run
        QString fehler;
        if (!ablage.verschieben(part, ablage, pdfName, true, &fehler)) {
            // the document is still at hand should the ".part" be gone
            const QByteArray pdf = report::pdfData(doc, &fehler);
            if (pdf.isEmpty() || !ablage.schreiben(pdfName, pdf, &fehler))
                e.status = WriteResult::failed(QStringLiteral("Die Rechnung ist gebucht, die Archiv-Datei \"%1\" konnte aber nicht "
                                                              "geschrieben werden:\r\n%2\r\nSie kann mit \"NEUERSTELLUNG Rechnung\" neu "
                                                              "geschrieben werden.")
                                                   .arg(e.archiv, fehler));
        }
    }
    // Also called when the archive file could not be written, because the invoice is booked all
    // the same.
    if (nachBuchung) nachBuchung(d, e);
    return e;
}

QString Rechnungslauf::archivPfad(int reJahr, int reNr, int lfdNr001) const {
    return platform::mapPath(archivDatei(dm_, rechnungsName(dm_.DBName, reJahr, QString::number(reNr), lfdNr001), reJahr));
}

// Writes the PDF of a booked invoice again, from the positions that carry its number and with its
// stored invoice date. No number is drawn and nothing is booked. An unknown invoice is refused
// before any file is touched.
KundenErgebnis Rechnungslauf::neuErstellen(int reJahr, int reNr) {
    KundenErgebnis e;
    e.art = QLatin1Char('D');
    try {
        const auto re = dm_.db().first(QStringLiteral("SELECT LfdNr_VAKO001, ReDat FROM VAKO062 WHERE ReJahr = ? AND ReNr = ?"), {reJahr, reNr});
        if (!re) {
            e.status = WriteResult::refused(QStringLiteral("Die Rechnung %1.%2 gibt es nicht.").arg(reJahr).arg(reNr));
            return e;
        }
        e.lfdNr001 = re->toInt(QStringLiteral("LfdNr_VAKO001"));
        const db::Rows pos = dm_.db().select(
            QStringLiteral("SELECT %1 FROM VAKO060 WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND Status = 'L' AND ReNr = ? ORDER BY LDat, LfdNr")
                .arg(positionsSpalten()),
            {e.lfdNr001, reNrText(reJahr, reNr)});
        RechDokument d;
        const WriteResult w = ladeDokument(dm_, QLatin1Char('D'), e.lfdNr001, re->value(QStringLiteral("ReDat")).toDate(), pos, d);
        if (!w.ok()) {
            e.status = w;
            return e;
        }
        d.ausrichtung = ausrichtung;
        report::Document doc = layoutDokument(d);
        e.nummer = QString::number(reJahr) + QString::number(reNr);
        e.dokumentName = rechnungsName(dm_.DBName, reJahr, QString::number(reNr), e.lfdNr001);
        setzeNummer(doc, e.nummer, e.dokumentName);
        e.brutto = d.summen.brutto;
        const int laufJahr = datum.year();
        if (const WriteResult a = archivBereit(laufJahr); !a.ok()) {
            e.status = a;
            return e;
        }
        const platform::OffenerOrdner ablage = archiv(laufJahr);
        const QString pdfName = e.dokumentName + QStringLiteral(".pdf");
        // Starts with the folder's own message, so a refusal can name the reason why the folder
        // did not open.
        QString fehler = ablage.fehler();
        if (!ablage.pruefe(pdfName, &fehler)) {
            e.status = WriteResult::refused(fehler);
            return e;
        }
        e.archiv = ablage.pfad(pdfName);
        const QByteArray pdf = report::pdfData(doc, &fehler);
        if (pdf.isEmpty() || !ablage.schreiben(pdfName, pdf, &fehler)) e.status = WriteResult::failed(fehler);
        // Issued even if the file could not be written; the failure stays in `status`.
        if (ausgabe) ausgabe(d, doc);
    } catch (const db::DbError& ex) {
        e.status = core::guardWrite([&]() -> WriteResult { throw ex; });
    }
    return e;
}

// Works through the customers in the given order, each with a booking of its own, so a failure at
// one leaves the earlier ones booked and the next ones still get their turn. Customers without
// positions are left out, so the result can be shorter than the list.
QList<KundenErgebnis> Rechnungslauf::laufen(const QList<int>& kunden) {
    abgebrochen_ = false;
    if (art != QLatin1Char('A') && art != QLatin1Char('P') && !kunden.isEmpty()) {
        // without its archive no customer can be invoiced: said once, not once per customer
        if (const WriteResult a = archivBereit(datum.year()); !a.ok()) {
            KundenErgebnis e;
            e.art = art;
            e.status = a;
            return {e};
        }
    }
    // Before the first customer, so that the files of earlier runs are settled before this run
    // writes its own. Offers and trial runs do this too.
    aufraeumen(datum.year());
    vorrat_.emplace();
    // Empties the run's store on every way out, exceptions included, so the next run reads
    // accounts and document data afresh.
    struct Ende {
        std::optional<Vorrat>& v;
        ~Ende() { v.reset(); }
    } ende{vorrat_};
    QList<KundenErgebnis> out;
    for (int i = 0; i < kunden.size(); ++i) {
        // Asked before each customer: a refusal stops the run there and keeps the results and
        // bookings made so far.
        if (fortschritt && !fortschritt(i, int(kunden.size()), kunden[i])) {
            abgebrochen_ = true;
            break;
        }
        KundenErgebnis e = einKunde(kunden[i]);
        if (!e.leer) out << e;
    }
    return out;
}

} // namespace accounting
