/*
 * Keeps the chart of accounts, table VAKO022, in which an account hangs under another through
 * Gruppe, the LfdNr of its parent. Saving, deleting and moving follow one path: open a
 * transaction, take the chart's lock, read the rows again, check them, write, commit. An early
 * return leaves the transaction uncommitted, so what was checked and what is written belong to the
 * same locked state. Before a number is changed or an account deleted, its use is counted in the
 * journals, the bookkeeping parameters and the other accounts. Results go back as a WriteResult
 * carrying the German text for the window.
 */
#include "accounting/KontenVw.h"

#include <functional>

#include "accounting/BuchPar.h"
#include "core/Baum.h"
#include "core/DataModule.h"
#include "core/FeldWert.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/Series.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_ZFkt01.h"
#include "db/Conditions.h"
#include "db/Resolver.h"

#include <QHash>
#include <QRegularExpression>

namespace accounting {

using core::WriteResult;

// Shared by two refusals in speichern; the field name passed beside it (Konto or KontoBez) tells
// which entry is missing.
const QString kMindestEingabe = QStringLiteral(
    "ACHTUNG\r\n\r\nAls Mindesteingabe sind Kontonummer mit Bezeichnug erforderlich.\r\nErgänzen Sie die fehlenden Daten oder brechen Sie ab!");
const QString kSatzNichtLesbar = QStringLiteral("Fehler\r\n\r\nder gewünschte Datensatz kann nicht gelesen werden!");

// The order and the form of the entries matter: kontoArtName takes the entry at kind - 1 and cuts
// off its first three characters, the digit and two spaces.
const QStringList& kontoArtListe() {
    static const QStringList l{QStringLiteral("1  Aktiv-Konto"), QStringLiteral("2  Passiv-Konto"),
                               QStringLiteral("3  Aufwands-Konto"), QStringLiteral("4  Ertrags-Konto")};
    return l;
}

// Kind 3 takes entry 2, "3  Aufwands-Konto", and drops three characters, leaving "Aufwands-Konto".
// A kind outside 1 to 4, such as the 0 stored for no choice, gives an empty string instead of an
// index out of range.
QString kontoArtName(int ktoArt) { return ktoArt >= 1 && ktoArt <= 4 ? kontoArtListe().at(ktoArt - 1).mid(3) : QString(); }

// Spaces at either end are ignored, and at least one digit is needed: " 1200 " passes, "12a" and
// an empty text do not.
bool istKontonummer(const QString& konto) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]+$"));
    return ziffern.match(konto.trimmed()).hasMatch();
}

// Both texts go into one arg call, which replaces the markers in a single pass, so a "%1" typed by
// the user is shown as typed.
QString nurZiffernText(const QString& feld, const QString& eingabe) {
    return QStringLiteral("Feld \"%1\": \"%2\" ist keine Kontonummer, zugelassen sind nur Ziffern.").arg(feld, eingabe.trimmed());
}

// Kind 1, number "1200" and name "Bank" give "1: 1200: BANK".
QString knotenText(int ktoArt, const QString& konto, const QString& bez) {
    return QString::number(ktoArt) + QStringLiteral(": ") + konto.trimmed() + QStringLiteral(": ") + bez.trimmed().toUpper();
}

QString inVerwendungText(const QString& konto) {
    return QStringLiteral("Das Konto ") + konto.trimmed() + QStringLiteral(" wird verwendet und sollte nicht gelöscht werden");
}

QString loeschFrage(const QString& konto, const QString& bez) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich absolut sicher, den angewählten Kontosatz:\r\n\r\n>>   ") +
           konto.trimmed() + QStringLiteral(": ") + bez.trimmed() + QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?\r\n\r\n");
}

