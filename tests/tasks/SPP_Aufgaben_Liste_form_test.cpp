/*
 * Drives a print run of the task list from the view's print button to the booked tasks. The view
 * is given a recorder in place of the real window, so its call can be caught, and the arguments of
 * that call are then handed to the print form. Preview and message boxes are scripted, which
 * decides whether a run counts as having output. The results are read in three places that have to
 * agree: the register VAKO052, the booking columns of VAKO040 and the PDF files in the temporary
 * report folder.
 */
#include "tasks/SPP_Aufgaben_Liste_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "tasks/SPP_AufgabenVw_form.h"
#include "tasks/SPP_Aufgaben_Liste.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using core::Record;
using platform::MsgAnswer;
using tasks::TFrmSPP_Aufgaben_Liste_Druck;

namespace {

// A playground with a swing: open tasks 30 (Zimmerei) and 31 (Garten- u. Landschaftsbau), task 32 done today;
// a register row of an inspection report that no task list may touch.
class AufgabenListeDruck : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The lists are written into a folder of this test alone, so listen() can count files
        // without meeting those of another test.
        dm().paths.sReportDir = ordner_.path();
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst Nord GmbH"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Gruppe", 100}, {"ObjektArt", 1},
                                                     {"TreeTitle", "Lindenhof"}, {"ObjektBezeichnung", "Spielplatz Lindenhof"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 100}, {"ObjektArt", 2},
                                                     {"TreeTitle", "Schaukel"}, {"ObjektBezeichnung", "Doppelschaukel"}});
        struct Aufgabe {
            int nr;
            const char *gewerk, *kurztext;
            bool erledigt;
        } const aufgaben[] = {{30, "Zimmerei", "Balken ersetzen", false},
                              {31, "Garten- u. Landschaftsbau", "Fallschutz auffüllen", false},
                              {32, "Zimmerei", "Sitz tauschen", true}};
        for (const Aufgabe& a : aufgaben) {
            Record r{{"Mandant", 1}, {"LfdNr", a.nr}, {"LfdNr_VAKO010", 1}, {"LfdNr_VAKO010_A", 100},
                     {"Gewerk", a.gewerk}, {"Name", "Firma"}, {"Kurztext", a.kurztext}};
            // Open tasks don't get the field at all, so their Erledigt stays NULL.
            if (a.erledigt) r.set("Erledigt", QDate::currentDate());
            core::insertRecord(conn(), "VAKO040", r);
        }
        // This row makes the total in VAKO052 one higher than the number of lists, which is why
        // the tests expect 2 rows after a list and 1 without.
        testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "PB_000001_1_Bericht"}, {"AtrNrS", "1"}});
    }
    void TearDown() override {
        // The recorder is static, and the lambda set by a test refers to that test's local
        // variables. Left in place, it could be called after they are gone.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // A task counts as booked on a list when it has a print date and carries the list's register
    // number. Atr_Nummer holds that number as text, so it is compared as a string.
    QList<int> gebucht(int liste) {
        QList<int> out;
        for (const db::Row& r : conn().select("SELECT LfdNr FROM VAKO040 WHERE Atr_Nummer=? AND Druck_Datum IS NOT NULL "
                                              "ORDER BY LfdNr",
                                              {QString::number(liste)}))
            out << r.toInt("LfdNr");
        return out;
    }
    int gebuchtInsgesamt() { return conn().scalar("SELECT COUNT(*) FROM VAKO040 WHERE Atr_Nummer IS NOT NULL").toInt(); }
    QStringList listen() {
        return QDir(ordner_.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir ordner_;
    platform::ScriptedMessages msgs_;
};

TEST_F(AufgabenListeDruck, TheViewHandsItsTasksAndTheListPrintsAndBooksExactlyThose) {
    QList<core::WindowCall> aufrufe;
    // Answers as if the list window had been accepted, so drucken() of the view runs to its end
    // without a list being printed here.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe << c;
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    tasks::TFrm_SPP_AufgabenVw vw(dm());
    vw.show();
    testsupport::kind<QButtonGroup>(vw, "RG_AusgabeArt")->button(1)->click();
    testsupport::kind<QButtonGroup>(vw, "RG_AufgabenStatus")->button(1)->click();   // open tasks only
    vw.Vorlauf();   // an activation resets the selections, the list stays
    vw.drucken();
    ASSERT_EQ(aufrufe.size(), 1);
    const core::WindowCall& call = aufrufe.first();
    EXPECT_EQ(call.className, "TFrmSPP_Aufgaben_Liste");
    ASSERT_EQ(call.argNames.last(), "u_aufgaben");
    QList<int> uebergeben;
    for (const QVariant& v : call.args.last().toList()) uebergeben << v.toInt();
    // The order in which the view hands over its tasks is left open; only the set {30, 31}
    // matters.
    std::sort(uebergeben.begin(), uebergeben.end());
    EXPECT_EQ(uebergeben, (QList<int>{30, 31})) << "the tasks the view lists, not those of the reset selection";

    // With level 99 the run asks before it books, so exactly one answer is queued. At level 0 it
    // books without asking, as the second test shows.
    dm().GlZugriff = 99;
    msgs_.answerNext(MsgAnswer::Yes);   // book them
    TFrmSPP_Aufgaben_Liste_Druck druck(dm());
    int seiten = 0;
    // Takes the place of the preview; true means that the list was printed, and then no question
    // about a PDF comes up.
    druck.zeigeVorschau = [&](const report::Document& doc) {
        seiten = doc.pageCount();
        return true;
    };
    const tasks::ListenLauf lauf = druck.drucken(call.args);
    ASSERT_TRUE(lauf.ausgabe) << msgs_.texts().join(" | ").toStdString();
    EXPECT_GE(seiten, 2) << "a page per trade";
    EXPECT_TRUE(msgs_.contains("Sollen die gedruckten Aufgaben GEBUCHT werden?"));

    const auto reg = conn().first("SELECT TreeTitle, AtrNrS, Gruppe FROM VAKO052 WHERE LfdNr=?", {lauf.nummer});
    ASSERT_TRUE(reg.has_value());
    const QString nr = QString::number(lauf.nummer);
    EXPECT_TRUE(reg->str("TreeTitle").startsWith("AL_000001_" + nr + "_")) << reg->str("TreeTitle").toStdString();
    // The name carries the trade of the first task after sorting: "Garten- u. Landschaftsbau" of
    // task 31 comes before "Zimmerei" of task 30, although 30 is the lower number.
    EXPECT_TRUE(reg->str("TreeTitle").endsWith("_GartenuLandschaftsbau")) << "sorted by trade";
    EXPECT_TRUE(reg->str("AtrNrS").endsWith("." + nr));
    EXPECT_EQ(reg->toInt("Gruppe"), lauf.nummer);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 2);
    EXPECT_EQ(gebucht(lauf.nummer), (QList<int>{30, 31}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040 WHERE Atr_Datum IS NOT NULL").toInt(), 2) << "task 32 stays";

    ASSERT_EQ(listen().size(), 2) << "one file per trade";
    EXPECT_EQ(lauf.dateien.first(), QDir(ordner_.path()).filePath(reg->str("TreeTitle") + ".pdf"));
    QProcess p;
    // Needs the program pdftotext on the machine; "-" sends the text to standard output. The first
    // file holds the garden trade, so the text of task 30 must be missing from it.
    p.start("pdftotext", {lauf.dateien.first(), "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Listen-Nr:") && text.contains("AL." + nr + ".")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fallschutz auffüllen") && !text.contains("Balken ersetzen")) << text.toStdString();
}

TEST_F(AufgabenListeDruck, OnlyARunWithOutputKeepsItsListAndBooks) {
    struct Fall {
        const char* was;
        QVariantList aufgaben;
        // What the preview returns. If it is false, the PDF question decides: "No" leaves the run
        // without output, "Yes" keeps the list.
        bool gedruckt;
        QList<MsgAnswer> antworten;   // PDF question, then booking question
        int zugriff;
        bool liste;
        int gebucht;
        // 0 deletes none. In the case with 31, both tasks are handed over but only 30 is printed,
        // so one booking is expected.
        int geloescht = 0;   // a task soft-deleted for this case
    } const faelle[] = {
        {"screen run, no PDF", {30, 31}, false, {MsgAnswer::No}, 0, false, 0},
        {"screen run, PDF wanted", {30, 31}, false, {MsgAnswer::Yes}, 0, true, 2},
        {"printed, level 99 books not", {30}, true, {MsgAnswer::No}, 99, true, 0},
        {"a deleted task is left out", {30, 31}, false, {MsgAnswer::Yes}, 0, true, 1, 31},
        {"no task handed", {}, true, {}, 0, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // the tasks let go of the last round's list before it goes
        conn().execute("UPDATE VAKO040 SET Druck_Datum=NULL, Atr_Datum=NULL, Atr_Nummer=NULL, LoeDat=NULL");
        conn().execute("DELETE FROM VAKO052 WHERE TreeTitle NOT LIKE ?", {QStringLiteral("PB%")});
        if (f.geloescht) conn().execute("UPDATE VAKO040 SET LoeDat=? WHERE LfdNr=?", {QDateTime::currentDateTime(), f.geloescht});
        // Files of the last round would make listen() non-empty and let a run without output look
        // like one with output.
        for (const QString& d : listen()) QFile::remove(QDir(ordner_.path()).filePath(d));
        msgs_.clear();
        for (MsgAnswer a : f.antworten) msgs_.answerNext(a);
        dm().GlZugriff = f.zugriff;

        TFrmSPP_Aufgaben_Liste_Druck druck(dm());
        druck.zeigeVorschau = [&](const report::Document&) { return f.gedruckt; };
        const tasks::ListenLauf lauf =
            druck.drucken({"A", 3, QString(), QString(), QString(), 0, f.aufgaben});
        EXPECT_EQ(lauf.ausgabe, f.liste);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("AL%")}).toInt(), f.liste ? 1 : 0);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), f.liste ? 2 : 1) << "the report's row stays";
        EXPECT_EQ(listen().isEmpty(), !f.liste);
        EXPECT_EQ(gebuchtInsgesamt(), f.gebucht);
        // Together with the total above, this shows that every booking of the round names this
        // run's list.
        if (f.gebucht > 0) { EXPECT_EQ(gebucht(lauf.nummer).size(), f.gebucht); }
    }
    // The boxes are cleared at the start of each round, so this message has to come from the last
    // case, the one with no task. A case added after it would break the check.
    EXPECT_TRUE(msgs_.contains("KEINE der Selektion entsprechenden Datensätz gefunden!"));
}

} // namespace
