// Fills the benchmark database with one large customer: 2,000 playgrounds, 20,000 objects,
// 1,000,000 findings over ten years, 50,000 tasks, 1,000 orders with their contents, 100,000
// record-card entries, 50,000 cost records and 120,000 meter readings. One transaction, multi-row INSERTs
// prepared once and reused.
#include "BenchDb.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <algorithm>
#include <random>
#include <set>

namespace {

// Rows of one table, written in batches through one prepared multi-row statement.
class Batch {
public:
    Batch(db::Connection& c, QString table, QStringList columns, int rowsPerStatement = 200)
        : c_(c), table_(std::move(table)), columns_(std::move(columns)), perStatement_(rowsPerStatement), full_(c.handle()) {
        if (!full_.prepare(sql(perStatement_))) fail(full_);
    }

    void add(const QVariantList& row) {
        for (const QVariant& v : row) pending_ << db::Connection::storable(v);
        if (++rows_ == perStatement_) run(full_);
        ++total_;
    }
    // Writes the rows still pending; call once the table is complete.
    void flush() {
        if (rows_ == 0) return;
        QSqlQuery tail(c_.handle());
        if (!tail.prepare(sql(rows_))) fail(tail);
        run(tail);
    }
    int total() const { return total_; }

private:
    QString sql(int rows) const {
        QStringList marks;
        for (int i = 0; i < columns_.size(); ++i) marks << QStringLiteral("?");
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList all;
        for (int i = 0; i < rows; ++i) all << one;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table_, columns_.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
    }
    void run(QSqlQuery& q) {
        for (const QVariant& v : pending_) q.addBindValue(v);
        if (!q.exec()) fail(q);
        pending_.clear();
        rows_ = 0;
    }
    [[noreturn]] void fail(const QSqlQuery& q) {
        throw db::DbError(q.lastError().text(), table_);
    }

    db::Connection& c_;
    QString table_;
    QStringList columns_;
    int perStatement_;
    QSqlQuery full_;
    QVariantList pending_;
    int rows_ = 0;
    int total_ = 0;
};

class Generator {
public:
    explicit Generator(db::Connection& c) : c_(c), heute_(QDate::currentDate()), beginn_(heute_.addYears(-10)) {}

    void run() {
        step("VAKO001", [&] { kunde(); });
        step("VAKO010", [&] { plaetzeUndObjekte(); });
        step("VAKO020", [&] { befunde(); });
        step("VAKO040", [&] { aufgaben(); });
        step("VAKO061/VAKO051", [&] { auftraege(); });
        step("VAKO011", [&] { karteikarte(); });
        step("VAKO015", [&] { kosten(); });
        step("VAKO031", [&] { zaehlerstaende(); });
        step("Monitoring", [&] { monitoring(); });
        step("Pruefungen", [&] { pruefungen(); });
        step("VAKO058/VAKO017", [&] { pruefplan(); });
    }

private:
    template <typename F>
    void step(const char* what, F f) {
        QElapsedTimer t;
        t.start();
        f();
        std::printf("  %-16s %7.1f s\n", what, t.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rng_); }
    bool prozent(int p) { return zahl(1, 100) <= p; }
    QDate tag() { return beginn_.addDays(zahl(0, int(beginn_.daysTo(heute_)))); }
    QDateTime zeit(const QDate& d) { return QDateTime(d, QTime(zahl(7, 17), zahl(0, 59))); }
    QVariant leer() { return QVariant(); }

    void kunde() {
        Batch b(c_, "VAKO001", {"Mandant", "LfdNr", "Gruppe", "TreeTitle", "KdNr", "AdrArt", "SuchName", "Name1", "PLZS", "Ort"});
        b.add({1, bench::kKunde, bench::kKunde, "Stadt Grossheim", "00001", "1000000000", "Stadt Grossheim", "Stadt Grossheim",
               "12345", "Grossheim"});
        // the nine contractors the tasks name
        for (int k = 0; k < 9; ++k) {
            const QString firma = QStringLiteral("Firma %1").arg(k);
            b.add({1, 100 + k, 100 + k, firma, QStringLiteral("%1").arg(100 + k, 5, 10, QLatin1Char('0')), "0100000000", firma, firma, "12345",
                   "Grossheim"});
        }
        b.flush();
    }

