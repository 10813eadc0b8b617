/*
 * Checks the task list for contractors below its window: selecting tasks, registering a list,
 * writing its PDF files, booking the tasks and finding the files again from the archive. A list is
 * built from selected rows, registrieren() gives it a provisional row in VAKO052, and
 * listeAbschliessen() either makes that row final or deletes it. The number of that row ties
 * everything together, since it appears in the file name, the order text and the booked tasks. The
 * last tests run lists in parallel threads and in child processes that are killed, to check that
 * rows and bookings stay consistent.
 */
#include "tasks/SPP_AufgabenLi_Anf.h"
#include "tasks/SPP_Aufgaben_Liste.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <thread>

using namespace tasks;
using core::Record;

namespace {

TEST(ListenNamen, NamesComeFromTheListNumberAndTheFirstTasksTradeOrName) {
    const QDateTime zeit(QDate(2024, 3, 5), QTime(14, 7, 33));
    // The tenant "1" is padded to six digits, and the time 14:07:33 is cut to the minute:
    // 202403051407. The order text is the short date and the number, 240305.4711. In the trade the
    // hyphen, the dot and the blanks fall away, which turns "Garten- u. Landschaftsbau" into
    // "GartenuLandschaftsbau".
    const ListenNamen n = listenNamen("1", 4711, zeit, "Garten- u. Landschaftsbau", "Grün GmbH");
    EXPECT_EQ(n.basis, "AL_000001_4711_202403051407");
    EXPECT_EQ(n.voll, "AL_000001_4711_202403051407_GartenuLandschaftsbau");
    EXPECT_EQ(n.atrNrS, "240305.4711");
    EXPECT_EQ(n.kennung, "AL.4711.202403051407");

    // The trade comes first; the name is used only if the trade is empty, and if both are blank
    // the file name ends with the time, without a trailing underscore. Umlauts are kept.
    struct Fall {
        const char* gewerk;
        const char* name;
        const char* ende;
    } const faelle[] = {
        {"", "Müller/Sohn", "_202403051407_MüllerSohn"},
        {"  ", "  ", "_202403051407"},
        {"Elektro: Licht\\Strom", "x", "_ElektroLichtStrom"},
        {"Maler, Lackierer", "", "_Maler,Lackierer"},   // the comma stays
    };
    for (const Fall& f : faelle) {
        const QString voll = listenNamen("1", 4711, zeit, f.gewerk, f.name).voll;
        EXPECT_TRUE(voll.endsWith(f.ende)) << voll.toStdString();
        // Slash, backslash and colon can't be part of a plain file name on every platform; a slash
        // would also point into a subfolder.
        EXPECT_FALSE(voll.contains(':') || voll.contains('\\') || voll.contains('/')) << voll.toStdString();
    }
}

TEST(AnfVorgabe, MenusTakeThisYearTo2099TheBoardItsPeriodAndFilter) {
    const QDate maerz(2024, 3, 12);
    // An index that is none of the board's, here 99, means a call from the menu: the dates are
    // empty and the period starts on 1 January of the given day's year.
    const AnfVorgabe menu = anfVorgabe(99, "", "", maerz);
    EXPECT_EQ(menu.von, QDate(2024, 1, 1));
    EXPECT_EQ(menu.bis, QDate(2099, 12, 31));
    EXPECT_EQ(menu.status, AnfOffenUngebucht);

    struct Fall {
        int boardIndex, item;
    } const faelle[] = {{0, AnfAlle}, {2, AnfOffen}, {3, AnfErledigt}, {4, AnfOffen}};
    // The board passes its dates as day.month.year text, so "01.02.2024" is 1 February. Its
    // indexes 2 and 4 lead to the same filter, open tasks.
    for (const Fall& f : faelle) {
        const AnfVorgabe b = anfVorgabe(f.boardIndex, "01.02.2024", "29.02.2024", maerz);
        EXPECT_EQ(b.status, f.item) << f.boardIndex;
        EXPECT_EQ(b.von, QDate(2024, 2, 1));
        EXPECT_EQ(b.bis, QDate(2024, 2, 29));
    }
}

TEST(MailZeilen, ThirteenLinesWithTheAttachmentInLineFive) {
    const QDateTime jetzt(QDate(2024, 3, 5), QTime(14, 7, 0));
    const QStringList z = mailZeilen({"a@b.de", "GRUEN", "z.Hd. Frau Grün"}, "/l/AL_1.pdf", "Garten: Grün [501]", "AL_1.pdf", jetzt);
    ASSERT_EQ(z.size(), 13);
    // The positions matter, not just the contents: index 4 is line five and holds the full path of
    // the attachment, while the bare file name follows at index 9.
    EXPECT_EQ(z.mid(0, 6), QStringList({"1", "a@b.de", "GRUEN", "z.Hd. Frau Grün", "/l/AL_1.pdf", "Aufgabenliste"}));
    EXPECT_EQ(z.at(6), "Inhalt der Mail: Aufgabenliste vom 05.03.2024 14:07:00");
    EXPECT_EQ(z.at(7), "für Gewerk : Garten: Grün [501]");
    EXPECT_EQ(z.at(9), "Listen-Name: AL_1.pdf");
    EXPECT_EQ(z.at(12), "Ich bedanke mich.");
    // Without an attachment the line holds a single blank, so line five is never an empty string.
    EXPECT_EQ(mailZeilen({}, "", "", "", jetzt).at(4), " ");
}

// Tenant 1. Playground 100 with its site address; swing 1 with finding 7 (class 4); bench 2 with finding 8 (class 6).
// Tasks: 1 and 5 for contractor 501 (two trades), 2 for 502 (no trade), 3 done, 4 already booked, 6 on a deleted object.
class AufgabenListe : public testsupport::VakoDbTest {
protected:
    int gebuchteListe_ = 0;   // the register row of the list task 4 was booked on
    // Rows are created before those that refer to them: playground, objects, findings, then tasks.
    // The due dates are chosen for the selection test: task 1 is due in 2024, task 2 in 2030, task
    // 5 has none.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().paths.sReportDir = ordner_.path();
        testsupport::mitGenannten(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst Nord GmbH"},
                                                            {"Name2", "Spielplatzkontrolle"}});
        objekt(100, 100, 1, "Spielplatz Lindenhof", {{"ObjektIdNr", "SP-0815"}, {"ObjektKlasse", "Anlage"}, {"ObjektStandort", "Parkseite"}});
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Adr_Strasse", "Lindenweg 3"},
                                                            {"Adr_PLZ", "12345"}, {"Adr_Ort", "Musterstadt"}});
        objekt(1, 100, 2, "Doppelschaukel", {{"ObjektIdNr", "SP-0815-01"}});
        objekt(2, 100, 2, "Sitzbank");
        // LoeDat marks the object as deleted. Task 6 hangs on it and must not appear in any
        // selection, although the task itself is open.
        objekt(3, 100, 2, "Alte Wippe", {{"LoeDat", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}});
        befund(7, 1, 4, "Kette verschlissen", "Glied 3 aufgebogen");
        befund(8, 2, 6, "Latte gebrochen", "Verletzungsgefahr");
        aufgabe(1, 1, 7, 501, "Garten- u. Landschaftsbau", "Grün GmbH", "Kette tauschen", {{"Termin", QDate(2024, 4, 1)}});
        aufgabe(5, 2, 8, 501, "Zimmerei", "Grün GmbH", "Latte ersetzen");
        aufgabe(2, 2, 8, 502, "", "Müller/Sohn", "Bank streichen", {{"Termin", QDate(2030, 1, 1)}});
        aufgabe(3, 1, 7, 501, "Garten- u. Landschaftsbau", "Grün GmbH", "Erledigt", {{"Erledigt", QDate(2024, 2, 1)}});
        // numbered as the runs' rows are, so that none of them takes its number
        gebuchteListe_ = int(core::insertRecordReturningId(conn(), "VAKO052", Record{{"Mandant", 1}}, "LfdNr"));
        // Has no completion date, so it is open but booked. That separates the filter for open
        // tasks, which shows it, from the one for open and unbooked tasks, which doesn't.
        aufgabe(4, 1, 7, 501, "Garten- u. Landschaftsbau", "Grün GmbH", "Gebucht",
                {{"Druck_Datum", QDate(2024, 2, 1)}, {"Atr_Nummer", QString::number(gebuchteListe_)}});
        aufgabe(6, 3, 0, 501, "Garten- u. Landschaftsbau", "Grün GmbH", "Weg");
    }
    void objekt(int nr, int gruppe, int art, const QString& bez, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"TreeTitle", bez}, {"ObjektBezeichnung", bez}};
        // The extra fields are set last, so they can replace a default from above as well as add a
        // column.
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // The class is written to Fehlerklasse and Letzt_FK alike, so these tests don't depend on
    // which of the two a query reads.
    void befund(int nr, int obj, int fk, const QString& kurz, const QString& text) {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"ObjektArt", 2},
                                                            {"Fehlerklasse", fk}, {"Letzt_FK", fk}, {"Kurztext", kurz}, {"Befund1", text}});
    }
    // The playground is preset to 100 and the date to 1 March 2024, which lies within the period
    // of fuer(). A test that needs something else passes it in mehr, as the one for missing
    // playgrounds does with LfdNr_VAKO010_A.
    void aufgabe(int nr, int obj, int bef, int an, const QString& gewerk, const QString& name, const QString& kurz,
                 const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO001", 0}, {"LfdNr_VAKO010", obj}, {"LfdNr_VAKO010_A", 100},
                 {"LfdNr_VAKO020", bef}, {"LfdNr_VAKO001_A", an}, {"Gewerk", gewerk}, {"Name", name}, {"Kurztext", kurz},
                 {"Aufgabe", kurz + " laut Befund"}, {"Prioritaet", 3}, {"Datum", QDate(2024, 3, 1)}, {"ErgOrdNr", 0}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO040", r);
    }
    // An an of 0 means every contractor. The status is left at its default, and that selects open,
    // unbooked tasks: for 501 the result is {1, 5}, without the done task 3 and the booked task 4.
    ListenAuswahl fuer(int an) {
        ListenAuswahl a;
        a.gewerkNr = an;
        a.von = QDate(2024, 1, 1);
        a.bis = QDate(2099, 12, 31);
        a.terminVon = a.von;
        a.terminBis = a.bis;
        return a;
    }
    // Sorted by number, so comparisons made with it say nothing about the order in which a list
    // prints its tasks.
    static QList<int> nummern(const db::Rows& rows, const char* feld = "LfdNr") {
        QList<int> n;
        for (const db::Row& r : rows) n << r.toInt(feld);
        std::sort(n.begin(), n.end());
        return n;
    }
    // Stands for a row that another program adds to the shared register. Called before and after a
    // list is registered, it makes sure that the list's row is neither the first nor the newest
    // one, so code that goes by the newest row would be caught.
    void fremdeZeile() {
        testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "PB_000001_SP00100_x"}, {"AtrNrS", "2024-1"}});
    }
    // The row has to exist, as the result is dereferenced without a check.
    db::Row zeile052(int nr) { return *conn().first("SELECT * FROM VAKO052 WHERE LfdNr=?", {nr}); }
    // the register rows of the runs: the one of the list task 4 was booked on is none of them
    int anzahl052() { return conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE LfdNr<>?", {gebuchteListe_}).toInt(); }
    QString pdfText(const QString& datei) {
        QProcess p;
        // With -layout the words of a printed line stay together on one line of text, which the
        // search for longer phrases relies on.
        p.start("pdftotext", {"-layout", datei, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // PostgreSQL ends a killed program's session a moment after its process: until then its rows are held.
    void wartenBisSitzungWeg() {
        // One limit of ten seconds for all rows together. When it runs out the function simply
        // returns, and the checks of the caller then show whether a row was still held.
        const QDateTime grenze = QDateTime::currentDateTime().addSecs(10);
        // A list under way is known by its title and by an advisory lock on its number. PostgreSQL
        // shows locks taken with two integer keys with objsubid 2 and the second key in objid, so
        // the row's number is looked up there until the lock has gone with its session.
        for (const db::Row& r : conn().select("SELECT LfdNr FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("%: vor Druck")}))
            while (QDateTime::currentDateTime() < grenze &&
                   conn().scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype='advisory' AND objsubid=2 AND objid=CAST(? AS INTEGER)::oid",
                                 {r.toInt("LfdNr")}).toInt() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    QTemporaryDir ordner_;
};

TEST_F(AufgabenListe, StatusClassesDueDateAndContractorSelectTreeAndListAlike) {
    struct Fall {
        const char* was;
        int status;
        int an;
        bool fk34;
        QList<int> aufgaben;
    } const faelle[] = {
        {"open, not booked", AnfOffenUngebucht, 0, false, {1, 2, 5}},
        {"all in the period", AnfAlle, 0, false, {1, 2, 3, 4, 5}},
        {"done", AnfErledigt, 0, false, {3}},
        {"open, booked or not", AnfOffen, 0, false, {1, 2, 4, 5}},
        {"contractor 502", AnfOffenUngebucht, 502, false, {2}},
        {"classes 3 and 4 only", AnfOffenUngebucht, 0, true, {1}},
    };
    // Task 6 is expected in none of the cases. With fk34 only task 1 remains, since finding 7 has
    // class 4, while tasks 2 and 5 belong to finding 8 with class 6.
    for (const Fall& f : faelle) {
        ListenAuswahl a = fuer(f.an);
        a.status = f.status;
        a.fk34 = f.fk34;
        const db::Rows rows = SQL_Aufgaben(dm(), a);
        EXPECT_EQ(nummern(rows), f.aufgaben) << f.was;
        // the tree shows exactly the objects of these tasks
        const core::GridQuery q = SQL_SPP_mit_Aufgaben(dm(), a);
        // Sets, because several tasks can share an object: tasks 1, 2 and 5 lie on the objects 1,
        // 2 and 2, which gives {1, 2} on both sides.
        std::set<int> objekteListe, objekteBaum;
        for (const db::Row& r : rows) objekteListe.insert(r.toInt("LfdNr_VAKO010"));
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) objekteBaum.insert(r.toInt("ObjektNr"));
        EXPECT_EQ(objekteBaum, objekteListe) << f.was;
    }
    // a due period that leaves out 2030 drops task 2; task 5 has no due date and stays
    ListenAuswahl kurz = fuer(0);
    kurz.terminBis = QDate(2024, 12, 31);
    EXPECT_EQ(nummern(SQL_Aufgaben(dm(), kurz)), QList<int>({1, 5}));
}

TEST_F(AufgabenListe, ProducedListBooksItsTasksUnderItsOwnRegisterNumber) {
    fremdeZeile();
    const db::Rows rows = SQL_Aufgaben(dm(), fuer(501));
    ASSERT_EQ(nummern(rows), QList<int>({1, 5}));
    const QDateTime zeit(QDate(2024, 3, 5), QTime(14, 7));
    // The time is fixed so that names can be predicted. The two date strings don't select anything
    // here, as the rows are already chosen; they appear in the printed line "Aufgaben vom: ... bis
    // ...".
    TFrmSPP_Aufgaben_Liste liste(dm(), 'P', 0, "01.01.2024", "31.12.2099", "", 0, rows, zeit);
    ASSERT_TRUE(liste.registrieren().ok());
    const int nr = liste.i_lfdnr052;
    // Until the list is closed its row is provisional: order text "0" and a title ending in ": vor
    // Druck". The later tests find unfinished runs by that title.
    EXPECT_EQ(zeile052(nr).str("AtrNrS"), "0");
    EXPECT_TRUE(zeile052(nr).str("TreeTitle").endsWith(": vor Druck"));
    fremdeZeile();   // another workstation registers meanwhile: the list keeps its own number

    // The first flag says whether there was output, the second whether the tasks are to be booked.
    // registrieren() has to come first, since its number goes into the name, the row and the
    // bookings.
    const ListenLauf lauf = listeAbschliessen(liste, true, true);
    ASSERT_TRUE(lauf.ausgabe) << lauf.fehler.toStdString();
    const QString voll = QString("AL_000001_%1_202403051407_GartenuLandschaftsbau").arg(nr);
    EXPECT_EQ(lauf.name, voll);
    const db::Row r = zeile052(nr);
    EXPECT_EQ(r.str("TreeTitle"), voll);
    EXPECT_EQ(r.str("AtrNrS"), QString("240305.%1").arg(nr));
    EXPECT_EQ(r.toInt("Gruppe"), nr);
    // Both foreign rows are still there, the one older than the list's row and the one newer.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("PB_%")}).toInt(), 2);

    for (const db::Row& a : conn().select("SELECT LfdNr, Atr_Nummer, Druck_Datum, Atr_Datum FROM VAKO040 ORDER BY LfdNr")) {
        const bool gebucht = a.toInt("LfdNr") == 1 || a.toInt("LfdNr") == 5;
        if (gebucht) {
            EXPECT_EQ(a.str("Atr_Nummer"), QString::number(nr));
            // Booking uses the current day, not the list's time of 5 March 2024, which only goes
            // into the names.
            EXPECT_EQ(a.date("Druck_Datum"), QDate::currentDate());
            EXPECT_EQ(a.date("Atr_Datum"), QDate::currentDate());
        } else if (a.toInt("LfdNr") != 4) {
            EXPECT_TRUE(a.isNull("Druck_Datum")) << a.toInt("LfdNr");
        }
    }

    // one file per trade, the first under the list's own name, both in the list folder
    ASSERT_EQ(lauf.dateien.size(), 2);
    // The files follow the sorted trades, so the garden trade comes first and gives the whole list
    // its name.
    EXPECT_EQ(QFileInfo(lauf.dateien.at(0)).fileName(), voll + ".pdf");
    EXPECT_TRUE(QFileInfo(lauf.dateien.at(1)).fileName().endsWith("_Zimmerei.pdf"));
    for (const QString& d : lauf.dateien) EXPECT_TRUE(QFileInfo::exists(d)) << d.toStdString();
    // The way back from the register: the stored title alone must lead to the file that was just
    // written.
    EXPECT_EQ(archivDatei(dm(), r.str("TreeTitle")), QDir(listenOrdner(dm())).filePath(voll + ".pdf"));

    const QString text = pdfText(lauf.dateien.at(0));
    // Covers each source of the printed text: the firm from VAKO013, the list's numbers,
    // playground and object, the finding and the task. The address line joins the site of the
    // playground with its address row, "Parkseite" and "Lindenweg 3, 12345 Musterstadt".
    for (const QString& erwartet : {QString("Prüfdienst Nord GmbH"), QString("Spielplatzkontrolle"), QString("Listen-Nr:"),
                                    QString("AL.%1.202403051407").arg(nr), QString("240305.%1").arg(nr),
                                    QString("Garten- u. Landschaftsbau"), QString("Aufgaben-Liste für Ausführende"),
                                    QString("Spielplatz Lindenhof (Anlage)"), QString("SP-0815"),
                                    QString("Parkseite Lindenweg 3, 12345 Musterstadt"), QString("Doppelschaukel"),
                                    QString("Kette verschlissen"), QString("Glied 3 aufgebogen"), QString("Kette tauschen"),
                                    QString("Kette tauschen laut Befund"), QString("01.04.2024"),
                                    QString("Aufgaben vom: 01.01.2024 bis 31.12.2099"), QString("Seite 1")})
        EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Latte ersetzen"));   // the other trade is in its own file
    EXPECT_TRUE(pdfText(lauf.dateien.at(1)).contains("Latte ersetzen"));
}

TEST_F(AufgabenListe, ATaskWithoutPlaygroundIsHeadedByItsObjectsPlaygroundAndMissingDataGiveOneBox) {
    // task 7 names no playground: its object's playground heads it; task 8 names one that does not exist
    aufgabe(7, 1, 7, 503, "Elektro", "Licht AG", "Leuchte prüfen", {{"LfdNr_VAKO010_A", 0}});
    aufgabe(8, 2, 8, 503, "Elektro", "Licht AG", "Mast richten", {{"LfdNr_VAKO010_A", 999}});
    // Has to exist before the list is built, because the box for the missing data already comes
    // from the constructor.
    platform::ScriptedMessages msgs;
    TFrmSPP_Aufgaben_Liste liste(dm(), 'P', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(503)));
    EXPECT_EQ(msgs.texts().count(kObjektDatenFehler), 1);
    ASSERT_TRUE(liste.registrieren().ok());
    const ListenLauf lauf = listeAbschliessen(liste, true, true);
    // Both tasks have the trade "Elektro", so they share a file, and the task with missing data is
    // printed along with the other instead of being dropped.
    ASSERT_EQ(lauf.dateien.size(), 1);
    const QString text = pdfText(lauf.dateien.first());
    for (const char* erwartet : {"Spielplatz Lindenhof (Anlage)", "Leuchte prüfen", "Objektdaten können nicht gelesen werden",
                                 "Mast richten"})
        EXPECT_TRUE(text.contains(erwartet)) << erwartet << "\n" << text.toStdString();

    msgs.clear();
    TFrmSPP_Aufgaben_Liste heil(dm(), 'P', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(501)));
    EXPECT_FALSE(msgs.contains("<SPP_A_002>"));
}

// The finding's picture is found by the one picture rule: in the store for an object without customer, in
// the folder "M7" of the object's customer while none is active.
TEST_F(AufgabenListe, AFindingsPictureFromThePictureStoreIsPrinted) {
    QTemporaryDir bilder;
    dm().paths.sTableDirPic = bilder.path();
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    conn().execute("UPDATE VAKO020 SET Bildnummer=? WHERE LfdNr=?", {"B020_7.jpg", 7});
    // No customer is active in either case, so the folder must follow from the object: without a
    // customer the picture lies in the store itself, with customer 7 in its subfolder M7.
    struct Fall {
        QVariant kunde;
        int aktiv;
        QString ordner;
    } const faelle[] = {{QVariant(), 0, bilder.path()}, {7, 0, bilder.filePath("M7")}};
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    for (const Fall& f : faelle) {
        ASSERT_TRUE(QDir().mkpath(f.ordner));
        // Removes the picture of the first round. If it stayed, the second round could find it in
        // the store and pass without looking into M7.
        QFile::remove(QDir(bilder.path()).filePath("B020_7.jpg"));
        ASSERT_TRUE(bild.save(QDir(f.ordner).filePath("B020_7.jpg")));
        // The two sevens differ: f.kunde is the customer, the bound 7 is the finding, whose object
        // gets that customer. Task 1 refers to this finding, and it is printed in the first file.
        conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=(SELECT LfdNr_VAKO010 FROM VAKO020 WHERE LfdNr=?)", {f.kunde, 7});
        dm().GlLfdNr001 = f.aktiv;

        TFrmSPP_Aufgaben_Liste liste(dm(), 'P', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(501)));
        ASSERT_TRUE(liste.registrieren().ok());
        const ListenLauf lauf = listeAbschliessen(liste, true, false);
        ASSERT_FALSE(lauf.dateien.isEmpty());
        QProcess p;
        p.start("pdfimages", {"-list", lauf.dateien.first()});
        p.waitForFinished(30000);
        // a header of two lines, then one line per image
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n').size(), 3) << f.ordner.toStdString();
    }
}

TEST_F(AufgabenListe, RunWithoutOutputDeletesOnlyItsOwnRowAndBooksNothing) {
    fremdeZeile();
    TFrmSPP_Aufgaben_Liste liste(dm(), 'A', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(502)));
    ASSERT_TRUE(liste.registrieren().ok());
    fremdeZeile();
    ASSERT_EQ(anzahl052(), 3);
    // Booking is asked for, but without output that has no effect: the tasks stay as they are and
    // the list's own row is deleted. Of the three rows counted before, the two foreign ones
    // remain.
    const ListenLauf lauf = listeAbschliessen(liste, false, true);
    EXPECT_FALSE(lauf.ausgabe);
    EXPECT_TRUE(lauf.dateien.isEmpty());
    EXPECT_EQ(anzahl052(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("PB_%")}).toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040 WHERE Druck_Datum IS NOT NULL").toInt(), 1);   // task 4 only
    EXPECT_TRUE(QDir(listenOrdner(dm())).entryList(QDir::Files).isEmpty());
}

TEST_F(AufgabenListe, AListWhoseBookingIsDeclinedIsFinalAndLeavesTheTasksOpen) {
    TFrmSPP_Aufgaben_Liste liste(dm(), 'A', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(502)));
    ASSERT_TRUE(liste.registrieren().ok());
    // Output without booking: the row gets its final title just as with booking, and task 2 can
    // still be selected for a later list.
    const ListenLauf lauf = listeAbschliessen(liste, true, false);
    ASSERT_TRUE(lauf.ausgabe);
    // Task 2 has no trade, so the list is named after the contractor, "Müller/Sohn" without its
    // slash.
    EXPECT_TRUE(lauf.name.endsWith("_MüllerSohn"));
    EXPECT_EQ(zeile052(liste.i_lfdnr052).str("TreeTitle"), lauf.name);
    EXPECT_EQ(nummern(SQL_Aufgaben(dm(), fuer(502))), QList<int>({2}));
}

