/*
 * Lists, sums, checks and writes the cost records of one playground or object. A row read from the
 * list becomes box texts in kostenEingabe; on saving, boxWerte judges those texts and fills a
 * record, which schreibe then inserts or updates. speichereKosten and ordneKostenZu share that
 * path and differ in the object columns they add to the record. Sums are formed in whole cents and
 * turned back into decimals afterwards. The box carries the row as it was read, so that untouched
 * fields are neither judged nor changed by a save.
 */
#include "playgrounds/SPP_Objekte_2_Kosten.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"

#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace playgrounds {

using platform::Decimal;

const QString kKostenTabelle = QStringLiteral("VAKO015");
// Does double duty as the first default kind and as the filter word that alleArten takes for no
// restriction.
const QString kGesamtkosten = QStringLiteral("Gesamtkosten");

const QString kKostenLesefehler = QStringLiteral("Fehler <SQL_015 6693>:\r\n\r\nFehler bei Lesen Kostensätze!");
const QString kKostenSummenFehler = QStringLiteral("Fehler <SQL_015 6561>:\r\n\r\nFehler bei ermitteln Summe!");
const QString kKeinKostensatzZumLoeschen =
    QStringLiteral("FEHLER beim Löschen:\r\n\r\nSie haben keinen Datensatz zum Löschen angewählt.");
const QString kKostenLoeschFehler =
    QStringLiteral("FEHLER beim LÖSCHEN: <WR015_Loe 13554>\r\n\r\nBeim Schreiben Herstellersatz ist ein Fehler aufgetreten.");
const QString kKostenVerwerfenFrage = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie die eventuell am aktuellen Kostensatz \r\ndurchgeführten Eingaben VERWERFEN?");
const QString kKeinAnderesObjekt =
    QStringLiteral("Hinweis:\r\n\r\nSie haben kein anderes Objekt identifiziert.\r\nDer Kostensatz wird nicht geändert");
const QString kAbschrDauerNichtNumerisch =
    QStringLiteral("Eingabe-Fehler\r\n\r\nDie Abschreibungs-Dauer muss eine rein numerische Eingabe sein!");
const QString kLebensDauerNichtNumerisch =
    QStringLiteral("Eingabe-Fehler\r\n\r\nDie Lebensdauer muss eine rein numerische Eingabe sein!");
const QString kHHJahrStellen = QStringLiteral("HINWEIS:\r\n\r\nDie Jahreszahl muss 2 oder 4-stellig angegeben werden!");

namespace {
// TreeTitle holds no more.
constexpr int kKostenTitelLaenge = 32;
// A range picker at or before this date leaves its end open.
const QDate kOffen(1950, 1, 1);

// The literals hold umlauts, so they are decoded as UTF-8; the source has to stay in that
// encoding.
QString t(const char* s) { return QString::fromUtf8(s); }

// A null that still carries the integer type. Its toInt() gives 0, so it passes the negative
// checks in boxWerte.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// An integer field: empty gives null; nullopt for other than a whole number.
std::optional<QVariant> ganzzahl(const QString& text) {
    // " 7 " gives 7, "1,5" and a number beyond the int range give nullopt. A sign is accepted,
    // "-3" gives -3, so the caller has to refuse negative values itself.
    const QString s = text.trimmed();
    if (s.isEmpty()) return nullInt();
    bool ok = false;
    const int n = s.toInt(&ok);
    if (!ok) return std::nullopt;
    return QVariant(n);
}

QString datum(const db::Row& r, const char* feld) { return platform::dateText(r.date(QLatin1String(feld))); }
} // namespace

// The empty last entry lets a filter box go back to no kind, which alleArten treats like
// "Gesamtkosten"; as the kind of a record, pruefeKostenSatz reports it as missing.
QStringList kostenArtenVorgabe() {
    return {kGesamtkosten, t("Kauf"), t("Herstellung"), t("Aufstellung"), t("Reparatur"), t("Instandhaltung/Pflege"),
            t("Vandalismus"), t("Prüfkosten"), t("Entfernung"), QString()};
}

QStringList kostenArtenCodeliste(core::TDataModule01& dm) {
    return core::Versorg_Liste_vako058(dm, QString(), QStringLiteral("KOSTENART")).li_ergtext;
}