    void plaetzeUndObjekte() {
        const QStringList cols{"Mandant", "LfdNr", "Gruppe", "TreeTitle", "ObjektArt", "ObjektBezeichnung", "LfdNr_VAKO001",
                               "NSort", "Fehlerklasse", "Dauer_Entf", "LoeDat", "SperrDatum", "EntferntDat",
                               "OLfdNr", "oGruppe", "ObjektIdNr", "ObjektKlasse", "ObjektKlassenId"};
        // Object numbers, idents, classes, site addresses and hints follow from the running number, so the
        // random draws (and with them every other table) stay as they were.
        static const char* kategorien[] = {"KSP", "BSP", "SPS", "BOL"};
        Batch b(c_, "VAKO010", cols);
        for (int p = 1; p <= bench::kPlaetze; ++p) {
            const QString name = QStringLiteral("Spielplatz %1").arg(p);
            b.add({1, p, p, name, 1, name, bench::kKunde, p, zahl(0, 6), leer(), leer(), leer(), leer(),
                   p, p, QStringLiteral("SP-%1").arg(p), kategorien[p % 4], 0});
        }
        objekteVon_.resize(bench::kPlaetze + 1);
        for (int i = 0; i < bench::kObjekte; ++i) {
            const int lfdnr = bench::kPlaetze + 1 + i, platz = zahl(1, bench::kPlaetze);
            objekteVon_[platz].push_back(lfdnr);
            const int r = zahl(1, 100);
            const QVariant dauer = r <= 2 ? QVariant(9) : r <= 3 ? QVariant(8) : leer();
            const int fk = prozent(3) ? 8 : zahl(0, 6);
            const QString name = QStringLiteral("Objekt %1").arg(lfdnr);
            const int art = prozent(70) ? 2 : 3, nsort = int(objekteVon_[platz].size());
            const QVariant loeDat = prozent(2) ? QVariant(zeit(tag())) : leer();
            const QVariant sperre = prozent(1) ? QVariant(tag()) : leer();
            const QVariant entfernt = dauer.toInt() == 9 ? QVariant(tag()) : leer();
            const int klasse = kHauptklassen + 1 + lfdnr % (kKlassen - kHauptklassen);
            b.add({1, lfdnr, platz, name, art, name, bench::kKunde, nsort, fk, dauer, loeDat, sperre, entfernt,
                   lfdnr, platz, QStringLiteral("SP-%1-%2").arg(platz).arg(lfdnr), QStringLiteral("Klasse %1").arg(klasse), klasse});
        }
        b.flush();
        klassenAdressenHinweise();
    }

    static constexpr int kHauptklassen = 10, kKlassen = 50;

    void klassenAdressenHinweise() {
        Batch k(c_, "VAKO033", {"Mandant", "LfdNr", "Gruppe", "Klasse"});
        for (int i = 1; i <= kKlassen; ++i)
            k.add({1, i, i <= kHauptklassen ? i : 1 + i % kHauptklassen, QStringLiteral("Klasse %1").arg(i)});
        k.flush();
        Batch a(c_, "VAKO012", {"Mandant", "LfdNr", "LfdNr_VAKO010", "Adr_Strasse", "Adr_PLZ", "Adr_Ort", "Adr_OZusatz"});
        for (int p = 1; p <= bench::kPlaetze; ++p)
            a.add({1, p, p, QStringLiteral("Parkweg %1").arg(p), "12345", "Grossheim", QStringLiteral("Ortsteil %1").arg(p % 12)});
        a.flush();
        Batch h(c_, "VAKO014", {"Mandant", "LfdNr", "SA_1", "SA_2", "Einstellung"});
        for (int i = 0, n = 0; i < bench::kObjekte; i += 25)   // every 25th object carries an inspector's hint
            h.add({1, ++n, QString::number(bench::kPlaetze + 1 + i), "Hinweis_Befund", "Kette prüfen"});
        h.flush();
    }

    void befunde() {
        static const int verteilung[] = {30, 25, 15, 10, 8, 5, 3, 3, 1};   // per cent of Letzt_FK 0..8
        static const char* arten[] = {"HU", "RK", "OK"};
        Batch b(c_, "VAKO020", {"Mandant", "LfdNr", "ObjektArt", "LfdNr_VAKO010", "LfdNr_VAKO001", "AtrNrS", "Befund_Art", "Kurztext",
                                "Fehlerklasse", "Letzt_FK", "Prf_Datum", "LoeDat"});
        for (int n = 1; n <= bench::kBefunde; ++n) {
            int r = zahl(1, 100), fk = 0;
            while (fk < 8 && r > verteilung[fk]) r -= verteilung[fk++];
            const QDate d = tag();
            b.add({1, n, 2, bench::kPlaetze + zahl(1, bench::kObjekte), bench::kKunde,
                   QStringLiteral("%1-%2").arg(d.year()).arg(zahl(1, 100), 5, 10, QLatin1Char('0')), arten[zahl(0, 2)],
                   QStringLiteral("Befund %1").arg(n), std::max(fk, zahl(0, fk)), fk, zeit(d),
                   prozent(3) ? QVariant(zeit(d.addDays(zahl(0, 90)))) : leer()});
        }
        b.flush();
    }

