/*
 * Checks, against a test database, how findings on objects are entered, changed, deleted and
 * completed, and what those saves leave in the finding's row (VAKO020) and the object's row
 * (VAKO010). A typical test creates an object, saves through speichereArtBefund as a window would,
 * then reads both rows back with plain SQL. The tests on concurrent work add a second workstation
 * on the same database: the order there is read, let the other one write, then save with the
 * earlier reading, since the save compares the three states. The rest covers the checks before a
 * save, the locks on changing, the start of an inspection, pictures and template proposals. Dates
 * are offsets from the day of the run, so no test depends on a fixed calendar date.
 */
#include "findings/SPP_BefundeArt.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace findings;
using core::Record;

namespace {

// Taken once for the whole run, so that the dates put into rows, the workstation's GlHeute and the
// expected values share the same day.
const QDate kHeute = QDate::currentDate();

// The starting point shared by the database tests: an active order, today's date and object 10.
// The helpers below hold defaults that the expected values rely on, so a changed default changes
// the result of several tests.
class BefundeArt : public testsupport::VakoDbTest {
protected:
    // The base class has to be set up first, because the lines after it already write to its
    // workstation and its connection.
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlAtrNrS = "2026-00007";
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-00007");   // the order findings are documented on
        dm().GlHeute = platform::dateText(kHeute);
        // the staff members the short signs of this workstation and of another ("3") stamp into what they write
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt(), 3});
        // Object 10 is the one the tests on new inspections, on the customer and on the time of
        // day work with. Its number is also the group that the tests' other objects are put into.
        objekt(10, 1, 10);
    }
    // OrdnungsNr starts at 1 and no date or status column is named, so a column found filled after
    // a save was filled by that save. The starting 1 is also what a test expects where a save must
    // leave the order number alone.
    void objekt(int nr, int art, int gruppe, const QString& tabelle = "VAKO010") {
        testsupport::mitGenannten(conn(), tabelle,
                           Record{{"Mandant", 1}, {"LfdNr", nr}, {"ObjektArt", art}, {"Gruppe", gruppe}, {"ObjektBezeichnung", "Schaukel"},
                                  {"OrdnungsNr", 1}});
    }
    // The names are fixed, whatever the database holds for the object. The title test depends on
    // that: it passes "Schaukel" here after the stored object has been renamed.
    ArtKontext kontext(int objektNr) {
        ArtKontext k;
        k.objekt = objektNr;
        k.sppName = "Platz";
        k.objName = "Schaukel";
        return k;
    }
    // The completion of finding `befund` of object `objekt` with class 1, as workstation `ws` saves it.
    static ErlErgebnis erledigeMitKlasse1(core::TDataModule01& ws, int objekt, int befund, const QString& bemerkung, const QDate& prfDat = {}) {
        // The object's kind 2 and the place 10 are fixed, so this fits just those objects that
        // were created with kind 2 in group 10, as both callers do.
        ErlKontext k;
        k.objektArt = 2;
        k.objekt = objekt;
        k.platz = 10;
        k.befund = befund;
        k.prfDat = prfDat;
        ErlEingabe erl;
        erl.meldDat = erl.erlDat = kHeute;
        erl.meldName = "Weber";
        erl.erlName = "Gartenbau Kunz";
        erl.bemerkung = bemerkung;
        erl.klasse = 1;
        // The completion goes through the workstation passed in and not through dm(), which is
        // what makes it another user's change for the finding under test.
        return Speichern_Meldung(ws, k, erl, 0);
    }
    ArtEingabe eingabe(int klasse = 3) {
        // The date is yesterday and not today, so a column holding the finding's date can be told
        // apart from one that was stamped with the day of the save.
        ArtEingabe e;
        e.kurztext = "Kette an der linken Seite lose";   // longer than LetztBefund takes
        e.befund1 = "Glied verbogen";
        e.datum = kHeute.addDays(-1);
        e.klasse = klasse;
        e.melder.name = "Meier";
        return e;
    }
    // The statement must find a row, because the result is dereferenced without a test.
    db::Row zeile(const QString& sql, const QVariantList& binds) { return *conn().first(sql, binds); }

    platform::ScriptedMessages msgs_;
};

} // namespace