QString kostenLoeschFrage(const db::Row& zeile) {
    QString s = t("ACHTUNG:\r\n\r\nWollen Sie den Kostensatz >") + zeile.str(QStringLiteral("KostenArt")) + t(": \r\n") +
                t("> Vorgang:   ") + zeile.str(QStringLiteral("Vorgang")) + t("\r\n");
    // Without a voucher date the whole line is dropped, so the question shows no label with
    // nothing behind it.
    if (zeile.date(QStringLiteral("BelegDat")).isValid()) s += t("> Beleg vom: ") + datum(zeile, "BelegDat") + t("\r\n");
    return s + t("wirklich LÖSCHEN?");
}

QString kostenLoeschFrageKnopf(const db::Row& zeile) {
    // betragAus turns null into 0, so null is caught first: a row without an amount shows a blank,
    // not a zero amount it does not have.
    const QString betrag = zeile.isNull(QStringLiteral("Betrag")) ? QString() : betragText(betragAus(zeile.value(QStringLiteral("Betrag"))));
    return t("ACHTUNG:\r\n\r\nSind Sie sich sicher den Kostensatz\r\nvom: ") + datum(zeile, "BelegDat") + t(", ") + betrag +
           t("€, Beleg-Nr: ") + zeile.str(QStringLiteral("BelegNr")) + t("\r\n") + t("Vorgang: \"") +
           zeile.str(QStringLiteral("Vorgang")) + t("\"\r\n\r\nLÖSCHEN zu wollen?");
}

QString kostenZuordnungFrage(const db::Row& zeile, int gruppe, int lfdNr) {
    return t("ACHTUNG:\r\n\r\nWollen Sie den Kostensatz vom ") + datum(zeile, "BelegDat") + t("\r\n") +
           zeile.str(QStringLiteral("BelegNr")) + t(": ") + zeile.str(QStringLiteral("Vorgang")) + t("\r\n") +
           t("an das selektierte Objekt ") + QString::number(gruppe) + t("-") + QString::number(lfdNr) + t(" binden?");
}

QString abschrDauerHinweis(const QString& jahre) {
    return t("Eingabe-Hinweis\r\n\r\nSie haben für die Dauer einen Wert von \"") + jahre + t("\" Jahren eingegeben!\r\n") +
           t("Dies ist ein ungewöhnlich hoher Wert.\r\n") + t("Bitte überprüfen Sie Ihre Eingabe,");
}

QString hhJahrUnplausibel(const QString& jahr, const QDate& belegDat) {
    return t("HINWEIS:\r\n\r\nDas eingegebene Haushaltsjahr >") + jahr + t("< erscheint im Bezug zum Belegdatum >") +
           platform::dateText(belegDat) + t("< nicht plausibel!\r\n\r\nBitte überpfüfen Sie Ihre Eingabe.");
}

// Both an empty and an unreadable text give nullopt. For the empty one `fehler` is not touched, so
// a caller that clears it beforehand can tell the two apart.
std::optional<Decimal> kostenBetrag(const QString& text, QString* fehler) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return Decimal::parseGerman(text, fehler);
}

QString betragText(const Decimal& d) { return d.toGerman(2); }

Decimal betragAus(const QVariant& v) { return Decimal::fromDb(v, 2); }

// ROUND comes before the CAST because a double can fall just short of the cent: 0.29*100 is
// 28.999999999999996, which a truncating cast would make 28. `spalte` is put into the SQL as it
// stands, so it has to be a column name and never typed text.
QString betragInCent(const QString& spalte) { return QStringLiteral("CAST(ROUND(%1*100) AS BIGINT)").arg(spalte); }

// The value counts cents and the 2 is the number of decimals: 123456 becomes 1234.56. SUM over no
// rows gives null, which reads as 0.
Decimal ausCent(const QVariant& summe) { return Decimal(summe.isNull() ? 0 : summe.toLongLong(), 2); }