    void aufgaben() {
        Batch b(c_, "VAKO040", {"Mandant", "LfdNr", "LfdNr_VAKO001", "LfdNr_VAKO010", "LfdNr_VAKO020", "Kurztext", "Prioritaet",
                                "Datum", "Termin", "Vorlage", "Erledigt"});
        for (int n = 1; n <= bench::kAufgaben; ++n) {
            const QDate d = tag();
            const bool neu = d.daysTo(heute_) < 60;
            b.add({1, n, bench::kKunde, bench::kPlaetze + zahl(1, bench::kObjekte), zahl(1, bench::kBefunde),
                   QStringLiteral("Aufgabe %1").arg(n), zahl(1, 3), d, d.addDays(30), d.addDays(14),
                   prozent(neu ? 30 : 90) ? QVariant(d.addDays(zahl(1, 60))) : leer()});
        }
        b.flush();
    }

    void auftraege() {
        Batch a(c_, "VAKO061", {"Mandant", "LfdNr", "TreeTitle", "AtrJahr", "AtrNr", "AtrNrS", "AtrArtKz", "AtrBezeichnung",
                                "LfdNr_VAKO001", "StartDatum", "EndDatumPlan", "EndDatumTats", "Status"});
        Batch inhalt(c_, "VAKO051", {"Mandant", "LfdNr", "Gruppe", "TreeTitle", "LfdNr_VAKO001", "LfdNr_VAKO010", "Gruppe_VAKO010",
                                     "LfdNr_VAKO061", "ObjektArt", "AtrJahr", "AtrNr", "AtrNrS", "OrdnungsNr"});
        int zeile = 0;
        for (int n = 1; n <= bench::kAuftraege; ++n) {
            const QDate start = tag(), ende = start.addDays(30);
            const bool vorbei = ende < heute_.addDays(-30);
            const QString status = vorbei ? (prozent(95) ? "2 erledigt" : "1 aktiv") : (prozent(50) ? "1 aktiv" : "0 geplant");
            const QVariant tats = status.startsWith('2') ? QVariant(ende.addDays(zahl(-10, 10))) : leer();
            const QString atrNrS = QStringLiteral("%1-%2").arg(start.year()).arg(n, 5, 10, QLatin1Char('0'));
            a.add({1, n, atrNrS, start.year(), n, atrNrS, zahl(1, 6), QStringLiteral("Kontrolle %1").arg(n), bench::kKunde, start,
                   ende, tats, status});
            // a playground drawn twice stands once in the order (one row per order and object); every draw is
            // still made, so that the later tables stay as they were
            std::set<int> drin;
            for (int k = 0; k < 20; ++k) {
                const int platz = zahl(1, bench::kPlaetze);
                if (!drin.insert(platz).second) continue;
                for (int objekt : objekteVon_[platz])
                    inhalt.add({1, ++zeile, zeile, QStringLiteral("Objekt %1").arg(objekt), bench::kKunde, objekt, platz, n, 2,
                                start.year(), n, atrNrS, prozent(5) ? 8 : 0});
            }
        }
        a.flush();
        inhalt.flush();
    }

