/*
 * Runs the entry functions of the contact card against a test database and compares the stored
 * rows, the listed running numbers and the exact German messages. The database cases share the
 * fixture Kartei, which prepares contact 7, staff member 5 and the user sign "5"; they write rows
 * with eintrag or speichereEintrag, then read them back with zeile or liste. Views pass through
 * standardAbfrage, which turns a KarteiSicht into the KarteiAbfrage that karteiListe runs.
 * Colours, the starting header and the note files are tested without a database. Cases that
 * involve a second workstation open another connection to the same data, and the order of reading,
 * foreign change and saving decides their result.
 */
#include "contacts/EinfuegenScheitert.h"
#include "contacts/VAKO_Kartei.h"
#include "contacts/VAKO_Kartei_model.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <thread>

using namespace contacts;
using core::Record;

namespace {

// A fixed day replaces the clock, so that due, overdue and preset dates come out the same on each
// run. Cases pass it in wherever a function asks for today.
const QDate kHeute(2026, 12, 12);

// Base of the database cases. A test adds the entries it needs itself, so the running numbers it
// expects depend only on its own inserts.
class Kartei : public testsupport::VakoDbTest {
protected:
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // asked for here before the connection is used.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The sign of the logged-in user. Saving stamps it into ErstKenn or AendKenn and deleting
        // into LoeKenn, which is why later checks expect "5" there.
        dm().GlNKz = QStringLiteral("5");
        // the contact and the staff member of a new entry
        testsupport::zeilenDa(conn(), "VAKO001", {7});
        // neuerEintrag names contact 7 and staff member 5, so both rows have to be there before a
        // test saves such an input.
        testsupport::zeilenDa(conn(), "VAKO005", {5});
    }
    // One entry; fields not given stay null, the date defaults to the running number's day in 2026.
    void eintrag(int lfdNr, Record r) {
        // The record is taken by value, so filling in the number and the defaults does not alter
        // the caller's copy.
        r.set(QStringLiteral("LfdNr"), lfdNr);
        // Number 3 gives 4 January and number 1 gives 2 January; several tests rely on these days.
        // The remainder keeps large numbers inside the year: 4001 % 300 is 101, which is 12 April.
        if (!r.has(QStringLiteral("DokDat"))) r.set(QStringLiteral("DokDat"), QDate(2026, 1, 1).addDays(lfdNr % 300));
        if (!r.has(QStringLiteral("SA"))) r.set(QStringLiteral("SA"), QStringLiteral("TEL"));
        // written by another user unless the case says who: every insert stamps its creator
        if (!r.has(QStringLiteral("ErstKenn"))) r.set(QStringLiteral("ErstKenn"), QStringLiteral("andere"));
        testsupport::mitGenannten(conn(), QStringLiteral("VAKO011"), r);
    }
    // Sorts the numbers so that a filter test compares which entries were found and not their
    // order. A test of the order has to read the rows directly.
    QList<int> nummern(const db::Rows& rows) {
        QList<int> out;
        for (const db::Row& r : rows) out << r.toInt(QStringLiteral("lfdnr"));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs the query on the first workstation's data module and returns the sorted running
    // numbers.
    QList<int> liste(const KarteiAbfrage& a) { return nummern(karteiListe(dm(), a)); }
    // Dereferences the result without a test, so the entry must exist. The row is a copy of that
    // moment: after another save it has to be read again.
    db::Row zeile(int lfdNr) { return *conn().first(QStringLiteral("SELECT * FROM VAKO011 WHERE LfdNr=?"), {lfdNr}); }
};

// ---- entry list ---------------------------------------------------------------------------------

class KarteiListe : public Kartei {
protected:
    // Nine entries laid out so that each filter has something to find and something to leave out.
    // Changing one of them can shift the expected numbers of several cases below.
    void SetUp() override {
        Kartei::SetUp();
        if (HasFatalFailure()) return;
        // The only entry stamped with the user's own sign "5", hence the single hit for own
        // entries; the others get "andere".
        eintrag(1, {{"LfdNr_VAKO001", 7}, {"SA", "ABC"}, {"LfdNr_VAKO005", 3}, {"Text", "Zaun defekt"}, {"ErstKenn", "5"}});
        eintrag(2, {{"LfdNr_VAKO001", 7}, {"SA", "ABX"}, {"LfdNr_VAKO005", 4}, {"AtrNr", "2026-1"}, {"Text", "Anruf"}});
        // The kind VERKUEND shows only on its contact's card, so this entry is found for contact 8
        // and missing from a list without a contact.
        eintrag(3, {{"LfdNr_VAKO001", 8}, {"SA", "VERKUEND"}});
        // Object and playground number are equal here: the entry belongs to playground 100 itself,
        // while 5 and 6 belong to objects on it.
        eintrag(4, {{"LfdNr_VAKO010", 100}, {"LfdNr_VAKO010_A", 100}, {"SA", "XXX"}});
        eintrag(5, {{"LfdNr_VAKO010", 101}, {"LfdNr_VAKO010_A", 100}});
        eintrag(6, {{"LfdNr_VAKO010", 102}, {"LfdNr_VAKO010_A", 100}, {"LfdNr_VAKO030", 30}});
        // Shares class 30 with entry 6 but lies on playground 200, so only a condition on the
        // class can bring it into a list for playground 100.
        eintrag(7, {{"LfdNr_VAKO010", 103}, {"LfdNr_VAKO010_A", 200}, {"LfdNr_VAKO030", 30}, {"SA", "ABC"}});
        // A deleted entry of contact 7. It must stay out of that contact's normal list and be the
        // sole hit when deleted entries are asked for.
        eintrag(8, {{"LfdNr_VAKO001", 7}, {"LoeKenn", "5"}, {"LoeDat", QDateTime(kHeute, QTime(9, 0))}});
        // The explicit June date makes this the latest entry of contact 7, whereas entries 1 and 2
        // fall on 2 and 3 January.
        eintrag(9, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 5}, {"DokDat", QDate(2026, 6, 1)},
                    {"VorlageDatum", QDateTime(QDate(2026, 6, 10), QTime(0, 0))}});
    }
};

// One filter case: setze changes a fresh default query, and erwartet holds the running numbers in
// ascending order, as liste returns them.
struct ListenFall {
    const char* name;
    std::function<void(KarteiAbfrage&)> setze;
    QList<int> erwartet;
};

