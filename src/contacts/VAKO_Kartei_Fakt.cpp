/*
 * Reads, checks, saves, deletes and re-bills the billing positions in VAKO060 together with their
 * text lines in VAKO063. felderAus turns a row into input fields and eingabeAus adds the copy as
 * read; positionSpeichern checks the fields, turns them back into columns through betraege and
 * positionsWerte, and writes row and text lines in one transaction. Where a read copy exists, only
 * what the user changed against it is written, and a conflicting change from another workstation
 * refuses the save. Changing and deleting share the condition of unberechnet, and nichtGeschrieben
 * explains why a statement hit no row. For re-billing, altNachNeu prepares an unsaved input from
 * an old position.
 */
#include "contacts/VAKO_Kartei_Fakt.h"
#include "core/FeldWert.h"

#include "contacts/Vako_Kunden.h"
#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Vako_Tables.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_ZFkt01.h"
#include "core/Haltepunkt.h"
#include "db/Conditions.h"
#include "db/Dialect.h"
#include "platform/DateText.h"

#include <QDateTime>

using platform::Decimal;

namespace contacts {

const QString kFaktGesperrt = QStringLiteral(
    "Verarbeitungshinweis:\r\n\r\nDie Position ist bereits berechnet (ReNr vorhanden)\r\n"
    "und kann weder geändert noch gelöscht werden!");
const QString kAltNeuAbbrechen = QStringLiteral("Frage?:\r\n\r\nWollen Sie die NEUVERRECHNUNG von Positionen ABBRECHEN?");
const QString kFaktGeloescht = QStringLiteral("Verarbeitungshinweis:\r\n\r\nDie Position wurde -wunschgemäß- GELÖSCHT!");

namespace {

// The sentences a failed insert, change or deletion returns in place of the database's own error
// text.
const QString kSchreibFehlerNeu = QStringLiteral("Fehler bei Schreiben FaktPos <I060_1>!!");
const QString kSchreibFehlerAend = QStringLiteral("Fehler bei Schreiben FaktPos <RW060_1>!!");
const QString kSchreibFehlerLoe = QStringLiteral("Fehler bei Schreiben FaktPos <RW060_D>!!");
constexpr int kTextLaenge = 240;   // VAKO063.Text

// "0" counts as not given, just as an empty text does, because an order number of none is stored
// as "0" (positionsWerte). Filters using this check therefore select nothing for either.
bool nrGegeben(const QString& nr) {
    const QString t = nr.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

// The configured rates are doubles; bringing them to two decimals lets mwstGueltig compare them
// exactly with a typed rate.
Decimal satzAus(double v) { return Decimal::fromDouble(v, 2); }

// `feld` is the VAKO060 column the refusal is about; it stays empty where the whole position is
// refused and not one field.
FaktErgebnis abgelehnt(const QString& meldung, const char* feld = "") {
    return FaktErgebnis::refused(meldung, QLatin1String(feld));
}

int zuGrossStellen(const char* spalte) { return core::zahlStellen(QStringLiteral("VAKO060"), QLatin1String(spalte)); }

// Failed, as opposed to refused: the write did not come about and no input field is to blame.
FaktErgebnis fehler(const QString& meldung) { return FaktErgebnis::failed(meldung); }

// A field left as it showed at read: not judged, it goes back as read.
bool gelassen(const FaktEingabe& e, const char* spalte) { return e.wieGelesen.contains(QLatin1String(spalte), Qt::CaseInsensitive); }

// The first required field that is missing, with its sentence.
std::optional<FaktErgebnis> pflichtfeldFehlt(const FaktEingabe& e) {
    // Each entry holds whether the field is filled, its column, and the sentence for it. The order
    // of the entries decides which message comes first when several fields are missing.
    const std::pair<bool, std::pair<const char*, const char*>> pflicht[] = {
        {e.lDat.isValid(), {"LDat", "Die Angabe eine DATUMS ist zwingend erforderlich!"}},
        {!e.artNr.trimmed().isEmpty(), {"ArtNr", "Die Angabe der abzurechnenden Position ist zwingend erforderlich!"}},
        {!e.betrag.trimmed().isEmpty(), {"Betrag", "Die Angabe des Betrages ist zwingend erforderlich!"}},
        {!e.anzahl.trimmed().isEmpty(), {"Anzahl", "Die Angabe der Anzahl ist zwingend erforderlich!"}},
        {!e.faktor.trimmed().isEmpty(), {"Faktor", "Die Angabe des Faktors ist zwingend erforderlich!"}},
        {!e.mwst.trimmed().isEmpty(),
         {"Steuer", "Die Angabe des korrekten Mehrwertsteuersatzes ist zwingend erforderlich!"}},
    };
    // A field left as read passes even when it is empty, so an old position lacking it can still
    // be changed elsewhere.
    for (const auto& [da, was] : pflicht)
        if (!da && !gelassen(e, was.first)) return abgelehnt(kEingabeFehler + QString::fromUtf8(was.second), was.first);
    return std::nullopt;
}

// A typed number that is not readable is refused before anything is written.
std::optional<FaktErgebnis> zahlFalsch(const FaktEingabe& e) {
    // The first name is the column, used for the range check and the refusal; the second is the
    // caption the user reads. They differ for the rate: "Steuer" and "MWSt-Satz".
    const std::pair<const QString*, std::pair<const char*, const char*>> zahlen[] = {
        {&e.betrag, {"Betrag", "Betrag"}}, {&e.anzahl, {"Anzahl", "Anzahl"}},
        {&e.faktor, {"Faktor", "Faktor"}}, {&e.mwst, {"Steuer", "MWSt-Satz"}},
    };
    for (const auto& [text, was] : zahlen) {
        // The column may hold a value that today's checks would refuse; as long as the user has
        // not touched the field, it does not block the save.
        if (gelassen(e, was.first)) continue;
        // read as typed, never rounded: more decimals than the column keeps are refused
        const core::BetragEingabe gelesen = core::betragEingabe(QString::fromUtf8(was.second), *text);
        const auto& zahl = gelesen.betrag;
        // Two reasons lead here. If parseGerman can read the text, the number itself was refused,
        // for example for too many decimals, and the reader's own message says why; otherwise the
        // text is no number at all.
        if (!zahl)
            return abgelehnt(kEingabeFehler + (Decimal::parseGerman(text->trimmed())
                                                   ? gelesen.fehler
                                                   : QStringLiteral("%1 >%2< ist keine gültige Zahl!")
                                                         .arg(QString::fromUtf8(was.second), text->trimmed())),
                             was.first);
        // The column's range, with the field's caption; the position as a whole is checked on saving.
        if (auto zuGross = core::wertPasstNicht(QStringLiteral("VAKO060"), core::Record{{QLatin1String(was.first), zahl->toVariant()}}))
            return abgelehnt(core::zuGrossMeldung(QString::fromUtf8(was.second), zuGrossStellen(was.first)), was.first);
        // a negative rate would put the net amount above the gross one
        if (QLatin1String(was.first) == QLatin1String("Steuer") && zahl->sign() < 0)
            return abgelehnt(core::eingabeFehler(core::negativFehler(QString::fromUtf8(was.second))), was.first);
    }
    // An empty invoice number is allowed and means none. toLongLong fails on an empty text too, so
    // emptiness is tested separately before the failure counts.
    bool reNrOk = false;
    e.reNr.trimmed().toLongLong(&reNrOk);
    if (!e.reNr.trimmed().isEmpty() && !reNrOk)
        return abgelehnt(kEingabeFehler + QStringLiteral("Rechnungs-Nr >%1< ist keine gültige Zahl!").arg(e.reNr.trimmed()));
    return std::nullopt;
}

// An empty text gives 0, the value for "not on an invoice". Unreadable text would give 0 as well,
// which is why zahlFalsch has to refuse it first.
qint64 reNrWert(const QString& text) { return text.trimmed().toLongLong(); }

// The position as an invoice counts it (count x factor x single amount, with its VAT) must fit the
// invoice's total, or every invoice run of the customer would fail on it.
std::optional<FaktErgebnis> positionZuGross(const FaktEingabe& e, const Betraege& b) {
    // The limit comes from the invoice total's column in VAKO062, not from the position's own
    // columns: each value may fit VAKO060 while their product does not fit an invoice.
    const int stellen = core::zahlStellen(QStringLiteral("VAKO062"), QStringLiteral("ReBetrag"));
    // The results are dereferenced unchecked, so the three texts must be readable numbers.
    // zahlFalsch has to run before this; for fields left as read it relies on the text felderAus
    // produced.
    const Decimal anzahl = *Decimal::parseGerman(e.anzahl.trimmed()), faktor = *Decimal::parseGerman(e.faktor.trimmed());
    const Decimal satz = *Decimal::parseGerman(e.mwst.trimmed()), hundert = Decimal::fromInt(100);
    bool passt = true;
    try {
        // A gross price already contains the VAT; a net one gets it added here. Example: 2 x 1 x
        // 50,00 net at 19 gives 100 * 119 / 100 = 119,00.
        const Decimal zeile = e.brutto ? anzahl * faktor * b.brutto : (anzahl * faktor * b.netto).mulDiv(satz + hundert, hundert, 2);
        // Builds 10 to the power of `stellen`, the first amount with one digit too many: for 3
        // digits the limit is 1000, so 999,99 fits and 1000,00 does not.
        Decimal grenze = Decimal::fromInt(1);
        for (int i = 0; i < stellen; ++i) grenze *= Decimal::fromInt(10);
        // The sign is dropped because a negative position can exceed the column just as a positive
        // one can.
        passt = (zeile.sign() < 0 ? -zeile : zeile) < grenze;
    } catch (const std::exception&) {   // beyond even the number type
        passt = false;
    }
    if (passt) return std::nullopt;
    // The refusal points to the count, although the factor or the amount may be what makes the
    // product too large; the text names count and amount.
    return abgelehnt(QStringLiteral("ACHTUNG\r\n\r\nDie Position ist zu groß: Anzahl x Faktor x Betrag (mit MWSt) ergibt mehr, als "
                                    "eine Rechnung aufnehmen kann.\r\nBitte verringern Sie die Zahl im Feld \"Anzahl\" oder \"Betrag\"; "
                                    "erlaubt sind höchstens %1 Stellen vor dem Komma.")
                         .arg(stellen),
                     "Anzahl");
}

// Lines of the variable memo as they fit into VAKO063.Text; a longer line continues on the next.
QStringList zeilenFuerTabelle(const QStringList& zeilen) {
    QStringList out;
    for (const QString& z : zeilen) {
        // counted in characters as the column counts them: a pair of UTF-16 units stays on one line
        out << core::zeichenStuecke(z, kTextLaenge);
    }
    return out;
}

// Replaces all lines of the position, so the caller must hold a transaction: a failure after the
// DELETE would otherwise lose the old text. It is called only while ZText is set; unticking the
// text leaves the lines in the table, where readers that go by ZText ignore them.
void textZeilenSchreiben(core::TDataModule01& dm, int lfdNr060, int lfdNr001, const QStringList& zeilen) {
    db::Connection& c = dm.db();
    c.execute(QStringLiteral("DELETE FROM VAKO063 WHERE (LfdNr_VAKO060=?)"), {lfdNr060});
    const QDateTime jetzt = QDateTime::currentDateTime();
    // Line numbers start at 0 and follow the pieces after cutting, not the memo's lines, so a long
    // line takes several numbers. zeilenVon restores the order from them.
    int i = 0;
    for (const QString& z : zeilenFuerTabelle(zeilen))
        c.execute(QStringLiteral("INSERT INTO VAKO063 (ErstDat,ErstKenn,LfdNr_VAKO060,LfdNr_VAKO001,LfdNr_Zeile,Text) "
                                 "VALUES (?,?,?,?,?,?)"),
                  {jetzt, dm.GlNKz, lfdNr060, lfdNr001, i++, z});
}

// The columns a save writes for new and changed positions alike; the creation and change stamps
// and ZText are added by positionSpeichern. The number texts are dereferenced unchecked, so
// zahlFalsch must have passed. Missing values get a fixed form: status a blank, invoice number 0,
// order number "0".
core::Record positionsWerte(const FaktEingabe& e, const Betraege& b) {
    return core::Record{
        {QStringLiteral("LfdNr_VAKO001"), e.lfdNr001},
        {QStringLiteral("LfdNr_VAKO005"), e.lfdNr005},
        {QStringLiteral("LDat"), e.lDat},
        {QStringLiteral("ArtNr"), core::ohneRandGross(e.artNr)},
        {QStringLiteral("Anzahl"), Decimal::parseGerman(e.anzahl.trimmed())->rounded(2).toVariant()},
        {QStringLiteral("Faktor"), Decimal::parseGerman(e.faktor.trimmed())->rounded(2).toVariant()},
        {QStringLiteral("Betrag"), b.netto.toVariant()},
        {QStringLiteral("BruttoBetrag"), b.brutto.toVariant()},
        {QStringLiteral("Steuer"), Decimal::parseGerman(e.mwst.trimmed())->rounded(2).toVariant()},
        {QStringLiteral("ArtText"), e.artText},
        {QStringLiteral("Status"), e.status.left(1).isEmpty() ? QStringLiteral(" ") : e.status.left(1)},
        {QStringLiteral("ReNr"), reNrWert(e.reNr)},
        {QStringLiteral("AtrNr"), e.atrNr.trimmed().isEmpty() ? QStringLiteral("0") : e.atrNr.trimmed()},
    };
}

QString zahlText(const Decimal& d) {   // "120", "1,5": no trailing zeros
    QString t = d.toString();
    // Zeros are cut only behind a decimal point; without this test "120" would shrink to "12".
    // With it, "120.00" becomes "120." and then "120", and "1.50" becomes "1,5".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Unlike zahlText it strips no zeros, as amounts and rates are shown with their decimals.
QString betragText(const Decimal& d) { return d.rounded(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); }

// The fields of the billing input as it shows a position's row.
FaktEingabe felderAus(const core::Record& r) {
    FaktEingabe e;
    e.lfdNr = r.toInt(QStringLiteral("LfdNr"));
    e.lfdNr001 = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    e.lfdNr005 = r.toInt(QStringLiteral("LfdNr_VAKO005"));
    e.lDat = r.date(QStringLiteral("LDat"));
    // keys as stored, blanks at their ends included: a copy typed without them is a change of the user's
    e.artNr = r.str(QStringLiteral("ArtNr"));
    e.artText = r.str(QStringLiteral("ArtText"));
    const Decimal brutto = Decimal::fromDb(r.value(QStringLiteral("BruttoBetrag")), 2);
    // There is no column for the gross tick: betraege stores a gross amount of 0 for a net price,
    // so an amount above 0 tells that the price was entered gross. The field then shows that gross
    // amount, not the net one.
    e.brutto = brutto.sign() > 0;
    e.betrag = betragText(e.brutto ? brutto : Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2));
    e.anzahl = zahlText(Decimal::fromDb(r.value(QStringLiteral("Anzahl")), 2));
    e.faktor = zahlText(Decimal::fromDb(r.value(QStringLiteral("Faktor")), 2));
    e.mwst = betragText(Decimal::fromDb(r.value(QStringLiteral("Steuer")), 2));
    e.status = r.str(QStringLiteral("Status")).left(1);
    // NULL, empty and blank all show as one blank, the form positionsWerte writes; wieGelesen
    // later keeps such a difference from counting as a change.
    if (e.status.isEmpty()) e.status = QStringLiteral(" ");
    const qint64 reNr = r.value(QStringLiteral("ReNr")).toLongLong();
    // 0 and NULL both mean no invoice and show as an empty field.
    e.reNr = reNr ? QString::number(reNr) : QString();
    e.atrNr = r.str(QStringLiteral("AtrNr"));
    if (e.atrNr.trimmed().isEmpty()) e.atrNr = QStringLiteral("0");
    // Any text that is not blank counts as set: new positions store "T" here, changed ones "1".
    e.zText = !r.str(QStringLiteral("ZText")).trimmed().isEmpty();
    return e;
}

// The position as a refusal names it.
QString positionsName(const core::Record& r) {
    return QStringLiteral("Die Position vom %1 (%2, LfdNr %3)")
        .arg(platform::dateText(r.date(QStringLiteral("LDat"))), r.str(QStringLiteral("ArtNr")).trimmed())
        .arg(r.toInt(QStringLiteral("LfdNr")));
}

// Lets a read error through, so that inside a save it aborts the transaction instead of passing
// for a position without text. textZeilenLesen is the variant that swallows the error.
QStringList zeilenVon(db::Connection& c, int lfdNr001, int lfdNr060) {
    QStringList zeilen;
    const db::Rows rows = c.select(QStringLiteral("SELECT Text FROM VAKO063 WHERE (LfdNr_VAKO001=?) AND "
                                                  "(LfdNr_VAKO060=?) AND (LoeDat IS NULL) ORDER BY LfdNr_Zeile"),
                                   {lfdNr001, lfdNr060});
    for (const db::Row& r : rows) zeilen << r.str(QStringLiteral("Text"));
    return zeilen;
}

// The input's fields bound to their columns: one left alone goes back as read (FaktEingabe::wieGelesen),
// one typed is stored as typed, in its column's one form.
bool gebunden(const QString& spalte) {
    for (const char* f : {"LDat", "ArtNr", "Anzahl", "Faktor", "Steuer", "AtrNr"})
        if (spalte.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// What the input derives from its other fields (the amounts from price, gross tick and rate, one status
// letter, NULL shown as 0 or blank): a value that comes out as the read one does goes as read, so a field
// the user left alone is no change of his and never written over another's.
core::Record wieGelesen(const FaktEingabe& e, core::Record rec) {
    const core::GelesenerSatz& g = e.gelesen.satz;
    // Runs the row as read through the same steps as the input: fields as shown, then the values a
    // save without any typing would produce. A new value equal to such a value was not changed by
    // the user.
    const FaktEingabe alt = felderAus(g.werte);
    if (const auto b = betraege(alt.betrag, alt.brutto, alt.mwst)) {
        const core::Record gezeigt = positionsWerte(alt, *b);
        for (const QString& f : gezeigt.fields()) {
            // The directly typed columns are left out here, since for them a value typed anew
            // counts even if it looks the same; wieGelesenLassen below restores those the user
            // left alone.
            if (gebunden(f)) continue;
            const QVariant neu = rec.value(f);
            // Example: ReNr is NULL, shows as empty and would be saved as 0. The untouched input
            // also yields 0, so the two agree and NULL goes back instead of 0.
            rec.set(f, core::wieGelesen(g, f, neu, [&](const QVariant&) { return gezeigt.value(f) == neu; }));
        }
    }
    core::wieGelesenLassen(rec, g, e.wieGelesen);
    const QString zText = QStringLiteral("ZText");
    // Only set or not set matters: a stored "T" with the text still ticked stays "T", although the
    // save proposes "1".
    rec.set(zText, core::wieGelesen(g, zText, rec.value(zText), [&](const QVariant& t) { return t.toString().trimmed().isEmpty() != e.zText; }));
    return rec;
}

// The text lines as they are stored: the same text typed again is no change.
QString gespeicherterText(const QStringList& zeilen) { return zeilenFuerTabelle(zeilen).join(QLatin1Char('\n')); }

} // namespace

// ---- list ----------------------------------------------------------------------------------------

core::GridQuery faktAbfrage(const core::TDataModule01& dm, const FaktFilter& f) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    // The two lists test different columns; positionLoeschen fills LoeDat and LoeKenn in one
    // statement, so a position it deletes leaves the normal list and appears in the other.
    if (f.nurGeloeschte) w.notNull(QStringLiteral("LoeDat"));
    else w.isNull(QStringLiteral("LoeKenn"));
    if (f.lfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), f.lfdNr001);
    // Personnel and order number are compared as trimmed text; 0 and empty leave the condition
    // out.
    if (nrGegeben(f.persNr)) w.equals(QStringLiteral("PersNr"), f.persNr.trimmed());
    if (f.eigene) w.equals(QStringLiteral("ErstKenn"), dm.GlNKz);
    if (nrGegeben(f.atrNr)) w.equals(QStringLiteral("AtrNr"), f.atrNr.trimmed());
    // Both ends of the period are included, and an invalid date leaves its end open.
    if (f.von.isValid()) w.compare(QStringLiteral("LDat"), QStringLiteral(">="), f.von);
    if (f.bis.isValid()) w.compare(QStringLiteral("LDat"), QStringLiteral("<="), f.bis);
    return {QStringLiteral("SELECT * FROM VAKO060") + w.where(), w.binds(), QStringLiteral("LDat"), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

// nullopt means the read failed; a filter that matches nothing gives an empty list instead.
std::optional<db::Rows> faktListe(core::TDataModule01& dm, const FaktFilter& f) {
    const core::GridQuery q = faktAbfrage(dm, f);
    try {
        return dm.db().select(core::gridSql(q), q.binds);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

// ---- VAT -----------------------------------------------------------------------------------------

bool mwstSonderzeit(const QDate& lDat) { return lDat >= QDate(2020, 7, 1) && lDat <= QDate(2020, 12, 31); }

// The position's date, not today's, picks the pair of rates, and tax code "2" the reduced one of
// the pair; every other code, the empty one included, gets the full rate. Example: 30.06.2020 uses
// GlMWSt1 or GlMWSt2, 01.07.2020 already GlMWSt1C or GlMWSt2C.
Decimal mwstSatz(const core::TDataModule01& dm, const QDate& lDat, const QString& ustKz) {
    const bool reduziert = ustKz.trimmed() == QLatin1String("2");
    if (mwstSonderzeit(lDat)) return satzAus(reduziert ? dm.GlMWSt2C : dm.GlMWSt1C);
    return satzAus(reduziert ? dm.GlMWSt2 : dm.GlMWSt1);
}

// Accepts 0 and the two rates of the position's date, so a rate from the other period is not
// valid. Saving does not use this check; it only feeds the hint of mwstHinweis.
bool mwstGueltig(const core::TDataModule01& dm, const QDate& lDat, const Decimal& satz) {
    return satz.isZero() || satz == mwstSatz(dm, lDat, QString()) || satz == mwstSatz(dm, lDat, QStringLiteral("2"));
}

// An empty result means there is nothing to say. Text that is no number gets the hint as well and
// is quoted as typed.
QString mwstHinweis(const core::TDataModule01& dm, const QDate& lDat, const QString& text) {
    const auto satz = Decimal::parseGerman(text.trimmed());
    if (satz && mwstGueltig(dm, lDat, *satz)) return {};
    return QStringLiteral("Verarbeitungshinweis-Hinweis:\r\n\r\nSie haben einen MWSt-Satz von >") + text +
           QStringLiteral("< eingegeben.\r\nBitte geben Sie einen korrekten MWSt-Satz ein!");
}

// A hint, not a refusal: any factor other than 1 and any unreadable text produce it, while
// positionSpeichern accepts every factor that fits its column.
QString faktorHinweis(const QString& text) {
    const auto f = Decimal::parseGerman(text.trimmed());
    if (f && *f == Decimal::fromInt(1)) return {};
    return QStringLiteral("Verarbeitungshinweis-Hinweis:\r\n\r\nSie haben einen vom Normalen abweichenden Faktor von >") + text +
           QStringLiteral("< eingegeben.\r\nBitte überprüfen Sie ob dieser zur Abrechnung kommen soll!");
}

// ---- status --------------------------------------------------------------------------------------

QStringList faktStatusEintraege() {
    // The first character of each entry is the status as stored, the rest its label;
    // faktStatusText and faktStatusAusEintrag both rely on this. The open status is a blank, hence
    // the leading spaces.
    return {QStringLiteral("    offen"), QStringLiteral("A  Angebot"), QStringLiteral("1  AB"),
            QStringLiteral("2  Lieferschein"), QStringLiteral("L  Liquidiert"), QStringLiteral("S  Storno"),
            QStringLiteral("X  Leistung AUSGESETZT"), QStringLiteral("9  Angebot AUSGESETZT")};
}

QString faktStatusText(const QString& status) {
    const QString s = status.left(1).trimmed();
    // Must come before the search: every entry starts with an empty text, so the loop would take
    // the first one for a blank status.
    if (s.isEmpty()) return QStringLiteral("  offen");
    // "A" finds "A  Angebot" and becomes "A Angebot". A letter without an entry is returned as it
    // is.
    for (const QString& item : faktStatusEintraege())
        if (item.startsWith(s)) return s + QLatin1Char(' ') + item.mid(1).trimmed();
    return s;
}

// Nothing selected counts as open, the blank status.
QString faktStatusAusEintrag(const QString& item) { return item.isEmpty() ? QStringLiteral(" ") : item.left(1); }

// ---- articles ------------------------------------------------------------------------------------

core::GridQuery artikelAbfrage(core::TDataModule01& dm, const QString& artNr, bool exakt) {
    const db::Dialect& d = dm.db().dialect();
    const QString nr = artNr.trimmed();
    // COALESCE keeps the joined text usable when number or text is NULL, because joining with NULL
    // gives NULL. In the search by beginning, the typed text is escaped before the "%" is added,
    // so a "%" typed by the user is an ordinary character.
    return {QStringLiteral("SELECT LfdNr,Schluessel,ArtNr,Text,VK,USTKz,LfdNr_VAKO001,DatVon,DatBis,ArtGruppe,Langtext,LangText2,"
                           "COALESCE(ArtNr,'') || '  ' || COALESCE(Text,'') AS Zeile FROM VAKO046 WHERE (%1)")
                .arg(exakt ? d.equalsCI(QStringLiteral("ArtNr")) : d.likeCI(QStringLiteral("ArtNr"))),
            {exakt ? nr : db::Dialect::likeEscape(nr) + QLatin1Char('%')}, QStringLiteral("ArtNr"), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

ArtikelPruefung artikelPruefen(core::TDataModule01& dm, const QString& artNr, bool exakt) {
    ArtikelPruefung p;
    const QString nr = artNr.trimmed();
    // An empty number would become the pattern "%" and fetch the whole article table.
    if (nr.isEmpty()) return p;
    try {
        const core::GridQuery q = artikelAbfrage(dm, nr, exakt);
        p.rows = dm.db().select(core::gridSql(q), q.binds);
    } catch (const db::DbError&) {
        return p;
    }
    // The count is set only if the first row's number equals the typed one, apart from case and
    // outer blanks. Typing "10" and finding only "100" and "101" fills the rows but not the count;
    // finding "10" and "100" counts 2, not just the equal one.
    if (!p.rows.isEmpty() && db::Dialect::gross(p.rows.front().str(QStringLiteral("ArtNr")).trimmed()) == db::Dialect::gross(nr))
        p.anzahl = int(p.rows.size());
    return p;
}

QString unbekannterArtikel(const QString& artNr) {
    return QStringLiteral("Artikel \"") + artNr +
           QStringLiteral("\" ist nicht angelegt: Speichern erst mit einem Artikel der Artikel-Verwaltung");
}

// ---- positions -----------------------------------------------------------------------------------

std::optional<Betraege> betraege(const QString& betrag, bool brutto, const QString& mwst) {
    const auto betragZahl = Decimal::parseGerman(betrag.trimmed());
    if (!betragZahl) return std::nullopt;
    // The gross amount 0 marks a net price; felderAus reads the tick back from it. The rate is not
    // needed here and may be unreadable.
    if (!brutto) return Betraege{betragZahl->rounded(2), Decimal(0, 2)};
    const auto satz = Decimal::parseGerman(mwst.trimmed());
    // A rate of -100 would make the divisor below zero.
    if (!satz || *satz + Decimal::fromInt(100) == Decimal::fromInt(0)) return std::nullopt;
    // net = gross * 100 / (100 + rate), rounded once; gross * rate first would leave the number type's
    // range for amounts the column still holds.
    try {
        const Decimal bruttoBetrag = betragZahl->rounded(2);
        // Example: 119,00 gross at 19 gives 11900 / 119 = 100,00 net. The gross amount is returned
        // beside it, so the price typed can be shown again without recalculating.
        return Betraege{(bruttoBetrag * Decimal::fromInt(100)).divided(*satz + Decimal::fromInt(100), 2), bruttoBetrag};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads outside any lock, so the answer may be outdated a moment later. It only picks the right
// message for a typed invoice number; the condition of unberechnet decides whether the write
// happens.
bool positionBerechnet(core::TDataModule01& dm, int lfdNr) {
    const QVariant reNr = dm.db().scalar(QStringLiteral("SELECT ReNr FROM VAKO060 WHERE LfdNr=?"), {lfdNr});
    return !reNr.isNull() && reNr.toLongLong() != 0;
}

namespace {
QString fremdeRechnung(const QString& reNr) {
    return kEingabeFehler + QStringLiteral("Rechnungs-Nr >%1<: diese Rechnung hat die Position nicht berechnet.\r\n"
                                           "Eine Rechnungs-Nr bekommt eine Position nur vom Rechnungslauf. Eine anderweitig "
                                           "berechnete Position bitte mit Status \"L Liquidiert\" und ohne Rechnungs-Nr speichern.")
                                .arg(reNr.trimmed());
}
} // namespace

// Only a position without an invoice number, and not deleted, is changed: a deleted one is never billed, so
// a change of it would be lost. In the statement itself, so that a save waiting for an invoice run's or a
// deletion's row lock sees that commit instead of what it read before.
db::Conditions unberechnet(const db::Dialect& d, int lfdNr) {
    db::Conditions w(d);
    // NULL and 0 both mean not invoiced, as positionsWerte writes 0. The brackets keep the OR from
    // reaching over the conditions joined to it.
    w.equals(QStringLiteral("LfdNr"), lfdNr).add(QStringLiteral("(ReNr IS NULL OR ReNr = 0)")).isNull(QStringLiteral("LoeKenn")).isNull(QStringLiteral("LoeDat"));
    return w;
}

// A change that hit no row: the position was invoiced or deleted meanwhile, or is gone.
FaktErgebnis nichtGeschrieben(core::TDataModule01& dm, int lfdNr, const QString& meldung) {
    const auto r = dm.db().first(QStringLiteral("SELECT * FROM VAKO060 WHERE LfdNr=?"), {lfdNr});
    // Checked before the deletion marks, so a position that is both invoiced and deleted is
    // reported as invoiced.
    if (r && !r->isNull(QStringLiteral("ReNr")) && r->toLongLong(QStringLiteral("ReNr")) != 0) return abgelehnt(kFaktGesperrt);
    if (!r) return fehler(meldung);   // positions are only marked deleted: a row gone is no user's doing
    const QString name = positionsName(core::Record::fromRow(*r));
    if (!r->str(QStringLiteral("LoeKenn")).trimmed().isEmpty() || !r->isNull(QStringLiteral("LoeDat")))
        return abgelehnt(name + QStringLiteral(" ist gelöscht (%1 %2) und wird nicht berechnet.\r\nIhre Änderungen wurden NICHT gespeichert.")
                                    .arg(platform::dateText(r->date(QStringLiteral("LoeDat"))), r->str(QStringLiteral("LoeKenn")).trimmed()));
    // The row exists, is neither invoiced nor deleted, and still was not written: no cause to
    // name, so the caller's general message stands.
    return fehler(meldung);
}

namespace {
// A change of a position opened earlier, inside the save's transaction: the row is locked while no invoice
// took it (else refused as invoiced), then only what the user changed against his copy is written; a field
// or the text lines changed meanwhile by another workstation to something else refuse the save.
std::optional<FaktErgebnis> geleseneAendern(core::TDataModule01& dm, const FaktEingabe& e, core::Record rec, const db::Conditions& w) {
    db::Connection& c = dm.db();
    // Locks the row before the comparison, so neither an invoice run nor another save can change
    // it between the check and the update. ZText is read again because another workstation may
    // have switched the text on or off.
    const auto jetzt = c.first(QStringLiteral("SELECT ZText FROM VAKO060") + w.where() + c.dialect().forUpdate(), w.binds());
    if (!jetzt) return nichtGeschrieben(dm, e.lfdNr, kSchreibFehlerAend);
    core::GelesenerSatz satz = e.gelesen.satz;
    // positionsWerte leaves the running number out and updateGelesen is given no condition, so the
    // record has to carry it.
    rec.set(QStringLiteral("LfdNr"), e.lfdNr);
    // Both texts are compared in their stored form, cut to the column's length; otherwise a long
    // memo line would always differ from its own stored pieces.
    const QString gelesen = gespeicherterText(e.gelesen.textZeilen), neu = gespeicherterText(e.textZeilen);
    if (e.zText && neu != gelesen) {
        // the lines count while ZText is set, as the input shows them
        const QString da = jetzt->str(QStringLiteral("ZText")).trimmed().isEmpty()
                               ? QString()
                               : zeilenVon(c, satz.werte.toInt(QStringLiteral("LfdNr_VAKO001")), e.lfdNr).join(QLatin1Char('\n'));
        // Example: read "A", typed "B". If the table still holds "A", or another workstation also
        // stored "B", the save goes on; if it holds "C", the save is refused, because writing
        // would wipe out that text.
        if (da != gelesen && da != neu) return abgelehnt(core::kInzwischenGeaendert.arg(satz.name));
    }
    const FaktErgebnis r = core::updateGelesen(c, QStringLiteral("VAKO060"), wieGelesen(e, std::move(rec)), satz);
    if (!r.ok()) return r;
    return std::nullopt;
}
} // namespace

// Input faults return as refused with their column, database faults as failed with a fixed
// sentence. lfdNr 0 inserts a position, any other number changes that one; the result carries the
// number either way.
FaktErgebnis positionSpeichern(core::TDataModule01& dm, const FaktEingabe& e) {
    if (auto r = pflichtfeldFehlt(e)) return *r;
    if (const QString f = core::datumFehler(QStringLiteral("Datum"), e.lDat); !f.isEmpty() && !gelassen(e, "LDat"))
        return abgelehnt(kEingabeFehler + f, "LDat");
    // Has to stay ahead of positionZuGross and positionsWerte, which use the parsed numbers
    // without testing them.
    if (auto r = zahlFalsch(e)) return *r;
    const auto b = betraege(e.betrag, e.brutto, e.mwst);
    // betraege also gives nothing for a gross price whose net share cannot be calculated; that too
    // ends as a refusal of the amount.
    if (!b) return abgelehnt(kEingabeFehler + QStringLiteral("Die Angabe des Betrages ist zwingend erforderlich!"), "Betrag");
    if (auto r = positionZuGross(e, *b)) return *r;
    const bool neu = e.lfdNr == 0;
    try {
        // Only the invoice run puts a position on an invoice: a number typed for a position no invoice
        // billed would make that invoice differ from its positions, and the next run would miss this one.
        // A position on an invoice is refused below as invoiced, whatever the field says.
        if (reNrWert(e.reNr) != 0 && (neu || !positionBerechnet(dm, e.lfdNr)))
            return abgelehnt(fremdeRechnung(e.reNr), "ReNr");
        core::halt("fakt.geprueft");
        // Position and text lines belong to one commit. Every return or exception before it leaves
        // the block uncommitted, so no position is stored with half its text.
        db::Transaction t(dm.db());
        core::Record rec = positionsWerte(e, *b);
        const QDateTime jetzt = QDateTime::currentDateTime();
        int lfdNr = e.lfdNr;
        if (neu) {
            rec.set(QStringLiteral("ErstDat"), jetzt);
            rec.set(QStringLiteral("ErstKenn"), dm.GlNKz);
            rec.set(QStringLiteral("ZText"), e.zText ? QStringLiteral("T") : QString());
            // The workstation number is written at creation only; a change leaves it as it is.
            rec.set(QStringLiteral("APZ_Nr"), dm.GlWSNr.toInt());
            lfdNr = int(core::insertRecordReturningId(dm.db(), QStringLiteral("VAKO060"), rec, QStringLiteral("LfdNr")));
        } else {
            rec.set(QStringLiteral("AendDat"), jetzt);
            rec.set(QStringLiteral("AendKenn"), dm.GlNKz);
            rec.set(QStringLiteral("ZText"), e.zText ? QStringLiteral("1") : QString());
            const db::Conditions w = unberechnet(dm.db().dialect(), e.lfdNr);
            // With a read copy the columns are compared one by one. Without it there is nothing to
            // compare against, so every column of the record is written, and only the condition on
            // invoice and deletion protects the row.
            if (!e.gelesen.satz.leer()) {
                if (auto r = geleseneAendern(dm, e, std::move(rec), w)) return *r;
            } else if (core::updateWhere(dm.db(), QStringLiteral("VAKO060"), rec, w.where(), w.binds()) != 1)
                return nichtGeschrieben(dm, e.lfdNr, kSchreibFehlerAend);
        }
        // lines the user left as he opened them stay as they stand (another workstation's included)
        if (e.zText && (e.gelesen.satz.leer() || gespeicherterText(e.textZeilen) != gespeicherterText(e.gelesen.textZeilen)))
            textZeilenSchreiben(dm, lfdNr, e.lfdNr001, e.textZeilen);
        t.commit();
        // Set only after the commit, so a refused or failed save does not report a change.
        dm.GlModify = true;
        return FaktErgebnis::saved(lfdNr);
    } catch (const core::FieldRefused& ex) {
        return FaktErgebnis::refused(ex.message(), ex.field());
    } catch (const db::DbError& ex) {
        core::datenbankFehler(ex);   // logged; the window shows the routine's own message
        return fehler(neu ? kSchreibFehlerNeu : kSchreibFehlerAend);
    }
}

QString faktLoeschFrage(const FaktEingabe& e) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll der selektierte Fakturasatz:\r\nvom ") +
           platform::dateText(e.lDat) + QStringLiteral(": ") + e.anzahl + QStringLiteral(" x ") + e.artNr +
           QStringLiteral("\r\nwirklich GELÖSCHT werden?\r\nWenn Sie sich NICHT sicher sind, klicken Sie auf \"NEIN\"");
}

// Marks the row instead of removing it and leaves the text lines in VAKO063. An invoiced or
// already deleted position does not meet the condition and comes back with its reason from
// nichtGeschrieben.
FaktErgebnis positionLoeschen(core::TDataModule01& dm, int lfdNr) {
    try {
        db::Transaction t(dm.db());
        const db::Conditions w = unberechnet(dm.db().dialect(), lfdNr);
        // The user code is cut to the width of LoeKenn, since a longer one would not fit the
        // column.
        const int n = core::updateWhere(dm.db(), QStringLiteral("VAKO060"),
                                        core::Record{{QStringLiteral("LoeDat"), QDateTime::currentDateTime()},
                                                     {QStringLiteral("LoeKenn"), core::ersteZeichen(dm.GlNKz, core::feldBreite(QStringLiteral("VAKO060"), QStringLiteral("LoeKenn")))}},
                                        w.where(), w.binds());
        if (n != 1) return nichtGeschrieben(dm, lfdNr, kSchreibFehlerLoe);
        t.commit();
        dm.GlModify = true;
        FaktErgebnis r = FaktErgebnis::saved(lfdNr);
        r.message = kFaktGeloescht;
        return r;
    } catch (const db::DbError&) {
        return fehler(kSchreibFehlerLoe);
    }
}

// A missing row and a failed read both give nullopt, so a caller cannot tell them apart.
std::optional<db::Row> faktPosition(core::TDataModule01& dm, int lfdNr) {
    try {
        return dm.db().first(QStringLiteral("SELECT * FROM VAKO060 WHERE LfdNr=?"), {lfdNr});
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

FaktEingabe eingabeAus(core::TDataModule01& dm, const db::Row& row) {
    const core::Record r = core::Record::fromRow(row);
    FaktEingabe e = felderAus(r);
    if (e.zText) e.textZeilen = textZeilenLesen(dm, e.lfdNr001, e.lfdNr);
    // The copy is taken from the same row and the same lines the fields show, so an input saved
    // without typing compares as unchanged. An input built without this copy is saved with all its
    // columns.
    e.gelesen = {{r, positionsName(r)}, e.textZeilen};
    return e;
}

std::optional<FaktEingabe> positionOeffnen(core::TDataModule01& dm, int lfdNr) {
    const auto r = faktPosition(dm, lfdNr);
    if (!r) return std::nullopt;
    return eingabeAus(dm, *r);
}

// A failed read gives an empty list, the same as a position without lines.
QStringList textZeilenLesen(core::TDataModule01& dm, int lfdNr001, int lfdNr060) {
    try {
        return zeilenVon(dm.db(), lfdNr001, lfdNr060);
    } catch (const db::DbError&) {
        return {};
    }
}

// ---- re-billing ----------------------------------------------------------------------------------

QList<AltRechnung> altRechnungen(core::TDataModule01& dm, int lfdNr001) {
    // Newest invoices come first, by year and then number. A read error leaves the list empty
    // rather than being reported.
    QList<AltRechnung> out;
    try {
        const db::Rows rows = dm.db().select(
            QStringLiteral("SELECT ReJahr,ReNr,ReDat FROM VAKO062 WHERE LfdNr_VAKO001=? ORDER BY ReJahr DESC, ReNr DESC"),
            {lfdNr001});
        for (const db::Row& r : rows) out.append({r.toInt(QStringLiteral("ReJahr")), r.toInt(QStringLiteral("ReNr"))});
    } catch (const db::DbError&) {
    }
    return out;
}

db::Rows altPositionen(core::TDataModule01& dm, int lfdNr001, const QString& reNrText) {
    bool ok = false;
    const qint64 reNr = reNrText.trimmed().toLongLong(&ok);
    // A text that is no number selects nothing and saves the query.
    if (!ok) return {};
    try {
        return dm.db().select(QStringLiteral("SELECT LDat,ArtNr,ZText,ArtText,Anzahl,Betrag,LfdNr FROM VAKO060 "
                                             "WHERE (LfdNr_VAKO001=?) AND (ReNr=?) ORDER BY LfdNr"),
                              {lfdNr001, reNr});
    } catch (const db::DbError&) {
        return {};
    }
}

// Pads the parts to fixed widths so that the rows line up: number 42 shows as "000042", and the
// article text is cut or filled to 35 characters. A longer article number is not cut and shifts
// the rest of its row.
QString altZeile(const db::Row& pos) {
    return QStringLiteral("%1").arg(pos.toInt(QStringLiteral("LfdNr")), 6, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           pos.str(QStringLiteral("ArtNr")).trimmed().leftJustified(10) + QLatin1Char(' ') +
           pos.str(QStringLiteral("ZText")).leftJustified(2) + QLatin1Char(' ') +
           zahlText(Decimal::fromDb(pos.value(QStringLiteral("Anzahl")), 2)).rightJustified(3) + QLatin1Char(' ') +
           betragText(Decimal::fromDb(pos.value(QStringLiteral("Betrag")), 2)) + QLatin1Char(' ') +
           pos.str(QStringLiteral("ArtText")).leftJustified(35, QLatin1Char(' '), true) + QStringLiteral("... ");
}

// Returns an input for the user to check; nothing is saved here. Article, count and net amount
// come from the old position; its factor, status, order number and invoice number are not taken
// over. The VAT rate is found anew for `neuDat`, so the old one does not count.
FaktEingabe altNachNeu(core::TDataModule01& dm, const db::Row& pos, int lfdNr001, const QDate& neuDat, QString* warnung) {
    FaktEingabe e;
    e.lfdNr001 = lfdNr001;
    e.lDat = neuDat;
    e.artNr = pos.str(QStringLiteral("ArtNr")).trimmed();
    e.artText = pos.str(QStringLiteral("ArtText"));
    e.mwst = betragText(mwstSatz(dm, neuDat, QString()));
    const Decimal betrag = Decimal::fromDb(pos.value(QStringLiteral("Betrag")), 2);
    e.betrag = betragText(betrag);
    e.anzahl = zahlText(Decimal::fromDb(pos.value(QStringLiteral("Anzahl")), 2));
    const ArtikelPruefung p = artikelPruefen(dm, e.artNr, true);
    if (const db::Row* a = p.artikel()) {
        // A known article replaces the old text and picks the rate by its own tax code; for an
        // unknown one the old text and the full rate set above remain.
        e.artText = a->str(QStringLiteral("Text"));
        e.mwst = betragText(mwstSatz(dm, neuDat, a->str(QStringLiteral("USTKz"))));
        const QString langText2 = a->str(QStringLiteral("LangText2"));
        e.zText = !langText2.isEmpty();
        if (e.zText) e.textZeilen = langText2.split(QLatin1Char('\n'));
        const Decimal vk = Decimal::fromDb(a->value(QStringLiteral("VK")), 2);
        // The old price is kept even if the article's has changed: with 10,00 billed and 12,00 in
        // the catalogue, the input shows 10,00 and the warning names both. `warnung` is written
        // only in this case, so the caller must pass an empty text to recognise it.
        if (vk != betrag && warnung)
            *warnung = QStringLiteral("ACHTUNG:\r\n\r\nDie Position ") + e.artNr + QStringLiteral(" wurde mit ") + e.betrag +
                       QStringLiteral(" verrechnet.\r\nIn der Artikelverwaltung ist die Position mit ") + betragText(vk) +
                       QStringLiteral(" versehen!");
    }
    // Comes after the article on purpose: lines the old position had of its own take precedence
    // over the article's long text.
    if (!pos.str(QStringLiteral("ZText")).trimmed().isEmpty()) {
        e.zText = true;
        e.textZeilen = textZeilenLesen(dm, lfdNr001, pos.toInt(QStringLiteral("LfdNr")));
    }
    return e;
}

QString altNeuFertig(int zeilen, const QString& rechnung) {
    return QStringLiteral("HINWEIS:\r\n\r\nAlle ") + QString::number(zeilen) + QStringLiteral(" Positionen, übernommen aus Rechnung: ") +
           rechnung + QStringLiteral(" wurden bearbeitet!");
}

} // namespace contacts