// With a voucher of 2024, "23" becomes "2023" and passes, while "19" becomes "2019" and warns, as
// only 2023 to 2025 are plausible. An empty text returns with all three texts empty, which
// boxWerte takes as no year given.
HHJahrPruefung pruefeHHJahr(const QString& text, const QDate& belegDat, const QDate& heute) {
    HHJahrPruefung p;
    p.jahr = text.trimmed();
    if (p.jahr.isEmpty()) return p;
    const QDate beleg = belegDat.isValid() ? belegDat : heute;
    const int v = beleg.year();
    // no year of 2 or 4 digits: refused, never cut, so nothing writes a 0 or another year
    static const QRegularExpression jahrForm(QStringLiteral("^(\\d{2}|\\d{4})$"));
    // The form is tested before the century is added, so the steps below work on exactly 2 or 4
    // digits and toInt cannot fail.
    if (!jahrForm.match(p.jahr).hasMatch()) {
        p.fehler = kHHJahrStellen;
        return p;
    }
    // The century is that of the voucher, even at its turn: a voucher of 1999 makes "00" into
    // "1900", which then draws the warning.
    if (p.jahr.size() == 2) p.jahr = QString::number(v).left(2) + p.jahr;
    const int jahr = p.jahr.toInt();
    if (jahr > v + 1 || jahr < v - 1) p.warnung = hhJahrUnplausibel(p.jahr, beleg);
    return p;
}

// 10 passes silently, 11 warns. The warning does not stop a save, since boxWerte reads the field
// through ganzzahl; negative numbers pass here and are refused there.
DauerPruefung pruefeAbschrDauer(const QString& text) {
    DauerPruefung p;
    const QString s = text.trimmed();
    if (s.isEmpty()) return p;
    bool ok = false;
    const int n = s.toInt(&ok);
    if (!ok) p.fehler = kAbschrDauerNichtNumerisch;
    else if (n > 10) p.warnung = abschrDauerHinweis(s);
    return p;
}

// Leaves `gelesen` and `wieBeimLesen` empty. The caller sets them if a later save is to spare
// untouched fields; without them every field is judged and schreibe takes its path without a read
// state.
KostenEingabe kostenEingabe(const db::Row& r) {
    // Values below 1 are shown as an empty field. That loses the difference between 0 and null,
    // which `gezeigt` in boxWerte makes up for when saving.
    const auto zahl = [&](const char* f) {
        const int n = r.toInt(QLatin1String(f));
        return n < 1 ? QString() : QString::number(n);
    };
    KostenEingabe e;
    e.kostenArt = r.str(QStringLiteral("KostenArt"));
    e.belegDat = r.date(QStringLiteral("BelegDat"));
    e.belegNr = r.str(QStringLiteral("BelegNr"));
    e.vorgang = r.str(QStringLiteral("Vorgang"));
    // The decimal point becomes a comma because boxWerte reads the text as a German number. A null
    // amount stays empty, so the completeness check reports it as missing and does not take it for
    // 0.
    if (!r.isNull(QStringLiteral("Betrag"))) e.betrag = betragAus(r.value(QStringLiteral("Betrag"))).toString().replace(QLatin1Char('.'), QLatin1Char(','));
    e.kostenstelle = r.str(QStringLiteral("Kostenstelle"));
    e.debKredName = r.str(QStringLiteral("DebKredName"));
    e.debKredNr = r.toInt(QStringLiteral("DebKredNr"));
    e.abschrDauer = zahl("AbschrDauer");
    e.lebensDauer = zahl("LebensDauer");
    e.hhJahr = zahl("HHJahr");
    e.vermoegen = r.toInt(QStringLiteral("Vermoegen")) == 1;
    return e;
}

// Gathers the faults without stopping at the first, so one message can name them together. Their
// order matters: boxWerte names the field of the first remaining one in its refusal. For the
// amount only its presence is tested; whether it is a number is found out in boxWerte.
QList<KostenMangel> pruefeKostenSatz(const KostenEingabe& e, const QDate& heute) {
    QList<KostenMangel> m;
    if (e.kostenArt.trimmed().isEmpty()) m.append({QStringLiteral("KostenArt"), t("=> Es ist keine Kostenart angegeben.")});
    // One day of grace: with today the 10th, a voucher of the 11th passes and one of the 12th is
    // refused. The two date faults exclude each other.
    if (!e.belegDat.isValid()) m.append({QStringLiteral("BelegDat"), t("=> Falsches oder fehlendes Beleg-Datum!")});
    else if (e.belegDat > heute.addDays(1)) m.append({QStringLiteral("BelegDat"), t("=> Ungültiges Beleg-Datum ->ZUKUNFT!")});
    if (e.vorgang.trimmed().isEmpty()) m.append({QStringLiteral("Vorgang"), t("=> Es ist KEIN Vorgang angegeben.")});
    if (e.betrag.trimmed().isEmpty()) m.append({QStringLiteral("Betrag"), t("=> Es ist KEIN Betrag angegeben.")});
    return m;
}