// Covers single filters and the combinations where they interact. Object 101 alone gives entry 5;
// with class 30 the entries 6 and 7 join it; adding the kind ABC leaves only 7. The class
// therefore widens the object condition, while the remaining conditions still apply to the widened
// set.
TEST_F(KarteiListe, FiltersByEveryInput) {
    // Some values switch a filter off instead of matching: order "0" and kind "*" both leave
    // contact 7 with 1, 2 and 9. "ab*" finds ABC and ABX, but "AB" finds nothing because it has to
    // match the whole kind. A percent sign in the content is searched as a character, and no text
    // here contains one.
    const std::vector<ListenFall> faelle = {
        {"contact, deleted left out", [](KarteiAbfrage& a) { a.lfdNr001 = 7; }, {1, 2, 9}},
        {"without contact no VERKUEND", [](KarteiAbfrage&) {}, {1, 2, 4, 5, 6, 7, 9}},
        {"VERKUEND on its contact's card", [](KarteiAbfrage& a) { a.lfdNr001 = 8; }, {3}},
        {"staff member", [](KarteiAbfrage& a) { a.lfdNr005 = 3; }, {1}},
        {"own entries", [](KarteiAbfrage& a) { a.eigene = true; }, {1}},
        {"playground with all its objects", [](KarteiAbfrage& a) { a.lfdNr010 = a.lfdNr010A = 100; }, {4, 5, 6}},
        {"one object", [](KarteiAbfrage& a) { a.lfdNr010 = 101; a.lfdNr010A = 100; }, {5}},
        {"object widened by its class", [](KarteiAbfrage& a) { a.lfdNr010 = 101; a.lfdNr010A = 100; a.lfdNr030 = 30; }, {5, 6, 7}},
        {"class entries still obey the other conditions",
         [](KarteiAbfrage& a) { a.lfdNr010 = 101; a.lfdNr010A = 100; a.lfdNr030 = 30; a.sa = "ABC"; }, {7}},
        {"class alone", [](KarteiAbfrage& a) { a.lfdNr030 = 30; }, {6, 7}},
        {"order", [](KarteiAbfrage& a) { a.atrNr = "2026-1"; }, {2}},
        {"order 0 selects nothing", [](KarteiAbfrage& a) { a.atrNr = "0"; a.lfdNr001 = 7; }, {1, 2, 9}},
        {"kind with asterisk, any case", [](KarteiAbfrage& a) { a.sa = "ab*"; }, {1, 2, 7}},
        {"asterisk alone", [](KarteiAbfrage& a) { a.sa = "*"; a.lfdNr001 = 7; }, {1, 2, 9}},
        {"kind without asterisk is exact", [](KarteiAbfrage& a) { a.sa = "AB"; }, {}},
        {"content, any case", [](KarteiAbfrage& a) { a.inhalt = "zAUN"; }, {1}},
        {"content is no pattern", [](KarteiAbfrage& a) { a.inhalt = "%"; }, {}},
        {"ticket", [](KarteiAbfrage& a) { a.ticket = 5; }, {9}},
        {"deleted only", [](KarteiAbfrage& a) { a.nurGeloeschte = true; }, {8}},
        {"entry dates, both days included", [](KarteiAbfrage& a) { a.dokVon = QDate(2026, 1, 2); a.dokBis = QDate(2026, 1, 3); }, {1, 2}},
        {"resubmission bounds, whole day", [](KarteiAbfrage& a) { a.vorVon = a.vorBis = QDate(2026, 6, 10); }, {9}},
    };
    for (const ListenFall& f : faelle) {
        // A new query per case, so no filter set by an earlier case carries over.
        KarteiAbfrage a;
        f.setze(a);
        EXPECT_EQ(liste(a), f.erwartet) << f.name;
    }
}

// Reads the rows straight from karteiListe, because liste would sort by number and hide the order
// under test.
TEST_F(KarteiListe, ListsByEntryDateThenNumberWithTheContactsSearchName) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", 7}, {"SuchName", "STADT BONN"}});
    KarteiAbfrage a;
    a.lfdNr001 = 7;
    a.mitSuchname = true;
    const db::Rows rows = karteiListe(dm(), a);
    // Has to be fatal: first() and last() below need rows to read.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first().str("suchname"), "STADT BONN");
    // The dates are 2 January, 3 January and 1 June, so the order is 1, 2, 9.
    EXPECT_EQ(rows.last().toInt("lfdnr"), 9);   // the latest date comes last
}

// The overall view reads only the newest 1000 running numbers.
TEST_F(Kartei, OverallViewReadsTheNewestThousandEntries) {
    struct Fall {
        QList<int> vorhanden;
        QList<int> erwartet;
    };
    // The highest number present sets the window. With 5000 on top, 4002 is still listed and 4001
    // is not; with 999 on top, the window reaches down past entry 1 and nothing is cut off.
    const std::vector<Fall> faelle = {{{1, 999}, {1, 999}}, {{4001, 4002, 5000}, {4002, 5000}}};
    for (const Fall& f : faelle) {
        // Rows left from the previous case would take part in finding the highest number, so each
        // case begins with an empty table.
        conn().execute("DELETE FROM VAKO011");
        for (int n : f.vorhanden) eintrag(n, {});
        KarteiSicht s;
        s.gesamt = true;
        EXPECT_EQ(liste(standardAbfrage(s)), f.erwartet);
    }
}

// The resubmission view lists exactly what the main window's marker counts.
TEST_F(Kartei, ResubmissionViewListsWhatTheMarkerCounts) {
    // Builds a resubmission moment from a distance in days to kHeute; the hour defaults to
    // midnight.
    auto vorlage = [](int tage, int stunde = 0) { return QDateTime(kHeute.addDays(tage), QTime(stunde, 0)); };
    eintrag(1, {{"VorlageDatum", vorlage(-30)}});                               // old and far below the newest 1000
    eintrag(3000, {{"VorlageDatum", vorlage(0, 15)}});                          // today, with a time of day
    eintrag(3001, {{"VorlageDatum", vorlage(-1)}, {"SA", "VERKUEND"}});         // counted whatever its kind
    eintrag(3002, {{"VorlageDatum", vorlage(1)}});                              // not due yet
    eintrag(3003, {{"VorlageDatum", vorlage(-1)}, {"Erledigt", vorlage(0)}});   // done
    eintrag(3004, {{"VorlageDatum", vorlage(-1)}, {"LoeKenn", "5"}});           // deleted
    eintrag(3005, {});                                                          // no resubmission
    KarteiSicht s;
    s.gesamt = true;
    // Preset "0" yields today, so the optional may be dereferenced here; an empty preset or "99"
    // would yield none.
    s.vorlageBis = *vorlageBisAusVorgabe("0", kHeute);
    const QList<int> gelistet = liste(standardAbfrage(s));
    // Entry 1 appears although the highest number is 3005: with a resubmission limit the window of
    // the newest numbers does not apply. Entry 3000 is due at 15:00 today and counts as well, so
    // the limit covers the whole day.
    EXPECT_EQ(gelistet, (QList<int>{1, 3000, 3001}));
    // List and marker are worked out separately, so a change to the conditions of one must be made
    // in the other too.
    EXPECT_EQ(gelistet.size(), core::SQL_KKVorlage(dm(), 0, kHeute));

    // Seven days ahead the limit is 19 December, which also takes in entry 3002, due on 13
    // December. Only the two counts are compared.
    s.vorlageBis = *vorlageBisAusVorgabe("7", kHeute);
    EXPECT_EQ(liste(standardAbfrage(s)).size(), core::SQL_KKVorlage(dm(), 7, kHeute));
}

// Only a preset that stands for a number of days gives a date: "7" from 12 December gives 19
// December. "99" and the empty preset give none, and the choice of open entries travels in
// nurOffene instead.
TEST(KarteiVorgabe, ResubmissionPresets) {
    EXPECT_FALSE(vorlageBisAusVorgabe("", kHeute));
    EXPECT_FALSE(vorlageBisAusVorgabe("99", kHeute));
    EXPECT_EQ(vorlageBisAusVorgabe("0", kHeute), kHeute);
    EXPECT_EQ(vorlageBisAusVorgabe("7", kHeute), kHeute.addDays(7));
}

// Not done means an empty Erledigt, whatever the resubmission says: entry 1 has no resubmission
// and entry 3 is due only in 40 days, yet both are listed. Entry 2 has a done date and drops out.
TEST_F(Kartei, PresetNinetyNineListsEveryEntryNotDone) {
    eintrag(1, {});
    eintrag(2, {{"Erledigt", QDateTime(kHeute, QTime(8, 0))}});
    eintrag(3, {{"VorlageDatum", QDateTime(kHeute.addDays(40), QTime(0, 0))}});
    KarteiSicht s;
    s.gesamt = true;
    s.nurOffene = true;
    EXPECT_EQ(liste(standardAbfrage(s)), (QList<int>{1, 3}));
}

// ---- saving and opening entries -----------------------------------------------------------------

KKEingabe neuerEintrag() {
    // A complete input that passes pruefeEingabe. Tests change single fields of it, so a refusal
    // can be traced to the field they changed. Times and ticket keep their defaults, and order "0"
    // stands for no order.
    KKEingabe e;
    e.dokDat = QDate(2026, 3, 5);
    e.sa = "TEL";
    e.text = "Rückruf erbeten";
    e.atrNr = "0";
    e.persNr = "5";
    e.lfdNr001 = 7;
    e.lfdNr005 = 5;
    return e;
}

