/*
 * Loads, normalises and stores the billing conditions of a contact, and builds the query for the
 * log-ins kept in the customer's own database. A row travels from VAKO003 into an Abrechnung,
 * which also carries the raw row in `gelesen`; on saving it is turned back into a Record, the
 * untouched columns get their read values again, and the result is inserted or edited inside one
 * transaction. Code columns are recognised by their leading character, so stored values and list
 * texts go through the same functions. A successful save or delete sets dm.GlModify. Reading lets
 * database errors through to the caller, while saving turns them into a WriteResult.
 */
#include "contacts/Vako_Kunden_Rechnung.h"
#include "contacts/Vako_Kunden_Tabs.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "db/Resolver.h"

#include <QDateTime>

namespace contacts {

using core::Record;
using platform::Decimal;

// The form copies the first character of a chosen entry into its field, so each entry has to start
// with its code. rhythmusLabel keeps its own texts in the same order; a new rhythm has to be added
// in both places.
const QStringList kRhythmusListe = {QStringLiteral("0   Manuell bei Bedarf"), QStringLiteral("1   nach Auftragsabschlusss"),
                                    QStringLiteral("2   Monat"),              QStringLiteral("3   Quartal"),
                                    QStringLiteral("4   Halbjahr"),           QStringLiteral("5   Jahr")};
const QStringList kAbrArtListe = {QStringLiteral("0   Pauschal"), QStringLiteral("1   Stundensatz"),
                                  QStringLiteral("2   Positionsabrechnung")};
// The position counts as well as the digit: the form selects entry key - 1 and reads the key back
// from the first character. The entry for key 4 therefore has to stay fourth and start with "4:".
const QStringList kZKondListe = {QStringLiteral("1:     14 Tage netto, ohne Abzug"), QStringLiteral("2:     30 Tage netto, ohne Abzug"),
                                 QStringLiteral("3:     10 Tage, 2% Sconto"),         QStringLiteral("4:     Abbuchung lt. Vereinbarung"),
                                 QStringLiteral("5:     Abbuchung abzügl. 2% Sconto lt. Vereinbarung")};
const QString kAbrechnungVorhanden =
    QStringLiteral("Hinweis:\r\n\r\nFür den Kontakt sind bereits Abrechnungs-Grunddaten gespeichert.");
const QStringList kUmsatzZeitraum = {QStringLiteral("Aktuelles Jahr"),   QStringLiteral("letztes Jahr"),
                                     QStringLiteral("letzte 5 Jahre"),   QStringLiteral("letzte 10 Jahre"),
                                     QStringLiteral("definierter Zeitraum"), QStringLiteral("Gesamter Umsatz")};
const QStringList kUmsatzAuswertung = {QStringLiteral("eingetragene Leistungen"), QStringLiteral("abgerechnete Leistungen"),
                                       QStringLiteral("erstellte Rechnungen")};

namespace {
const QString kVAKO003 = QStringLiteral("VAKO003");

// Uses the first non-blank character as an index into the texts, so "2" and "2   Monat" both give
// entry 2. Empty input gives an empty label, not nullopt, because nullopt makes the form open its
// pick list. A letter has the digit value -1 and ends as nullopt, as does a digit past the last
// text.
std::optional<QString> label(const QString& wert, const QStringList& texte) {
    const QString w = wert.trimmed();
    if (w.isEmpty()) return QString();
    const int i = w.at(0).digitValue();
    if (i < 0 || i >= texte.size()) return std::nullopt;
    return texte.at(i);
}

// NULL and blank become nullopt, so an unset column stays distinct from a stored 0, which is a
// real code for rhythm and kind.
std::optional<int> ganzzahl(const db::Row& r, const char* f) {
    const QVariant v = r.value(QLatin1String(f));
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toInt();
}
// Nothing entered becomes a null QVariant that still carries its type, so the record clears the
// column and does not store 0.
QVariant wert(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }
QVariant wert(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
Decimal betrag(const db::Row& r, const char* f) { return Decimal::fromDb(r.value(QLatin1String(f)), 2); }
std::optional<Decimal> betragOderNichts(const db::Row& r, const char* f) {
    if (r.value(QLatin1String(f)).toString().trimmed().isEmpty()) return std::nullopt;
    return betrag(r, f);
}
} // namespace

std::optional<QString> rhythmusLabel(const QString& wert) {
    return label(wert, {QStringLiteral("Manuell bei Bedarf"), QStringLiteral("nach Auftragsabschluss"), QStringLiteral("Monat"),
                        QStringLiteral("Quartal"), QStringLiteral("Halbjahr"), QStringLiteral("Jahr")});
}

std::optional<QString> abrArtLabel(const QString& wert) {
    return label(wert, {QStringLiteral("Pauschal"), QStringLiteral("Stundensatz"), QStringLiteral("Positionsabrechnung")});
}

// Accepts the stored code as well as the full combo text, in upper or lower case. An empty string
// yields a null character, which matches neither letter and so falls through to no travel costs.
QString fahrtkostenText(const QString& text) {
    const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
    if (c == QLatin1Char('K')) return QStringLiteral("K  nach gefahrenen Km");
    if (c == QLatin1Char('P')) return QStringLiteral("P  Anfahrtspauschale");
    return QStringLiteral("   keine Fahrtkosten");
}

// The text for no travel costs starts with a blank, so cutting to one character and trimming
// leaves an empty string, while "K  nach gefahrenen Km" leaves "K".
QString fahrtkostenSpalte(const QString& text) { return fahrtkostenText(text).left(1).trimmed(); }

// Takes a bare key or a whole combo entry: "4" and "4:     Abbuchung lt. Vereinbarung" both give
// 4. "7", a letter and an empty text give 2, so the result always lies between 1 and 5.
int zKondSchluessel(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 2;
    const int k = t.at(0).digitValue();
    return k == 1 || k == 3 || k == 4 || k == 5 ? k : 2;
}

// With the abbreviation "ABC" and contact 123 the result is "ABCEE000123". The same contact gives
// the same reference as long as the company data stay unchanged.
QString mandatsReferenz(const core::TDataModule01& dm, int lfdNr001) {
    const QString abk = dm.GlFirmAbk.trimmed();
    return (abk.isEmpty() ? core::ersteZeichen(dm.FName1, 3) : abk) + QStringLiteral("EE") +
           core::A_Ins_Front0_to_Len(QString::number(lfdNr001), 6);
}

// A mandate reference identifies the mandate the customer signed; it must not change afterwards.
void zKondGewaehlt(const core::TDataModule01& dm, Abrechnung& a, int schluessel) {
    // Passing the number through the text function applies the same rule as for a combo entry; 0
    // or 9 ends up as 2.
    a.ZKond = zKondSchluessel(QString::number(schluessel));
    // A reference of blanks counts as missing. The new one is built from a.lfdNr001, so the
    // contact number has to be set before this is called.
    if (a.ZKond == kZKondAbbuchung && a.MandReferenz.trimmed().isEmpty()) a.MandReferenz = mandatsReferenz(dm, a.lfdNr001);
}

std::optional<Abrechnung> leseAbrechnung(core::TDataModule01& dm, int lfdNr001) {
    if (lfdNr001 <= 0) return std::nullopt;
    // Should a contact have more than one row, the order makes the one with the lowest LfdNr win
    // on each read.
    const auto r = dm.db().first(QStringLiteral("SELECT * FROM VAKO003 WHERE LfdNr_VAKO001=? ORDER BY LfdNr"), {lfdNr001});
    if (!r) return std::nullopt;
    Abrechnung a;
    a.lfdNr = r->toInt(QStringLiteral("LfdNr"));
    // The row is kept unconverted, because the fields below lose detail: ZKond, for example, is
    // forced into 1 to 5. Saving compares with these raw values, and the form uses them to show a
    // key its list does not hold.
    a.gelesen = {Record::fromRow(*r), QStringLiteral("Die Abrechnung des Kunden ") + QString::number(lfdNr001)};
    a.lfdNr001 = lfdNr001;
    a.GueltVon = r->date(QStringLiteral("GueltVon"));
    a.GueltBis = r->date(QStringLiteral("GueltBis"));
    a.AbrRythmus = ganzzahl(*r, "AbrRythmus");
    a.AbrArt = ganzzahl(*r, "AbrArt");
    a.AbrFahrtKosten = r->str(QStringLiteral("AbrFahrtKosten"));
    a.AbrKmKosten = betragOderNichts(*r, "AbrKmKosten");
    a.AbrAnfPauschale = betragOderNichts(*r, "AbrAnfPauschale");
    a.AbrAnfKm = ganzzahl(*r, "AbrAnfKm");
    a.AbrAnfZone = ganzzahl(*r, "AbrAnfZone");
    a.StdSatz1 = betragOderNichts(*r, "StdSatz1");
    a.BruttoStd = betrag(*r, "BruttoStd");
    a.VorOrtFaktor = betrag(*r, "VorOrtFaktor");
    a.ZKond = zKondSchluessel(r->str(QStringLiteral("ZKond")));
    a.ABEErteilt = r->date(QStringLiteral("ABEErteilt"));
    a.MandReferenz = r->str(QStringLiteral("MandReferenz"));
    a.IBAN = r->str(QStringLiteral("IBAN"));
    a.BIC = r->str(QStringLiteral("BIC"));
    a.DBName = r->str(QStringLiteral("DBName"));
    a.ErstKenn = r->str(QStringLiteral("ErstKenn"));
    a.AendKenn = r->str(QStringLiteral("AendKenn"));
    return a;
}

namespace {
// An amount the window shows empty for NULL and 0: left empty, the value read stays.
QVariant betragWert(const Abrechnung& a, const QString& feld, const std::optional<Decimal>& d) {
    if (d) return d->toVariant();   // typed with no more places than the column keeps
    // An empty field can stand for a stored 0 as well as for NULL. The test recognises an old
    // value that was shown empty, so a 0 nobody touched is not turned into NULL.
    return core::wieGelesen(a.gelesen, feld, QVariant(QMetaType(QMetaType::QString)),
                            [](const QVariant& alt) { return Decimal::fromDb(alt, 2).isZero(); });
}

// BruttoStd and VorOrtFaktor are shown, never written here.
Record zeile(const Abrechnung& a) {
    // Neither the row's own number nor the link to the contact is in this record.
    // speichereAbrechnung adds LfdNr for an existing row and supplies the contact of a new one
    // through dm.GlSchluessel.
    return Record{{QStringLiteral("GueltVon"), wert(a.GueltVon)},
                  {QStringLiteral("GueltBis"), wert(a.GueltBis)},
                  {QStringLiteral("AbrRythmus"), wert(a.AbrRythmus)},
                  {QStringLiteral("AbrArt"), wert(a.AbrArt)},
                  {QStringLiteral("AbrFahrtKosten"), fahrtkostenSpalte(a.AbrFahrtKosten)},
                  {QStringLiteral("AbrKmKosten"), betragWert(a, QStringLiteral("AbrKmKosten"), a.AbrKmKosten)},
                  {QStringLiteral("AbrAnfPauschale"), betragWert(a, QStringLiteral("AbrAnfPauschale"), a.AbrAnfPauschale)},
                  {QStringLiteral("AbrAnfKm"), wert(a.AbrAnfKm)},
                  {QStringLiteral("AbrAnfZone"), wert(a.AbrAnfZone)},
                  {QStringLiteral("StdSatz1"), betragWert(a, QStringLiteral("StdSatz1"), a.StdSatz1)},
                  {QStringLiteral("ZKond"), a.ZKond},
                  {QStringLiteral("ABEErteilt"), wert(a.ABEErteilt)},
                  {QStringLiteral("MandReferenz"), core::ersteZeichen(a.MandReferenz, 35)},
                  // codes are stored without blanks at their ends
                  {QStringLiteral("IBAN"), core::ohneRand(a.IBAN)},
                  {QStringLiteral("BIC"), core::ohneRand(a.BIC)},
                  {QStringLiteral("DBName"), core::ohneRand(a.DBName)}};
}
} // namespace

core::WriteResult speichereAbrechnung(core::TDataModule01& dm, Abrechnung& a) {
    core::WriteResult res;
    // Has to run before zeile, so that the record already holds the normalised key and a newly
    // made reference. It changes `a` even when the save is refused later.
    zKondGewaehlt(dm, a, a.ZKond);
    Record rec = zeile(a);
    // The form leaves untouched dates, numbers and amounts empty in `a` and only lists their
    // columns in wieGelesen. Without this step those columns would be written as cleared.
    core::wieGelesenLassen(rec, a.gelesen, a.wieGelesen);
    try {
        db::Transaction tx(dm.db());
        const bool neu = a.lfdNr <= 0;
        if (neu) {
            // one row per contact, also when another workstation stores one at the same time: the contact's
            // lock is taken before counting, so a second save waits and then counts the first one's row
            if (!core::kontaktSperren(dm, a.lfdNr001)) return core::WriteResult::refused(kontaktGeloescht(a.lfdNr001));
            if (dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO003 WHERE LfdNr_VAKO001=?"), {a.lfdNr001}).toInt() > 0) {
                res.status = core::WriteResult::Status::Refused;
                res.message = kAbrechnungVorhanden;
                return res;
            }
            dm.GlSchluessel = a.lfdNr001;   // the stamp links the row to the contact from here
        } else {
            rec.set(QStringLiteral("LfdNr"), a.lfdNr);
        }
        // The edit gets the row as read, to find the changed columns and to notice changes made
        // elsewhere; an insert has nothing to compare with.
        res = neu ? core::postRow(dm, kVAKO003, rec, core::PostMode::Insert) : core::postEdit(dm, kVAKO003, rec, a.gelesen);
        if (!res.ok()) return res;
        core::halt("kontakt.abrechnungGeschrieben");
        tx.commit();
        // Taken over only after the commit. If the insert fails, lfdNr stays 0 and the next
        // attempt is treated as a new row again.
        a.lfdNr = int(res.key);
    } catch (const core::FieldRefused& e) {
        return core::WriteResult::refused(e.message(), e.field());
    } catch (const db::DbError& e) {
        res.status = core::WriteResult::Status::Failed;
        res.message = core::datenbankFehler(e);
        return res;
    }
    dm.GlModify = true;
    return res;
}

// The change flag is set only when the row was really deleted; a refusal goes back to the caller
// in the result.
core::WriteResult loescheAbrechnung(core::TDataModule01& dm, int lfdNr) {
    const core::WriteResult r = core::deleteRow(dm, kVAKO003, lfdNr);
    if (r.ok()) dm.GlModify = true;
    return r;
}

QString keineAnmeldeTabelle(const QString& dbName) {
    return QStringLiteral("Hinweis:\r\n\r\nDie Tabelle >VAKO029< ist in der Datenbank >") + dbName.trimmed() +
           QStringLiteral("< nicht vorhanden!");
}

std::optional<core::GridQuery> kundenAnmeldungenAbfrage(core::TDataModule01& dm, const QString& dbName, const QDate& heute) {
    const QString name = dbName.trimmed();
    db::Resolver res(dm.db());
    // an unknown database is not created by looking into it
    if (!res.databaseExists(name)) return std::nullopt;
    // A database name cannot be bound as a parameter, so the resolver supplies the qualified table
    // name for the text. The bound time is midnight 56 days back: if heute is day 57 of a year,
    // rows after 00:00 on day 1 are listed.
    return core::GridQuery{QStringLiteral("SELECT EIN,AUS,Benutzer,PersonalNr,PrgFkt,PrgVer,APzCode,WEBInfo,LfdNr FROM ") +
                               res.inDatabase(name, QStringLiteral("VAKO029")) + QStringLiteral(" WHERE EIN>?"),
                           {QDateTime(heute.addDays(-56), QTime(0, 0))}, QStringLiteral("EIN DESC,AUS DESC"),
                           QStringLiteral("LfdNr DESC"), QStringLiteral("LfdNr")};
}

std::optional<db::Rows> kundenAnmeldungen(core::TDataModule01& dm, const QString& dbName, QString& fehler, const QDate& heute) {
    // The message is set in advance, so a missing database and a failing select both return with
    // it. It is cleared only once the rows have been read.
    fehler = keineAnmeldeTabelle(dbName);
    try {
        const std::optional<core::GridQuery> q = kundenAnmeldungenAbfrage(dm, dbName, heute);
        if (!q) return std::nullopt;
        db::Rows rows = dm.db().select(core::gridSql(*q), q->binds);
        fehler.clear();
        return rows;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

} // namespace contacts