TEST_F(AufgabenListe, ArchiveListsTaskListsOnlyAndSearchesTitleAndOrderText) {
    testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "AL_000001_9_202403051407_Zimmerei"}, {"AtrNrS", "240305.9"}});
    // Looks like a task list by its title, but the entry in LfdNr_VAKO061 keeps it out of the
    // archive, so the search for "Maler" finds nothing.
    testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "AL_000001_10_202403061407_Maler"}, {"AtrNrS", "240306.10"},
                                                        {"LfdNr_VAKO061", 5}});
    // Same order text as the first row, but no task list. The search for "240305.9" must therefore
    // give one hit and not two.
    testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "PB_000001_SP1"}, {"AtrNrS", "240305.9"}});
    testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", "AL"}, {"AtrNrS", "x"}});
    struct Fall {
        const char* such;
        int anzahl;
    } const faelle[] = {{"", 1}, {"Suchbegriff", 1}, {"zimmer", 1}, {"240305.9", 1}, {"Maler", 0}};
    for (const Fall& f : faelle) {
        const core::GridQuery q = listenArchiv(dm(), f.such);
        EXPECT_EQ(conn().select(core::gridSql(q), q.binds).size(), f.anzahl) << f.such;
    }
}

// A stored register title names a file of the list folder only when it is a plain name; anything else is
// refused naming it, and nothing outside is opened.
TEST_F(AufgabenListe, AnArchivedListOpensOnlyAPlainNameOfTheListFolder) {
    const std::pair<const char*, bool> faelle[] = {{"AL_000001_9_202403051407_Zimmerei", true},
                                                   {"AL/../../../../tmp/geheim", false},
                                                   {"AL\\..\\..\\geheim", false},
                                                   {"AL_1\r2", false}};
    for (const auto& [titel, gut] : faelle) testsupport::mitGenannten(conn(), "VAKO052", Record{{"Mandant", 1}, {"TreeTitle", titel}, {"AtrNrS", "1"}});
    const core::GridQuery q = listenArchiv(dm(), "");
    const db::Rows zeilen = conn().select(core::gridSql(q), q.binds);
    // All four titles are listed, so it is archivDatei() that has to refuse the bad ones; the
    // archive query doesn't filter them out.
    ASSERT_EQ(zeilen.size(), std::size(faelle));
    for (const db::Row& z : zeilen) {
        const QString titel = z.str("TreeTitle");
        SCOPED_TRACE(titel.toStdString());
        const bool gut = titel == faelle[0].first;
        QString fehler;
        // A refusal is an empty path plus a text in fehler, so a caller has to test the path
        // before opening anything.
        const QString datei = archivDatei(dm(), titel, &fehler);
        if (gut) {
            EXPECT_EQ(datei, QDir(listenOrdner(dm())).filePath(titel + ".pdf"));
        } else {
            EXPECT_EQ(datei, QString());
            EXPECT_TRUE(fehler.contains("Listennamen")) << fehler.toStdString();
        }
    }
}