// Only the first missing field is reported, in the order date, kind, text. The first case empties
// date and kind and gets the date; the second spoils kind and text and gets the kind.
TEST_F(Kartei, RequiredFieldsInOrder) {
    struct Fall {
        std::function<void(KKEingabe&)> leere;
        KKFeld feld;
        QString satz;
    };
    // The kind " " shows that a field holding only blanks counts as missing.
    const std::vector<Fall> faelle = {
        {[](KKEingabe& e) { e.dokDat = {}; e.sa.clear(); }, KKFeld::Datum, "Die Angabe eine DATUMS ist zwingend erforderlich!"},
        {[](KKEingabe& e) { e.sa = " "; e.text.clear(); }, KKFeld::Art, "Die Angabe einer EINGABEART ist zwingend erforderlich!"},
        {[](KKEingabe& e) { e.text.clear(); }, KKFeld::Text, "Die Angabe eines Textes ist zwingend erforderlich!"},
        {[](KKEingabe&) {}, KKFeld::Keins, ""},
    };
    for (const Fall& f : faelle) {
        KKEingabe e = neuerEintrag();
        f.leere(e);
        const KKPruefung p = pruefeEingabe(e);
        EXPECT_EQ(p.feld, f.feld);
        // The heading belongs to a refusal only; a valid input must give an empty message without
        // it.
        EXPECT_EQ(p.meldung, f.satz.isEmpty() ? QString() : "Fehlende oder falsche Eingabe:\r\n\r\n" + f.satz);
    }
}

// The entry date is 5 March and the moment of saving 6 March 10:30, so each stored time shows
// which of the two it was taken from.
TEST_F(Kartei, NewEntryTimesAndStamps) {
    const QDateTime jetzt(QDate(2026, 3, 6), QTime(10, 30, 0));
    // Puts the highest running number at 40, so the entry saved next must become 41.
    eintrag(40, {});
    const int ohneZeit = int(speichereEintrag(dm(), neuerEintrag(), jetzt).key);
    EXPECT_EQ(ohneZeit, 41);
    db::Row r = zeile(ohneZeit);
    // Without a typed time both columns take the moment of saving, not the entry date, and
    // ZeitAngabe 0 records that no time was given.
    EXPECT_EQ(r.dateTime("ZeitVon"), jetzt);
    EXPECT_EQ(r.dateTime("ZeitBis"), jetzt);
    EXPECT_EQ(r.toInt("ZeitAngabe"), 0);
    EXPECT_EQ(r.str("ErstKenn"), "5");
    EXPECT_EQ(r.str("TreeTitle"), "0");
    // No ticket is stored as null and not as 0; the same holds for Mandant.
    EXPECT_TRUE(r.isNull("Ticket_1"));
    EXPECT_TRUE(r.isNull("Mandant"));
    EXPECT_TRUE(dm().GlModify);

    KKEingabe e = neuerEintrag();
    e.zeitVon = "08:15";
    r = zeile(int(speichereEintrag(dm(), e, jetzt).key));
    // A typed start is joined to the entry date, giving 5 March 08:15. The end still takes the
    // moment of saving, and ZeitAngabe becomes 1.
    EXPECT_EQ(r.dateTime("ZeitVon"), QDateTime(QDate(2026, 3, 5), QTime(8, 15)));
    EXPECT_EQ(r.dateTime("ZeitBis"), jetzt);
    EXPECT_EQ(r.toInt("ZeitAngabe"), 1);
}

// A text at its column's full width that ends in a character outside the BMP is one character longer in
// UTF-16 units: each writer of an entry stores it whole, never a half pair (stored as '?').
TEST_F(Kartei, TextsAtTheColumnsWidthEndingInAnEmojiAreStoredWhole) {
    // For width 20 this gives 19 letters and one emoji: 20 characters, but 21 UTF-16 units.
    // Cutting at 20 units would split the emoji's surrogate pair and leave half of it.
    const auto voll = [](int breite) { return QString(breite - 1, QLatin1Char('x')) + QString::fromUtf8("\U0001F600"); };
    // Inside this test the lambda hides the fixture's eintrag: it goes through speichereEintrag,
    // the writer under test, instead of inserting a row directly.
    const auto eintrag = [&](const std::function<void(KKEingabe&)>& setze) {
        KKEingabe e = neuerEintrag();
        setze(e);
        const KKErgebnis r = speichereEintrag(dm(), e, QDateTime(QDate(2026, 3, 6), QTime(10, 30)));
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    };
    // The automatic writer hands back no running number here, so the highest one is read
    // afterwards. That works because nothing else writes entries during the test.
    const auto automatisch = [&](const QString& text) {
        EXPECT_TRUE(core::Schreib_KKEintrag(dm(), {.u_sa = "XXX", .u_text = text, .u_abk = "Hinweis", .u001 = 7}));
        return conn().scalar(QStringLiteral("SELECT MAX(LfdNr) FROM VAKO011")).toInt();
    };
    // One writer and column pair: schreibe stores the text through that writer and returns the
    // running number of the new entry.
    struct Fall { const char* writer; const char* spalte; int breite; std::function<int(const QString&)> schreibe; };
    const Fall faelle[] = {
        {"entry", "SA", 20, [&](const QString& t) { return eintrag([&](KKEingabe& e) { e.sa = t; }); }},
        {"entry", "Text", 120, [&](const QString& t) { return eintrag([&](KKEingabe& e) { e.text = t; }); }},
        {"entry", "AtrNr", 20, [&](const QString& t) { return eintrag([&](KKEingabe& e) { e.atrNr = t; }); }},
        {"entry", "PersNr", 20, [&](const QString& t) { return eintrag([&](KKEingabe& e) { e.persNr = t; }); }},
        {"entry", "ErstKenn", 16, [&](const QString& t) { dm().GlNKz = t; return eintrag([](KKEingabe&) {}); }},
        {"automatic entry", "Text", 120, automatisch},
        {"automatic entry", "ErstKenn", 16, [&](const QString& t) { dm().GlNKz = t; return automatisch("Hinweis"); }},
    };
    // the order the entry names
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"AtrNrS", voll(20)}, {"TreeTitle", voll(20)}});
    // The row is read back from the database, so the comparison covers what was stored and not
    // what the writer was given.
    for (const Fall& f : faelle) {
        const QString text = voll(f.breite);
        const int lfdNr = f.schreibe(text);
        EXPECT_EQ(zeile(lfdNr).str(QLatin1String(f.spalte)), text) << f.writer << " " << f.spalte;
        // The ErstKenn cases replace the user sign with the long text; without this reset it would
        // stamp the entries of the following cases.
        dm().GlNKz = QStringLiteral("5");
    }
}

// An entry written in a class's card is listed there; one written in an object's card stays the object's.
TEST_F(Kartei, NewEntryOfAClassCardBelongsToTheClass) {
    testsupport::mitGenannten(conn(), "VAKO030", Record{{"LfdNr", 30}, {"Gruppe", 30}, {"ObjektBezeichnung", "Schaukel"}});
    testsupport::zeilenDa(conn(), "VAKO010", {100, 101});
    // Without a contact the class is the only owner left, as on a card opened for a class.
    KKEingabe klasse = neuerEintrag();
    klasse.lfdNr001 = 0;
    klasse.lfdNr030 = 30;
    KKEingabe objekt = klasse;
    objekt.lfdNr010 = 101;
    objekt.lfdNr010A = 100;
    EXPECT_EQ(zeile(int(speichereEintrag(dm(), klasse).key)).toInt("LfdNr_VAKO030"), 30);
    // The object input still carries class 30, but the save drops it in favour of the object.
    // Otherwise this entry would appear on the class card as well.
    EXPECT_EQ(zeile(int(speichereEintrag(dm(), objekt).key)).toInt("LfdNr_VAKO030"), 0);
    KarteiSicht s;
    s.lfdNr030 = 30;
    // Two entries were saved from inputs naming class 30, and only the one without an object is
    // listed.
    EXPECT_EQ(liste(standardAbfrage(s)).size(), 1);
}