// One new object and one new finding per kind. The three inspection kinds write their own date and
// status columns and the object's summary, while the two report kinds write just their own date
// and keep the reporter.
TEST_F(BefundeArt, EachKindFillsOnlyItsOwnObjectColumns) {
    struct Fall {
        const char* art;
        int klasse;
        QStringList gefuellt;      // dated or set
        QStringList leer;
        int ordnungsNr;
        bool melder;
    };
    const QList<Fall> faelle{
        {"H", 5, {"LetztDatumHU", "LetztStatusHU", "LetztBefund", "LetztBefundDat", "Letzt_Prf_Datum"}, {"LetztDatumQU", "Letzt_DatumIM"}, 3, false},
        {"Q", 2, {"LetztDatumQU", "LetztStatusQU", "LetztBefund"}, {"LetztDatumHU", "LetztDatumRK"}, 1, false},
        {"R", 3, {"LetztDatumRK", "LetztStatusRK", "LetztBefund"}, {"LetztDatumHU", "LetztDatumQU"}, 2, false},
        {"I", 4, {"Letzt_DatumIM"}, {"LetztBefund", "LetztBefundDat", "Letzt_Prf_Status", "LetztDatumHU", "Letzt_DatumEM"}, 1, true},
        {"E", 6, {"Letzt_DatumEM"}, {"LetztBefund", "Letzt_Prf_Datum", "Letzt_DatumIM"}, 1, true},
    };
    // a user whose personnel number (his short sign) is not his row's number
    testsupport::zeilenDa(conn(), "VAKO005", {4});
    // The row number 4 and the sign 4711 differ on purpose: with equal values, a save that mixed
    // up the two columns would still pass the last two checks of the loop.
    dm().GlLfdNr005 = 4;
    dm().GlNKz = "4711";
    int nr = 20;
    for (const Fall& f : faelle) {
        // Counting up before use gives the objects 21 to 25 in the order of the table. The check
        // after the loop relies on it when it reads object 24 for kind I, so a new case belongs at
        // the end.
        objekt(++nr, 2, 10);
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(nr), 0, f.art, eingabe(f.klasse));
        ASSERT_TRUE(r.ok()) << f.art << r.message.toStdString();
        const db::Row o = zeile("SELECT * FROM VAKO010 WHERE LfdNr=?", {nr});
        for (const QString& c : f.gefuellt) EXPECT_FALSE(o.isNull(c)) << f.art << " " << c.toStdString();
        for (const QString& c : f.leer) EXPECT_TRUE(o.isNull(c)) << f.art << " " << c.toStdString();
        EXPECT_EQ(o.toInt("OrdnungsNr"), f.ordnungsNr) << f.art;
        // The result carries the group of the finding's class for the report kinds too, even
        // though their object keeps its order number.
        EXPECT_EQ(r.ordnr, ampelGruppe(f.klasse)) << f.art;
        if (!istMeldung(f.art)) {
            // The text entered has 30 characters and the 20th is the blank after "linken", so the
            // expected value ends in a blank.
            EXPECT_EQ(o.str("LetztBefund"), "Kette an der linken ") << "cut to the column's 20 characters";
            // The column name is put together from the kind: H reads LetztDatumHU, Q reads
            // LetztDatumQU and R reads LetztDatumRK.
            EXPECT_EQ(o.date(QString("LetztDatum") + (f.art[0] == 'H' ? "HU" : f.art[0] == 'Q' ? "QU" : "RK")), kHeute.addDays(-1));
        }
        // The input names the reporter "Meier" for all five kinds, so a count of 0 shows that the
        // save left him out for H, Q and R.
        const int melder = conn().scalar("SELECT COUNT(*) FROM VAKO006 WHERE TabName='VAKO006' AND LfdNr_Tab=?", {r.befund}).toInt();
        EXPECT_EQ(melder, f.melder ? 1 : 0) << f.art;
        const db::Row b = zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {r.befund});
        EXPECT_EQ(b.str("Befund_Art"), f.art);
        // A new finding starts with the same class in both columns. They part later: a completion
        // changes Letzt_FK and leaves Fehlerklasse as it was found.
        EXPECT_EQ(b.toInt("Fehlerklasse"), f.klasse);
        EXPECT_EQ(b.toInt("Letzt_FK"), f.klasse);
        EXPECT_EQ(b.str("AtrNrS"), "2026-00007");
        EXPECT_EQ(b.toInt("LfdNr_VAKO005"), 4) << "stamped with the user's staff row";
        EXPECT_EQ(b.str("ErstKenn"), "4711") << "and his short sign";
    }
    EXPECT_EQ(conn().scalar("SELECT Letzt_DatumIM FROM VAKO010 WHERE LfdNr=?", {24}).toDate(), kHeute.addDays(-1));
}