TEST_F(AufgabenListe, ListsBegunAtOnceOnTwoWorkstationsGetTwoNumbers) {
    constexpr int kArbeitsplaetze = 2, kListen = 4;
    // Read before the threads start: each thread opens a connection of its own from it and leaves
    // the one of the test to the main thread.
    const db::ConnectionParams params = conn().params();
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    // One vector for each thread, so the numbers can be added without a lock. Failures are counted
    // in an atomic and checked after the join.
    std::vector<std::vector<int>> nummernJe(kArbeitsplaetze);
    // the lists stay under way until every row is counted
    std::barrier alleBegonnen(kArbeitsplaetze + 1), gezaehlt(kArbeitsplaetze + 1);
    for (int p = 0; p < kArbeitsplaetze; ++p)
        threads.emplace_back([&, p] {
            const auto ap = testsupport::workstation(params);
            std::vector<std::unique_ptr<TFrmSPP_Aufgaben_Liste>> listen;
            // A thread without a connection must still reach both barriers, otherwise the other
            // thread and the main thread would wait forever. That is why it counts an error and
            // skips the loop instead of returning.
            if (!ap) ++fehler;
            for (int i = 0; ap && i < kListen; ++i) {
                listen.push_back(std::make_unique<TFrmSPP_Aufgaben_Liste>(*ap, 'P', 0, "", "", "", 0, db::Rows{}));
                if (!listen.back()->registrieren().ok()) ++fehler;
                nummernJe[p].push_back(listen.back()->i_lfdnr052);
            }
            alleBegonnen.arrive_and_wait();
            gezaehlt.arrive_and_wait();
            // The lists use the connection of ap, so they are destroyed before it is closed.
            listen.clear();
            if (ap) ap->connection->close();
        });
    alleBegonnen.arrive_and_wait();
    const int zeilen = anzahl052();
    gezaehlt.arrive_and_wait();
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    std::set<int> alle;
    for (const auto& v : nummernJe) alle.insert(v.begin(), v.end());
    // Two threads with four lists each must give eight different numbers; a number given out twice
    // would make the set smaller.
    EXPECT_EQ(int(alle.size()), kArbeitsplaetze * kListen);
    EXPECT_EQ(zeilen, kArbeitsplaetze * kListen);
}