// Material and object classes share their numbers: each card files and lists only its own catalogue's
// entries; an entry written before the marker belongs to the object catalogue.
TEST_F(Kartei, EntriesOfAMaterialClassStayApartFromThoseOfTheObjectClassOfTheSameNumber) {
    // Both catalogues get a class numbered 2, so the number alone cannot tell the entries apart
    // and only Zuordnung1 can.
    testsupport::mitGenannten(conn(), "VAKO030", Record{{"LfdNr", 2}, {"Gruppe", 2}, {"ObjektBezeichnung", "Schaukel"}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 2}, {"Gruppe", 2}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", "Holz"}});
    eintrag(1, {{"LfdNr_VAKO030", 2}});   // older entry, no marker
    KKEingabe objektKlasse = neuerEintrag();
    objektKlasse.lfdNr001 = 0;
    objektKlasse.lfdNr030 = 2;
    // Apart from the marker the two inputs are identical, so any difference in filing comes from
    // it.
    KKEingabe materialKlasse = objektKlasse;
    materialKlasse.zuordnung = core::kZuordnungMaterial;
    const int o = int(speichereEintrag(dm(), objektKlasse).key);
    const int m = int(speichereEintrag(dm(), materialKlasse).key);
    EXPECT_EQ(zeile(m).str("Zuordnung1"), core::kZuordnungMaterial);
    // Trimmed because only the absence of a marker matters here, whether the column comes back
    // empty or as blanks.
    EXPECT_EQ(zeile(o).str("Zuordnung1").trimmed(), "");
    EXPECT_EQ(leseEintrag(dm(), m)->eingabe.zuordnung, core::kZuordnungMaterial);

    KarteiSicht s;
    s.lfdNr030 = 2;
    // The older entry and the one just saved are both without a marker and both count as the
    // object catalogue's.
    EXPECT_EQ(liste(standardAbfrage(s)), QList<int>({1, o}));
    s.zuordnung = core::kZuordnungMaterial;
    EXPECT_EQ(liste(standardAbfrage(s)), QList<int>({m}));
    // an object of object class 2 lists its class's entries, not the material's
    s.zuordnung.clear();
    // No entry names object 101 itself, so both hits come from the class that widens the object's
    // list.
    s.lfdNr010 = 101;
    s.lfdNr010A = 100;
    EXPECT_EQ(liste(standardAbfrage(s)), QList<int>({1, o}));

    // changing the material entry keeps it with the materials
    KKEingabe geaendert = leseEintrag(dm(), m)->eingabe;
    geaendert.text = "geändert";
    // Even an input that has lost its marker must not move the entry: the stored marker is kept on
    // a change.
    geaendert.zuordnung.clear();
    ASSERT_TRUE(speichereEintrag(dm(), geaendert).ok());
    EXPECT_EQ(zeile(m).str("Zuordnung1"), core::kZuordnungMaterial);
}

// A missing field refuses the entry and names its column; a database failure comes back as a result.
TEST_F(Kartei, RefusedAndFailedEntriesWriteNothing) {
    // A blank is enough to be refused, just as in pruefeEingabe, whose message the result must
    // repeat word for word.
    KKEingabe ohneText = neuerEintrag();
    ohneText.text = " ";
    const core::WriteResult r = speichereEintrag(dm(), ohneText);
    EXPECT_TRUE(r.isRefused());
    EXPECT_EQ(r.field, "Text");
    EXPECT_EQ(r.message, pruefeEingabe(ohneText).meldung);

    // Counted before the failing save, so the last check can show that no row was added.
    const int vorher = conn().scalar("SELECT COUNT(*) FROM VAKO011").toInt();
    // Makes inserting an entry of contact 7 fail in the database. The input itself is valid, so
    // the save passes the field check and must report the failure as a result instead of throwing.
    testsupport::einfuegenScheitert(conn(), "VAKO011", "LfdNr_VAKO001", 7);
    const core::WriteResult f = speichereEintrag(dm(), neuerEintrag());
    EXPECT_TRUE(f.isFailed());
    EXPECT_FALSE(f.message.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011").toInt(), vorher);
}

// NettoZeit, FaktPos and ErstKenn are set in the row but not by the card. They must survive the
// save, while AendKenn takes the sign of the user who changed the entry.
TEST_F(Kartei, ChangedEntryKeepsWhatTheCardDoesNotWrite) {
    eintrag(3, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 9}, {"NettoZeit", 45}, {"FaktPos", 1}, {"ErstKenn", "2"},
                {"Text", "alt"}, {"Erledigt", QDateTime(QDate(2026, 2, 1), QTime(14, 5, 30))}});
    auto g = leseEintrag(dm(), 3);
    ASSERT_TRUE(g);
    KKEingabe e = g->eingabe;
    e.text = "neu";
    // Ticket 0 on an entry that had ticket 9 removes it, and the column becomes null.
    e.ticket = 0;   // "TicketNummer entfernen"
    ASSERT_TRUE(speichereEintrag(dm(), e, QDateTime(QDate(2026, 3, 1), QTime(9, 0))).ok());
    const db::Row r = zeile(3);
    EXPECT_EQ(r.str("Text"), "neu");
    EXPECT_TRUE(r.isNull("Ticket_1"));
    EXPECT_EQ(r.toInt("NettoZeit"), 45);
    EXPECT_EQ(r.toInt("FaktPos"), 1);
    EXPECT_EQ(r.str("ErstKenn"), "2");
    EXPECT_EQ(r.str("AendKenn"), "5");
    // a done date with a time of day is saved again unchanged
    EXPECT_EQ(r.dateTime("Erledigt"), QDateTime(QDate(2026, 2, 1), QTime(14, 5, 30)));

    // Read again so that the second save starts from the stored state and differs from it only in
    // the done date.
    e = leseEintrag(dm(), 3)->eingabe;
    e.erledigt = QDate(2026, 2, 3);
    ASSERT_TRUE(speichereEintrag(dm(), e).ok());
    // A changed done date has no time of day and is stored at midnight. Above, the day was
    // unchanged and the stored 14:05:30 stayed.
    EXPECT_EQ(zeile(3).dateTime("Erledigt"), QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
}

// The card opened an entry (ticket 9, resubmission 01.04.2026, untimed); another workstation then closes
// the ticket and removes the resubmission, or changes the text. The card's save writes only what it changed:
// the ticket stays closed; a text both changed differently refuses the save and writes nothing.
TEST_F(Kartei, AChangedEntryKeepsWhatAnotherWorkstationWroteMeanwhile) {
    const QDateTime geschlossen(QDate(2026, 3, 2), QTime(11, 0, 7)), vorlage(QDate(2026, 4, 1), QTime(0, 0));
    // Each case gives the foreign change and the expected outcome: whether the card's save
    // succeeds, the text left in the row, and whether the ticket is closed.
    const struct {
        const char* name;
        std::function<core::WriteResult(core::TDataModule01&)> inzwischen;   // none: nothing meanwhile
        bool gespeichert;
        const char* text;
        bool geschlossen;
    } faelle[] = {
        {"ticket closed meanwhile",
         [&](core::TDataModule01& w) {
             // Closes ticket 9 of contact 7 and clears the resubmission. The card changed neither
             // field, so its save succeeds and must not bring the old values back.
             ticketSchliessen(w, 7, 9, geschlossen);
             vorlageEntfernen(w, 3);
             return core::WriteResult::saved(3);
         },
         true, "neu", true},
        {"text changed both ways",
         [](core::TDataModule01& w) {
             KKEingabe b = leseEintrag(w, 3)->eingabe;
             // Starting from "alt", this workstation writes "anders" while the card holds "neu".
             // Neither text may silently win, so the card's save is refused and "anders" stays.
             b.text = "anders";
             return core::WriteResult(speichereEintrag(w, b));
         },
         false, "anders", false},
        {"nothing meanwhile", {}, true, "neu", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO011");
        eintrag(3, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 9}, {"Text", "alt"}, {"VorlageDatum", vorlage}});
        // The card must be read before the other workstation writes; its old values are what the
        // save compares against to find its own changes.
        KKEingabe karte = leseEintrag(dm(), 3)->eingabe;
        karte.text = "neu";
        if (f.inzwischen) {
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), f.inzwischen);
            // Waits until the foreign change has finished, so the card's save meets a completed
            // write and not one still running.
            b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
            ASSERT_TRUE(b.ende().ok()) << b.ende().message.toStdString();
        }
        // Taken after the foreign change and before the card's save. A refused save must leave the
        // row exactly in this state.
        const core::Record vorher = core::Record::fromRow(zeile(3));
        const KKErgebnis r = speichereEintrag(dm(), karte);
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        const db::Row z = zeile(3);
        EXPECT_EQ(z.str("Text"), f.text);
        EXPECT_EQ(z.toInt("Ticket_1"), 9);
        EXPECT_EQ(z.isNull("Erledigt"), !f.geschlossen);
        if (f.geschlossen) { EXPECT_EQ(z.dateTime("Erledigt"), geschlossen); }
        // The resubmission is gone only where the other workstation removed it; in the other cases
        // the card's save leaves it in place.
        EXPECT_EQ(z.isNull("VorlageDatum"), f.geschlossen);
        EXPECT_TRUE(z.isNull("ZeitVon"));   // untimed stays untimed
        if (f.gespeichert) continue;
        // The date comes from the default in eintrag: number 3 is 1 January plus three days. The
        // kind TEL is a default as well.
        EXPECT_EQ(r.message, core::kInzwischenGeaendert.arg("Der Karteikarten-Eintrag vom 04.01.2026 (TEL)"));
        EXPECT_EQ(r.field, "Text");
        const core::Record jetzt = core::Record::fromRow(z);
        // Compares column after column, so a refused save that touched only a change stamp would
        // show up too.
        for (const QString& feld : jetzt.fields()) EXPECT_EQ(jetzt.value(feld).toString(), vorher.value(feld).toString()) << feld.toStdString();
    }
}

