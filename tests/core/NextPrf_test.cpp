/*
 * Runs core::NextPrf over inspection entries in VAKO017 and checks the due dates it writes to
 * NextPrf. A test first lays down code-list rows in VAKO058 and entries in VAKO017, then calls
 * NextPrf, then reads the rows back by LfdNr. The result carries two things: the outcome of the
 * write, and a text naming kinds whose standard interval is missing. An entry's own interval wins
 * over the one of its kind, and a due date still ahead of the last inspection is left as it is.
 * One test follows the computed date into the overdue count of the main menu.
 */
#include "core/NextPrf.h"

#include "core/Record.h"
#include "core/SPP_Men.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using core::Record;

namespace {

// Without an hour the time is midnight, which suits the cases where only the day counts.
QDateTime am(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

class NextPrfTest : public testsupport::VakoDbTest {
protected:
    // The order-kind family: its head row, then kinds as given.
    void art(int lfdnr, int artLfdNr, const QString& artNr, const QVariant& anzahl, const QVariant& einheit) {
        // `lfdnr` is the row's own number and `artLfdNr` the number of the kind, the one an entry
        // refers to in PruefLfdNr. The tests let the two differ on purpose: art(3, 4, ...) is row
        // 3 but kind 4. Gruppe 100 ties the row to the head row written by kopf().
        core::insertRecord(conn(), "VAKO058",
                           Record{{"Mandant", 1}, {"LfdNr", lfdnr}, {"Gruppe", 100}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                  {"Bezeichnung", "Art " + artNr}, {"ArtLfdNr", artLfdNr}, {"ArtNr", artNr},
                                  {"Anzahl1", anzahl}, {"Einheit", einheit}});
    }
    // The head row carries LfdNr 100, the same value as its Gruppe, and has no ArtLfdNr. Its 99
    // "Tag" must not turn up as the interval of an entry.
    void kopf() {
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Gruppe", 100}, {"SA", "FI"},
                                                     {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}, {"Anzahl1", 99},
                                                     {"Einheit", "Tag"}});
    }
    // An empty QVariant is stored as NULL, which is how a test leaves out an interval, a unit or a
    // date. `art` is the kind's ArtLfdNr, and `objekt` fills both Gruppe and the object reference.
    void eintrag(int nr, int art, const QVariant& abstand, const QVariant& einheit, const QVariant& letzt,
                 const QVariant& next = QVariant(), int objekt = 1, const QString& kz = "HU") {
        testsupport::mitGenannten(conn(), "VAKO017",
                                  Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", objekt}, {"LfdNr_VAKO010", objekt}, {"PruefLfdNr", art},
                                         {"PruefArtKZ", kz}, {"PruefAbstand", abstand}, {"Einheit", einheit}, {"LetztPrf", letzt},
                                         {"NextPrf", next}});
    }
    // The result is dereferenced unchecked, so the row must exist.
    db::Row zeile(int nr) { return *conn().first("SELECT * FROM VAKO017 WHERE LfdNr=?", {nr}); }
};

