/*
 * Seeds playgrounds, customers and inspections of two tenants, runs the queries of the inspection
 * overview on them and compares exact counts, lists and file bytes. The database tests take the
 * first quarter of 2024 from q1(), narrow it where needed and pass it on with a context from
 * kontext(). The seeded rows lie on and just beside the limits, so the expected numbers show which
 * rows are left out. Quarter limits and file names need no database and are tested apart.
 */
#include "reports/PrfUebersicht.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace reports;
using core::Record;

namespace {

QDateTime am(int y, int m, int d, int h = 0, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

// Tenant 1: playground 100 "Nord; Tor" (customer 5 "STADT-A") with object 101, playground 200 "Süd"
// (customer 6 "VEREIN-B") with object 201; tenant 2: playground 300. Inspections on both edges of the
// first quarter of 2024, one only begun, one of the other tenant, one object row.
class PrfZahlen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // seeding would go on without a working database.
        if (HasFatalFailure()) return;
        // An object carries its playground's number as Gruppe: 101 belongs to 100, 201 to 200.
        // ObjektArt 1 is a playground, 2 an object.
        auto objekt = [&](int nr, int gruppe, int art, const QString& name, int mandant, int kunde) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                         {"TreeTitle", name}, {"ObjektBezeichnung", name}, {"LfdNr_VAKO001", kunde}});
        };
        objekt(100, 100, 1, QStringLiteral("Nord; Tor"), 1, 5);
        objekt(101, 100, 2, QStringLiteral("Schaukel"), 1, 5);
        objekt(200, 200, 1, QStringLiteral("Süd"), 1, 6);
        objekt(201, 200, 2, QStringLiteral("Bank"), 1, 6);
        objekt(300, 300, 1, QStringLiteral("Fremd"), 2, 7);
        auto kunde = [&](int nr, const char* such, const char* name1) {
            testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", nr}, {"SuchName", such}, {"Name1", QString::fromUtf8(name1)}});
        };
        kunde(5, "STADT-A", "Stadt Aheim");
        kunde(6, "VEREIN-B", "Spielverein Beta");
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 1}, {"PersonalNr", "12"}, {"Name1", "Müller"}, {"Name2", "Hans"}});
        // Staff number 7 stands behind the sign W7 of the inspections below, shown in the lists as
        // Schmidt Eva (W7).
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 2}, {"PersonalNr", "7"}, {"Name1", "Schmidt"}, {"Name2", "Eva"}});
        // Of the eight rows, 1, 3 and 8 are what the first quarter must count for tenant 1. Rows 2
        // and 6 lie just outside, 4 is only begun, 5 is the other tenant's and 7 belongs to an
        // object.
        auto pruefung = [&](int nr, int platz, int art, int mandant, int kunde, const QDateTime& datum, const char* auftrag, const char* von,
                            const char* text = "Prüfung") {
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"LfdNr_VAKO010", platz}, {"ObjektArt", art},
                                                         {"LfdNr_VAKO001", kunde}, {"Prf_Datum", datum}, {"AtrNrS", auftrag}, {"ErstKenn", von},
                                                         {"Kurztext", QString::fromUtf8(text)}});
        };
        pruefung(1, 100, 1, 1, 5, am(2024, 1, 1), "A-1", "12");                 // first day at midnight
        pruefung(2, 100, 1, 1, 5, am(2023, 12, 31, 23, 30), "A-0", "12");       // the evening before
        pruefung(3, 200, 1, 1, 6, am(2024, 3, 31, 18), "A-2", "W7");            // last day, web inspector
        pruefung(4, 200, 1, 1, 6, am(2024, 2, 10), "A-2", "W7", "Prüfung begonnen");
        pruefung(5, 300, 1, 2, 7, am(2024, 2, 1), "A-9", "3");                  // other tenant
        pruefung(6, 100, 1, 1, 5, am(2024, 4, 1), "A-3", "12");                 // the day after
        pruefung(7, 101, 2, 1, 5, am(2024, 2, 2), "A-1", "12");                 // an object's finding
        pruefung(8, 100, 1, 1, 5, am(2024, 2, 15, 10, 5, 30), "A-1", "12");
    }
    // Writes the mode into the data module before prfKontext reads it. The setting stays there
    // until the next call.
    PrfKontext kontext(bool mitKunden) {
        dm().GlMandSysKund = mitKunden ? 1 : 0;
        return prfKontext(dm());
    }
    static PrfAuswahl q1() {
        PrfAuswahl a;
        std::tie(a.von, a.bis) = quartal(0, 2024);
        return a;
    }
};