// Reading marks an offer entry for the card, and an unknown running number gives an empty result
// instead of an empty entry.
TEST_F(Kartei, OfferEntriesAreMarked) {
    eintrag(4, {{"SA", "ANGEBOT"}, {"Text", "A22-0017.pdf  Angebotssumme: 100,00"}});
    EXPECT_TRUE(leseEintrag(dm(), 4)->angebot);
    EXPECT_FALSE(leseEintrag(dm(), 99));
}

// The row stays in the table and only gets the user sign and the moment of deletion. The normal
// list drops it, and the list of deleted entries shows it.
TEST_F(Kartei, DeletingMarksTheEntryOnly) {
    eintrag(5, {{"LfdNr_VAKO001", 7}, {"Text", "weg"}});
    ASSERT_TRUE(loescheEintrag(dm(), 5, QDateTime(kHeute, QTime(11, 0))).ok());
    const db::Row r = zeile(5);
    EXPECT_EQ(r.str("LoeKenn"), "5");
    EXPECT_EQ(r.dateTime("LoeDat"), QDateTime(kHeute, QTime(11, 0)));
    KarteiAbfrage a;
    a.lfdNr001 = 7;
    EXPECT_TRUE(liste(a).isEmpty());
    a.nurGeloeschte = true;
    EXPECT_EQ(liste(a), QList<int>{5});
    // The question quotes only the first 20 characters: "Ein sehr langer Text" is exactly 20 long,
    // and " ..." stands for the rest.
    EXPECT_EQ(loeschFrage("TEL", QDate(2026, 3, 5), "Ein sehr langer Text über vieles"),
              QString("Verarbeitungs-Frage:\r\n\r\nSoll der selektierte Karteikartensatz \r\nTEL vom 05.03.2026\r\n"
                      "\"Ein sehr langer Text ...\"\r\nwirklich GELÖSCHT werden?\r\n"
                      "Wenn Sie sich NICHT sicher sind, klicken Sie auf \"NEIN\""));
}

// An order counts only for its own contact: 2026-00002 belongs to contact 8 and gives 0 for
// contact 7. Contact 0 lifts that limit and finds it. Text with quotes is compared as a value and
// matches no order.
TEST_F(Kartei, OrderCheckCountsTheContactsOrders) {
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"TreeTitle", "2026-00001"}});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 2}, {"LfdNr_VAKO001", 8}, {"TreeTitle", "2026-00002"}});
    EXPECT_EQ(auftragPruefen(dm(), 7, "2026-00001"), 1);
    EXPECT_EQ(auftragPruefen(dm(), 7, "2026-00002"), 0);
    EXPECT_EQ(auftragPruefen(dm(), 0, "2026-00002"), 1);
    EXPECT_EQ(auftragPruefen(dm(), 7, "' OR 1=1 --"), 0);
}

// The order and staff fields of both inputs accept what the card can save and open the pick list otherwise.
TEST_F(Kartei, InputChecksOfOrderAndStaff) {
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"TreeTitle", "2026-00001"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 5}, {"PersonalNr", "005"}, {"Name1", "Meier"}, {"Name2", "Eva"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 6}, {"PersonalNr", "006"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    const std::vector<std::pair<QString, bool>> auftraege = {
        {"0", true}, {" 0 ", true}, {"2026-00001", true}, {"", false}, {"2026-0000", false}, {"' OR 1=1 --", false}};
    // "0" means no order and passes even with blanks around it, while an empty field does not.
    // "2026-0000" is only the beginning of an existing number and is turned down.
    for (const auto& [atr, ok] : auftraege) EXPECT_EQ(auftragAkzeptiert(dm(), 7, atr), ok) << atr.toStdString();
    EXPECT_FALSE(auftragAkzeptiert(dm(), 8, "2026-00001"));   // another contact's order

    KarteiPicklisten p(dm());
    // A staff member is found by the personnel number "005" or by the running number "6", but not
    // by name. "000" and "999" give the super user although no such row was added here.
    const std::vector<std::pair<QString, std::optional<QString>>> ma = {
        {"000", "Super User"}, {"999", "Super User"}, {"005", "Meier, Eva"},
        {"6", "Kunz, Udo"},   // the running number the inputs show as their preset
        {"00", std::nullopt}, {"7", std::nullopt}, {"Meier", std::nullopt}};
    // An empty optional means the input is not accepted and the pick list has to open.
    for (const auto& [getippt, name] : ma) EXPECT_EQ(maPruefung(p, getippt), name) << getippt.toStdString();
}

// ---- tickets ------------------------------------------------------------------------------------

TEST_F(Kartei, ClosingATicketKeepsEarlierDoneDatesAndOtherContacts) {
    // The done date already on entry 1 must not be overwritten when its ticket is closed later.
    const QDateTime frueher(QDate(2026, 1, 2), QTime(8, 0));
    eintrag(1, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 5}, {"Erledigt", frueher}});
    eintrag(2, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 5}});
    eintrag(3, {{"LfdNr_VAKO001", 8}, {"Ticket_1", 5}});
    eintrag(4, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 6}});
    // The highest ticket in the table is 6, so the proposal is 7; it is taken across contacts.
    EXPECT_EQ(neueTicketNummer(dm()), 7);
    // Ticket 0 asks for any ticket, and the last argument limits the list to open entries: 1 is
    // done and drops out. The next call asks for ticket 5 including done entries and so returns 1
    // and 2.
    EXPECT_EQ(nummern(ticketUebersicht(dm(), 7, 0, true)), (QList<int>{2, 4}));
    EXPECT_EQ(nummern(ticketUebersicht(dm(), 7, 5, false)), (QList<int>{1, 2}));

    const QDateTime jetzt(kHeute, QTime(16, 45));
    // Of the four entries only number 2 matches contact 7 and ticket 5 and is still open, so the
    // count is 1.
    EXPECT_EQ(ticketSchliessen(dm(), 7, 5, jetzt).geschlossen, 1);
    EXPECT_EQ(zeile(1).dateTime("Erledigt"), frueher);
    EXPECT_EQ(zeile(2).dateTime("Erledigt"), jetzt);
    EXPECT_TRUE(zeile(3).isNull("Erledigt"));
    EXPECT_TRUE(zeile(4).isNull("Erledigt"));
    EXPECT_EQ(ticketSchliessenFrage(5),
              "Verarbeitungs-Frage:\r\n\r\nSollen alle Einträge mit der Ticket-Nummer 5 auf \"ERLEDIGT\" gesetzt werden?");
}

