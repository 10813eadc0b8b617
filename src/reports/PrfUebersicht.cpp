/*
 * Turns a period and a selection into SQL on the findings table and brings back key figures, combo
 * lists, the inspection list, customer totals and a CSV file. prfKontext() settles tenant, tables
 * and database engine, and the query functions take the result together with a PrfAuswahl. They
 * build their conditions from the same helpers, prfZeitraum() for the period and prfSelektion()
 * for the chosen texts, so that count, list and file agree on what an inspection is. No state is
 * kept between calls.
 */
#include "reports/PrfUebersicht.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "db/Conditions.h"
#include "platform/DateText.h"
#include "platform/DateiName.h"

#include <QHash>

namespace reports {

const QString kKeinePruefungen = QStringLiteral("Hinweis:\r\n\r\nKeine der Selektion entsprechenden Überprüfungen gefunden!");

namespace {

db::Conditions prfBed(const PrfKontext& k) { return db::Conditions{db::Dialect(k.engine)}; }

// The period's inspections on findings alias `b`: kind 1, whole days, not only begun.
void prfZeitraum(db::Conditions& w, const PrfKontext& k, const PrfAuswahl& a, bool nurPruefungen) {
    w.equals(QStringLiteral("b.Mandant"), k.mandant);
    if (nurPruefungen) {
        w.equals(QStringLiteral("b.ObjektArt"), 1);
        // A NULL text makes NOT LIKE yield NULL, and the row would drop out; the IS NULL test
        // keeps it. The brackets hold the OR together among the other conditions.
        w.add(QStringLiteral("(b.Kurztext IS NULL OR b.Kurztext NOT LIKE '%begonnen%')"));
    }
    w.isNull(QStringLiteral("b.LoeDat"));
    w.days(QStringLiteral("b.Prf_Datum"), a.von, a.bis);
}

// Blank texts set no condition. The customer test needs alias `k`, which prfJoins() supplies just
// with `mitKunden`. The inspector is matched by the sign: "Name (12)" compares b.ErstKenn with 12,
// while a text without brackets does not filter.
void prfSelektion(db::Conditions& w, const PrfKontext& k, const PrfAuswahl& a) {
    if (!a.auftrag.trimmed().isEmpty()) w.equals(QStringLiteral("b.AtrNrS"), a.auftrag.trimmed());
    if (k.mitKunden && !a.kunde.trimmed().isEmpty()) w.equals(QStringLiteral("k.SuchName"), a.kunde.trimmed());
    const QString zeichen = prueferZeichen(a.pruefer);
    if (!zeichen.isEmpty()) w.equals(QStringLiteral("b.ErstKenn"), zeichen);
}

// The inner join drops findings whose playground row is missing, while the left join keeps those
// without a customer. kennzahlen() and pruefListe() share this text, so the number and the list
// cover the same rows.
QString prfJoins(const PrfKontext& k) {
    QString s = QStringLiteral(" FROM %1 b JOIN %2 p ON p.LfdNr = b.LfdNr_VAKO010").arg(k.t020, k.t010);
    if (k.mitKunden) s += QStringLiteral(" LEFT JOIN %1 k ON k.LfdNr = b.LfdNr_VAKO001").arg(k.t001);
    return s;
}

// The inspector as the lists show him: staff name and sign; a web sign ("W" and the number) is looked up
// by its number. The staff table stands in for the web application's user table.
QString prueferAusdruck(const PrfKontext& k) {
    Q_UNUSED(k);
    // MIN folds several matching staff rows into one value, as a subselect in this place may give
    // just one. With no match the name part is NULL, appending the blank keeps it NULL, and
    // COALESCE leaves the bracketed sign alone. For sign W12 the second comparison finds staff
    // number 12, and the result reads "Name1 Name2 (W12)".
    return QStringLiteral("COALESCE((SELECT MIN(TRIM(COALESCE(s.Name1, '') || ' ' || COALESCE(s.Name2, ''))) FROM %1 s "
                          "WHERE s.PersonalNr = b.ErstKenn OR 'W' || s.PersonalNr = b.ErstKenn) || ' ', '') || '(' || COALESCE(b.ErstKenn, '') || ')'")
        .arg(k.t005);
}

int zahl(db::Connection& c, const QString& sql, const db::Conditions& w) {
    const auto r = c.first(sql + w.where(), w.binds());
    return r ? r->toInt(QStringLiteral("n")) : 0;
}

// "A/12:3" becomes "A_12_3". Control characters inside the text pass unchanged and are left to the
// name check in csvDateiName().
QString dateiSicher(QString s) {
    for (QChar& ch : s)
        if (QStringLiteral("\\/:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
    return s.trimmed();
}

} // namespace

PrfKontext prfKontext(core::TDataModule01& dm) {
    PrfKontext k;
    k.mandant = core::mandantNr(dm);
    k.mitKunden = dm.GlMandSysKund == 1;
    k.engine = dm.db().engine();
    k.t001 = QStringLiteral("VAKO001");
    k.t005 = QStringLiteral("VAKO005");
    k.t010 = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    k.t020 = core::kundenTabelle(dm, QStringLiteral("VAKO020"));
    return k;
}

// The last opening bracket counts, so brackets within a name do no harm: "A (B) (12)" gives 12. An
// unclosed bracket gives an empty text.
QString prueferZeichen(const QString& text) {
    const int a = text.lastIndexOf(QLatin1Char('('));
    const int e = text.indexOf(QLatin1Char(')'), a + 1);
    if (a < 0 || e < 0) return {};
    return text.mid(a + 1, e - a - 1).trimmed();
}

// An index outside 0..3 gives the whole year. Index 1 of 2022 starts on 1 April; three months on
// is 1 July, and the day before is 30 June, so month lengths need no table.
std::pair<QDate, QDate> quartal(int index, int jahr) {
    if (index < 0 || index > 3) return {QDate(jahr, 1, 1), QDate(jahr, 12, 31)};
    const QDate von(jahr, index * 3 + 1, 1);
    return {von, von.addMonths(3).addDays(-1)};
}

Kennzahlen kennzahlen(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a) {
    Kennzahlen z;
    db::Conditions stehend = prfBed(k);
    stehend.equals(QStringLiteral("Mandant"), k.mandant);
    stehend.isNull(QStringLiteral("LoeDat"));
    // Without the NULL branch, rows with no Dauer_Entf would drop out, since NULL <> 9 is not
    // true.
    stehend.add(QStringLiteral("(Dauer_Entf <> 9 OR Dauer_Entf IS NULL)"));
    stehend.in(QStringLiteral("ObjektArt"), QList<int>{1, 2});
    for (const db::Row& r : c.select(QStringLiteral("SELECT ObjektArt AS art, COUNT(LfdNr) AS n FROM %1%2 GROUP BY ObjektArt")
                                         .arg(k.t010, stehend.where()),
                                     stehend.binds()))
        (r.toInt(QStringLiteral("art")) == 1 ? z.plaetze : z.objekte) = r.toInt(QStringLiteral("n"));

    // The selection is left out here, and a playground inspected three times in the period counts
    // once.
    db::Conditions zeit = prfBed(k);
    prfZeitraum(zeit, k, a, true);
    z.gepruefte = zahl(c, QStringLiteral("SELECT COUNT(DISTINCT b.LfdNr_VAKO010) AS n FROM %1 b").arg(k.t020), zeit);

    db::Conditions sel = prfBed(k);
    prfZeitraum(sel, k, a, true);
    prfSelektion(sel, k, a);
    z.selektion = zahl(c, QStringLiteral("SELECT COUNT(b.LfdNr) AS n") + prfJoins(k), sel);
    return z;
}

// Of `a` the period alone is used, so a chosen order does not shorten the lists of customers and
// inspectors.
KomboListen komboListen(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a) {
    db::Conditions w = prfBed(k);
    prfZeitraum(w, k, a, true);
    // The three lists share the conditions `w`; the extra join goes between table and WHERE. Blank
    // values are left out.
    auto liste = [&](const QString& ausdruck, const QString& joins) {
        QStringList l;
        for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT %1 AS erg FROM %2 b%3%4").arg(ausdruck, k.t020, joins, w.where()),
                                         w.binds())) {
            const QString s = r.str(QStringLiteral("erg")).trimmed();
            if (!s.isEmpty()) l << s;
        }
        l.sort(Qt::CaseInsensitive);
        return l;
    };
    KomboListen kl;
    kl.auftraege = liste(QStringLiteral("b.AtrNrS"), {});
    if (k.mitKunden) kl.kunden = liste(QStringLiteral("k.SuchName"), QStringLiteral(" JOIN %1 k ON k.LfdNr = b.LfdNr_VAKO001").arg(k.t001));
    kl.pruefer = liste(prueferAusdruck(k), {});
    return kl;
}

core::GridQuery pruefListe(const PrfKontext& k, const PrfAuswahl& a) {
    db::Conditions w = prfBed(k);
    prfZeitraum(w, k, a, true);
    prfSelektion(w, k, a);
    // The field suchname exists with and without customers, as NULL in the latter case, so
    // csvSchreiben() can name it without a special case. The sort order is handed over apart from
    // the statement, which lets csvSchreiben() wrap the statement in a count.
    const QString sql = QStringLiteral("SELECT b.LfdNr AS lfdnr, b.AtrNrS, p.ObjektBezeichnung, b.Prf_Datum, %1 AS suchname, %2 AS pruefer")
                            .arg(k.mitKunden ? QStringLiteral("k.SuchName") : QStringLiteral("CAST(NULL AS varchar(30))"), prueferAusdruck(k)) +
                        prfJoins(k) + w.where();
    return core::GridQuery{sql, w.binds(), k.mitKunden ? QStringLiteral("suchname, Prf_Datum") : QStringLiteral("Prf_Datum"),
                           QStringLiteral("lfdnr"), QStringLiteral("lfdnr")};
}

QList<core::GridColumn> pruefSpalten(bool mitKunden) {
    QList<core::GridColumn> s{{QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 14},
                              {QStringLiteral("ObjektBezeichnung"), QStringLiteral("Objekt/Platz"), 40},
                              {QStringLiteral("Prf_Datum"), QStringLiteral("Prüfung"), 10, core::GridFormat::Date}};
    if (mitKunden) s << core::GridColumn{QStringLiteral("suchname"), QStringLiteral("Betreiber"), 18};
    s << core::GridColumn{QStringLiteral("pruefer"), QStringLiteral("Prüfer"), 24};
    return s;
}

QList<KundenZeile> kundenUebersicht(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a) {
    // every findings row of the period names its customer, whatever its kind or text; each customer looks
    // for its first one in the index of customer and date instead of every finding of the period being read
    db::Conditions alle = prfBed(k);
    alle.add(QStringLiteral("b.LfdNr_VAKO001 = k.LfdNr"));
    prfZeitraum(alle, k, a, false);
    QList<KundenZeile> l;
    // Maps the customer number to its position in `l`. Positions stay valid while the list grows,
    // which references to its elements might not.
    QHash<int, int> zeile;
    for (const db::Row& r : c.select(QStringLiteral("SELECT k.LfdNr AS lfdnr, k.SuchName, k.Name1, k.Name2 FROM %2 k WHERE EXISTS (SELECT 1 FROM %1 b%3) "
                                                    "ORDER BY k.SuchName, k.Name1, k.Name2, k.LfdNr")
                                         .arg(k.t020, k.t001, alle.where()),
                                     alle.binds())) {
        KundenZeile z;
        z.lfdnr = r.toInt(QStringLiteral("lfdnr"));
        z.suchname = r.str(QStringLiteral("SuchName"));
        z.name1 = r.str(QStringLiteral("Name1"));
        z.name2 = r.str(QStringLiteral("Name2"));
        zeile.insert(z.lfdnr, int(l.size()));
        l << z;
    }
    if (l.isEmpty()) return l;

    db::Conditions stehend = prfBed(k);
    stehend.equals(QStringLiteral("Mandant"), k.mandant);
    stehend.isNull(QStringLiteral("LoeDat"));
    stehend.add(QStringLiteral("(Dauer_Entf <> 9 OR Dauer_Entf IS NULL)"));
    stehend.in(QStringLiteral("ObjektArt"), QList<int>{1, 2});
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr_VAKO001 AS kunde, ObjektArt AS art, COUNT(LfdNr) AS n FROM %1%2 "
                                                    "GROUP BY LfdNr_VAKO001, ObjektArt")
                                         .arg(k.t010, stehend.where()),
                                     stehend.binds())) {
        const auto it = zeile.constFind(r.toInt(QStringLiteral("kunde")));
        // The counts cover the whole tenant, so customers without findings in the period can turn
        // up here and are skipped.
        if (it == zeile.cend()) continue;
        (r.toInt(QStringLiteral("art")) == 1 ? l[*it].plaetze : l[*it].objekte) = r.toInt(QStringLiteral("n"));
    }

    // A customer can be listed because of other findings and have no group here; pruefungen then
    // stays 0.
    db::Conditions pr = prfBed(k);
    prfZeitraum(pr, k, a, true);
    for (const db::Row& r : c.select(QStringLiteral("SELECT b.LfdNr_VAKO001 AS kunde, COUNT(b.LfdNr) AS n FROM %1 b%2 GROUP BY b.LfdNr_VAKO001")
                                         .arg(k.t020, pr.where()),
                                     pr.binds())) {
        const auto it = zeile.constFind(r.toInt(QStringLiteral("kunde")));
        if (it != zeile.cend()) l[*it].pruefungen = r.toInt(QStringLiteral("n"));
    }
    return l;
}