TEST_F(PrfZahlen, KeyFiguresPerSelection) {
    const struct {
        const char* name;
        bool mitKunden;
        std::function<void(PrfAuswahl&)> waehle;
        int selektion;
    } faelle[] = {
        {"whole quarter", false, [](PrfAuswahl&) {}, 3},
        {"order", false, [](PrfAuswahl& a) { a.auftrag = "A-1"; }, 2},
        {"inspector by the sign in brackets", false, [](PrfAuswahl& a) { a.pruefer = "Schmidt Eva (W7)"; }, 1},
        {"operator in client mode", true, [](PrfAuswahl& a) { a.kunde = "VEREIN-B"; }, 1},
        {"operator ignored outside client mode", false, [](PrfAuswahl& a) { a.kunde = "VEREIN-B"; }, 3},
        {"one day takes its whole day", false, [](PrfAuswahl& a) { a.von = a.bis = QDate(2024, 3, 31); }, 1},
        {"the evening of 31.12. belongs to its own day", false, [](PrfAuswahl& a) { a.von = a.bis = QDate(2023, 12, 31); }, 1},
    };
    // Each case starts from a fresh quarter, so no filter carries over into the next. Order A-1
    // keeps rows 1 and 8, the sign W7 and the operator VEREIN-B keep row 3, and the two single
    // days keep row 3 at 18:00 and row 2 at 23:30.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        PrfAuswahl a = q1();
        f.waehle(a);
        const Kennzahlen z = kennzahlen(conn(), kontext(f.mitKunden), a);
        // The stock of playgrounds and objects belongs to the tenant and follows none of the
        // filters.
        EXPECT_EQ(z.plaetze, 2);
        EXPECT_EQ(z.objekte, 2);
        EXPECT_EQ(z.selektion, f.selektion);
    }
    // Playgrounds are counted here, not inspections: 100 was inspected twice (rows 1 and 8) and
    // 200 once, which gives 2.
    EXPECT_EQ(kennzahlen(conn(), kontext(false), q1()).gepruefte, 2);
}

TEST_F(PrfZahlen, ComboListsOfferWhatTheFiltersMatch) {
    // A-0 and A-3 lie outside the quarter and A-9 belongs to the other tenant, so none of them is
    // offered.
    const KomboListen kl = komboListen(conn(), kontext(true), q1());
    EXPECT_EQ(kl.auftraege, (QStringList{"A-1", "A-2"}));
    EXPECT_EQ(kl.kunden, (QStringList{"STADT-A", "VEREIN-B"}));
    EXPECT_EQ(kl.pruefer, (QStringList{"Müller Hans (12)", "Schmidt Eva (W7)"}));
    EXPECT_EQ(prueferZeichen(kl.pruefer.at(1)), "W7");
}

TEST_F(PrfZahlen, CustomerOverviewCountsByGroupedStatements) {
    const QList<KundenZeile> l = kundenUebersicht(conn(), kontext(true), q1());
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].suchname, "STADT-A");
    // Rows 1 and 8 make the two inspections; row 7 is a finding on object 101 and does not count
    // as one.
    EXPECT_EQ(std::tuple(l[0].plaetze, l[0].objekte, l[0].pruefungen), std::tuple(1, 1, 2));
    // an inspection only begun names its customer but is not counted
    EXPECT_EQ(l[1].suchname, "VEREIN-B");
    EXPECT_EQ(std::tuple(l[1].plaetze, l[1].objekte, l[1].pruefungen), std::tuple(1, 1, 1));
}

TEST_F(PrfZahlen, CustomerOverviewNamesOnlyCustomersWithALiveFindingInThePeriod) {
    // customer 8: its only finding of the quarter deleted; customer 9: findings only before and after it
    for (const auto& [nr, such] : {std::pair{8, "C-GELOESCHT"}, std::pair{9, "D-AUSSERHALB"}})
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", nr}, {"SuchName", such}});
    const struct {
        int nr, kunde;
        QDateTime datum;
        QVariant loeDat;
    } befunde[] = {{20, 8, am(2024, 2, 1), am(2024, 2, 2)}, {21, 9, am(2023, 12, 31, 23, 59), {}}, {22, 9, am(2024, 4, 1), {}}};
    // All three findings hang on playground 100, which belongs to customer 5, so 8 and 9 could
    // enter the list only through the customer number of the finding itself. Finding 21 is one
    // minute before the quarter, 22 falls on the first moment after it.
    for (const auto& b : befunde)
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", b.nr}, {"LfdNr_VAKO010", 100}, {"ObjektArt", 1},
                                                     {"LfdNr_VAKO001", b.kunde}, {"Prf_Datum", b.datum}, {"LoeDat", b.loeDat}});
    QStringList namen;
    for (const KundenZeile& z : kundenUebersicht(conn(), kontext(true), q1())) namen << z.suchname;
    EXPECT_EQ(namen, (QStringList{"STADT-A", "VEREIN-B"}));
}