    void karteikarte() {
        Batch b(c_, "VAKO011", {"LfdNr", "LfdNr_VAKO001", "DokDat", "TreeTitle", "SA", "Text", "VorlageDatum", "Erledigt", "LoeKenn",
                                "ErstDat", "ErstKenn", "LfdNr_VAKO010_A", "LfdNr_VAKO010"});
        // two entries in three name an object (and its playground), one in six a playground alone; drawn
        // apart so that the rest of the data stays as it was
        std::mt19937 links{20261212};
        const auto link = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(links); };
        std::vector<int> platzVon(bench::kPlaetze + bench::kObjekte + 1, 0);
        for (int p = 1; p <= bench::kPlaetze; ++p)
            for (const int o : objekteVon_[p]) platzVon[o] = p;
        for (int n = 1; n <= bench::kKarteneintraege; ++n) {
            const QDate d = tag();
            const bool vorlage = prozent(25);
            const QVariant erledigt = vorlage && prozent(85) ? QVariant(zeit(d.addDays(zahl(0, 30)))) : leer();
            QVariant platz = leer(), objekt = leer();
            const int art = link(1, 6);
            if (art <= 4) {
                const int o = bench::kPlaetze + link(1, bench::kObjekte);
                objekt = o;
                platz = platzVon[o];
            } else if (art == 5) {
                platz = link(1, bench::kPlaetze);
                objekt = platz;
            }
            b.add({n, bench::kKunde, d, d.toString("dd.MM.yyyy"), "NOTIZ", QStringLiteral("Eintrag %1").arg(n),
                   vorlage ? QVariant(QDateTime(d.addDays(zahl(0, 30)), QTime(0, 0))) : leer(), erledigt,
                   prozent(2) ? QVariant("1") : leer(), zeit(d), "1", platz, objekt});
        }
        b.flush();
    }

    // Cost records over ten years: each on a playground or one of its objects, some deleted.
    void kosten() {
        static const char* arten[] = {"Kauf", "Herstellung", "Aufstellung", "Reparatur", "Instandhaltung/Pflege", "Vandalismus",
                                      "Prüfkosten", "Entfernung"};
        Batch b(c_, "VAKO015", {"Mandant", "LfdNr", "LfdNr_VAKO010", "LfdNr_VAKO010_A", "TreeTitle", "KostenArt", "BelegDat",
                                "BelegNr", "Betrag", "Vorgang", "Vermoegen", "HHJahr", "ErstDat", "ErstKenn", "LoeDat"});
        for (int n = 1; n <= bench::kKosten; ++n) {
            const int platz = zahl(1, bench::kPlaetze);
            const std::vector<int>& objekte = objekteVon_[platz];
            const int objekt = objekte.empty() || prozent(10) ? platz : objekte[std::size_t(zahl(0, int(objekte.size()) - 1))];
            const QDate d = tag();
            b.add({1, n, objekt, platz, QStringLiteral("Objekt %1").arg(objekt), arten[zahl(0, 7)], d, QStringLiteral("R-%1").arg(n),
                   QStringLiteral("%1.%2").arg(zahl(1, 5000)).arg(zahl(0, 99), 2, 10, QLatin1Char('0')),
                   QStringLiteral("Vorgang %1").arg(n), prozent(30) ? 1 : 0, prozent(10) ? QVariant(d.year() + 1) : leer(),
                   zeit(d), "1", prozent(2) ? QVariant(zeit(d.addDays(5))) : leer()});
        }
        b.flush();
    }