QString kostenSatzFehler(const QList<KostenMangel>& maengel) {
    QString s = t("Fehler im Datensatz:\r\n\r\n");
    for (const KostenMangel& m : maengel) s += m.zeile + t("\r\n");
    return s + t("\r\n\r\nDer Kostensatz kann ohne diese Angaben nicht gespeichert werden");
}

namespace {
QString tabelle(core::TDataModule01& dm) { return db::Resolver(dm.db()).table(kKostenTabelle); }

// Shared by the list and the sums, so that both understand the same filter text alike.
bool alleArten(const QString& art) { return art.trimmed().isEmpty() || art == kGesamtkosten; }

// The record's own rows, and for a playground or storage place those of every row below it.
void objektFilter(core::TDataModule01& dm, const ObjektBezug& bezug, db::Conditions& w) {
    QStringList kinder;
    // A count of at most 1, or no list, means nothing hangs below the record; the plain comparison
    // then also avoids an IN list without entries.
    const int anzahl = core::Find_Children(dm, kinder, true, QLatin1Char(' '), 99, QStringLiteral("VAKO010"), bezug.lfdNr);
    if (anzahl <= 1 || kinder.isEmpty()) {
        w.equals(QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr);
        return;
    }
    QList<int> nummern;
    for (const QString& k : kinder) nummern.append(k.toInt());
    w.in(QStringLiteral("LfdNr_VAKO010"), nummern);
}
} // namespace