namespace {

// Ends after the table name, so callers append their own condition, order and lock clause, each
// beginning with a space.
const QString kKontoSpalten = QStringLiteral(
    "SELECT LfdNr, Gruppe, KtoArt, Konto, SammelKZ, SammelKonto, Verwendung, AutoKz, AutoKonto, NK, KontoBez, Bemerkung, "
    "Mandant, KontoGruppe, ErstDat, ErstKenn, AendDat, AendKenn, LoeDat, LoeKenn FROM VAKO022");

// The chart as a tree, read whole under its lock: the parent and the number of every account.
struct Kontobaum {
    // LfdNr of an account to its Gruppe. Looking up a number that is not in the table yields 0,
    // the same value that stands for no parent.
    QHash<qint64, qint64> eltern;
    // LfdNr to the trimmed account number, needed to name the accounts of a ring in the message of
    // verschieben.
    QHash<qint64, QString> nummer;
};
// One statement fetches the whole tree, so the walk in verschieben needs no query per level. The
// result is a snapshot: it holds for as long as the caller keeps the chart's lock.
Kontobaum kontobaum(db::Connection& c) {
    Kontobaum b;
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Gruppe, Konto FROM VAKO022 WHERE LfdNr>?"), {0})) {
        const qint64 nr = r.toLongLong(QStringLiteral("LfdNr"));
        b.eltern.insert(nr, r.toLongLong(QStringLiteral("Gruppe")));
        b.nummer.insert(nr, r.str(QStringLiteral("Konto")).trimmed());
    }
    return b;
}

// Every journal the program books into: the connected database's and the active business unit's.
QStringList journale(core::TDataModule01& dm) {
    QStringList j{QStringLiteral("VAKO065")};
    const QString aktiv = core::journalTable(dm);
    // The active unit's journal may be VAKO065 itself; listing it twice would double the vouchers
    // counted in Verwendungsnachweis_KontoNr.
    if (aktiv != j.first()) j << aktiv;
    return j;
}

} // namespace

// Holds a reference only, so the data module must outlive this object.
KontenVw::KontenVw(core::TDataModule01& dm) : dm_(dm) {}

// The filled filters narrow the list together, but the sort order comes from the last one filled
// in the sequence SammelKonto, AutoKonto, KontoBez. With AutoKonto and a name both given, rows
// must match both and are sorted by KontoBez. A filter of spaces alone counts as empty.
db::Rows KontenVw::liste(const KontoFilter& f) const {
    db::Connection& c = dm_.db();
    db::Conditions w(c.dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (f.nurVerwendbar) w.equals(QStringLiteral("Verwendung"), 1);
    if (!f.konto.trimmed().isEmpty()) w.startsWith(QStringLiteral("Konto"), f.konto.trimmed());
    QString order = QStringLiteral("Konto");
    if (!f.sammelKonto.trimmed().isEmpty()) {
        w.contains(QStringLiteral("SammelKonto"), f.sammelKonto.trimmed());
        order = QStringLiteral("KontoGruppe, Konto");
    }
    if (!f.autoKonto.trimmed().isEmpty()) {
        w.contains(QStringLiteral("AutoKonto"), f.autoKonto.trimmed());
        order = QStringLiteral("AutoKonto, Konto");
    }
    if (!f.bezeichnung.trimmed().isEmpty()) {
        w.contains(QStringLiteral("KontoBez"), f.bezeichnung.trimmed());
        order = QStringLiteral("KontoBez, Konto");
    }
    // LfdNr as the last sort key gives rows with equal numbers or names a fixed order from one
    // call to the next.
    return c.select(kKontoSpalten + w.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", LfdNr"), w.binds());
}

std::optional<db::Row> KontenVw::konto(qint64 lfdNr) const {
    // the whole row: the account shown is the read copy of its save (core::postEdit)
    return dm_.db().first(QStringLiteral("SELECT * FROM VAKO022 WHERE LfdNr=?"), {lfdNr});
}

// Needs an open transaction, since a row lock ends with it. Where the dialect has no such clause,
// forUpdate is empty and this is a plain read.
std::optional<db::Row> KontenVw::kontoGesperrt(qint64 lfdNr) const {
    db::Connection& c = dm_.db();
    return c.first(kKontoSpalten + QStringLiteral(" WHERE LfdNr=?") + c.dialect().forUpdate(), {lfdNr});
}