// The window shows a finding of order 2026-00077 while no order is active (opened from the task view);
// another workstation completes it (current class 1) before the window saves. Changing the text keeps the
// completion and the order; changing the class, which the completion changed too, is refused.
TEST_F(BefundeArt, ACompletionMeanwhileKeepsItsClassAndTheFindingItsOrder) {
    objekt(21, 2, 10);
    const QDateTime pruefTag(kHeute.addDays(-3), QTime(0, 0));
    // The row is written directly and not through a save, because a save made here would give it
    // the fixture's order instead of 2026-00077.
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 40}, {"LfdNr_VAKO010", 21}, {"Gruppe", 10}, {"ObjektArt", 2},
                                                 {"TreeTitle", "Schaukel"}, {"AtrNrS", "2026-00077"}, {"Befund_Art", "H"},
                                                 {"Kurztext", "Kette lose"}, {"Befund1", "Glied 3"}, {"Fehlerklasse", 5}, {"Letzt_FK", 5},
                                                 {"Prf_Datum", pruefTag}, {"Letzt_Dat", pruefTag}});
    // With no active order, a save that took the order from the workstation would overwrite the
    // finding's own one with an empty value.
    dm().GlAtrNrS.clear();
    ArtEingabe e = eingabe(5);
    e.kurztext = "Kette lose, Schäkel fehlt";
    e.befund1 = "Glied 3";
    e.datum = pruefTag.date();
    // The copy keeps the new text as well. In the refused case the stored text must still be the
    // old one, which shows that a refusal holds back the whole change and not just the class.
    ArtEingabe klasse4 = e;
    klasse4.klasse = 4;
    for (const auto& [was, eingabe, gespeichert] : {std::tuple{"the text", e, true}, std::tuple{"the class", klasse4, false}}) {
        SCOPED_TRACE(was);
        // Both cases use finding 40, so the text, the class, the date and the link to the
        // completion that the first pass left behind are put back before the second.
        conn().execute("UPDATE VAKO020 SET Kurztext=?, Letzt_FK=?, Letzt_Dat=?, LfdNr_VAKO041=NULL WHERE LfdNr=?", {"Kette lose", 5, pruefTag, 40});
        // The reading comes from the list's own query, as the window gets it, and must be taken
        // before the completion: it is the state the later save is compared with.
        const core::GridQuery q = artListe(dm(), 21);
        const auto gezeigt = conn().first(core::gridSql(q), q.binds);
        ASSERT_TRUE(gezeigt);
        const core::GelesenerSatz gelesen = gelesenerBefund(*gezeigt);

        // Opened with the parameters of this connection, so it writes to the same database, but
        // with a sign of its own.
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        const ErlErgebnis erledigt = erledigeMitKlasse1(*anderer, 21, 40, "Schäkel ersetzt", pruefTag.date());
        ASSERT_TRUE(erledigt.ok()) << erledigt.message.toStdString();

        // The last class was read as 5 and is stored as 1 by now. Entering 5 again means no change
        // here, so the 1 stays; entering 4 means that both sides changed it, so the save is
        // refused and names Letzt_FK as the field.
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(21), 40, "H", eingabe, gelesen);
        const db::Row b = zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {40});
        EXPECT_EQ(b.toInt("Letzt_FK"), 1);
        EXPECT_EQ(b.toInt("LfdNr_VAKO041"), erledigt.lfdnr041);
        EXPECT_EQ(b.str("AtrNrS").toStdString(), "2026-00077");
        if (gespeichert) {
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_EQ(b.str("Kurztext").toStdString(), "Kette lose, Schäkel fehlt");
        } else {
            ASSERT_TRUE(r.isRefused()) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains("Der Befund 40 wurde inzwischen an einem anderen Arbeitsplatz geändert")) << r.message.toStdString();
            EXPECT_EQ(r.field.toStdString(), "Letzt_FK");
            EXPECT_EQ(b.str("Kurztext").toStdString(), "Kette lose");
            EXPECT_EQ(b.toInt("Fehlerklasse"), 5);
        }
    }
}