// Building the query already reads the database, as objektFilter looks up the rows below the
// record; a database error can therefore arise before the grid runs the query.
core::GridQuery kostenAbfrage(core::TDataModule01& dm, const ObjektBezug& bezug, const KostenFilter& f) {
    db::Conditions w(dm.db().dialect());
    w.isNull(QStringLiteral("LoeDat"));
    objektFilter(dm, bezug, w);
    if (!alleArten(f.kostenArt)) w.equalsCI(QStringLiteral("KostenArt"), f.kostenArt.trimmed());
    // The comparison is strict, so 01.01.1950 itself still counts as open. An unset date sorts
    // before every valid one and leaves its end open as well.
    w.days(QStringLiteral("BelegDat"), f.von > kOffen ? f.von : QDate(), f.bis > kOffen ? f.bis : QDate());
    return {QStringLiteral("SELECT BelegDat,BelegNr,Betrag,HHJahr,Vermoegen,KostenArt,Vorgang,TreeTitle,ErstDat,AendDat,"
                           "Kostenstelle,DebKredName,DebKredKto,LfdNr,AbschrDauer,LebensDauer,Dokument,ZeitNetto,VerrSatz,"
                           "LoeDat,ErstKenn,AendKenn,LoeKenn,LfdNr_VAKO010,DebKredNr,LfdNr_VAKO010_A FROM ") +
                tabelle(dm) + w.where(),
            w.binds(),
            // rows without a voucher date last on both engines
            QStringLiteral("CASE WHEN BelegDat IS NULL THEN 1 ELSE 0 END, BelegDat DESC, LfdNr_VAKO010, Betrag"),
            QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Three sums in one pass over the rows. A playground is matched by LfdNr_VAKO010_A, the playground
// number speichereKosten and ordneKostenZu store with each record, so no search for the objects
// below it is needed here.
KostenSummen kostenSummen(core::TDataModule01& dm, const ObjektBezug& bezug, const QString& kostenArt, const QDate& heute) {
    db::Conditions w(dm.db().dialect());
    w.equals(bezug.istPlatz() ? QStringLiteral("LfdNr_VAKO010_A") : QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr);
    w.isNull(QStringLiteral("LoeDat"));
    if (!alleArten(kostenArt)) w.equalsCI(QStringLiteral("KostenArt"), kostenArt.trimmed());
    const int y = heute.year();
    // Each year runs from its first of January up to, but not including, the next one: for a day
    // in 2024 the bounds are 01.01.2023, 01.01.2024, 01.01.2024 and 01.01.2025. These four must
    // stand before the filter's values, because their placeholders come first in the statement.
    QVariantList binds{QDate(y - 1, 1, 1), QDate(y, 1, 1), QDate(y, 1, 1), QDate(y + 1, 1, 1)};
    binds += w.binds();
    const QString kCent = betragInCent(QStringLiteral("Betrag"));
    // A row without a voucher date fails both comparisons and adds 0 to the two years, yet its
    // amount counts in the total. The total can therefore exceed what the years explain.
    const std::optional<db::Row> r = dm.db().first(
        QStringLiteral("SELECT SUM(") + kCent + QStringLiteral(") AS Gesamt, SUM(CASE WHEN BelegDat>=? AND BelegDat<? THEN ") + kCent +
            QStringLiteral(" ELSE 0 END) AS Vorjahr, SUM(CASE WHEN BelegDat>=? AND BelegDat<? THEN ") + kCent +
            QStringLiteral(" ELSE 0 END) AS Jahr FROM ") + tabelle(dm) + w.where(),
        binds);
    if (!r) return {};
    return {ausCent(r->value(QStringLiteral("Gesamt"))), ausCent(r->value(QStringLiteral("Vorjahr"))),
            ausCent(r->value(QStringLiteral("Jahr")))};
}

QDate inbetriebnahme(core::TDataModule01& dm, int lfdNr010) {
    const QVariant v = dm.db().scalar(QStringLiteral("SELECT Inbetrieb FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO010")) +
                                          QStringLiteral(" WHERE LfdNr=?"),
                                      {lfdNr010});
    return db::dateOf(v);
}

namespace {
// The columns the box writes; refused for what cannot be written. A field left as it showed at read is not
// judged: it goes back as read.
core::WriteResult boxWerte(const KostenEingabe& e, const QDate& heute, core::Record& rec) {
    // Tells whether a field still shows what it showed at read; column names are compared without
    // regard to case.
    const auto gelassen = [&](const char* spalte) { return e.wieBeimLesen.contains(QLatin1String(spalte), Qt::CaseInsensitive); };
    QList<KostenMangel> maengel = pruefeKostenSatz(e, heute);
    // The whole box is judged first, then the complaints about untouched fields are dropped. An
    // old record without a transaction text can so still be saved when just its amount is
    // corrected.
    maengel.removeIf([&](const KostenMangel& m) { return e.wieBeimLesen.contains(m.feld, Qt::CaseInsensitive); });
    if (!maengel.isEmpty()) return core::WriteResult::refused(kostenSatzFehler(maengel), maengel.first().feld);
    // a German number read as German, never rounded: more places than the column keeps are refused
    QVariant betrag;
    // For an untouched amount `betrag` stays an empty variant; the column is settled by
    // wieGelesenLassen at the end.
    if (!gelassen("Betrag")) {
        try {
            betrag = core::getipptAlsSpalte(kKostenTabelle, QStringLiteral("Betrag"), e.betrag, QStringLiteral("Betrag"));
        } catch (const core::FieldRefused& r) {
            return core::WriteResult::refused(r.message(), r.field());
        }
    }
    // An untouched period gets the null placeholder, which passes the checks below, so an old
    // value outside the rules does not block the save.
    const std::optional<QVariant> abschr = gelassen("AbschrDauer") ? nullInt() : ganzzahl(e.abschrDauer);
    if (!abschr) return core::WriteResult::refused(kAbschrDauerNichtNumerisch, QStringLiteral("AbschrDauer"));
    const std::optional<QVariant> leben = gelassen("LebensDauer") ? nullInt() : ganzzahl(e.lebensDauer);
    if (!leben) return core::WriteResult::refused(kLebensDauerNichtNumerisch, QStringLiteral("LebensDauer"));
    if (abschr->toInt() < 0)
        return core::WriteResult::refused(core::eingabeFehler(core::negativFehler(QStringLiteral("Abschreibungsdauer [Jahre]"))), QStringLiteral("AbschrDauer"));
    if (leben->toInt() < 0)
        return core::WriteResult::refused(core::eingabeFehler(core::negativFehler(QStringLiteral("Lebenssdauer [Jahre]"))), QStringLiteral("LebensDauer"));
    if (const QString f = core::datumFehler(QStringLiteral("Beleg-Datum"), e.belegDat); !f.isEmpty() && !gelassen("BelegDat"))
        return core::WriteResult::refused(core::eingabeFehler(f), QStringLiteral("BelegDat"));
    // An untouched year yields an empty result, with neither an error nor a year to set. For a
    // typed one the plausibility warning is ignored here; only a wrong number of digits refuses
    // the save.
    const HHJahrPruefung hh = gelassen("HHJahr") ? HHJahrPruefung{} : pruefeHHJahr(e.hhJahr, e.belegDat, heute);
    if (!hh.fehler.isEmpty()) return core::WriteResult::refused(hh.fehler, QStringLiteral("HHJahr"));

    // From here on nothing is refused, so a refused box has left `rec` as the caller passed it.
    rec.set(QStringLiteral("KostenArt"), e.kostenArt);
    // A missing date gets here only if its field was left untouched; it is set as a null of the
    // date type.
    rec.set(QStringLiteral("BelegDat"), e.belegDat.isValid() ? QVariant(e.belegDat) : QVariant(QMetaType(QMetaType::QDate)));
    rec.set(QStringLiteral("BelegNr"), e.belegNr);
    rec.set(QStringLiteral("Vorgang"), e.vorgang);
    rec.set(QStringLiteral("Betrag"), betrag);
    rec.set(QStringLiteral("Kostenstelle"), e.kostenstelle);
    rec.set(QStringLiteral("DebKredName"), e.debKredName);
    // the box shows no number as 0 and none below 1 as empty: left so, a field keeps what was read
    const auto gezeigt = [&](const char* f, const QVariant& neu, const QString& text) {
        // The old value is turned into text as the box shows it and compared with the text now
        // there. A stored 0 shows as empty, so an empty field keeps the 0 and does not become
        // null; a stored 12 against an empty field differs, and the null is taken.
        return core::wieGelesen(e.gelesen, QLatin1String(f), neu, [&](const QVariant& alt) {
            return (alt.toInt() < 1 ? QString() : QString::number(alt.toInt())) == text;
        });
    };
    rec.set(QStringLiteral("DebKredNr"), gezeigt("DebKredNr", e.debKredNr, e.debKredNr < 1 ? QString() : QString::number(e.debKredNr)));
    rec.set(QStringLiteral("AbschrDauer"), gezeigt("AbschrDauer", *abschr, e.abschrDauer.trimmed()));
    rec.set(QStringLiteral("LebensDauer"), gezeigt("LebensDauer", *leben, e.lebensDauer.trimmed()));
    if (!hh.jahr.isEmpty()) rec.set(QStringLiteral("HHJahr"), hh.jahr.toInt());   // an empty field keeps the column
    rec.set(QStringLiteral("Vermoegen"), core::hakenWieGelesen(e.gelesen, QStringLiteral("Vermoegen"), e.vermoegen));
    // Has to come last: it works on the columns set above, and a later set() would overwrite an
    // untouched column again.
    core::wieGelesenLassen(rec, e.gelesen, e.wieBeimLesen);
    // Means here that the checks passed; nothing has been written yet.
    return core::WriteResult::saved();
}

// An edit with a read state goes through postEdit, which gets that state along with the record. An
// insert, or an edit without one, runs in its own transaction through postRow. Both bring the kind
// into its stored form first, each against the old value it has at hand.
core::WriteResult schreibe(core::TDataModule01& dm, core::Record& rec, core::PostMode mode, const core::GelesenerSatz& gelesen) {
    return core::guardWrite([&] {
        if (mode == core::PostMode::Edit && !gelesen.leer()) {
            // `gelesen` belongs to the caller's input and is const, so the edit works with a copy.
            core::GelesenerSatz satz = gelesen;
            rec.set(QStringLiteral("KostenArt"), core::getipptInForm(satz, QStringLiteral("KostenArt"), rec.str(QStringLiteral("KostenArt")), core::ohneRand));
            return core::postEdit(dm, kKostenTabelle, rec, satz);
        }
        // Opened before the old kind is read, so that reading, with the row lock where the dialect
        // has one, and writing belong together.
        db::Transaction tx(dm.db());
        // the kind, a choice, typed is stored without blanks at its ends; left so, as stored
        std::optional<db::Row> alt;
        if (mode == core::PostMode::Edit)
            alt = dm.db().first(QStringLiteral("SELECT KostenArt FROM ") + tabelle(dm) + QStringLiteral(" WHERE LfdNr=?") + dm.db().dialect().forUpdate(),
                                {rec.value(QStringLiteral("LfdNr"))});
        // For an insert, or when the row was not found, there is no old kind to compare with and
        // an empty read state stands in.
        rec.set(QStringLiteral("KostenArt"), core::getipptInForm(alt ? core::GelesenerSatz{core::Record::fromRow(*alt), {}} : core::GelesenerSatz{},
                                                                        QStringLiteral("KostenArt"), rec.str(QStringLiteral("KostenArt")), core::ohneRand));
        const core::WriteResult r = core::postRow(dm, kKostenTabelle, rec, mode);
        // Just an ok result is committed; a refusal or failure is handed back without a commit.
        if (r.ok()) tx.commit();
        return r;
    });
}
} // namespace

core::WriteResult speichereKosten(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                  const KostenEingabe& e, const QDate& heute) {
    const bool neu = modus == core::Modus::Neu;
    // Refused with an empty text: a customer's own database, no record shown, a mode other than
    // Neu or Aendern, or Aendern without a row number. For Neu `lfdNr` is not looked at.
    if (bezug.externeDb || bezug.leer() || (!neu && (modus != core::Modus::Aendern || lfdNr <= 0)))
        return core::WriteResult::refused({});
    core::Record rec;
    const core::WriteResult werte = boxWerte(e, heute, rec);
    if (!werte.ok()) return werte;
    if (neu) {
        const QString name = bezug.istPlatz() ? bezug.platzName : bezug.objektName;
        // Cut to the column's 32 characters, so a long name does not make the insert fail.
        rec.set(QStringLiteral("TreeTitle"), core::ersteZeichen(name, kKostenTitelLaenge));
        rec.set(QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr);
        // A cost of object 812 on playground 40 gets 812 and 40; one of playground 40 itself, with
        // no playground number above it, gets 40 in both columns. That is how kostenSummen finds
        // both under 40.
        rec.set(QStringLiteral("LfdNr_VAKO010_A"), bezug.platz > 0 ? bezug.platz : bezug.lfdNr);
    } else {
        // Just the key is added. The object columns and the title are absent from the record, so
        // the row keeps its binding.
        rec.set(QStringLiteral("LfdNr"), lfdNr);
    }
    return schreibe(dm, rec, neu ? core::PostMode::Insert : core::PostMode::Edit, e.gelesen);
}

// `bezug` serves only to rule out a customer's own database; the new binding comes from `objekt`
// and `platz`. The typed input is checked and saved in the same write as the move, so a faulty box
// also stops the move. `platz` is written as passed, so the caller has to give the playground that
// belongs to `objekt`.
core::WriteResult ordneKostenZu(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr, const KostenEingabe& e,
                                int objekt, int platz, const QDate& heute) {
    if (bezug.externeDb || lfdNr <= 0 || objekt <= 0) return core::WriteResult::refused({});
    core::Record rec{{QStringLiteral("LfdNr"), lfdNr}};
    const core::WriteResult werte = boxWerte(e, heute, rec);
    if (!werte.ok()) return werte;
    // The guard starts here, although schreibe has its own, because looking up the object's name
    // also reads the database.
    return core::guardWrite([&] {
        rec.set(QStringLiteral("LfdNr_VAKO010"), objekt);
        rec.set(QStringLiteral("LfdNr_VAKO010_A"), platz);
        // The title follows the new object; otherwise the row would go on showing the name of the
        // old one.
        rec.set(QStringLiteral("TreeTitle"), core::ersteZeichen(core::SQL_Objektname(dm, objekt), kKostenTitelLaenge));
        return schreibe(dm, rec, core::PostMode::Edit, e.gelesen);
    });
}

core::WriteResult loescheKosten(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr) {
    // Tested before the database kind, so that a missing selection gets its message and not the
    // empty refusal.
    if (lfdNr <= 0) return core::WriteResult::refused(kKeinKostensatzZumLoeschen);
    if (bezug.externeDb) return core::WriteResult::refused({});
    try {
        // No row marked means the number no longer matches one, which is reported as a failure and
        // not as a successful delete.
        if (core::softDelete(dm, kKostenTabelle, lfdNr, QDateTime::currentDateTime()) == 0)
            return core::WriteResult::failed(kKostenLoeschFehler);
        return core::WriteResult::saved(lfdNr);
    } catch (const db::DbError& ex) {
        core::WriteResult r = core::WriteResult::failed(ex);   // logs the statement
        // The operator gets the same text as for a row that is gone; the database's own message is
        // replaced after the result was built from it.
        r.message = kKostenLoeschFehler;
        return r;
    }
}

} // namespace playgrounds