// The number is brought into the same form in which speichern compares and stores it. Should
// several rows carry the number, the one with the lowest LfdNr is returned.
std::optional<db::Row> KontenVw::kontoNr(const QString& konto) const {
    return dm_.db().first(kKontoSpalten + QStringLiteral(" WHERE Konto=? ORDER BY LfdNr"), {core::ohneRandGross(konto)});
}

// Counts vouchers, not rows, and adds up the journals. COUNT(DISTINCT) skips NULL, so without the
// COALESCE an account booked only on rows without a voucher number would look unused; with it they
// count together as one. Rows with BelegNr "A1", "A1" and NULL give 2. As contra account the
// number is also looked for with an "A" appended: "1200" finds "1200A" too.
int KontenVw::Verwendungsnachweis_KontoNr(const QString& konto) const {
    int n = 0;
    const QString k = konto.trimmed();
    for (const QString& j : journale(dm_))
        n += dm_.db()
                 .scalar(QStringLiteral("SELECT COUNT(DISTINCT COALESCE(BelegNr,'')) FROM ") + j +
                             QStringLiteral(" WHERE (SLfdNr>0) AND ((VKonto=?) OR (GKonto=?) OR (GKonto=?))"),
                         {k, k, k + QLatin1Char('A')})
                 .toInt();
    return n;
}

// Gathers what depends on an account: vouchers, parameters naming it, accounts using it as their
// AutoKonto, and sub-accounts. speichern asks before a number changes, loeschen before the row
// goes; both do so under the chart's lock, so the chart's part of the answer still holds when they
// write.
KontoVerwendung KontenVw::verwendung(const QString& konto) const {
    KontoVerwendung v;
    const QString k = konto.trimmed();
    // An empty number would otherwise match parameters and postings that simply have no account
    // entered.
    if (k.isEmpty()) return v;
    db::Connection& c = dm_.db();
    v.belege = Verwendungsnachweis_KontoNr(k);
    db::Conditions w(c.dialect());
    w.equalsCI(QStringLiteral("SA_1"), par::KtoPar).equalsCI(QStringLiteral("TRIM(Einstellung)"), k);
    for (const db::Row& r : c.select(QStringLiteral("SELECT SA_2 FROM VAKO057") + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds()))
        v.parameter << r.str(QStringLiteral("SA_2")).trimmed();
    // An account that names itself as its AutoKonto is left out, or it would count as used by
    // itself.
    v.automatik = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO022 WHERE AutoKonto=? AND Konto<>?"), {k, k}).toInt();
    // Sub-accounts point to the LfdNr of their parent, not to its number, so the row has to be
    // found first. Without a row the count keeps its initial value.
    if (const auto row = kontoNr(k))
        v.unterkonten = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO022 WHERE Gruppe=?"), {row->toLongLong(QStringLiteral("LfdNr"))}).toInt();
    return v;
}

core::GelesenerSatz gelesenesKonto(const db::Row& zeile) {
    return {core::Record::fromRow(zeile), QStringLiteral("Das Konto ") + zeile.str(QStringLiteral("Konto")).trimmed()};
}