// A finding of a kind opened here while another workstation saves it too (or completes it before it was
// read): the object's summary takes from the finding as stored now only what this save changed, and the
// finding's last class keeps what a completion wrote; the class changed on both is refused.
TEST_F(BefundeArt, TheObjectsSummaryFollowsOnlyWhatThisSaveChanged) {
    const QDate gestern = kHeute.addDays(-1), frueher = kHeute.addDays(-3);
    // Builds the input as an untouched window would hold it. The class comes from Fehlerklasse and
    // not from Letzt_FK, so after a completion with class 1 the input still says 5 and does not
    // count as a change.
    const auto angezeigt = [](const db::Row& b) {
        ArtEingabe e;
        e.kurztext = b.str("Kurztext");
        e.befund1 = b.str("Befund1");
        e.datum = b.date("Prf_Datum");
        e.klasse = b.toInt("Fehlerklasse");
        return e;
    };
    using Aenderung = std::function<void(ArtEingabe&)>;
    const struct Fall {
        const char* name;
        Aenderung anderer;        // the other workstation's change of the finding, after this one read it
        bool erledigtVorher;      // the other workstation completes the finding with class 1 before it is read
        Aenderung fenster;
        bool gespeichert;
        int klasse;
        QDate datum;
        const char* letztBefund;
        int letztFk;
    } faelle[] = {
        {"another's class", [](ArtEingabe& e) { e.klasse = 2; }, false, [](ArtEingabe& e) { e.kurztext = "Kette getauscht"; }, true, 2,
         gestern, "Kette getauscht", 2},
        {"another's date", [&](ArtEingabe& e) { e.datum = frueher; }, false, [](ArtEingabe& e) { e.kurztext = "Kette getauscht"; }, true, 5,
         frueher, "Kette getauscht", 5},
        {"another's text", [](ArtEingabe& e) { e.kurztext = "Schäkel fehlt"; }, false, [](ArtEingabe& e) { e.klasse = 4; }, true, 4, gestern,
         "Schäkel fehlt", 4},
        {"a completion read with the finding", {}, true, [](ArtEingabe& e) { e.kurztext = "Kette getauscht"; }, true, 5, gestern,
         "Kette getauscht", 1},
        {"the class both ways", [](ArtEingabe& e) { e.klasse = 2; }, false, [](ArtEingabe& e) { e.klasse = 4; }, false, 2, gestern,
         "Kette an der linken ", 2},
    };
    int nr = 40;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        objekt(++nr, 2, 10);
        const ArtErgebnis neu = speichereArtBefund(dm(), kontext(nr), 0, "H", eingabe(5));
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        const auto befund = [&] { return zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {neu.befund}); };
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        anderer->GlLfdNr005 = 1;
        // This completion comes before the reading below, so its class 1 is part of what the
        // window knows and must not be taken for a clash.
        if (f.erledigtVorher) {
            const ErlErgebnis erledigt = erledigeMitKlasse1(*anderer, nr, neu.befund, "Kette getauscht");
            ASSERT_TRUE(erledigt.ok()) << erledigt.message.toStdString();
        }
        // The reading lies after the completion and before the other workstation's change. Both
        // saves below start from it, and moving it would turn one case into another.
        const db::Row gelesen = befund();
        ArtEingabe e = angezeigt(gelesen);
        // The completion case has an empty function here, which counts as false, so no second save
        // takes place.
        if (f.anderer) {
            ArtEingabe dort = angezeigt(gelesen);
            f.anderer(dort);
            const ArtErgebnis r = speichereArtBefund(*anderer, kontext(nr), neu.befund, "H", dort, gelesenerBefund(gelesen));
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
        }
        // The change is applied to the state read earlier. The fields it leaves alone still hold
        // old values, and the save has to recognise them as unchanged instead of writing them
        // back.
        f.fenster(e);
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(nr), neu.befund, "H", e, gelesenerBefund(gelesen));
        if (f.gespeichert) {
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
        } else {
            ASSERT_TRUE(r.isRefused()) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains("wurde inzwischen an einem anderen Arbeitsplatz geändert")) << r.message.toStdString();
        }
        const db::Row b = befund(), o = zeile("SELECT * FROM VAKO010 WHERE LfdNr=?", {nr});
        EXPECT_EQ(b.toInt("Fehlerklasse"), f.klasse);
        EXPECT_EQ(b.toInt("Letzt_FK"), f.letztFk);
        // The object's status follows Fehlerklasse and not Letzt_FK. The completion case shows the
        // difference: the object keeps 5 while the finding's last class is 1.
        EXPECT_EQ(o.toInt("LetztStatusHU"), f.klasse);
        EXPECT_EQ(o.toInt("Letzt_Prf_Status"), f.klasse);
        EXPECT_EQ(o.toInt("OrdnungsNr"), ampelGruppe(f.klasse));
        EXPECT_EQ(o.date("LetztDatumHU"), f.datum);
        EXPECT_EQ(o.date("Letzt_Prf_Datum"), f.datum);
        EXPECT_EQ(o.str("LetztBefund").toStdString(), f.letztBefund);
    }
}