// Order "A/12", a blank customer and inspector "Name (W5)" give a name ending in "_A_12_W5.csv";
// the blank text leaves no second underscore.
QString csvDateiName(const PrfAuswahl& a, QString* fehler) {
    QString n = QStringLiteral("Prf_") + platform::dateText(a.von) + QLatin1Char('_') + platform::dateText(a.bis);
    QStringList felder;
    const auto teil = [&](const QString& text, const QString& feld) {
        if (text.trimmed().isEmpty()) return;
        n += QLatin1Char('_') + dateiSicher(text);
        // The part is tested behind a letter, since in the finished name it does not stand at the
        // start. This test just collects field names for the message; the check of the whole name
        // below decides.
        if (!platform::dateiNameFehler(QStringLiteral("P") + dateiSicher(text)).isEmpty()) felder << feld;
    };
    teil(a.auftrag, QStringLiteral("\"Auftrag\""));
    teil(a.kunde, QStringLiteral("\"Mandant\""));
    teil(prueferZeichen(a.pruefer), QStringLiteral("\"Prüfer\""));
    n += QStringLiteral(".csv");
    if (!platform::dateiNameFehler(n).isEmpty()) {
        if (fehler)
            *fehler = platform::dateiNameAbgelehnt(n, felder.isEmpty() ? QStringLiteral("der Auswahl") : QStringLiteral("dem Feld ") + felder.join(QStringLiteral(", ")));
        return {};
    }
    return QStringLiteral("c:\\jymgmbh\\") + n;
}