// An lfdNr above 0 changes that account, anything else adds a new one. The checks for missing
// entries come before the transaction, so an incomplete form never waits for the chart's lock.
WriteResult KontenVw::speichern(const KontoEingabe& e) {
    const QString nr = core::ohneRandGross(e.konto);
    if (nr.isEmpty()) return WriteResult::refused(kMindestEingabe, QStringLiteral("Konto"));
    if (e.bezeichnung.trimmed().isEmpty()) return WriteResult::refused(kMindestEingabe, QStringLiteral("KontoBez"));
    if (e.automatik && e.autoKonto.trimmed().isEmpty())
        return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\nFür ein Automatik-Konto ist das Automatik-Konto anzugeben!"),
                                    QStringLiteral("AutoKonto"));
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // the number is looked for with the chart locked until the commit: a second workstation saving the
        // same number waits and then finds this one
        core::lockAlone(c, core::locks::kontenrahmen);
        // Stays empty for a new account; the checks below use it to tell adding from changing.
        std::optional<db::Row> alt;
        if (e.lfdNr > 0) {
            alt = kontoGesperrt(e.lfdNr);
            if (!alt) return WriteResult::failed(kSatzNichtLesbar);
        }
        // For a change, finding the account's own row is no conflict. For a new account e.lfdNr is
        // not above 0, so a stored account with this number is refused.
        const auto gleich = kontoNr(nr);
        if (gleich && gleich->toLongLong(QStringLiteral("LfdNr")) != e.lfdNr)
            return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\nDas Konto ") + nr +
                                            QStringLiteral(" ist bereits im Kontenrahmen vorhanden!"),
                                        QStringLiteral("Konto"));
        core::Record rec;
        // a number stored before with other characters stays editable as long as it is kept
        const auto neu = [&](const char* spalte, const QString& wert) {
            // Without an old row each number counts as new and must consist of digits. Otherwise
            // both sides are compared in the same form, so a difference in spelling alone is not
            // taken for a change.
            return !alt || core::ohneRandGross(alt->str(QString::fromLatin1(spalte))) != wert;
        };
        if (neu("Konto", nr) && !istKontonummer(nr))
            return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\n") + nurZiffernText(QStringLiteral("Konto"), nr), QStringLiteral("Konto"));
        // Checked only while the automatic tick is set; without it the number typed is not stored.
        const QString autoNr = core::ohneRandGross(e.autoKonto);
        if (e.automatik && neu("AutoKonto", autoNr) && !istKontonummer(autoNr))
            return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\n") + nurZiffernText(QStringLiteral("Automatik-Konto"), autoNr),
                                        QStringLiteral("AutoKonto"));
        if (alt) {
            // The use is counted only when the number really changes, so an ordinary edit of a
            // name or remark is spared the search through the journals.
            const QString altNr = alt->str(QStringLiteral("Konto")).trimmed();
            // the journal and the parameters name the account by its number
            if (altNr != nr && verwendung(altNr).inVerwendung())
                return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\nDas Konto ") + altNr +
                                                QStringLiteral(" wird verwendet; seine Nummer kann nicht geändert werden."),
                                            QStringLiteral("Konto"));
            // Gruppe is not put into the record of an existing account: saving the form leaves it
            // where it hangs in the tree, and moving is left to verschieben.
            rec.set(QStringLiteral("LfdNr"), e.lfdNr);
        } else {
            // the parent is looked for under the chart's lock, which its deletion takes too: a parent deleted
            // meanwhile is never named, so no account hangs under a number the next new account would take
            if (e.gruppe > 0 && !konto(e.gruppe))
                return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\nDas übergeordnete Konto wurde inzwischen gelöscht.\r\nDas Konto ") + nr +
                                            QStringLiteral(" wird nicht gespeichert."));
            // A top-level account has NULL as its parent, not 0; verschieben and loeschen write
            // the same.
            rec.set(QStringLiteral("Gruppe"), e.gruppe > 0 ? QVariant(e.gruppe) : QVariant());
            rec.set(QStringLiteral("Mandant"), core::mandantNr(dm_));
        }
        // a tick or choice the form shows alike for several stored values writes nothing while left alone
        const auto text = [](const QVariant& v) { return v.toString().trimmed(); };
        // The last argument answers whether a stored value would show in the form just as the
        // present entry does. A SammelKZ of "X" shows as no tick, so leaving the tick off keeps
        // "X" instead of emptying the column.
        const auto wieGezeigt = [&](const char* feld, const QVariant& neu, const std::function<bool(const QVariant&)>& zeigtSo) {
            return core::wieGelesen(e.gelesen, QLatin1String(feld), neu, zeigtSo);
        };
        // Only "1" shows as ticked; NULL, "0" and other values count as not automatic.
        const bool autoGelesen = text(e.gelesen.werte.value(QStringLiteral("AutoKz"))) == QLatin1String("1");
        const int art = e.ktoArt >= 1 && e.ktoArt <= 4 ? e.ktoArt : 0;
        // the numbers typed are stored in their one form; one left so stays as read
        rec.set(QStringLiteral("Konto"), core::getipptInForm(e.gelesen, QStringLiteral("Konto"), e.konto, core::ohneRandGross));
        rec.set(QStringLiteral("Verwendung"), core::hakenWieGelesen(e.gelesen, QStringLiteral("Verwendung"), e.verwendbar));
        rec.set(QStringLiteral("SammelKZ"), wieGezeigt("SammelKZ", e.sammel ? QStringLiteral("S") : QString(),
                                                       [&](const QVariant& v) { return (text(v) == QLatin1String("S")) == e.sammel; }));
        rec.set(QStringLiteral("AutoKz"), wieGezeigt("AutoKz", e.automatik ? QStringLiteral("1") : QStringLiteral("0"),
                                                     [&](const QVariant&) { return autoGelesen == e.automatik; }));
        // Taking the tick away empties AutoKonto. If the account was not automatic when read, a
        // number still standing in the column is left as it is.
        rec.set(QStringLiteral("AutoKonto"), e.automatik ? core::getipptInForm(e.gelesen, QStringLiteral("AutoKonto"), e.autoKonto, core::ohneRandGross)
                                                         : wieGezeigt("AutoKonto", QString(), [&](const QVariant&) { return !autoGelesen; }));
        // If both flags are set, nkW wins and "1" is written. The comparison then cannot be true,
        // as one stored value is never "1" and "2" at once.
        rec.set(QStringLiteral("NK"), wieGezeigt("NK", e.nkW ? QStringLiteral("1") : (e.nkK ? QStringLiteral("2") : QString()), [&](const QVariant& v) {
                    return (text(v) == QLatin1String("1")) == e.nkW && (text(v) == QLatin1String("2")) == e.nkK;
                }));
        rec.set(QStringLiteral("KontoBez"), e.bezeichnung);
        rec.set(QStringLiteral("Bemerkung"), e.bemerkung);
        // Stored kinds outside 1 to 4 show as 0. With 7 stored and no choice made, gelesen becomes
        // 0, equals art, and the 7 stays; choosing kind 2 makes them differ, and 2 is written.
        rec.set(QStringLiteral("KtoArt"), wieGezeigt("KtoArt", art, [&](const QVariant& v) {
                    const int gelesen = v.toString().trimmed().toInt();
                    return (gelesen >= 1 && gelesen <= 4 ? gelesen : 0) == art;
                }));
        // a change writes only what the form changed: another workstation's change of the rest stays
        core::GelesenerSatz gelesen = e.gelesen;
        if (e.lfdNr > 0) core::wieGelesenLassen(rec, gelesen, e.wieBeimLesen);
        WriteResult r = e.lfdNr > 0 ? core::postEdit(dm_, QStringLiteral("VAKO022"), rec, gelesen)
                                    : core::postRow(dm_, QStringLiteral("VAKO022"), rec, core::PostMode::Insert);
        if (!r.ok()) return r;
        // This named stop lies after the write and before the commit, so the chart's lock is still
        // held here.
        core::halt("konto.geschrieben");
        tx.commit();
        // Set after the commit, so a refused or failed save leaves the flag as it was.
        dm_.GlModify = true;
        // For a new account LfdNr was not set above; it is taken from the record after postRow has
        // written it.
        return WriteResult::saved(rec.value(QStringLiteral("LfdNr")).toLongLong());
    });
}