// The window was opened on the Schaukel; another workstation renames the object (and may save the finding
// with the new name) before this one saves a change: the finding's title follows the object as stored now.
TEST_F(BefundeArt, AChangesTitleFollowsTheObjectAsStoredNow) {
    const struct Fall {
        const char* name;
        const char* objekt;        // the object's name after the other workstation; nullptr: unchanged
        bool befundDort;           // the other workstation saved the finding with it
        const char* titelVorher;   // the finding's title when this window read it
        const char* titel;
    } faelle[] = {
        {"nothing meanwhile", nullptr, false, "Schaukel", "Schaukel"},
        {"the object renamed", "Nestschaukel", false, "Schaukel", "Nestschaukel"},
        {"the object renamed and the finding saved there", "Nestschaukel", true, "Schaukel", "Nestschaukel"},
        {"an older title, the object renamed and the finding saved there", "Nestschaukel", true, "Wippe", "Nestschaukel"},
    };
    int nr = 60;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        objekt(++nr, 2, 10);
        const ArtErgebnis neu = speichereArtBefund(dm(), kontext(nr), 0, "H", eingabe(5));
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        // Set directly, because a save would take the title from the object and could not leave
        // the older "Wippe" behind.
        conn().execute("UPDATE VAKO020 SET TreeTitle=? WHERE LfdNr=?", {QString(f.titelVorher), neu.befund});
        const db::Row gelesen = zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {neu.befund});
        if (f.objekt) {
            const auto anderer = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(anderer);
            anderer->db().execute("UPDATE VAKO010 SET ObjektBezeichnung=? WHERE LfdNr=?", {QString(f.objekt), nr});
            if (f.befundDort) {
                ArtKontext k = kontext(nr);
                // The other window was opened after the renaming, so its context carries the new
                // name.
                k.objName = f.objekt;
                ArtEingabe dort = eingabe(5);
                // The other workstation changes Befund1 and this one the short text. The two
                // changes touch different fields, so the later save is merged and not refused.
                dort.befund1 = "Glied getauscht";
                const ArtErgebnis r = speichereArtBefund(*anderer, k, neu.befund, "H", dort, gelesenerBefund(gelesen));
                ASSERT_TRUE(r.ok()) << r.message.toStdString();
            }
        }
        ArtEingabe e = eingabe(5);
        e.kurztext = "Kette getauscht";
        // This context still says "Schaukel". The expected "Nestschaukel" can therefore come just
        // from the object's stored row, even where the title was read as "Wippe".
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(nr), neu.befund, "H", e, gelesenerBefund(gelesen));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(zeile("SELECT TreeTitle FROM VAKO020 WHERE LfdNr=?", {neu.befund}).str("TreeTitle").toStdString(), f.titel);
    }
}

TEST_F(BefundeArt, TicksDateTheObjectOnceAndSetItsOrderNumber) {
    struct Fall {
        const char* was;
        const char* art;
        bool entfernt, gesperrt;
        int ordnungsNr;
    };
    // Class 0 is used throughout, so that the order numbers 8 and 9 come from the ticks. With both
    // ticks both dates are still written; the lock decides the order number alone.
    const QList<Fall> faelle{{"both ticks: the lock wins", "H", true, true, 8},
                             {"removed only", "H", true, false, 9},
                             {"a report kind changes it only by the ticks", "I", false, true, 8},
                             {"a report kind without ticks keeps it", "E", false, false, 1}};
    int nr = 30;
    for (const Fall& f : faelle) {
        objekt(++nr, 2, 10);
        ArtEingabe e = eingabe(0);
        e.entfernt = f.entfernt;
        e.gesperrt = f.gesperrt;
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(nr), 0, f.art, e);
        ASSERT_TRUE(r.ok()) << f.was;
        EXPECT_EQ(r.zustandHinweis, f.entfernt || f.gesperrt) << f.was;
        const db::Row o = zeile("SELECT * FROM VAKO010 WHERE LfdNr=?", {nr});
        EXPECT_EQ(o.toInt("OrdnungsNr"), f.ordnungsNr) << f.was;
        EXPECT_EQ(o.date("AusserBetrieb").isValid(), f.entfernt) << f.was;
        EXPECT_EQ(o.dateTime("Status0Datum").isValid(), f.gesperrt) << f.was;
    }
    // an earlier lock date stays
    const QDate frueher = kHeute.addDays(-40);
    // Object 31 is the first case, already locked today by the loop. Its date is moved back 40
    // days so that a second lock which wrote a new date would show.
    conn().execute("UPDATE VAKO010 SET Status0Datum=? WHERE LfdNr=?", {QDateTime(frueher, QTime(0, 0)), 31});
    ArtEingabe e = eingabe(0);
    e.gesperrt = true;
    ASSERT_TRUE(speichereArtBefund(dm(), kontext(31), 0, "H", e).ok());
    EXPECT_EQ(conn().first("SELECT Status0Datum FROM VAKO010 WHERE LfdNr=?", {31})->date("Status0Datum"), frueher);
}

TEST_F(BefundeArt, ResultClassIsTheSavedFindingsNotAnEarlierOnes) {
    objekt(11, 2, 10);
    ASSERT_TRUE(speichereArtBefund(dm(), kontext(11), 0, "H", eingabe(5)).ok());
    // The first finding has the worse class 5. The result and the object must both show the 2 of
    // this later save, and so group 1 and not 3.
    const ArtErgebnis zweiter = speichereArtBefund(dm(), kontext(11), 0, "H", eingabe(2));
    ASSERT_TRUE(zweiter.ok());
    EXPECT_EQ(zweiter.fehlerklasse, 2);
    EXPECT_EQ(zweiter.ordnr, 1);
    const db::Row o = zeile("SELECT * FROM VAKO010 WHERE LfdNr=?", {11});
    EXPECT_EQ(o.toInt("LetztStatusHU"), 2);
    EXPECT_EQ(o.toInt("OrdnungsNr"), 1);

    // a change keeps the row and its number
    ArtEingabe e = eingabe(4);
    e.kurztext = "Kette getauscht";
    // Passing the finding's number makes this a change; with 0 it would be a new finding, and the
    // count below would be 3 instead of 2.
    const ArtErgebnis aenderung = speichereArtBefund(dm(), kontext(11), zweiter.befund, "H", e);
    ASSERT_TRUE(aenderung.ok());
    EXPECT_EQ(aenderung.befund, zweiter.befund);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE LfdNr_VAKO010=?", {11}).toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO020 WHERE LfdNr=?", {zweiter.befund}).toString(), "Kette getauscht");
}