// Two workstations press "Ticket neu" at once and see one proposal; each save draws its own number.
TEST_F(Kartei, ProposedTicketGetsItsNumberWhenSaved) {
    eintrag(1, {{"LfdNr_VAKO001", 7}, {"Ticket_1", 4}});
    // A second workstation in the same thread: its own data module, connection and user sign,
    // working on the same tables.
    core::TDataModule01 zweiter;
    zweiter.connection = std::make_unique<db::Connection>(conn().params());
    ASSERT_TRUE(zweiter.connection->open());
    zweiter.GlNKz = "6";
    const int vorschlag = neueTicketNummer(dm());
    // Asking for a number reserves nothing, so both workstations see 5 until one of them saves.
    ASSERT_EQ(neueTicketNummer(zweiter), vorschlag);
    EXPECT_EQ(vorschlag, 5);

    KKEingabe e = neuerEintrag();
    e.ticket = vorschlag;
    // Marks the ticket as a proposal, which lets the save replace it if the number has been used
    // in the meantime.
    e.ticketNeu = true;
    const KKErgebnis erster = speichereEintrag(dm(), e);
    const KKErgebnis andere = speichereEintrag(zweiter, e);
    ASSERT_TRUE(erster.ok() && andere.ok()) << erster.message.toStdString() << andere.message.toStdString();
    // The first save keeps the proposed 5. The second finds it taken and draws 6, and the result
    // reports the number really stored so that the card can show the notice.
    EXPECT_EQ(erster.ticket, 5);
    EXPECT_EQ(andere.ticket, 6);
    EXPECT_EQ(zeile(int(erster.key)).toInt("Ticket_1"), 5);
    EXPECT_EQ(zeile(int(andere.key)).toInt("Ticket_1"), 6);
    EXPECT_EQ(ticketVergebenHinweis(5, 6),
              "Hinweis:\r\n\r\nDie Ticket-Nummer 5 wurde inzwischen an einem anderen Arbeitsplatz vergeben.\r\n"
              "Der Eintrag wurde mit der Ticket-Nummer 6 gespeichert.");

    // a typed or kept number of the case is stored as it stands
    e.ticket = 5;
    // Without the mark the number is meant as an existing case: 5 is stored again although two
    // workstations have used new numbers since.
    e.ticketNeu = false;
    const KKErgebnis weiterer = speichereEintrag(zweiter, e);
    EXPECT_EQ(weiterer.ticket, 5);
    EXPECT_EQ(zeile(int(weiterer.key)).toInt("Ticket_1"), 5);
    zweiter.connection->close();
}

// The proposal is read and saved in separate steps, and both threads run them at once. Drawing the
// number must therefore be exclusive between connections, or two entries could end up with the
// same ticket.
TEST_F(Kartei, WorkstationsSavingNewTicketsAtOnceNeverShareANumber) {
    constexpr int kArbeitsplaetze = 2, kEintraege = 10;
    // Copied before the threads start, so they do not reach into the fixture's connection.
    const db::ConnectionParams params = conn().params();
    // Counts failures from both threads, hence atomic; the sum is checked only after they have
    // ended.
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    for (int a = 0; a < kArbeitsplaetze; ++a)
        threads.emplace_back([&] {
            // Each thread works with a workstation of its own, so that no connection is shared
            // between threads.
            const auto ap = testsupport::workstation(params);
            if (!ap) {
                ++fehler;
                return;
            }
            for (int i = 0; i < kEintraege; ++i) {
                KKEingabe e = neuerEintrag();
                e.ticket = neueTicketNummer(*ap);
                e.ticketNeu = true;
                if (!speichereEintrag(*ap, e).ok()) ++fehler;
            }
        });
    // The threads use local variables by reference, so they must have ended before those go out of
    // scope and before the counts are read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    // The table held no tickets before, so 2 workstations with 10 entries each must give 20
    // different numbers. A shared number or a lost entry would lower the count.
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT Ticket_1) FROM VAKO011").toInt(), kArbeitsplaetze * kEintraege);
}

// ---- pick lists ---------------------------------------------------------------------------------

TEST_F(Kartei, PickListsLoadOnceWithTheirColumns) {
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 1}, {"PersonalNr", "012"}, {"Name1", "Meier"}, {"Name2", "Eva"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 2}, {"PersonalNr", "0123"}, {"Name1", "Kunz"}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 1}, {"SA", "K"}, {"Abk", "TEL"}, {"Bezeichnung", "Telefonat"}, {"SFarbe1", "clRed"}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 2}, {"SA", "FI"}, {"Abk", "X"}});
    KarteiPicklisten p(dm());
    const db::Rows& ma = p.liste(PickListe::Personal);
    // Asked for a second time on purpose: the load counter must stay at 1.
    p.liste(PickListe::Personal);
    EXPECT_EQ(p.ladevorgaenge(), 1);
    EXPECT_EQ(ma.first().record().count(), 5);

    // the typed number must be the only one found and equal
    EXPECT_FALSE(suche(ma, "PersonalNr", "012").genau);
    EXPECT_EQ(suche(ma, "PersonalNr", "0123 ").genau->str("Name1"), "Kunz");
    // "01" is found in both 012 and 0123. The same partial match is why "012" above has no exact
    // hit although it equals one number: 0123 matches it too. "0123 " has a single match, and its
    // trailing blank is ignored.
    EXPECT_EQ(suche(ma, "PersonalNr", "01").rows.size(), 2);

    // Of the two rows in VAKO058 only the one with SA "K" is a kind of entry; "FI" stays out.
    ASSERT_EQ(p.arten().size(), 1);
    EXPECT_EQ(p.arten().first().farbe, QColor(255, 0, 0));
    p.liste(PickListe::Arten);
    // arten() and liste share one load: one for the staff plus one for the kinds makes 2. Only
    // invalidate forces the third.
    EXPECT_EQ(p.ladevorgaenge(), 2);
    p.invalidate(PickListe::Arten);
    p.arten();
    EXPECT_EQ(p.ladevorgaenge(), 3);
}

TEST_F(Kartei, OrderPickListIsTheContactsInTenantMode) {
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"TreeTitle", "A"}});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 2}, {"LfdNr_VAKO001", 8}, {"TreeTitle", "B"}});
    KarteiPicklisten p(dm());
    // Outside tenant mode the contact number is ignored and both orders are offered.
    EXPECT_EQ(p.liste(PickListe::Auftraege, 7).size(), 2);
    dm().GlMandSys = 1;
    // A new object, so the list loaded before the switch to tenant mode cannot be used again.
    KarteiPicklisten m(dm());
    EXPECT_EQ(m.liste(PickListe::Auftraege, 7).size(), 1);
    EXPECT_EQ(m.liste(PickListe::Auftraege, 8).first().str("TreeTitle"), "B");
    m.liste(PickListe::Auftraege, 7);
    // In tenant mode the list is kept per contact: loading for 7 and 8 counts twice, and the
    // second call for 7 finds its list still there.
    EXPECT_EQ(m.ladevorgaenge(), 2);
}