// Refuses an account in use and names each place that holds it. Otherwise it detaches the
// sub-accounts, settles the remaining references and removes the row, all in one transaction. The
// sub-accounts must be let go before the DELETE, or their Gruppe would point to a row that no
// longer exists.
WriteResult KontenVw::loeschen(qint64 lfdNr) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // the chart's lock first, as moves and saves take it: a move or a new account under this one either
        // came first (and its row is let go below) or waits and then finds the account gone
        core::lockAlone(c, core::locks::kontenrahmen);
        // a booking under way holds the account's row: the use is counted once it has committed, and a
        // booking after this one waits for the deletion and then finds no account. The sub-accounts, changed
        // below, are locked with it in the bookings' order.
        if (!c.dialect().forUpdate().isEmpty())
            c.select(QStringLiteral("SELECT LfdNr FROM VAKO022 WHERE LfdNr=? OR Gruppe=? ORDER BY LfdNr") + c.dialect().forUpdate(),
                     {lfdNr, lfdNr});
        // Read in a statement of its own after the locks, so it shows what a writer waited for has
        // committed, including that the account is already gone.
        const auto row = konto(lfdNr);
        if (!row) return WriteResult::failed(kSatzNichtLesbar + QStringLiteral("\r\nDer Datensatz wird NICHT gelöscht."));
        const QString nr = row->str(QStringLiteral("Konto")).trimmed();
        const KontoVerwendung v = verwendung(nr);
        if (v.inVerwendung()) {
            // Takes up only the reasons that apply: 3 vouchers and 1 automatic account give two
            // lines, with nothing about parameters.
            QStringList wo;
            if (v.belege > 0) wo << QStringLiteral("in %1 Buchungsbeleg(en) des Journals").arg(v.belege);
            if (!v.parameter.isEmpty()) wo << QStringLiteral("in den Buchhaltungs-Parametern (") + v.parameter.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (v.automatik > 0) wo << QStringLiteral("als Automatik-Konto von %1 Konto/Konten").arg(v.automatik);
            return WriteResult::refused(QStringLiteral("HINWEIS:\r\n\r\nDas Konto ") + nr + QStringLiteral(" wird verwendet:\r\n") +
                                        wo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nEs kann nicht gelöscht werden."));
        }
        // the sub-accounts stay, as top-level accounts
        db::Conditions kinder(c.dialect());
        kinder.equals(QStringLiteral("Gruppe"), lfdNr);
        core::updateRows(dm_, QStringLiteral("VAKO022"), core::Record{{QStringLiteral("Gruppe"), QVariant()}}, kinder);
        const QString sperrt = core::regleVerweise(dm_, QStringLiteral("VAKO022"), lfdNr,
                                                   {{QStringLiteral("VAKO022"), core::Folge::Loesen}});
        // A non-empty answer means a reference forbids the deletion. Returning here skips the
        // commit, so the detaching of the sub-accounts above does not take effect either.
        if (!sperrt.isEmpty()) return WriteResult::refused(QStringLiteral("Das Konto ") + nr + QStringLiteral(" kann nicht gelöscht werden."));
        c.execute(QStringLiteral("DELETE FROM VAKO022 WHERE LfdNr=?"), {lfdNr});
        core::halt("konto.geloescht");
        tx.commit();
        dm_.GlModify = true;
        return WriteResult::saved(lfdNr);
    });
}