// A run under way on another workstation (its program between registering and closing the list) keeps its
// row through another run; once that program is gone, the next run settles it.
TEST_F(AufgabenListe, ARunUnderWayOnAnotherWorkstationKeepsItsRow) {
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "an SQLite database serves one program";
    // The child sends its register number through the pipe. The read further down also makes the
    // test wait until the child has registered.
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const db::ConnectionParams params = conn().params();
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        int nr = 0;
        const auto ws = testsupport::workstation(params);
        // Created with new and never deleted, so no destructor ends the run: the child stays
        // between registering and closing until it is killed.
        auto* liste = ws ? new TFrmSPP_Aufgaben_Liste(*ws, 'P', 0, "", "", "", 0, db::Rows{}) : nullptr;
        if (liste && liste->registrieren().ok()) nr = liste->i_lfdnr052;
        // A number of 0 tells the parent that registering failed. The child leaves through _exit
        // here and below, so it never returns into the test runner it was forked from.
        if (::write(rohr[1], &nr, sizeof nr) != sizeof nr) _exit(3);
        ::pause();
        _exit(4);
    }
    // Ends and reaps the child even if one of the ASSERT lines leaves the test early; otherwise it
    // would go on waiting and hold its row.
    struct Ende {
        pid_t p;
        ~Ende() {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
    } ende{kind};
    int nr = 0;
    ASSERT_EQ(::read(rohr[0], &nr, sizeof nr), ssize_t(sizeof nr));
    ASSERT_GT(nr, 0);

    // A complete run with output and booking. Registering is the moment at which left-over rows
    // are settled, so this is where the child's row could wrongly be taken for one.
    TFrmSPP_Aufgaben_Liste liste(dm(), 'P', 0, "", "", "", 0, SQL_Aufgaben(dm(), fuer(501)));
    ASSERT_TRUE(liste.registrieren().ok());
    ASSERT_TRUE(listeAbschliessen(liste, true, true).ausgabe);
    EXPECT_TRUE(conn().first("SELECT LfdNr FROM VAKO052 WHERE LfdNr=?", {nr})) << "the other run goes on";

    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    // The process is gone at this point, but its database session may not be. Without the wait the
    // next run could still find the row held and leave it alone.
    wartenBisSitzungWeg();
    TFrmSPP_Aufgaben_Liste naechste(dm(), 'P', 0, "", "", "", 0, db::Rows{});
    ASSERT_TRUE(naechste.registrieren().ok());
    EXPECT_FALSE(conn().first("SELECT LfdNr FROM VAKO052 WHERE LfdNr=?", {nr})) << "the stopped run's row is settled";
}