// ---- colours and header -------------------------------------------------------------------------

TEST(KarteiFarben, StoredColours) {
    // Numbers hold red in the lowest byte: 255 gives red and $00FF0000 gives blue. Colour names
    // are read in any case. Black, 0, negative numbers, system colour names and unknown text give
    // an invalid QColor, meaning that no colour of its own is set.
    const std::vector<std::pair<QString, QColor>> faelle = {
        {"clRed", QColor(255, 0, 0)}, {"clnavy", QColor(0, 0, 128)}, {"255", QColor(255, 0, 0)},
        {"$00FF0000", QColor(0, 0, 255)}, {"#00ff00", QColor(0, 255, 0)}, {"clBlack", QColor()},
        {"0", QColor()}, {"-16777208", QColor()}, {"clBtnFace", QColor()}, {"", QColor()}, {"rot", QColor()}};
    for (const auto& [text, farbe] : faelle) EXPECT_EQ(farbeAusText(text), farbe) << text.toStdString();
}

TEST_F(Kartei, RowStyles) {
    eintrag(1, {{"SA", "TEL"}});
    eintrag(2, {{"SA", "XXX"}, {"VorlageDatum", QDateTime(kHeute.addDays(-5), QTime(0, 0))}});
    eintrag(3, {{"SA", "FAX"}, {"Erledigt", QDateTime(kHeute, QTime(0, 0))}});
    eintrag(4, {{"SA", "FAX"}, {"VorlageDatum", QDateTime(kHeute.addDays(-2), QTime(0, 0))}});
    eintrag(5, {{"SA", "HIN"}, {"VorlageDatum", QDateTime(kHeute.addDays(-1), QTime(0, 0))}});
    // The default dates rise with the running number, so row index 0 is entry 1, index 1 is entry
    // 2 and so on.
    const db::Rows rows = karteiListe(dm(), KarteiAbfrage{});
    const QHash<QString, QColor> farben{{"TEL", QColor(1, 2, 3)}};
    // The database name is a parameter because the same row is styled differently depending on it.
    auto stil = [&](int i, const QString& db) { return zeilenStil(rows.at(i), farben, db, kHeute); };
    EXPECT_EQ(stil(0, "VAKO_7").text, QColor(1, 2, 3));
    EXPECT_TRUE(stil(1, "VAKO_7").kursiv);
    EXPECT_EQ(stil(1, "VAKO_7").hintergrund, QColor(255, 255, 240));   // XXX: nothing further is tested
    EXPECT_EQ(stil(2, "VAKO_001").text, QColor(0, 128, 0));
    // Entry 4 is two days overdue: red text under VAKO_001, but black text on a tinted background
    // under VAKO_7.
    EXPECT_EQ(stil(3, "VAKO_001").text, QColor(255, 0, 0));
    EXPECT_EQ(stil(3, "VAKO_7").text, QColor(Qt::black));
    EXPECT_EQ(stil(3, "VAKO_7").hintergrund, QColor(255, 240, 255));
    EXPECT_EQ(stil(4, "VAKO_001").text, QColor(0, 0, 255));
    EXPECT_EQ(stil(4, "VAKO_001").hintergrund, QColor(255, 255, 240));   // due yesterday is not overdue yet
}

// The entry grid shows the date once per band of equal dates; bands and rows alternate their tint.
TEST_F(Kartei, EntryGridIsBandedByDate) {
    // Entries 1 and 2 fall on 1 March, 3 on 2 March, 4 and 5 on 3 March, which makes bands of two,
    // one and two rows.
    for (int i = 1; i <= 5; ++i) eintrag(i, {{"DokDat", QDate(2026, 3, i <= 2 ? 1 : i <= 3 ? 2 : 3)}});
    KarteiModel m(conn());
    ASSERT_TRUE(m.setListe(karteiListenSql(dm(), KarteiAbfrage{}, true), false, true));
    QList<int> baender;
    for (int r = 0; r < m.rowCount(); ++r) baender << m.band(r);
    EXPECT_EQ(baender, (QList<int>{0, 0, 1, 2, 2}));
    QStringList daten;
    for (int r = 0; r < m.rowCount(); ++r) daten << m.data(m.index(r, 0), Qt::DisplayRole).toString();
    // Only the first row of a band shows its date; the rows after it give an empty text.
    EXPECT_EQ(daten, (QStringList{"01.03.2026", "", "02.03.2026", "03.03.2026", ""}));
    auto grund = [&](int r) { return m.data(m.index(r, 2), Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(grund(0), QColor(255, 255, 240));
    EXPECT_NE(grund(1), grund(0));   // alternate rows
    EXPECT_NE(grund(2), grund(0));   // the next date's band
    EXPECT_NE(grund(2), grund(3));
    // Row 3 opens the third band and has a bold date. Row 4 continues it and returns no font, so
    // the view keeps its default.
    EXPECT_TRUE(m.data(m.index(3, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.data(m.index(4, 0), Qt::FontRole).isValid());
}

TEST_F(Kartei, ContactStatusOnTheHeader) {
    // Stores the contact and reads it back, so that kontaktStatus gets a real database row with
    // its nulls.
    auto kontakt = [&](int nr, const QString& status, const QVariant& bis) {
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", nr}, {"Status", status}, {"GueltBis", bis}});
        return *conn().first("SELECT * FROM VAKO001 WHERE LfdNr=?", {nr});
    };
    const KontaktStatus gueltig = kontaktStatus(kontakt(1, " ", QVariant()), kHeute);
    EXPECT_EQ(gueltig.farbe, QColor(0, 0, 255));
    EXPECT_TRUE(gueltig.anhang.isEmpty());
    EXPECT_EQ(kontaktStatus(kontakt(2, "X", QVariant()), kHeute).farbe, QColor(128, 0, 128));
    // Both reasons at once: the validity ended on 31 January, before kHeute, and status S blocks
    // the contact. Both flags are set, and the suffix names the date first and the block second.
    const KontaktStatus beides = kontaktStatus(kontakt(3, "S", QDate(2026, 1, 31)), kHeute);
    EXPECT_EQ(beides.farbe, QColor(255, 0, 0));
    EXPECT_TRUE(beides.achtung && beides.stop);
    EXPECT_EQ(beides.anhang, " (31.01.2026) (->GESPERRT<-)");
    EXPECT_EQ(kontaktStatus(kontakt(4, "L", QVariant()), kHeute).anhang, " (->GELÖSCHT<-)");
}

TEST_F(Kartei, ContactAndObjectHeaderLines) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", 7}, {"SuchName", "BONN"}, {"Ort", "Bonn"}, {"Name1", "Stadt Bonn"},
                                                 {"Telefon", "0228"}});
    const auto k = kontaktKopf(dm(), 7);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->zeile1, "Kontakt: BONN   in Bonn");
    EXPECT_EQ(k->zeile2, "Stadt Bonn, Tel: 0228");
    // No contact 8 was stored, so the result is empty instead of a header with blank lines.
    EXPECT_FALSE(kontaktKopf(dm(), 8));

    testsupport::mitGenannten(conn(), "VAKO010", Record{{"LfdNr", 100}, {"ObjektBezeichnung", "Rheinaue"}, {"ObjektStandort", "Ufer"}});
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"LfdNr", 101}, {"ObjektBezeichnung", "Schaukel"}});
    EXPECT_EQ(objektKopf(dm(), 100, 100), "Objekt: \"Rheinaue\"");
    // An object on a playground names both. If the two numbers are equal the place is not
    // repeated, and with object 0 the header falls back to the location.
    EXPECT_EQ(objektKopf(dm(), 100, 101), "Objekt: \"Schaukel\", Platz: \"Rheinaue\"");
    EXPECT_EQ(objektKopf(dm(), 100, 0), "Standort: Ufer");
    EXPECT_FALSE(objektKopf(dm(), 0, 0));
}