// The record carries just the key and Verwendung, so the other columns are not part of the write.
// Number and parent stay as they are, and the chart's lock is not taken. The row is looked up
// first so that a missing account gives the readable message.
WriteResult KontenVw::verwendbarSetzen(qint64 lfdNr) {
    return core::guardWrite([&]() -> WriteResult {
        core::Record rec{{QStringLiteral("LfdNr"), lfdNr}, {QStringLiteral("Verwendung"), 1}};
        if (!konto(lfdNr)) return WriteResult::failed(kSatzNichtLesbar);
        WriteResult r = core::postRow(dm_, QStringLiteral("VAKO022"), rec, core::PostMode::Edit);
        if (r.ok()) dm_.GlModify = true;
        return r.ok() ? WriteResult::saved(lfdNr) : r;
    });
}

// A neueGruppe of 0 or less makes the account top-level; the search for a ring is skipped then,
// because an account without a parent cannot close one.
WriteResult KontenVw::verschieben(qint64 lfdNr, qint64 neueGruppe) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // the chart's lock before the walk: two moves at once (X under Y, Y under X) would each find no ring
        core::lockAlone(c, core::locks::kontenrahmen);
        const auto row = konto(lfdNr);
        if (!row) return WriteResult::failed(kSatzNichtLesbar);
        if (neueGruppe > 0) {
            if (!konto(neueGruppe))
                return WriteResult::refused(QStringLiteral("ACHTUNG\r\n\r\nDas Konto, unter das ") + row->str(QStringLiteral("Konto")).trimmed() +
                                            QStringLiteral(" verschoben werden sollte, wurde inzwischen gelöscht."));
            // walk up from the new parent: meeting the account itself would make a ring; a ring already in the
            // chart ends the walk at the account seen before
            const Kontobaum b = kontobaum(c);
            // Moving account 5 under 9, where 9 hangs under 7 and 7 under 5, walks 9, 7, 5 and
            // meets the account to be moved, so the move is refused. A top-level account or an
            // unknown number yields 0 as its parent.
            const core::Aufstieg weg = core::aufsteigen(neueGruppe, [&](qint64 p) { return b.eltern.value(p); });
            if (weg.enthaelt(lfdNr))
                return WriteResult::refused(QStringLiteral("Ein Konto kann nicht unter sich selbst oder eines seiner Unterkonten gehängt werden."));
            // Asked after the test for the account itself: that one is a wrong choice by the user
            // and is refused, while a ring met here is already stored in the chart and is reported
            // as a failure with its accounts.
            if (weg.ring)
                return WriteResult::failed(QStringLiteral("FEHLER\r\n\r\nDer Kontenrahmen enthält einen Ring: ") +
                                           core::ringText(weg, [&](qint64 nr) { return b.nummer.value(nr); }) +
                                           QStringLiteral("\r\nDas Konto ") + row->str(QStringLiteral("Konto")).trimmed() +
                                           QStringLiteral(" wird nicht verschoben."));
        }
        core::halt("konto.verschiebenGeprueft");
        // Only the parent is written, so a name or number saved by another workstation is not
        // overwritten by a move.
        core::Record rec{{QStringLiteral("LfdNr"), lfdNr}, {QStringLiteral("Gruppe"), neueGruppe > 0 ? QVariant(neueGruppe) : QVariant()}};
        WriteResult r = core::postRow(dm_, QStringLiteral("VAKO022"), rec, core::PostMode::Edit);
        if (!r.ok()) return r;
        tx.commit();
        return WriteResult::saved(lfdNr);
    });
}