    // Every 20th object has a meter read monthly over the ten years, written month by month as they are
    // entered. Draws of their own, so every other table holds the same data as before.
    void zaehlerstaende() {
        std::mt19937 rng{20261212};
        const auto zufall = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rng); };
        struct Zaehler {
            int objekt, platz, tag;
            qint64 stand;   // thousandths
        };
        std::vector<Zaehler> zaehler;
        for (int p = 1; p <= bench::kPlaetze; ++p)
            for (int o : objekteVon_[p])
                if ((o - bench::kPlaetze) % 20 == 1) zaehler.push_back({o, p, zufall(0, 27), zufall(0, 100000) * 1000LL});
        std::sort(zaehler.begin(), zaehler.end(), [](const Zaehler& a, const Zaehler& b) { return a.objekt < b.objekt; });
        Batch b(c_, "VAKO031", {"LfdNr", "LfdNr_VAKO010", "Gruppe", "ObjektArt", "Zaehlerart", "ZaehlerNr", "AbleseDat", "Zaehler",
                                "Bemerkung", "ErstDat", "ErstKenn", "LoeDat"});
        int n = 0;
        for (QDate monat = beginn_; monat <= heute_; monat = monat.addMonths(1)) {
            for (Zaehler& z : zaehler) {
                const QDate d = monat.addDays(z.tag);
                if (d > heute_) continue;
                z.stand += zufall(1000, 900000);
                const QDateTime erfasst(d, QTime(zufall(7, 17), zufall(0, 59)));
                const QVariant bemerkung = zufall(1, 10) == 1 ? QVariant(QStringLiteral("Zähler geprüft")) : leer();
                const QVariant geloescht = zufall(1, 100) == 1 ? QVariant(erfasst) : leer();
                b.add({++n, z.objekt, z.platz, 2, z.objekt % 3, QStringLiteral("Z-%1").arg(z.objekt), d,
                       QStringLiteral("%1.%2").arg(z.stand / 1000).arg(z.stand % 1000, 3, 10, QLatin1Char('0')), bemerkung,
                       erfasst, "1", geloescht});
            }
        }
        b.flush();
        // makers, models and article numbers of the metered objects, from their running numbers
        c_.execute(QStringLiteral("UPDATE VAKO010 SET Hersteller='Hersteller ' || (LfdNr % 7), Modellname='Modell ' || (LfdNr % 11), "
                                  "HArtNr='A-' || (LfdNr % 13) WHERE LfdNr > ? AND (LfdNr - ?) % 20 = 1"),
                   {bench::kPlaetze, bench::kPlaetze});
    }

    // What the monitoring board reads: the findings' creation times, citizen reports (appended above the
    // other findings), the links of the tasks to their findings, completions of the done tasks and the
    // trades of the tasks. Draws of their own, so the rest of the data stays as it was.
    void monitoring() {
        std::mt19937 rng{20261214};
        const auto zufall = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rng); };
        c_.execute(QStringLiteral("UPDATE VAKO020 SET ErstDat=Prf_Datum WHERE ErstDat IS NULL"));
        Batch bm(c_, "VAKO020", {"Mandant", "LfdNr", "ObjektArt", "LfdNr_VAKO010", "LfdNr_VAKO001", "Befund_Art", "Kurztext",
                                 "Fehlerklasse", "Letzt_FK", "Prf_Datum", "ErstDat"});
        for (int n = 1; n <= bench::kBuergerMeldungen; ++n) {
            const QDate d = beginn_.addDays(zufall(0, int(beginn_.daysTo(heute_))));
            const QDateTime t(d, QTime(zufall(7, 17), zufall(0, 59)));
            const int fk = zufall(0, 6);
            bm.add({1, bench::kBefunde + n, 2, bench::kPlaetze + zufall(1, bench::kObjekte), bench::kKunde, "BM",
                    QStringLiteral("Meldung %1").arg(n), fk, fk, t, t});
        }
        bm.flush();
        // nine contractors, their numbers bound: the write check reads a link only as a value it can look up
        for (int k = 0; k < 9; ++k)
            c_.execute(QStringLiteral("UPDATE VAKO040 SET Gewerk=?, Name=?, LfdNr_VAKO001_A=?, ErgOrdNr=0 WHERE LfdNr % 9 = ?"),
                       {QStringLiteral("Gewerk %1").arg(k), QStringLiteral("Firma %1").arg(k), 100 + k, k});
        // every task but each twentieth is linked to its finding
        c_.execute(QStringLiteral("INSERT INTO VAKO042 (Mandant, Gruppe, ErstDat, ErstKenn, LfdNr_VAKO020, LfdNr_VAKO040, LfdNr_VAKO010) "
                                  "SELECT Mandant, LfdNr_VAKO010, Datum, '1', LfdNr_VAKO020, LfdNr, LfdNr_VAKO010 FROM VAKO040 "
                                  "WHERE LfdNr % 20 <> 0"));
        // one completion per done task; one in fifty marks its finding questionable
        c_.execute(QStringLiteral("INSERT INTO VAKO041 (Mandant, LfdNr, LfdNr_VAKO010, LfdNr_VAKO020, LfdNr_VAKO040, Erl_Dat, Erl_Name, "
                                  "Fehlerklasse, Bemerkung) SELECT Mandant, LfdNr, LfdNr_VAKO010, LfdNr_VAKO020, LfdNr, Erledigt, "
                                  "'Bauhof', 1, CASE WHEN LfdNr % 50 = 0 THEN '>fraglicher Befund<' ELSE 'erledigt' END "
                                  "FROM VAKO040 WHERE Erledigt IS NOT NULL"));
    }

    // What the inspections page reads of an order's content: a row of its own for each playground (the
    // tree's playground nodes) and the inspection dates of the orders that have ended.
    void pruefungen() {
        c_.execute(QStringLiteral(
            "INSERT INTO VAKO051 (Mandant, LfdNr, Gruppe, TreeTitle, LfdNr_VAKO001, LfdNr_VAKO010, Gruppe_VAKO010, LfdNr_VAKO061, "
            "ObjektArt, AtrJahr, AtrNr, AtrNrS, OrdnungsNr) "
            "SELECT 1, m.n + k.LfdNr_VAKO061 * 10000 + k.Gruppe_VAKO010, k.Gruppe_VAKO010, g.TreeTitle, g.LfdNr_VAKO001, "
            "k.Gruppe_VAKO010, k.Gruppe_VAKO010, k.LfdNr_VAKO061, 1, k.AtrJahr, k.AtrNr, k.AtrNrS, g.Fehlerklasse "
            "FROM (SELECT DISTINCT LfdNr_VAKO061, Gruppe_VAKO010, AtrJahr, AtrNr, AtrNrS FROM VAKO051) k "
            "JOIN VAKO010 g ON g.LfdNr=k.Gruppe_VAKO010 CROSS JOIN (SELECT MAX(LfdNr) AS n FROM VAKO051) m"));
        c_.execute(QStringLiteral("UPDATE VAKO051 SET PrfDatum=(SELECT a.EndDatumTats FROM VAKO061 a WHERE a.LfdNr=VAKO051.LfdNr_VAKO061)"));
    }

    // The three basic order kinds with their standard intervals and per playground one schedule entry of
    // each; every 7th without interval (the completion fills it), every 10th never inspected. From the
    // running numbers, not the random draws.
    void pruefplan() {
        Batch k(c_, "VAKO058", {"Mandant", "LfdNr", "Gruppe", "SA", "Abk", "Bezeichnung", "ArtLfdNr", "ArtNr", "Anzahl1", "Einheit"});
        k.add({1, 9000, 9000, "FI", "AUFTRAGSART", "AUFTRAGSART", leer(), leer(), leer(), leer()});
        const struct {
            const char *nr, *text, *einheit;
            int anzahl;
        } arten[] = {{"SPP-RK", "Routine-Kontrolle", "Woche", 1}, {"SPP-QU", "Quartals-Untersuchung", "Monat", 3},
                     {"SPP-HU", "Haupt-Untersuchung", "Jahre", 1}};
        for (int a = 0; a < 3; ++a) k.add({1, 9001 + a, 9000, "FI", "AUFTRAGSART", arten[a].text, a, arten[a].nr, arten[a].anzahl, arten[a].einheit});
        k.flush();
        Batch b(c_, "VAKO017", {"Mandant", "LfdNr", "Gruppe", "LfdNr_VAKO001", "LfdNr_VAKO010", "ObjektIdNr", "PruefLfdNr", "PruefArtKZ",
                                "PruefArt", "PruefAbstand", "Einheit", "LetztPrf"});
        int n = 0;
        for (int p = 1; p <= bench::kPlaetze; ++p)
            for (int a = 0; a < 3; ++a) {
                ++n;
                const bool ohneAbstand = n % 7 == 0;
                const QVariant letzt = n % 10 == 0 ? leer() : QVariant(QDateTime(heute_.addDays(-((n * 37) % 500)), QTime(9, 0)));
                b.add({1, n, p, bench::kKunde, p, QStringLiteral("SP-%1").arg(p), a, QString::fromLatin1(arten[a].nr).mid(4),
                       arten[a].text, ohneAbstand ? leer() : QVariant(arten[a].anzahl),
                       ohneAbstand ? leer() : QVariant(QString::fromLatin1(arten[a].einheit)), letzt});
            }
        b.flush();
    }

    db::Connection& c_;
    QDate heute_, beginn_;
    std::mt19937 rng_{20240615};
    std::vector<std::vector<int>> objekteVon_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    core::TDataModule01 dm;
    std::printf("generating %s\n", qPrintable(bench::describe()));
    if (!bench::open(dm, true)) return 1;
    QElapsedTimer t;
    t.start();
    try {
        if (bench::usingPostgres()) {
            // a commit not yet flushed (the throw-away server runs with synchronous_commit off) leaves its
            // rows without hint bits, and VACUUM then leaves most of their pages not all-visible
            dm.db().exec(QStringLiteral("SET synchronous_commit TO on"));
        } else {
            // the whole load is one transaction: keep the indexes being filled in memory
            dm.db().exec(QStringLiteral("PRAGMA cache_size=-524288"));
        }
        db::Transaction tx(dm.db());
        Generator(dm.db()).run();
        tx.commit();
        // PostgreSQL: VACUUM sets the visibility map, without which an index-only scan (the roll-up's
        // classes from the findings index) still visits every row of the table
        dm.db().exec(bench::usingPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "generate: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    }
    std::printf("done in %.1f s\n", t.elapsed() / 1000.0);
    return 0;
}