// The list run killed before each of its statements in turn (registering, making the row final, booking
// each task, committing): the tasks are booked all together or not at all, and the next run settles the
// stopped run's register row "vor Druck" and books them.
TEST_F(AufgabenListe, ARunKilledBeforeAnyOfItsStatementsIsSettledByTheNextRun) {
    // Used by the child that gets killed and by the run after it, so both pass through the same
    // statements. The tasks are selected anew each time, which is why the second run finds them
    // unbooked.
    const auto lauf = [&](core::TDataModule01& ws) {
        TFrmSPP_Aufgaben_Liste liste(ws, 'P', 0, "", "", "", 0, SQL_Aufgaben(ws, fuer(501)));
        return liste.registrieren().ok() && listeAbschliessen(liste, true, true).ausgabe;
    };
    const auto gebucht = [&] {
        return conn().scalar("SELECT COUNT(*) FROM VAKO040 WHERE LfdNr IN (?, ?) AND Druck_Datum IS NOT NULL", {1, 5}).toInt();
    };
    int getoetet = 0;
    // The child is killed before statement number mal, one further in each round, until a round
    // goes through without a kill. The upper limit stops the test if that never happens.
    for (int mal = 1;; ++mal) {
        SCOPED_TRACE(mal);
        ASSERT_LT(mal, 20) << "the run never went through";
        const int status = testsupport::imKind(conn().params(), [&](core::TDataModule01& ws) {
            ws.paths = dm().paths;   // the lists go into the same report folder
            testsupport::toetenBei("aufgabenliste.anweisung", mal);
            lauf(ws);
        });
        // Reaching status 4 means that the run had fewer statements than mal. Any other end that
        // isn't the expected SIGKILL fails in the next check.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 4) break;   // no statement left to be killed before
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ++getoetet;
        EXPECT_EQ(gebucht(), 0) << "killed before its commit, the run booked nothing";
        if (testsupport::usingPostgres()) wartenBisSitzungWeg();

        // Selects the same tasks again and closes its list. Afterwards no provisional row may be
        // left, neither the killed run's nor its own.
        ASSERT_TRUE(lauf(dm()));
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("%: vor Druck")}).toInt(), 0);
        EXPECT_EQ(gebucht(), 2);
        // Counts booked tasks without a matching final row. Such a row starts with "AL" and has
        // its own number as Gruppe, which the provisional row only gets on closing; Atr_Nummer is
        // text, so the number is cast for the comparison.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040 t WHERE t.LfdNr IN (?, ?) AND NOT EXISTS (SELECT 1 FROM VAKO052 r "
                                "WHERE r.TreeTitle LIKE ? AND r.Gruppe=r.LfdNr AND CAST(r.LfdNr AS VARCHAR(20))=t.Atr_Nummer)", {1, 5, QStringLiteral("AL%")})
                      .toInt(),
                  0)
            << "every booked task names its list's final register row";
        // Opens both tasks again for the next round, as the selection leaves out booked ones and
        // the next child would otherwise have nothing to book.
        conn().execute("UPDATE VAKO040 SET Druck_Datum=NULL, Atr_Datum=NULL, Atr_Nummer=NULL WHERE LfdNr IN (?, ?)", {1, 5});
    }
    // Guards against a test that passes because the kill point is hardly ever reached: at least
    // seven statements have to be hit.
    EXPECT_GE(getoetet, 7);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle LIKE ?", {QStringLiteral("%: vor Druck")}).toInt(), 0);
}

} // namespace