// Raises an account by one level, to the parent of its parent, and leaves the write to
// verschieben. That opens its own transaction inside this one and takes the chart's lock again,
// which is held already, so the parents read here cannot change before the move.
WriteResult KontenVw::hochstufen(qint64 lfdNr) {
    return core::guardWrite([&]() -> WriteResult {
        db::Connection& c = dm_.db();
        db::Transaction tx(c);
        // parent and grandparent as they stand under the chart's lock, not as the window showed them
        core::lockAlone(c, core::locks::kontenrahmen);
        const auto row = konto(lfdNr);
        if (!row) return WriteResult::failed(kSatzNichtLesbar);
        const qint64 eltern = row->toLongLong(QStringLiteral("Gruppe"));
        // A top-level account cannot go higher; this counts as success although nothing is
        // written.
        if (eltern <= 0) return WriteResult::saved(lfdNr);
        const auto e = konto(eltern);
        // If the parent's row no longer exists, 0 is used and the account becomes top-level.
        const qint64 gross = e ? e->toLongLong(QStringLiteral("Gruppe")) : 0;
        // Account 12 under 7, with 7 under 3, goes under 3. If 7 names itself as its parent, the
        // grandparent would again be 7 and nothing would move, so 0 is passed and 12 becomes
        // top-level.
        const WriteResult r = verschieben(lfdNr, gross == eltern ? 0 : gross);
        if (r.ok()) tx.commit();
        return r;
    });
}

} // namespace accounting