bool csvSchreiben(db::Connection& c, const PrfKontext& k, const PrfAuswahl& a, const QString& pfad, int* zeilen, QString* fehler) {
    const core::GridQuery q = pruefListe(k, a);
    // With `zeilen` given, an empty list returns true and writes no file, so the caller has to
    // look at the count before reporting success. With a null pointer nothing is counted and the
    // export runs even for an empty list.
    if (zeilen) {
        const auto r = c.first(QStringLiteral("SELECT COUNT(*) AS n FROM (") + q.sql + QStringLiteral(") x"), q.binds);
        *zeilen = r ? r->toInt(QStringLiteral("n")) : 0;
        if (*zeilen == 0) return true;
    }
    const auto spalte = [](const char* feld, const char* kopf, core::GridFormat f = core::GridFormat::Text) {
        return core::CsvColumn{core::GridColumn{QString::fromLatin1(feld), QString::fromUtf8(kopf), 10, f}, QString::fromUtf8(kopf), {}};
    };
    const QList<core::CsvColumn> spalten{spalte("AtrNrS", "AtrNr"), spalte("suchname", "Kunde"), spalte("ObjektBezeichnung", "Platz"),
                                         spalte("Prf_Datum", "Datum", core::GridFormat::DateTimeSeconds), spalte("pruefer", "Prüfer")};
    return core::exportCsv(c, q, {}, spalten, pfad, core::CsvEncoding::Windows1252, fehler);
}

QString csvFertig(const QString& pfad) {
    return QStringLiteral("HINWEIS:\r\n\r\nDer Datenexport in die Datei:\r\n\r\n> ") + pfad + QStringLiteral(" <\r\n\r\nwurde abgeschlossen!");
}

} // namespace reports