TEST_F(NextPrfTest, NextDueDateByUnitWithMonthEndsClamped) {
    struct Fall {
        const char* was;
        QVariant abstand, einheit, letzt, next;
        QDateTime erwartet;   // invalid: stays null
    };
    // The interval is added to `letzt`, and a day the target month lacks becomes its last day: 31
    // January plus one month is 28 February in 2025 and 29 February in 2024. A given `next` stays
    // while it is later than `letzt`: 6 months from 1 June 2024 would be 1 December, yet 1 June
    // 2025 is kept. Once `letzt` reaches it, the date is computed anew, so 1 June 2025 plus one
    // week gives 8 June.
    const Fall faelle[] = {
        {"12 months", 12, "Monat", am(2024, 3, 15), {}, am(2025, 3, 15)},
        {"month end clamps", 1, "Monat", am(2025, 1, 31), {}, am(2025, 2, 28)},
        {"clamped with its time of day", 1, "Monat", am(2024, 1, 31, 10, 30), {}, am(2024, 2, 29, 10, 30)},
        {"no clamp needed", 1, "Monat", am(2025, 2, 28), {}, am(2025, 3, 28)},
        {"days", 10, "Tag", am(2025, 12, 25), {}, am(2026, 1, 4)},
        {"weeks", 2, "Woche", am(2025, 1, 1), {}, am(2025, 1, 15)},
        {"year", 1, "Jahr", am(2024, 2, 29), {}, am(2025, 2, 28)},
        {"\"Jahre\" counts as \"Jahr\"", 2, "Jahre", am(2023, 6, 1), {}, am(2025, 6, 1)},
        {"unknown unit", 1, "KEINER", am(2024, 1, 1), {}, {}},
        {"without last inspection", 1, "Monat", {}, {}, {}},
        {"a later next date is kept", 6, "Monat", am(2024, 6, 1), am(2025, 6, 1), am(2025, 6, 1)},
        {"an inspection before it keeps it", 12, "Monat", am(2025, 5, 10), am(2025, 6, 1), am(2025, 6, 1)},
        {"an inspection after it moves it on", 12, "Monat", am(2025, 6, 2), am(2025, 6, 1), am(2026, 6, 2)},
        {"reaching it moves it on", 1, "Woche", am(2025, 6, 1), am(2025, 6, 1), am(2025, 6, 8)},
    };
    // Rows are numbered in table order from 1, so the reading loop below must walk the same table
    // with `nr` reset.
    int nr = 1;
    for (const Fall& f : faelle) eintrag(nr++, 5, f.abstand, f.einheit, f.letzt, f.next);
    const core::NextPrfErgebnis e = core::NextPrf(dm());
    ASSERT_TRUE(e.write.ok()) << e.write.message.toStdString();
    EXPECT_TRUE(e.hinweis.isEmpty());
    nr = 1;
    for (const Fall& f : faelle) {
        const db::Row r = zeile(nr++);
        if (!f.erwartet.isValid()) EXPECT_TRUE(r.isNull("NextPrf")) << f.was;
        else EXPECT_EQ(r.dateTime("NextPrf"), f.erwartet) << f.was;
    }
    // a second run changes nothing
    ASSERT_TRUE(core::NextPrf(dm()).write.ok());
    // Row 3 is the third case. Its last inspection of 31 January now lies before the computed 29
    // February, so the second run keeps the date instead of adding another month.
    EXPECT_EQ(zeile(3).dateTime("NextPrf"), am(2024, 2, 29, 10, 30));
}

TEST_F(NextPrfTest, StandardIntervalComesFromTheKindWithThatNumber) {
    kopf();
    // kind 0 is missing from the code list: a list position would give kind 1 the interval of kind 2
    art(1, 1, "SPP-QU", 3, "Monat");
    art(2, 2, "SPP-HU", 1, "Jahre");
    art(3, 4, "SPP-XX", 7, "Tag");
    eintrag(1, 1, {}, {}, am(2025, 1, 31));
    eintrag(2, 1, 6, "Woche", am(2025, 1, 1));     // own interval kept
    eintrag(3, 2, {}, " ", am(2024, 2, 29));
    eintrag(4, 4, {}, {}, am(2025, 1, 1));         // not a basic kind
    eintrag(5, 0, {}, {}, am(2025, 1, 1));         // kind without a code-list row
    ASSERT_TRUE(core::NextPrf(dm()).write.ok());
    struct Fall {
        int nr;
        QVariant abstand;
        QString einheit;
        QDateTime next;
    } const faelle[] = {
        {1, 3, "Monat", am(2025, 4, 30)},
        {2, 6, "Woche", am(2025, 2, 12)},
        {3, 1, "Jahre", am(2025, 2, 28)},
        {4, {}, "", {}},
        {5, {}, "", {}},
    };
    // Row 1 takes 3 months from its kind, and 31 January becomes 30 April. Row 2 adds its own 6
    // weeks, 42 days, to 1 January. Row 3 shows that a blank unit counts as none: it gets 1
    // "Jahre", and 29 February 2024 becomes 28 February 2025. Row 4 stays empty although kind 4
    // offers 7 "Tag".
    for (const Fall& f : faelle) {
        const db::Row r = zeile(f.nr);
        EXPECT_EQ(r.value("PruefAbstand").isNull() ? QVariant() : QVariant(r.toInt("PruefAbstand")), f.abstand) << f.nr;
        EXPECT_EQ(r.str("Einheit").trimmed(), f.einheit) << f.nr;
        if (f.next.isValid()) EXPECT_EQ(r.dateTime("NextPrf"), f.next) << f.nr;
        else EXPECT_TRUE(r.isNull("NextPrf")) << f.nr;
    }
}