// In tenant mode the customer's rows lie in the plain tables, where every other editor writes them: the
// finding is listed and the object updated there, and no per-customer copy is touched.
TEST_F(BefundeArt, TenantModeListsAndWritesTheSameCustomerTable) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 17);
    objekt(12, 2, 10);
    const ArtErgebnis r = speichereArtBefund(dm(), kontext(12), 0, "R", eingabe(3));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const core::GridQuery q = artListe(dm(), 12);
    const db::Rows rows = conn().select(q.sql, q.binds);
    ASSERT_EQ(rows.size(), 1) << "the list shows what was written";
    EXPECT_EQ(rows.first().toInt("LfdNr"), r.befund);
    EXPECT_EQ(conn().scalar("SELECT LetztStatusRK FROM VAKO010 WHERE LfdNr=?", {12}).toInt(), 3);
    // A copy for the customer chosen above would carry his number 17 at the end of the table's
    // name.
    EXPECT_FALSE(conn().tableExists("VAKO020_17"));
}

TEST_F(BefundeArt, SaveChecksRefuseBeforeAnythingIsWritten) {
    objekt(13, 2, 10);
    struct Fall {
        const char* was;
        QString art;
        ArtEingabe e;
        QString fehler, frage;
    };
    ArtEingabe ohneDatum = eingabe();
    ohneDatum.datum = QDate();
    // A class of -1 means that none was chosen and is an error. 0 is a valid choice that leads to
    // a question, unless a tick explains it.
    ArtEingabe ohneKlasse = eingabe(-1);
    ArtEingabe ungeprueft = eingabe(0);
    ArtEingabe entfernt = eingabe(0);
    entfernt.entfernt = true;
    const QList<Fall> faelle{{"no kind", " ", eingabe(), kArtFehlt, {}},
                             {"kind V", "V", eingabe(), kArtFehlt, {}},
                             {"no date", "H", ohneDatum, kDatumFehlt, {}},
                             {"no class", "H", ohneKlasse, kKlasseFehlt, {}},
                             {"class 0 is asked", "H", ungeprueft, {}, kUngeprueftFrage},
                             {"class 0 with a tick is not", "H", entfernt, {}, {}}};
    for (const Fall& f : faelle) {
        const SpeichernPruefung p = artSpeichernPruefung(f.art, f.e);
        EXPECT_EQ(p.fehler, f.fehler) << f.was;
        EXPECT_EQ(p.frage, f.frage) << f.was;
        // The save repeats the checks itself and refuses even if the window skipped them. Cases
        // with just a question, or with neither, are not saved here, otherwise the count of 0
        // below would not hold.
        if (!f.fehler.isEmpty()) { EXPECT_TRUE(speichereArtBefund(dm(), kontext(13), 0, f.art, f.e).isRefused()) << f.was; }
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020").toInt(), 0);
    EXPECT_TRUE(conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {13})->isNull("LetztDatumHU"));
    // An empty input fails all three checks at once. Their lines are gathered under one heading in
    // a fixed order, instead of stopping at the first.
    EXPECT_EQ(artPlausi(ArtEingabe{}), "Eingabe-Fehler:\r\n\r\nSie haben KEINEN Befundtext erfasst.\r\nSie haben noch keinen Befundstatus "
                                       "angegeben.\r\nSie haben kein Befund-Datum angegeben.");
}