TEST(KarteiKopfStart, CaptionAndLinesFromTheCaller) {
    // The strings come from the caller's parameter object, so this header is built without reading
    // the database.
    core::TDM_ITBBasis p;
    p.VuString2 = "Stadt Bonn";
    p.VuString3 = "Grünflächenamt";
    p.VuString4 = "Abt. 3";
    p.VuString9 = "53111";
    p.VuString6 = "Bonn";
    const KarteiKopf k = startKopf(p, 7, 0, 0);
    EXPECT_EQ(k.caption, "KK: Stadt Bonn, 53111 Bonn");
    EXPECT_EQ(k.zeile1, "Stadt Bonn in 53111 Bonn");
    EXPECT_EQ(k.zeile2, "Grünflächenamt, Abt. 3");
    // Without a contact, postcode and town are left out and the second name line moves up to the
    // first: the same strings are spread differently over the two lines.
    const KarteiKopf o = startKopf(p, 0, 5, 0);
    EXPECT_EQ(o.zeile1, "Stadt Bonn, Grünflächenamt");
    EXPECT_EQ(o.zeile2, "Abt. 3");
    EXPECT_EQ(startKopf(p, 0, 0, 9).caption, "KK: Stadt Bonn");
}

TEST(KarteiKopfStart, WithoutAnybodyTheCardSaysSo) {
    const core::TDM_ITBBasis leer;
    // Tries a card with a contact number and one without any number: a number alone does not
    // replace the missing name.
    for (const auto& [u001, u030] : {std::pair{7, 0}, std::pair{0, 0}}) {
        const KarteiKopf k = startKopf(leer, u001, 0, u030);
        EXPECT_EQ(k.caption, "KK: kein Kunde angewählt") << u001;
        EXPECT_EQ(k.zeile1, "kein Kunde angewählt");
        EXPECT_EQ(k.zeile2, "");
    }
}

// ---- notes --------------------------------------------------------------------------------------

TEST(KarteiNotiz, OneFilePerContactStaffMemberAndObject) {
    // The first number that is not 0 decides, in the order contact, staff member, object: 12, 5, 3
    // gives the contact's file. It is padded to six digits, and the prefixes keep contact 12,
    // staff member 12 and object 12 apart.
    EXPECT_EQ(notizDateiName(12, 5, 3), "BES000012.rtf");
    EXPECT_EQ(notizDateiName(0, 12, 3), "BESMA000012.rtf");
    EXPECT_EQ(notizDateiName(0, 0, 12), "BESOB000012.rtf");
    EXPECT_EQ(notizDateiName(0, 0, 0), "NOTIZ.rtf");
}

TEST(KarteiNotiz, OlderSharedFileIsTakenOverOnce) {
    QTemporaryDir tmp;
    const QString ordner = tmp.filePath("notizen");
    // ASSERT_TRUE leaves only this lambda, which therefore returns nothing. The file is closed at
    // its end, so the content is on disk before the next read.
    auto schreibe = [](const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    // A file that cannot be opened reads as empty, so a missing note fails the comparison of
    // contents.
    auto lies = [](const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString kontakt = notizDateiBereitstellen(tmp.path(), 12, 0, 0);   // makes the folder
    EXPECT_TRUE(QDir(ordner).exists());
    schreibe(kontakt, "alt");
    // Staff member 12 has no file yet, but the contact's file with the same number holds "alt",
    // and that content is copied into the new one.
    const QString ma = notizDateiBereitstellen(tmp.path(), 0, 12, 0);
    EXPECT_EQ(QFileInfo(ma).fileName(), "BESMA000012.rtf");
    EXPECT_EQ(lies(ma), "alt");
    schreibe(ma, "neu");
    EXPECT_EQ(lies(notizDateiBereitstellen(tmp.path(), 0, 12, 0)), "neu");   // its own file wins from now on
    EXPECT_EQ(lies(kontakt), "alt");                                      // the contact's note is untouched
    // There is no older file numbered 13, so a path is returned without creating a file.
    EXPECT_FALSE(QFile::exists(notizDateiBereitstellen(tmp.path(), 0, 0, 13)));
}

// The data folder as vako.ini holds it ("R:\Daten"): with its drive missing no note file is offered
// (the editor would write it beside the program), and a note name or folder that is a link out of the data
// folder gives none either.
TEST(KarteiNotiz, NoNoteFileOutsideTheNotesFolder) {
    QTemporaryDir tmp;
    // Three separate folders: one plays drive R, one is the program's working folder, and one is
    // the target of the links.
    const QString laufwerk = tmp.filePath("R"), arbeit = tmp.filePath("arbeit"), aussen = tmp.filePath("aussen");
    // The working folder belongs to the whole process and is changed below, so it is kept to be
    // restored at the end.
    const QString alt = QDir::currentPath();
    struct Fall {
        const char* was;
        bool laufwerk;
        const char* link;   // below the drive: a link to the outside folder (or a file in it)
        int lfdNr001, lfdNr005;
    };
    const Fall faelle[] = {
        {"drive R missing", false, nullptr, 12, 0},
        {"drive R missing, a staff member's older note", false, nullptr, 0, 12},
        {"the notes folder is a link out", true, "Daten/notizen", 12, 0},
        {"the note is a link out", true, "Daten/notizen/BES000012.rtf", 12, 0},
        {"a staff member's note is a link out", true, "Daten/notizen/BESMA000012.rtf", 0, 12},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Rebuilds the folders, so that links and notes of the previous case cannot influence this
        // one.
        for (const QString& d : {laufwerk, arbeit, aussen}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        QDir().mkpath(laufwerk + "/Daten");
        // Set again for each case because the folder has just been removed and created anew. A
        // path with a missing drive that was taken as relative would land here and be noticed.
        ASSERT_TRUE(QDir::setCurrent(arbeit));
        // The same file name with different content outside and in the working folder, so that
        // reading, taking over or overwriting the wrong file can be seen.
        testsupport::writeFile(aussen + "/BES000012.rtf", "aussen");
        testsupport::writeFile(arbeit + "/BES000012.rtf", "arbeit");
        // The variable maps drive R to the folder; without it the drive counts as missing.
        if (f.laufwerk) qputenv("QUORVIK_DRIVE_R", QFile::encodeName(laufwerk));
        else qunsetenv("QUORVIK_DRIVE_R");
        if (f.link) {
            // The folder holding the link must exist before the link can be made.
            QDir().mkpath(QFileInfo(laufwerk + "/" + f.link).path());
            if (f.lfdNr005) testsupport::writeFile(laufwerk + "/Daten/notizen/BES000012.rtf", "alt");   // the older shared note
            // A link ending in .rtf points to the outside file, the other one to the outside
            // folder itself.
            ASSERT_TRUE(QFile::link(QString(f.link).endsWith(".rtf") ? aussen + "/BES000012.rtf" : aussen, laufwerk + "/" + f.link));
        }
        // Taken after the preparation and directly before the call, so any difference later comes
        // from the call alone.
        const auto vorher = testsupport::ordnerInhalt(arbeit), vorherAussen = testsupport::ordnerInhalt(aussen);
        QString fehler;
        const QString datei = notizDateiBereitstellen("R:\\Daten", f.lfdNr001, f.lfdNr005, 0, &fehler);
        EXPECT_EQ(datei, QString());
        // Besides the empty path, the caller gets a message naming the data folder as it was
        // configured.
        EXPECT_TRUE(fehler.contains("R:\\Daten")) << fehler.toStdString();
        EXPECT_EQ(testsupport::ordnerInhalt(arbeit), vorher);
        EXPECT_EQ(testsupport::ordnerInhalt(aussen), vorherAussen);
    }
    // Has to happen before tmp is destroyed: the working folder lies inside it, and the tests that
    // follow expect the original one.
    QDir::setCurrent(alt);
    qunsetenv("QUORVIK_DRIVE_R");
}

} // namespace