TEST_F(PrfZahlen, CsvFileByteForByte) {
    QTemporaryDir dir;
    const QString pfad = dir.filePath("prf.csv");
    int zeilen = -1;
    QString fehler;
    ASSERT_TRUE(csvSchreiben(conn(), kontext(true), q1(), pfad, &zeilen, &fehler)) << fehler.toStdString();
    EXPECT_EQ(zeilen, 3);
    QFile ist(pfad), soll(QStringLiteral(QUORVIK_FIXTURES "/prf_uebersicht_2024q1.csv"));
    ASSERT_TRUE(ist.open(QIODevice::ReadOnly));
    ASSERT_TRUE(soll.open(QIODevice::ReadOnly));
    EXPECT_EQ(ist.readAll(), soll.readAll());

    // nothing selected: no file
    PrfAuswahl leer = q1();
    leer.auftrag = "X-99";
    const QString keine = dir.filePath("keine.csv");
    // An empty selection is a success with count 0, not an error, and the 3 left from the first
    // call must be overwritten.
    ASSERT_TRUE(csvSchreiben(conn(), kontext(true), leer, keine, &zeilen, &fehler));
    EXPECT_EQ(zeilen, 0);
    EXPECT_FALSE(QFile::exists(keine));
}

// Control characters of an order, customer or inspector text make no file name: refused naming the field.
TEST(PrfTexte, ControlCharactersInTheFileNameAreRefusedNamingTheField) {
    // The NUL is added as a QChar because text read as a C string would end at it. The last case
    // puts the control character inside the brackets, since that sign is the part of the inspector
    // that goes into the name.
    const struct {
        QString auftrag, kunde, pruefer;
        const char* feld;
    } faelle[] = {{"2022\r\n17", "", "", "Auftrag"},
                  {"", QString("STADT") + QChar(0) + "A", "", "Mandant"},
                  {"", "STADT\nA", "", "Mandant"},
                  {"", "", "Müller (1\r2)", "Prüfer"}};
    for (const auto& f : faelle) {
        PrfAuswahl a;
        a.von = QDate(2022, 1, 1);
        a.bis = QDate(2022, 12, 31);
        a.auftrag = f.auftrag;
        a.kunde = f.kunde;
        a.pruefer = f.pruefer;
        // A fresh text for each case, so a message from an earlier one cannot satisfy the check.
        QString fehler;
        EXPECT_EQ(csvDateiName(a, &fehler), QString()) << f.feld;
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.feld))) << fehler.toStdString();
    }
}

TEST(PrfTexte, FileNamesAndQuarters) {
    PrfAuswahl a;
    a.von = QDate(2022, 1, 1);
    a.bis = QDate(2022, 12, 31);
    EXPECT_EQ(csvDateiName(a), QStringLiteral("c:\\jymgmbh\\Prf_01.01.2022_31.12.2022.csv"));
    a.auftrag = "2022/17";
    a.kunde = "STADT-A";
    a.pruefer = "Müller Hans (12)";
    // The slash of the order becomes an underscore, so it makes no folder, and of the inspector
    // only the sign in brackets is used. Filters left empty, as above, add nothing to the name.
    EXPECT_EQ(csvDateiName(a), QStringLiteral("c:\\jymgmbh\\Prf_01.01.2022_31.12.2022_2022_17_STADT-A_12.csv"));

    const struct {
        int index;
        QDate von, bis;
    } faelle[] = {{0, {2024, 1, 1}, {2024, 3, 31}},
                  {1, {2024, 4, 1}, {2024, 6, 30}},
                  {2, {2024, 7, 1}, {2024, 9, 30}},
                  {3, {2024, 10, 1}, {2024, 12, 31}},
                  {-1, {2024, 1, 1}, {2024, 12, 31}}};
    // Quarters count from 0; -1 stands for the whole year.
    for (const auto& f : faelle) EXPECT_EQ(quartal(f.index, 2024), std::pair(f.von, f.bis)) << f.index;
}

} // namespace