// Needs no database: the rows are built in memory and the time is passed in, so the limits are
// measured against one fixed moment.
TEST(BefundeArtAendern, ReportAndWeekLocks) {
    const QDateTime jetzt = QDateTime::currentDateTime();
    auto row = [](const QDate& prf, const QDateTime& bericht) {
        // The values follow the order of the column names. A report that was not made is passed as
        // an empty value, as a NULL column would be.
        auto layout = std::make_shared<db::RowLayout>(QStringList{"Prf_Datum", "Bericht"});
        return db::Row(layout, {QDateTime(prf, QTime(0, 0)), bericht.isValid() ? QVariant(bericht) : QVariant()});
    };
    struct Fall {
        const char* was;
        QDate prf;
        QDateTime bericht;
        int zugriff;
        bool erlaubt;
        const char* warnung;   // a fragment, "" for none
    };
    // Two locks are told apart. A finding 8 days old is locked at level 10, and level 99 may
    // change it but is still warned. A report made a day ago also locks at level 10, yet level 99
    // gets no warning for it; one made 5 days ago no longer locks.
    const QList<Fall> faelle{{"recent", jetzt.date().addDays(-3), {}, 10, true, ""},
                             {"older than a week", jetzt.date().addDays(-8), {}, 10, false, "max 1 Woche"},
                             {"older than a week at level 99", jetzt.date().addDays(-8), {}, 99, true, "max 1 Woche"},
                             {"report yesterday", jetzt.date().addDays(-1), jetzt.addDays(-1), 10, false, "Berichterstellung"},
                             {"report yesterday at level 99", jetzt.date().addDays(-1), jetzt.addDays(-1), 99, true, ""},
                             {"old report alone does not lock", jetzt.date().addDays(-1), jetzt.addDays(-5), 10, true, ""}};
    for (const Fall& f : faelle) {
        const ArtAendern a = artAendern(row(f.prf, f.bericht), f.zugriff, jetzt);
        EXPECT_EQ(a.erlaubt, f.erlaubt) << f.was;
        if (*f.warnung) EXPECT_TRUE(a.warnung.contains(QString::fromUtf8(f.warnung))) << f.was;
        else EXPECT_TRUE(a.warnung.isEmpty()) << f.was;
    }
}

TEST_F(BefundeArt, NewFindingFollowsTheBegunInspection) {
    // Stands for an inspection already begun: a finding of object 10 on the active order, dated
    // two days ago. It is called after the first checks, which need the state without one.
    auto kopf = [&](int nr, const QString& art) {
        testsupport::mitGenannten(conn(), "VAKO020",
                           Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 10}, {"ObjektArt", 1}, {"AtrNrS", "2026-00007"},
                                  {"Befund_Art", art}, {"Prf_Datum", QDateTime(kHeute.addDays(-2), QTime(0, 0))}});
    };
    ArtNeu n = artNeu(dm(), "R", 10);
    EXPECT_EQ(n.schritt, ArtNeu::Schritt::Starten);
    EXPECT_TRUE(n.meldung.startsWith("NEUE Überprüfung:\r\n\r\nFür das aktuelle Datum > " + platform::dateText(kHeute) + " <"));
    EXPECT_EQ(artNeu(dm(), "I", 10).schritt, ArtNeu::Schritt::Neu) << "reports need no inspection";

    kopf(1, "Q");
    n = artNeu(dm(), "R", 10);
    EXPECT_EQ(n.schritt, ArtNeu::Schritt::Neu);
    // Kind R was asked for, but the workstation takes over the kind and date of the begun
    // inspection, here Q and the day before yesterday.
    EXPECT_EQ(dm().GlAktPrfArt, "Q");
    EXPECT_EQ(dm().GlAktPrfDatum, kHeute.addDays(-2));

    // Emptied first, so that the blank expected below must come from the next call and cannot be a
    // leftover of the Q.
    dm().GlAktPrfArt.clear();
    conn().execute("UPDATE VAKO020 SET Befund_Art=NULL WHERE LfdNr=1");
    n = artNeu(dm(), "R", 10);
    EXPECT_EQ(n.schritt, ArtNeu::Schritt::Info);
    EXPECT_EQ(n.meldung, kArtUnvollstaendig);
    EXPECT_EQ(dm().GlAktPrfArt, " ");
}

TEST_F(BefundeArt, ANewFindingCarriesItsObjectsCustomer) {
    // The customer's row is created before the object refers to it. The context passed to the save
    // names no customer, so the 5 has to come from the object's stored row.
    testsupport::zeilenDa(conn(), "VAKO001", {5});
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {5, 10});
    const ArtErgebnis neu = speichereArtBefund(dm(), kontext(10), 0, "I", eingabe());
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    EXPECT_EQ(zeile("SELECT LfdNr_VAKO001 FROM VAKO020 WHERE LfdNr=?", {neu.befund}).toInt("LfdNr_VAKO001"), 5);
}

TEST_F(BefundeArt, DeletionKeepsTheRowAndAChangeCanRestoreIt) {
    objekt(14, 2, 10);
    const ArtErgebnis r = speichereArtBefund(dm(), kontext(14), 0, "H", eingabe());
    ASSERT_TRUE(r.ok());
    // Deleting marks the row with a date and a sign and leaves it in place, which is why the later
    // change can still address it by its number.
    ASSERT_TRUE(loescheArtBefund(dm(), r.befund).ok());
    db::Row b = zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {r.befund});
    EXPECT_FALSE(b.isNull("LoeDat"));
    EXPECT_EQ(b.str("LoeKenn"), "1");
    EXPECT_FALSE(loescheArtBefund(dm(), 999).ok()) << "a missing finding is no success";

    ArtEingabe e = eingabe();
    // This flag is what asks the save to clear the deletion date.
    e.reaktiviert = true;
    ASSERT_TRUE(speichereArtBefund(dm(), kontext(14), r.befund, "H", e).ok());
    EXPECT_TRUE(zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {r.befund}).isNull("LoeDat"));
}