TEST_F(NextPrfTest, BasicKindWithoutStandardIntervalIsNamedAndLeftAlone) {
    kopf();
    art(1, 0, "SPP-RK", {}, "Tag");
    art(2, 1, "SPP-QU", 3, "Monat");
    art(3, 2, "SPP-HU", {}, "Jahr");
    art(4, 3, "SPP-X3", {}, "Tag");   // not a basic kind: no hint
    eintrag(1, 2, {}, {}, am(2025, 1, 1));
    eintrag(2, 1, {}, {}, am(2025, 1, 1));
    const core::NextPrfErgebnis e = core::NextPrf(dm());
    ASSERT_TRUE(e.write.ok());
    EXPECT_EQ(e.hinweis, QString::fromUtf8("HINWEIS zum Prüfabstand:\r\n\r\nBei der Auftragsart: SPP-HU\r\n"
                                           " -> KEIN Standard-Prüfabstand eingetragen!"));
    // The kind does have the unit "Jahr", but without a number beside it the unit is not copied
    // into the entry either.
    EXPECT_TRUE(zeile(1).isNull("Einheit"));
    EXPECT_TRUE(zeile(1).isNull("NextPrf"));
    EXPECT_EQ(zeile(2).dateTime("NextPrf"), am(2025, 4, 1));
}

TEST_F(NextPrfTest, MainMenuCountsWhatTheCompletionComputed) {
    conn().execute("INSERT INTO VAKO010 (Mandant, LfdNr, Gruppe, ObjektArt) VALUES (?, ?, ?, ?)", {1, 1, 1, 1});
    eintrag(1, 2, 12, "Monat", am(2024, 3, 15));
    EXPECT_EQ(core::overdueInspections(dm(), "HU", QDate(2025, 3, 16)), 0);   // no date yet
    ASSERT_TRUE(core::NextPrf(dm()).write.ok());
    // 12 months from 15 March 2024 is 15 March 2025. An inspection is not overdue on its due day,
    // only from the day after.
    EXPECT_EQ(core::overdueInspections(dm(), "HU", QDate(2025, 3, 15)), 0);
    EXPECT_EQ(core::overdueInspections(dm(), "HU", QDate(2025, 3, 16)), 1);
}

TEST_F(NextPrfTest, AFailureWritesNothing) {
    eintrag(1, 1, 1, "Monat", am(2025, 1, 1));
    // The second argument replaces the table name with one that does not exist. The failure comes
    // back in the result rather than as an exception, and row 1, otherwise due on 1 February,
    // keeps its NULL.
    const core::NextPrfErgebnis e = core::NextPrf(dm(), "VAKO017_fehlt");
    EXPECT_TRUE(e.write.isFailed());
    EXPECT_EQ(e.write.message, core::kNextPrfFehler);
    EXPECT_TRUE(zeile(1).isNull("NextPrf"));
}

} // namespace