TEST_F(BefundeArt, PictureIsRemovedOnlyWhenItsFileIs) {
    QTemporaryDir ordner;
    dm().paths.sTableDirPic = ordner.path();
    objekt(15, 2, 10);
    const ArtErgebnis r = speichereArtBefund(dm(), kontext(15), 0, "H", eingabe());
    ASSERT_TRUE(r.ok());
    const QString name = "B020_" + QString::number(r.befund) + ".jpg";
    // The name is stored although no such file exists yet, which gives the next step its case of a
    // picture without a file.
    ASSERT_TRUE(setzeArtBild(dm(), r.befund, name).ok());
    EXPECT_EQ(conn().scalar("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {r.befund}).toString(), name);

    EXPECT_EQ(loescheArtBild(dm(), r.befund, name).message, kMeldungBildFehlt) << "no file: nothing changes";
    EXPECT_EQ(conn().scalar("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {r.befund}).toString(), name);

    // An empty file is enough, since just its presence counts. It is closed before the deletion,
    // because some systems refuse to remove a file that is still open.
    QFile f(QDir(ordner.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(loescheArtBild(dm(), r.befund, name).ok());
    EXPECT_FALSE(QFileInfo::exists(f.fileName()));
    EXPECT_TRUE(conn().first("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {r.befund})->isNull("BildNummer"));
}

// Another tenant's catalogue neither hides a template nor lends its class head.
TEST_F(BefundeArt, LearningModeLooksOnlyAtTheTenantsCatalogue) {
    objekt(11, 2, 10);
    conn().execute("UPDATE VAKO010 SET ObjektKlasse=? WHERE LfdNr=?", {QStringLiteral("SCHAUKEL"), 11});
    // The rows whose number equals their group, 60 and 70, act as class heads; 61 and 71 are
    // templates below them. All carry the class SCHAUKEL set on the object above, so they differ
    // just in tenant and text.
    auto katalog = [&](int mandant, int nr, int gruppe, const QString& text) {
        testsupport::mitGenannten(conn(), "VAKO030", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe},
                                                     {"ObjektKlasse", "SCHAUKEL"}, {"ObjektBezeichnung", text}});
    };
    katalog(2, 60, 60, "Schaukeln");
    katalog(2, 61, 60, "Kette lose");
    EXPECT_FALSE(artLernVorschlag(dm(), 11, "Kette lose")) << "no class head of this tenant";
    katalog(1, 70, 70, "Schaukeln");
    // Tenant 2 already has a template with this very text. The proposal must still come, with head
    // 70 and not 60, because this tenant has the head but not the template.
    const auto v = artLernVorschlag(dm(), 11, "Kette lose");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kopf, 70);
    katalog(1, 71, 70, "Kette lose");
    EXPECT_FALSE(artLernVorschlag(dm(), 11, "Kette lose")) << "the tenant's own template";
}

// The window shows the finding's date as a day: a save of the text keeps its time, another day starts at
// midnight.
TEST_F(BefundeArt, ASaveKeepsTheTimeOfAnUnchangedDay) {
    const QDate tag = kHeute.addDays(-1);
    const struct Fall {
        const char* name;
        QDate getippt;
        QDateTime danach;
    } faelle[] = {
        {"only the text changed", tag, QDateTime(tag, QTime(9, 0))},
        {"the day changed", tag.addDays(-1), QDateTime(tag.addDays(-1), QTime(0, 0))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const ArtErgebnis neu = speichereArtBefund(dm(), kontext(10), 0, "H", eingabe());
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        // The input holds a day without a time, so nine o'clock can be put into the row just by a
        // direct update. It has to happen before the reading below, which the save compares with
        // the day typed.
        conn().execute("UPDATE VAKO020 SET Prf_Datum=?, Letzt_Dat=? WHERE LfdNr=?",
                       {QDateTime(tag, QTime(9, 0)), QDateTime(tag, QTime(9, 0)), neu.befund});
        const core::GelesenerSatz gelesen = gelesenerBefund(zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {neu.befund}));
        ArtEingabe e = eingabe();
        e.kurztext = "Kette getauscht";
        // The same day as read keeps 09:00 in both columns; a day earlier counts as a change, and
        // both then start at 00:00.
        e.datum = f.getippt;
        const ArtErgebnis r = speichereArtBefund(dm(), kontext(10), neu.befund, "H", e, gelesen);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const db::Row b = zeile("SELECT * FROM VAKO020 WHERE LfdNr=?", {neu.befund});
        EXPECT_EQ(b.str("Kurztext"), "Kette getauscht");
        // Compared as ISO text, which goes down to the second and shows both times in full when
        // the check fails.
        EXPECT_EQ(b.dateTime("Prf_Datum").toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(b.dateTime("Letzt_Dat").toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
    }
}
